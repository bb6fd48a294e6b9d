// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

namespace kolvenar {

/// An HTTP server on 127.0.0.1 serving the update file with a status the test chooses,
/// and recording the method of every request it answers. A held server keeps every
/// answer back until the test releases it (a dead host, for as long as the test likes).
class UpdateServer {
public:
    static constexpr const char* kPath = "/soft/kolvenar/update1.4.xml";

    enum class Answer { AtOnce, Held };

    explicit UpdateServer(int status, Answer answer = Answer::AtOnce)
        : m_released(answer == Answer::AtOnce)
    {
        m_server.Get(kPath,
                     [this, status](const httplib::Request& request, httplib::Response& response) {
                         std::unique_lock lock(m_mutex);
                         m_methods.push_back(request.method);
                         m_changed.notify_all();
                         m_changed.wait(lock, [this] { return m_released; });
                         response.status = status;
                         response.set_content("<update/>", "text/xml");
                     });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        // stop() only ends a server that is already running.
        while (!m_server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~UpdateServer()
    {
        release();
        m_server.stop();
        m_thread.join();
    }
    UpdateServer(const UpdateServer&) = delete;
    UpdateServer& operator=(const UpdateServer&) = delete;

    std::string host() const { return "127.0.0.1:" + std::to_string(m_port); }
    std::string url() const { return "http://" + host() + kPath; }
    std::vector<std::string> methods() const
    {
        const std::lock_guard lock(m_mutex);
        return m_methods;
    }
    /// Waits until a request has arrived (a held one stays held).
    void waitForRequest() const
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return !m_methods.empty(); });
    }
    /// Lets every held answer, and every later one, go out.
    void release()
    {
        const std::lock_guard lock(m_mutex);
        m_released = true;
        m_changed.notify_all();
    }

private:
    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    bool m_released;
    std::vector<std::string> m_methods;
};

} // namespace kolvenar
