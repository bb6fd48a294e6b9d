// SPDX-License-Identifier: MIT
#include "compositorsession.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <pwd.h>
#include <sstream>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace kolvenar::testing {

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Searches a fixed list of directories, not the test's own PATH.
bool OnPath(const std::string& tool)
{
    std::string path = "/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin";
    std::stringstream dirs(path);
    for (std::string dir; std::getline(dirs, dir, ':');) {
        if (access((dir + "/" + tool).c_str(), X_OK) == 0)
            return true;
    }
    return false;
}

std::string ReadAll(const std::string& file)
{
    std::ifstream in(file);
    std::stringstream out;
    out << in.rdbuf();
    return out.str();
}

/// The Wayland socket the compositor made in `dir` (not its lock file), or "".
std::string FindSocket(const std::string& dir)
{
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        const std::string name = entry.path().filename().string();
        // rfind with position 0 can match only at the start of the name, so this is a prefix test.
        if (name.rfind("wayland-", 0) == 0 && name.find(".lock") == std::string::npos &&
            entry.is_socket(ec))
            return entry.path().string();
    }
    return {};
}

// The constructor takes this socket as a sign that sway is ready, and the swaymsg calls use it as
// their address. Empty when there is none yet.
std::string FindSwayIpc(const std::string& dir)
{
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("sway-ipc.", 0) == 0)
            return entry.path().string();
    }
    return {};
}

/// Reaps what is left of process group `group` once every member has been killed: with
/// the test as subreaper, the members that outlived their parent are its children now.
void ReapGroup(pid_t group)
{
    // Blocks until a member ends, and stops when waitpid fails with something other than an
    // interruption, normally because no child of the group is left. A member still running would
    // hold it here, hence the SIGKILL before each call.
    while (waitpid(-group, nullptr, 0) > 0 || errno == EINTR) {
    }
}

} // namespace

// Failures do not throw: they leave a reason in m_unavailable and return. The object is then fully
// constructed, so the destructor still removes the directory and ends a compositor that was
// started.
CompositorSession::CompositorSession(Kind kind, const std::string& swayConfig) : m_kind(kind)
{
    // Helpers the compositor and the clients start (weston's shell, a terminal's shell)
    // become the test's children when their parent ends first, so nothing is left behind.
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    const std::string compositor = kind == Kind::Sway ? "sway" : "weston";
    if (!OnPath(compositor)) {
        m_unavailable = compositor + " is not installed (scripts/install-deps test installs it)";
        return;
    }
    // Must be set before the first spawn(), which reads it to decide whether to go through
    // setpriv.
    m_asNobody = geteuid() == 0;
    const passwd* nobody = getpwnam("nobody");
    if (m_asNobody && (!OnPath("setpriv") || !nobody)) {
        m_unavailable = compositor + " refuses root, and there is no setpriv or no user nobody "
                                     "to run it as";
        return;
    }
    // A writable array, since mkdtemp replaces the X characters in place.
    char dir[] = "/tmp/kolvenar-wayland-XXXXXX";
    if (!mkdtemp(dir)) {
        m_unavailable = "cannot make a runtime directory";
        return;
    }
    m_runtimeDir = dir;
    const std::string config = m_runtimeDir + "/config";
    {
        std::ofstream out(config);
        // Nothing of the session but the compositor itself: no X server, no bar.
        if (kind == Kind::Sway)
            out << "xwayland disable\n" << swayConfig;
    }
    if (m_asNobody) {
        // The directory and the file were made by root; as nobody, the compositor must be able to
        // create its sockets here.
        if (chown(dir, nobody->pw_uid, nobody->pw_gid) != 0 ||
            chown(config.c_str(), nobody->pw_uid, nobody->pw_gid) != 0) {
            m_unavailable = "cannot give the runtime directory to nobody";
            return;
        }
    }
    // The XDG rules want a runtime directory that only its owner can enter.
    chmod(dir, 0700);

    std::vector<std::string> argv;
    // The complete environment, not an addition to the test's: a DISPLAY or WAYLAND_DISPLAY of the
    // surrounding desktop does not reach the compositor.
    std::vector<std::string> env = {"XDG_RUNTIME_DIR=" + m_runtimeDir, "HOME=" + m_runtimeDir,
                                    "PATH=/usr/local/bin:/usr/bin:/bin"};
    if (kind == Kind::Sway) {
        argv = {"sway", "-c", config};
        // One virtual output, no input devices and software rendering, so neither a GPU nor a seat
        // is needed.
        env.insert(env.end(), {"WLR_BACKENDS=headless", "WLR_LIBINPUT_NO_DEVICES=1",
                               "WLR_RENDERER=pixman", "WLR_HEADLESS_OUTPUTS=1"});
    } else {
        argv = {"weston",
                "--backend=headless-backend.so",
                "--socket=wayland-1",
                "--idle-time=0",
                "--no-config",
                "--use-pixman"};
    }
    const std::string log = m_runtimeDir + "/compositor.log";
    // Opened by the test itself, before the switch to nobody. Close-on-exec affects only this
    // descriptor; the copies dup2 makes on 1 and 2 stay open in the compositor.
    const int logFd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    m_compositor = spawn(argv, env, logFd, false);
    if (logFd >= 0)
        close(logFd);

    const Clock::time_point until = Clock::now() + 30s;
    while (Clock::now() < until) {
        int status;
        // waitpid gives 0 while the compositor runs. Once it gives the pid, the process is reaped
        // and the number may be reused, so m_compositor is reset to keep the destructor from
        // signalling it.
        if (m_compositor < 0 || waitpid(m_compositor, &status, WNOHANG) == m_compositor) {
            m_compositor = -1;
            m_unavailable = compositor + " ended at start: " + ReadAll(log);
            return;
        }
        m_socket = FindSocket(m_runtimeDir);
        // For sway the Wayland socket alone is not enough: swaymsg() and hasFocus() need the IPC
        // socket as well.
        if (!m_socket.empty() && (kind != Kind::Sway || !FindSwayIpc(m_runtimeDir).empty()))
            return;
        std::this_thread::sleep_for(20ms);
    }
    // The compositor may still be running here; m_compositor stays set so that the destructor ends
    // it.
    m_unavailable = compositor + " made no socket: " + ReadAll(log);
}

