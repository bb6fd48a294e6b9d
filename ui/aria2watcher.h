// SPDX-License-Identifier: MIT
#pragma once

#include "handoff/aria2client.h"
#include "handoff/aria2follow.h"

#include <QObject>
#include <QString>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace kolvenar {

/// Follows the downloads handed to aria2 until each ends: a thread of its own asks aria2
/// about all of them about once a second (aria2.tellStatus, on one kept connection).
/// When aria2 stops answering, what it was following is let go. Destroying it ends the
/// question under way at once and waits only for that.
class Aria2Watcher final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Aria2Watcher)
public:
    explicit Aria2Watcher(Aria2Endpoint endpoint, QObject* parent = nullptr);
    ~Aria2Watcher() override;

    /// The time between two questions (a test may shorten it).
    void setInterval(std::chrono::milliseconds interval) { m_interval = interval; }

    /// Follows download `gid`, shown as `name` (UTF-8).
    void follow(const std::string& gid, const std::string& name);

signals:
    /// A followed download ended: `done` when complete; `note` is what the title note
    /// shows ("下载完成：…" or "下载失败：…（…）"), `error` aria2's text for a failure.
    void downloadEnded(const QString& gid, const QString& name, bool done, const QString& error,
                       const QString& note);

private:
    void run();

    const Aria2Endpoint m_endpoint;
    std::unique_ptr<net::HttpClient> m_client;
    std::chrono::milliseconds m_interval{1000};
    std::mutex m_mutex; // guards m_added, m_stop
    std::condition_variable m_wake;
    std::vector<std::pair<std::string, std::string>> m_added;
    bool m_stop = false;
    std::thread m_worker;
};

} // namespace kolvenar
