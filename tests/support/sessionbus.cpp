// SPDX-License-Identifier: MIT
#include "sessionbus.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kolvenar::test {

SessionBus::SessionBus()
{
    char dir[] = "/tmp/kolvenar-bus-XXXXXX";
    if (!::mkdtemp(dir))
        return;
    m_dir = dir;
    const std::string config = m_dir + "/bus.conf";
    // The temporary stream is destroyed at the end of this statement, so the file is written and
    // closed before the daemon starts.
    std::ofstream(config)
        << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration "
           "1.0//EN\" \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
           "<busconfig><type>session</type><listen>unix:dir="
        << m_dir
        << "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
           "<allow send_destination=\"*\" eavesdrop=\"true\"/>"
           "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n";
    int fds[2];
    // Close-on-exec keeps both pipe ends out of the program started below, apart from the copy
    // made as descriptor 3.
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[1], 3); // dup2 clears close-on-exec
        // Its notes (it cannot raise its file limit in a container) are no test's business.
        if (const int null = ::open("/dev/null", O_WRONLY); null >= 0)
            ::dup2(null, 2);
        const std::string configArg = "--config-file=" + config;
        ::execlp("dbus-daemon", "dbus-daemon", configArg.c_str(), "--nofork", "--nopidfile",
                 "--print-address=3", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    if (pid < 0) {
        ::close(fds[0]);
        return;
    }
    m_pid = pid;
    std::string line;
    pollfd wait{fds[0], POLLIN, 0};
    // The address may come in pieces, hence the loop up to the newline. With the parent's write
    // end closed, a daemon that exits early makes read return 0; one that stays silent is given 20
    // seconds for each wait.
    while (line.find('\n') == std::string::npos && ::poll(&wait, 1, 20000) > 0) {
        char buffer[256];
        const ssize_t got = ::read(fds[0], buffer, sizeof buffer);
        if (got <= 0)
            break;
        line.append(buffer, static_cast<size_t>(got));
    }
    ::close(fds[0]);
    if (const size_t end = line.find('\n'); end != std::string::npos)
        m_address = line.substr(0, end);
}

SessionBus::~SessionBus()
{
    // Without this check, kill with -1 would signal every process the user may signal.
    if (m_pid > 0) {
        ::kill(m_pid, SIGTERM);
        int status = 0;
        while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    if (!m_dir.empty()) {
        // The folder goes after the daemon has ended, since the daemon's socket lies in it. The
        // error code keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }
}

} // namespace kolvenar::test