CompositorSession::~CompositorSession()
{
    // end() takes the pid out of m_clients on each of its paths, which is what lets this loop
    // finish. Clients go before the compositor they are connected to.
    while (!m_clients.empty())
        end(m_clients.back());
    if (m_compositor > 0) {
        // The whole group: weston's own helper clients go with it.
        const pid_t group = m_compositor;
        kill(-group, SIGTERM);
        // wait() sets m_compositor to -1 when it reaps the leader, so the code below works with
        // the copy in `group`.
        if (wait(group, 10s) < 0) {
            kill(-group, SIGKILL);
            waitpid(group, nullptr, 0);
        }
        // Members can outlive the leader or ignore SIGTERM; they have to be dead before ReapGroup
        // waits for them without a bound.
        kill(-group, SIGKILL);
        ReapGroup(group);
    }
    if (!m_runtimeDir.empty()) {
        // Removed only after the processes have ended, as they write here. The error code keeps
        // the destructor from throwing.
        std::error_code ec;
        std::filesystem::remove_all(m_runtimeDir, ec);
    }
}

std::vector<std::string>
CompositorSession::clientEnvironment(const std::vector<std::string>& extra) const
{
    std::vector<std::string> env = {"XDG_RUNTIME_DIR=" + m_runtimeDir, "HOME=" + m_runtimeDir,
                                    "PATH=/usr/local/bin:/usr/bin:/bin", "SHELL=/bin/sh",
                                    "WAYLAND_DISPLAY=" + m_socket};
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
}

pid_t CompositorSession::spawn(const std::vector<std::string>& argv,
                               const std::vector<std::string>& env, int outputFd, bool asTestUser)
{
    // The argument and environment arrays are built before the fork because the child must not
    // allocate memory. They point into `full` and `envCopy`, which must not change afterwards.
    std::vector<std::string> full;
    // setpriv replaces itself with the program, so the pid returned is the program's own: "sway -c
    // FILE" becomes "setpriv --reuid=nobody ... sway -c FILE".
    if (m_asNobody && !asTestUser)
        full = {"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"};
    full.insert(full.end(), argv.begin(), argv.end());
    std::vector<char*> args;
    for (std::string& a : full)
        args.push_back(a.data());
    args.push_back(nullptr);
    std::vector<std::string> envCopy = env;
    std::vector<char*> envp;
    for (std::string& e : envCopy)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    const pid_t pid = fork();
    if (pid == 0) {
        // Only async-signal-safe calls from here on: the test has threads.
        setpgid(0, 0);
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(outputFd >= 0 ? outputFd : null, 1);
        dup2(outputFd >= 0 ? outputFd : null, 2);
        execvpe(args[0], args.data(), envp.data());
        // A program that cannot be executed shows up as exit status 127 in wait(), not as a failed
        // spawn(). _exit skips the exit handlers and buffers copied from the test.
        _exit(127);
    }
    // Done in both parent and child, because either may run first; the group thus exists before
    // the caller can signal -pid.
    if (pid > 0)
        setpgid(pid, pid);
    return pid;
}

