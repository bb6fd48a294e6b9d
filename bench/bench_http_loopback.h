// SPDX-License-Identifier: MIT
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sched.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>

namespace kolvenar::bench {

/// Answers every request on 127.0.0.1 with the same body of a given size (a new
/// thread per connection). Lives until the process ends.
class LoopbackBodyServer {
public:
    // The head is built once with a fixed Content-Length, so what answer() sends must match `size`
    // exactly. Port 0 lets the kernel choose a free port, which port() then tells. Failure to bind
    // or listen throws before the accepting thread starts.
    LoopbackBodyServer(size_t size, std::uint16_t port = 0)
        : m_head("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                 std::to_string(size) + "\r\n\r\n"),
          m_body(size, 'x')
    {
        // A newline at offsets 0, 64, 128 and so on breaks the body into lines of 63 letters; a
        // size of 0 writes none.
        for (size_t i = 0; i < size; i += 64)
            m_body[i] = '\n';
        m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int on = 1;
        // Lets a fixed port be bound again while closed connections of an earlier run still linger
        // on it.
        setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(port);
        if (bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            listen(m_listener, 16) != 0)
            throw std::runtime_error("cannot listen on 127.0.0.1");
        // Asks for the port really bound, since with port 0 the address passed to bind does not
        // hold it.
        socklen_t length = sizeof address;
        getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        std::thread([this] { acceptLoop(); }).detach();
    }
    /// Answers with `body` itself.
    explicit LoopbackBodyServer(std::string body) : LoopbackBodyServer(0)
    {
        // The length is read here, before the next statement moves `body` away.
        m_head = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " +
                 std::to_string(body.size()) + "\r\n\r\n";
        m_body = std::move(body);
    }
    // The threads hold `this`, so the object must stay where it was built.
    LoopbackBodyServer(const LoopbackBodyServer&) = delete;
    LoopbackBodyServer& operator=(const LoopbackBodyServer&) = delete;

    std::uint16_t port() const { return m_port; }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/body"; }

private:
    void acceptLoop()
    {
        for (;;) {
            const int connection = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection >= 0)
                std::thread([this, connection] { answer(connection); }).detach();
        }
    }

    // Reads up to the blank line that ends the request's headers, whatever the method and path,
    // then sends head and body and closes: one answer per connection.
    void answer(int connection) const
    {
        std::string request;
        char buffer[4096];
        // Searches all the text received so far, because the blank line may arrive split between
        // two recv calls.
        while (request.find("\r\n\r\n") == std::string::npos) {
            const ssize_t got = recv(connection, buffer, sizeof buffer, 0);
            if (got <= 0)
                break;
            request.append(buffer, static_cast<size_t>(got));
        }
        for (const std::string* part : {&m_head, &m_body}) {
            size_t sent = 0;
            // One send may take only part of the data, so `sent` marks where the next goes on.
            // MSG_NOSIGNAL makes a client that hung up an error here instead of a SIGPIPE that
            // would end the process.
            while (sent < part->size()) {
                const ssize_t n =
                    send(connection, part->data() + sent, part->size() - sent, MSG_NOSIGNAL);
                if (n <= 0)
                    break;
                sent += static_cast<size_t>(n);
            }
        }
        close(connection);
    }

    std::string m_head;
    std::string m_body;
    int m_listener = -1;
    // In host byte order, as bound.
    std::uint16_t m_port = 0;
};

/// kolvenar-http-serve answering with a body of `size` bytes from a process of its own,
/// so the server does not take the client's cores: with two CPUs or more the server runs on
/// the last one this process may use and this process, with all it starts from now on, on
/// the others (until the server ends).
class ServedBodyProcess {
public:
    // Starts `server` with the size as its argument and waits for the port on its standard output.
    // The client's cores are narrowed only after that.
    ServedBodyProcess(const char* server, size_t size)
    {
        sched_getaffinity(0, sizeof m_original, &m_original);
        cpu_set_t serverCpus, clientCpus;
        CPU_ZERO(&serverCpus);
        clientCpus = m_original;
        int last = -1;
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
            if (CPU_ISSET(cpu, &m_original))
                last = cpu;
        // With CPUs 0 to 3 allowed, `last` is 3: the server gets 3 and the client keeps 0 to 2.
        // With a single CPU neither mask is applied.
        m_pinned = CPU_COUNT(&m_original) >= 2;
        if (m_pinned) {
            CPU_SET(last, &serverCpus);
            CPU_CLR(last, &clientCpus);
        }
        int port[2];
        // Both ends close at exec; the copy dup2 puts on descriptor 1 does not inherit that flag,
        // so the server keeps just its standard output.
        if (pipe2(port, O_CLOEXEC) != 0)
            throw std::runtime_error("no pipe");
        const std::string bytes = std::to_string(size);
        m_pid = fork();
        if (m_pid == 0) {
            // Set before exec, which keeps the affinity, so the server's threads start with it
            // too.
            if (m_pinned)
                sched_setaffinity(0, sizeof serverCpus, &serverCpus);
            dup2(port[1], 1);
            execl(server, server, bytes.c_str(), static_cast<char*>(nullptr));
            // Reached only when execl fails. The pipe then closes without a line, and the parent
            // finds port 0 and throws.
            _exit(127);
        }
        // While the parent held this end open, the read below would never see the end of the pipe
        // if the child died.
        close(port[1]);
        std::string line;
        char c;
        while (read(port[0], &c, 1) == 1 && c != '\n')
            line.push_back(c);
        close(port[0]);
        m_port = static_cast<std::uint16_t>(std::atoi(line.c_str()));
        if (m_pid < 0 || m_port == 0)
            throw std::runtime_error("the server did not start");
        if (m_pinned)
            sched_setaffinity(0, sizeof clientCpus, &clientCpus);
    }
    // Waits for the server to end, so no zombie is left, then gives the calling thread its first
    // CPU mask back.
    ~ServedBodyProcess()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
        sched_setaffinity(0, sizeof m_original, &m_original);
    }
    ServedBodyProcess(const ServedBodyProcess&) = delete;
    ServedBodyProcess& operator=(const ServedBodyProcess&) = delete;

    std::string url() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/body"; }
    /// Whether server and client run on cores apart.
    bool pinned() const { return m_pinned; }

private:
    pid_t m_pid = -1;
    std::uint16_t m_port = 0;
    // The mask found at construction: both masks are derived from it and the destructor restores
    // it.
    cpu_set_t m_original{};
    bool m_pinned = false;
};

} // namespace kolvenar::bench
