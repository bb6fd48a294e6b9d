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
/// closes the connection. Concurrent: each connection is served on a thread of its own.
class ScriptedHttpServer {
public:
    using Script = std::function<std::vector<ServerStep>(const std::string& request, int index)>;
    enum class Connections { OneAtATime, Concurrent };

    explicit ScriptedHttpServer(Script script, Connections connections = Connections::OneAtATime);
    ~ScriptedHttpServer();
    ScriptedHttpServer(const ScriptedHttpServer&) = delete;
    ScriptedHttpServer& operator=(const ScriptedHttpServer&) = delete;

    std::uint16_t port() const { return m_port; }
    /// "127.0.0.1:port"
    std::string hostPort() const;
    /// The requests received so far, each exactly as it arrived.
    std::vector<std::string> requests() const;
    /// The most requests that were being answered at one time: from the moment a request
    /// has been read until its last step is about to be sent, so that a client cannot have
    /// begun its next request before this one stopped counting.
    int peakRequestsInProgress() const;

    /// A complete answer with Content-Length.
    static std::string answer(int status, const std::string& body,
                              const std::string& extraHeaders = {});
    /// The script that answers every request with 200 and `body`.
    static Script answering(std::string body);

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
    const Connections m_connections;
    int m_inProgress = 0; // under m_mutex
    int m_peakInProgress = 0;
    std::vector<std::thread> m_connectionThreads; // Concurrent: joined when the server stops
    std::thread m_thread;
};

} // namespace kolvenar::test