pid_t CompositorSession::start(const std::vector<std::string>& argv,
                               const std::vector<std::string>& extraEnv,
                               const std::string& outputFile, bool asTestUser)
{
    int fd = -1;
    // If the file cannot be opened, fd stays -1 and the output goes to /dev/null.
    if (!outputFile.empty())
        fd = open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const pid_t pid = spawn(argv, clientEnvironment(extraEnv), fd, asTestUser);
    if (fd >= 0)
        close(fd);
    // Only pids recorded here are ended by the destructor.
    if (pid > 0)
        m_clients.push_back(pid);
    return pid;
}

// Polls, since waitpid has no time limit. The process is looked at before the clock, so even a
// bound of zero gets one check. -1 means still running or not a child of the test.
int CompositorSession::wait(pid_t pid, std::chrono::milliseconds bound)
{
    const Clock::time_point until = Clock::now() + bound;
    for (;;) {
        int status;
        const pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) {
            m_clients.erase(std::remove(m_clients.begin(), m_clients.end(), pid), m_clients.end());
            if (pid == m_compositor)
                m_compositor = -1;
            // Death by a signal is reported as shells do: SIGTERM, 15, gives 143.
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        if (r < 0 || Clock::now() >= until)
            return -1;
        std::this_thread::sleep_for(10ms);
    }
}

void CompositorSession::end(pid_t pid)
{
    // spawn() made the process leader of its own group, so the negative pid reaches its helpers
    // too.
    kill(-pid, SIGTERM);
    if (wait(pid, 10s) < 0) {
        kill(-pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        m_clients.erase(std::remove(m_clients.begin(), m_clients.end(), pid), m_clients.end());
    }
    // Whatever outlived the leader is killed now, so that ReapGroup cannot hang; if the group is
    // already empty, the call merely fails.
    kill(-pid, SIGKILL);
    ReapGroup(pid);
}

int CompositorSession::run(const std::vector<std::string>& argv, std::string* output,
                           const std::vector<std::string>& extraEnv,
                           std::chrono::milliseconds bound, bool asTestUser)
{
    // The same file serves each run and is truncated by the next, so runs must not overlap.
    const std::string file = m_runtimeDir + "/run.out";
    const pid_t pid = start(argv, extraEnv, file, asTestUser);
    if (pid < 0)
        return -1;
    int status = wait(pid, bound);
    // After a timeout the process is ended first, and what it had written until then still reaches
    // `output`.
    if (status < 0)
        end(pid);
    if (output)
        *output = ReadAll(file);
    return status;
}

int CompositorSession::swaymsg(const std::string& command)
{
    // The socket is named explicitly because the clean client environment carries no SWAYSOCK.
    return run({"swaymsg", "-s", FindSwayIpc(m_runtimeDir), command});
}

bool CompositorSession::hasFocus(const std::string& appId)
{
    // Not a criteria command: sway matches [con_id=__focused__], and even
    // [workspace=__focused__], to a window on another workspace when an empty one has the
    // focus. In the tree a window's "focused" comes before its app_id, with no other
    // "focused" between (its rectangles have none, its lists of children are empty).
    std::string tree;
    if (run({"swaymsg", "-s", FindSwayIpc(m_runtimeDir), "-t", "get_tree"}, &tree) != 0)
        return false;
    // The closing quote is part of the pattern, so "term" does not match a window called
    // "terminal". The spacing must be exactly as swaymsg prints it.
    const std::size_t window = tree.find("\"app_id\": \"" + appId + "\"");
    if (window == std::string::npos)
        return false;
    const std::string key = "\"focused\": ";
    // Searches backwards from the app_id, so the nearest "focused" before it is taken, which is
    // this window's own.
    const std::size_t focused = tree.rfind(key, window);
    return focused != std::string::npos && tree.compare(focused + key.size(), 4, "true") == 0;
}

// Each attempt runs swaymsg once. The bound is checked between attempts, and a bound of zero
// returns false without looking.
bool CompositorSession::waitForFocus(const std::string& appId, std::chrono::milliseconds bound)
{
    const Clock::time_point until = Clock::now() + bound;
    while (Clock::now() < until) {
        if (hasFocus(appId))
            return true;
        std::this_thread::sleep_for(50ms);
    }
    return false;
}

} // namespace kolvenar::testing
