// SPDX-License-Identifier: MIT
#include "cli/windowroute.h"

#include "platform/instance/instancechannel.h"
#include "text/translate.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace kolvenar::cli {

namespace {

using Clock = std::chrono::steady_clock;

// A running window answers within the later start's bound; a window being started also
// has to load Qt and open its session first.
constexpr int kHandOverMilliseconds = 5000;
constexpr auto kStartBound = std::chrono::seconds(15);
constexpr auto kRetryPause = std::chrono::milliseconds(100);

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

/// The runtime folder the window's toolkit takes: $XDG_RUNTIME_DIR, else its own private
/// folder under the temporary one.
std::string RuntimeFolder()
{
    std::string folder = Environment("XDG_RUNTIME_DIR");
    if (!folder.empty())
        return folder;
    std::string temp = Environment("TMPDIR");
    if (temp.empty())
        temp = "/tmp";
    const passwd* user = ::getpwuid(::geteuid());
    return temp + "/runtime-" + (user && user->pw_name ? user->pw_name : "");
}

std::optional<std::string> SessionSocket()
{
    const std::string path = instance::SocketPath(RuntimeFolder(), Environment("WAYLAND_DISPLAY"),
                                                  Environment("DISPLAY"));
    return instance::FittingSocketPath(path);
}

/// The window program: beside this one when it is there (an installed or a built tree),
/// else the one PATH finds.
std::string WindowProgram()
{
    std::error_code failed;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", failed);
    if (!failed) {
        const std::filesystem::path beside = self.parent_path() / "kolvenar";
        if (::access(beside.c_str(), X_OK) == 0)
            return beside;
    }
    return "kolvenar";
}

/// Starts the window on its own (a session of its own, no standard input or output of
/// the host's, which is the browser's pipe); whether it could be run.
bool StartWindow()
{
    const std::string program = WindowProgram();
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return false;
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(report[0]);
        ::close(report[1]);
        return false;
    }
    if (child == 0) {
        // The window must outlive the host, which the browser ends after its answer:
        // a grandchild in a session of its own, which nobody waits for.
        ::setsid();
        if (::fork() != 0)
            ::_exit(0);
        const int null = ::open("/dev/null", O_RDWR);
        if (null >= 0) {
            ::dup2(null, STDIN_FILENO);
            ::dup2(null, STDOUT_FILENO);
        }
        char* const argv[] = {const_cast<char*>(program.c_str()), nullptr};
        ::execvp(program.c_str(), argv);
        const char failed = 1;
        [[maybe_unused]] const ssize_t written = ::write(report[1], &failed, 1);
        ::_exit(127);
    }
    ::close(report[1]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // The write end closes at the exec (or the end): a byte means the exec failed.
    char failed = 0;
    ssize_t got;
    do {
        got = ::read(report[0], &failed, 1);
    } while (got < 0 && errno == EINTR);
    ::close(report[0]);
    return got == 0;
}

std::string Outcome(instance::Delivery delivery)
{
    switch (delivery) {
    case instance::Delivery::Delivered:
        return {};
    case instance::Delivery::Refused:
        return KTR("Kolvenar 窗口没有接受这段文本：太长");
    case instance::Delivery::Failed:
        return KTR("Kolvenar 正在运行，但没有响应");
    case instance::Delivery::NoInstance:
        break;
    }
    return KTR("无法启动 Kolvenar 窗口");
}

} // namespace

std::string HandToWindow(instance::MessageKind kind, std::string_view payload)
{
    const std::optional<std::string> socket = SessionSocket();
    if (!socket)
        return KTR("无法与 Kolvenar 窗口通信：运行时文件夹不可用");
    const auto hand = [&](int milliseconds) {
        return instance::HandMessageToRunning(*socket, kind, payload, milliseconds);
    };
    instance::Delivery delivery = hand(kHandOverMilliseconds);
    if (delivery != instance::Delivery::NoInstance)
        return Outcome(delivery);
    // A start that holds the session's lock is becoming the window: it is waited for.
    bool starting = false;
    {
        instance::InstanceLock lock(*socket);
        starting = !lock.tryLock();
    }
    if (!starting && !StartWindow())
        return KTR("找不到 Kolvenar 程序（kolvenar）");
    // Until the window listens; should another start have become the window meanwhile,
    // the message goes to that one: either way there is one.
    const Clock::time_point deadline = Clock::now() + kStartBound;
    while (Clock::now() < deadline) {
        std::this_thread::sleep_for(kRetryPause);
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        delivery = hand(static_cast<int>(std::clamp<long long>(left, 1, kHandOverMilliseconds)));
        if (delivery != instance::Delivery::NoInstance)
            return Outcome(delivery);
    }
    return Outcome(delivery);
}

} // namespace kolvenar::cli
