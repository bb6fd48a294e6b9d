// SPDX-License-Identifier: MIT
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace kolvenar::test {

/// A real ftp server (pyftpdlib) on 127.0.0.1 serving a folder of its own to anonymous
/// users; the process and the folder end with the object.
class FtpServerProcess {
public:
    // Returns once the server has told its port, and throws otherwise. The child's standard output
    // is a pipe: the script binds to port 0 and prints the port the kernel chose, and fscanf waits
    // for that number. So url() is usable as soon as the object exists.
    FtpServerProcess()
    {
        char folder[] = "/tmp/kolvenar-ftp-XXXXXX";
        if (!mkdtemp(folder))
            throw std::runtime_error("mkdtemp");
        m_folder = folder;
        int output[2];
        if (pipe(output) != 0)
            throw std::runtime_error("pipe");
        m_pid = fork();
        if (m_pid == 0) {
            dup2(output[1], STDOUT_FILENO);
            close(output[0]);
            close(output[1]);
            static constexpr const char* kScript =
                "import logging, sys\n"
                "logging.disable(logging.CRITICAL)\n"
                "from pyftpdlib.authorizers import DummyAuthorizer\n"
                "from pyftpdlib.handlers import FTPHandler\n"
                "from pyftpdlib.servers import FTPServer\n"
                "authorizer = DummyAuthorizer()\n"
                "authorizer.add_anonymous(sys.argv[1])\n"
                "FTPHandler.authorizer = authorizer\n"
                "server = FTPServer(('127.0.0.1', 0), FTPHandler)\n"
                "print(server.socket.getsockname()[1], flush=True)\n"
                "server.serve_forever()\n";
            // The system's python, where the Debian package put pyftpdlib.
            execl("/usr/bin/python3", "python3", "-c", kScript, m_folder.c_str(), nullptr);
            // Reached only when execl fails. _exit skips the exit handlers and the stdio buffers
            // copied from the test process; the pipe then closes and the parent stops waiting.
            _exit(127);
        }
        // If the parent kept this write end open, fscanf would wait forever after the child's
        // death instead of reaching the end of the pipe.
        close(output[1]);
        FILE* port = fdopen(output[0], "r");
        if (!port || std::fscanf(port, "%d", &m_port) != 1) {
            if (port)
                std::fclose(port);
            // The destructor does not run when a constructor throws, so the cleanup is called
            // here. A failed fork ends here too: m_pid is -1, nothing is written to the pipe, and
            // stop() only removes the folder.
            stop();
            throw std::runtime_error("the ftp server did not start (python3-pyftpdlib)");
        }
        std::fclose(port);
    }
    ~FtpServerProcess() { stop(); }
    FtpServerProcess(const FtpServerProcess&) = delete;
    FtpServerProcess& operator=(const FtpServerProcess&) = delete;

    /// Puts a file of `size` bytes into the served folder.
    void addFile(const std::string& name, std::size_t size) const
    {
        // The temporary stream closes at the end of the statement, before the caller goes on. A
        // file already there under this name is replaced.
        std::ofstream(m_folder + "/" + name, std::ios::binary) << std::string(size, 'x');
    }
    std::string url(const std::string& path) const
    {
        return "ftp://127.0.0.1:" + std::to_string(m_port) + path;
    }

private:
    void stop()
    {
        // Skipped when fork failed, since kill() with -1 would reach far more than this child. The
        // wait reaps the server and makes sure it has ended before its folder is removed.
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
            m_pid = -1;
        }
        std::filesystem::remove_all(m_folder);
    }

    std::string m_folder;
    pid_t m_pid = -1;
    int m_port = 0;
};

} // namespace kolvenar::test
