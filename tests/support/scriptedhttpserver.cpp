// SPDX-License-Identifier: MIT
#include "scriptedhttpserver.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <stdexcept>

namespace kolvenar::test {

namespace {

/// The Content-Length of a request head, 0 when it has none.
size_t ContentLength(std::string head)
{
    std::transform(head.begin(), head.end(), head.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // The leading line break ties the match to the start of a header line, so a longer name that
    // merely ends in content-length is not taken.
    const size_t at = head.find("\r\ncontent-length:");
    if (at == std::string::npos)
        return 0;
    // The 17 characters skipped are the line break (2), the name (14) and the colon (1). strtoull
    // passes over the blank after them and stops at the end of the line, so "Content-Length: 42"
    // gives 42.
    return static_cast<size_t>(std::strtoull(head.c_str() + at + 17, nullptr, 10));
}

} // namespace

ScriptedHttpServer::ScriptedHttpServer(Script script, Connections connections)
    : m_script(std::move(script)), m_connections(connections)
{
    if (pipe(m_stopPipe) != 0)
        throw std::runtime_error("pipe");
    m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port; getsockname below reads which one it was.
    address.sin_port = 0;
    if (m_listener < 0 ||
        bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(m_listener, 16) != 0)
        throw std::runtime_error("listen on 127.0.0.1");
    socklen_t length = sizeof address;
    getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
    m_port = ntohs(address.sin_port);
    // Started last, since the thread reads the listener and the pipe. Clients may connect as soon
    // as the constructor returns, because the listening socket already queues them.
    m_thread = std::thread([this] { serve(); });
}

ScriptedHttpServer::~ScriptedHttpServer()
{
    // The byte is never read out of the pipe, so the pipe stays readable and wakes every poll on
    // it, in however many threads. The accepting thread is joined first because it alone adds to
    // m_connectionThreads; the descriptors are closed once these threads have ended.
    const char stop = 's';
    [[maybe_unused]] ssize_t written = write(m_stopPipe[1], &stop, 1);
    m_thread.join();
    for (std::thread& thread : m_connectionThreads)
        thread.join();
    close(m_listener);
    close(m_stopPipe[0]);
    close(m_stopPipe[1]);
}

std::string ScriptedHttpServer::hostPort() const
{
    return "127.0.0.1:" + std::to_string(m_port);
}

std::vector<std::string> ScriptedHttpServer::requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

int ScriptedHttpServer::peakRequestsInProgress() const
{
    std::lock_guard lock(m_mutex);
    return m_peakInProgress;
}

std::string ScriptedHttpServer::answer(int status, const std::string& body,
                                       const std::string& extraHeaders)
{
    // extraHeaders must bring a line break after each header, as the blank line follows at once:
    // answer(200, "hi") gives "HTTP/1.1 200 Status\r\nContent-Length: 2\r\n\r\nhi".
    return "HTTP/1.1 " + std::to_string(status) +
           " Status\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" + extraHeaders +
           "\r\n" + body;
}

ScriptedHttpServer::Script ScriptedHttpServer::answering(std::string body)
{
    return [body = std::move(body)](const std::string&, int) {
        return std::vector<ServerStep>{{answer(200, body)}};
    };
}

bool ScriptedHttpServer::waitReadable(int fd, int timeoutMs) const
{
    pollfd fds[2] = {{fd, POLLIN, 0}, {m_stopPipe[0], POLLIN, 0}};
    const int ready = poll(fds, 2, timeoutMs);
    // The stop wins even when fd has data too. A hang-up counts as readable so that the recv that
    // follows can report the end of the connection.
    return ready > 0 && !(fds[1].revents & POLLIN) && (fds[0].revents & (POLLIN | POLLHUP));
}

void ScriptedHttpServer::serve()
{
    while (waitReadable(m_listener, -1)) {
        const int connection = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        const int on = 1;
        setsockopt(connection, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        if (m_connections == Connections::Concurrent) {
            m_connectionThreads.emplace_back([this, connection] {
                handle(connection);
                close(connection);
            });
            continue;
        }
        handle(connection);
        close(connection);
    }
}

void ScriptedHttpServer::handle(int connection)
{
    std::string request;
    char buffer[4096];
    while (request.find("\r\n\r\n") == std::string::npos) {
        if (!waitReadable(connection, 5000))
            return;
        const ssize_t got = recv(connection, buffer, sizeof buffer, 0);
        if (got <= 0)
            return;
        request.append(buffer, static_cast<size_t>(got));
    }
    // A body announced by Content-Length is part of the request.
    const size_t headerEnd = request.find("\r\n\r\n") + 4;
    // Body bytes that came along with the head count already: an 80-byte head that announces 5
    // bytes makes 85 wanted, so with 83 received two are still missing.
    const size_t wanted = headerEnd + ContentLength(request.substr(0, headerEnd));
    while (request.size() < wanted) {
        if (!waitReadable(connection, 5000))
            return;
        const ssize_t got = recv(connection, buffer, sizeof buffer, 0);
        if (got <= 0)
            return;
        request.append(buffer, static_cast<size_t>(got));
    }
    int index = 0;
    {
        std::lock_guard lock(m_mutex);
        // Taking the index and storing the request under one lock makes index the request's place
        // in m_requests, from 0, with concurrent connections too.
        index = static_cast<int>(m_requests.size());
        m_requests.push_back(request);
        m_peakInProgress = std::max(m_peakInProgress, ++m_inProgress);
    }
    // Called without the lock, so a script may itself call requests(), and concurrent connections
    // do not wait for each other's scripts.
    const std::vector<ServerStep> steps = m_script(request, index);
    bool counted = true;
    const auto stopCounting = [&] {
        if (!counted)
            return;
        counted = false;
        std::lock_guard lock(m_mutex);
        --m_inProgress;
    };
    // Covers the early returns and an empty list of steps. The flag in stopCounting keeps the
    // count from dropping twice when the last step has already lowered it.
    struct AtEnd {
        std::function<void()> run;
        ~AtEnd() { run(); }
    } atEnd{stopCounting};
    for (const ServerStep& step : steps) {
        if (&step == &steps.back())
            stopCounting();
        do {
            size_t sent = 0;
            while (sent < step.bytes.size()) {
                const ssize_t n = send(connection, step.bytes.data() + sent,
                                       step.bytes.size() - sent, MSG_NOSIGNAL);
                if (n <= 0)
                    return;
                sent += static_cast<size_t>(n);
            }
            if (step.hang) {
                pollfd stop{m_stopPipe[0], POLLIN, 0};
                poll(&stop, 1, -1);
                return;
            }
            if (step.pauseAfter.count() > 0) {
                pollfd stop{m_stopPipe[0], POLLIN, 0};
                // A sleep that the stop can cut short: poll gives 0 when the pause has simply run
                // out.
                if (poll(&stop, 1, static_cast<int>(step.pauseAfter.count())) > 0)
                    return;
            }
        } while (step.repeat && !stopped());
    }
}

bool ScriptedHttpServer::stopped() const
{
    pollfd stop{m_stopPipe[0], POLLIN, 0};
    return poll(&stop, 1, 0) > 0;
}

} // namespace kolvenar::test
