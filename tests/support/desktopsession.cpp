// SPDX-License-Identifier: MIT
#include "desktopsession.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace kolvenar::test {

namespace {

/// One line from the descriptor, waiting at most `seconds`; empty when none came.
std::string ReadLine(int fd, int seconds)
{
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        // Short waits of 100 ms bring the loop back to the deadline even if nothing arrives; an
        // interrupted poll is simply tried again.
        pollfd entry{fd, POLLIN, 0};
        if (::poll(&entry, 1, 100) <= 0)
            continue;
        char c = 0;
        // One byte at a time, so nothing after the newline is consumed. When the writer has closed
        // its end, the text so far is returned, as it is at the deadline.
        if (::read(fd, &c, 1) != 1)
            break;
        if (c == '\n')
            return line;
        line += c;
    }
    return line;
}

// Returns the child's pid, or -1 if the fork failed. A program that cannot be executed still
// yields a pid and ends with status 127.
pid_t Spawn(const std::vector<std::string>& argv, int stdoutFd, int keepFd)
{
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    const int devNull = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid != 0) {
        ::close(devNull);
        return pid;
    }
    // The child: ended with the test should the test die before it can end it, and
    // holding none of the test's output pipes open.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    // The death signal covers only a parent that dies after prctl. If the test ended between fork
    // and prctl, the child already has another parent and leaves by itself.
    if (::getppid() != parent)
        ::_exit(127);
    ::dup2(stdoutFd >= 0 ? stdoutFd : devNull, STDOUT_FILENO);
    ::dup2(devNull, STDERR_FILENO);
    ::dup2(devNull, STDIN_FILENO);
    // Clearing close-on-exec in the child alone keeps the number given in the arguments valid
    // there, while other children do not inherit the pipe.
    if (keepFd >= 0) // handed on under its own number
        ::fcntl(keepFd, F_SETFD, 0);
    ::execvp(args[0], args.data());
    ::_exit(127);
}

// Allows about a second, 50 checks of 20 ms, before SIGKILL. Each path reaps the child, so no
// zombie stays.
void End(pid_t pid)
{
    ::kill(pid, SIGTERM);
    for (int i = 0; i < 50; ++i) {
        if (::waitpid(pid, nullptr, WNOHANG) == pid)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

} // namespace

std::string RunAndRead(const std::vector<std::string>& argv)
{
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0)
        return {};
    // The test's copy of the write end is closed right after this; otherwise the read loop would
    // never see the end of the output.
    const pid_t pid = Spawn(argv, out[1], -1);
    ::close(out[1]);
    std::string text;
    char buffer[4096];
    // Reads to the end before waiting for the child, which could otherwise block on a full pipe
    // and never exit.
    for (ssize_t n; pid > 0 && (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<size_t>(n));
    ::close(out[0]);
    if (pid > 0)
        ::waitpid(pid, nullptr, 0);
    return text;
}

DesktopSession::DesktopSession(const std::string& windowOptions)
{
    startAll(windowOptions);
}

// The order matters: each step exports its variable to the test's own environment, and the
// programs started later inherit it. The first failure stops the sequence, and the destructor ends
// what had started.
void DesktopSession::startAll(const std::string& windowOptions)
{
    // The X server tells its display number through a pipe.
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        return fail("no pipe");
    const pid_t xvfb = start({"Xvfb", "-displayfd", std::to_string(pipeFds[1]), "-screen", "0",
                              "1280x800x24", "-nolisten", "tcp", "-noreset"},
                             pipeFds[1]);
    ::close(pipeFds[1]);
    // A line arrives once the server has its display, so this also waits for it to be ready; "99"
    // becomes ":99".
    const std::string number = xvfb > 0 ? ReadLine(pipeFds[0], 20) : std::string();
    ::close(pipeFds[0]);
    if (number.empty())
        return fail("Xvfb did not start");
    m_display = ":" + number;
    ::setenv("DISPLAY", m_display.c_str(), 1);
    ::unsetenv("WAYLAND_DISPLAY");

    // The window manager, with a configuration folder of its own (no user settings).
    char folder[] = "/tmp/kolvenar-icewm-XXXXXX";
    if (!::mkdtemp(folder))
        return fail("no folder for icewm");
    m_configDir = folder;
    ::setenv("ICEWM_PRIVCFG", m_configDir.c_str(), 1);
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // icewm starts.
    if (!windowOptions.empty())
        std::ofstream(m_configDir + "/winoptions") << windowOptions << '\n';
    // Catches only a failed fork; a missing icewm is noticed by the loop below.
    if (start({"icewm"}) < 0)
        return fail("icewm did not start");
    bool managed = false;
    for (int i = 0; i < 200 && !managed; ++i) {
        // xprop prints "window id" only once a window manager has set this property on the root
        // window. 200 rounds with 50 ms pauses allow at least ten seconds.
        managed = RunAndRead({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}).find("window id") !=
                  std::string::npos;
        if (!managed)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (!managed)
        return fail("icewm did not take the display");

    // The session bus, telling its address through a pipe.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        return fail("no pipe");
    const pid_t bus = start({"dbus-daemon", "--session", "--nofork", "--nopidfile",
                             "--print-address=" + std::to_string(pipeFds[1])},
                            pipeFds[1]);
    ::close(pipeFds[1]);
    m_busAddress = bus > 0 ? ReadLine(pipeFds[0], 20) : std::string();
    ::close(pipeFds[0]);
    if (m_busAddress.empty())
        return fail("dbus-daemon did not start");
    ::setenv("DBUS_SESSION_BUS_ADDRESS", m_busAddress.c_str(), 1);
}

DesktopSession::~DesktopSession()
{
    // The last started first: the bus and the window manager before their X server.
    for (auto it = m_children.rbegin(); it != m_children.rend(); ++it)
        End(*it);
    // Empty if the start failed before the folder was made.
    if (!m_configDir.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(m_configDir, ignored);
    }
}

pid_t DesktopSession::start(const std::vector<std::string>& argv, int keepFd)
{
    const pid_t pid = Spawn(argv, -1, keepFd);
    if (pid > 0)
        m_children.push_back(pid);
    return pid;
}

void DesktopSession::fail(std::string why)
{
    // Keeps the first reason.
    if (m_failure.empty())
        m_failure = std::move(why);
}

} // namespace kolvenar::test
