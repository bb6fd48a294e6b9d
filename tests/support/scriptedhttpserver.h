// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kolvenar::test {

/// One thing the server does on a connection, in order: send bytes, then wait.
/// A step with `hang` set keeps the connection open, silent, until the server stops.
/// A step with `repeat` set sends its bytes and waits again and again until the client
/// goes away or the server stops: an endless body, or one that drips.
struct ServerStep {
    std::string bytes;
    std::chrono::milliseconds pauseAfter{0};
    bool hang = false;
    bool repeat = false;
};

/// A real HTTP server on 127.0.0.1 with byte-level control of its answers: a split
/// character, a connection closed mid-body, an answer that never comes. It serves one
/// connection at a time, reads one request (up to the blank line) per connection,
/// records it exactly as received, answers with the steps the script returns and
/// closes the connection.
class ScriptedHttpServer {
public:
    using Script = std::function<std::vector<ServerStep>(const std::string& request, int index)>;

    explicit ScriptedHttpServer(Script script);
    ~ScriptedHttpServer();
    ScriptedHttpServer(const ScriptedHttpServer&) = delete;
    ScriptedHttpServer& operator=(const ScriptedHttpServer&) = delete;

    std::uint16_t port() const { return m_port; }
    /// "127.0.0.1:port"
    std::string hostPort() const;
    /// The requests received so far, each exactly as it arrived.
    std::vector<std::string> requests() const;

    /// A complete answer with Content-Length.
    static std::string answer(int status, const std::string& body,
                              const std::string& extraHeaders = {});

private:
    void serve();
    void handle(int connection);
    bool waitReadable(int fd, int timeoutMs) const;
    bool stopped() const;

    Script m_script;
    int m_listener = -1;
    int m_stopPipe[2] = {-1, -1};
    std::uint16_t m_port = 0;
    mutable std::mutex m_mutex;
    std::vector<std::string> m_requests;
    std::thread m_thread;
};

} // namespace kolvenar::test
