// SPDX-License-Identifier: MIT
#include "ui/aria2watcher.h"

#include "platform/httpclient.h"

#include <QMetaObject>

namespace kolvenar {

// Polls aria2 from one worker thread and reports each ended download on the GUI thread. follow()
// leaves gid and name in m_added under the mutex and starts the worker on first use. run() moves
// them into a list that only the worker touches, polls that, and posts the ends as queued signals.
Aria2Watcher::Aria2Watcher(Aria2Endpoint endpoint, QObject* parent)
    : QObject(parent), m_endpoint(std::move(endpoint))
{
    setObjectName(QStringLiteral("aria2Watcher"));
}

Aria2Watcher::~Aria2Watcher()
{
    {
        // Set under the lock, so the worker cannot test m_stop, miss the wake-up and then sleep on
        // while the join waits.
        const std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_client)
        m_client->abortTransfers();
    if (m_worker.joinable())
        m_worker.join();
}

void Aria2Watcher::follow(const std::string& gid, const std::string& name)
{
    // A client of its own: aborting it on the way out ends only its questions.
    if (!m_client)
        m_client = net::OpenHttpSession(net::kProgramUserAgent);
    if (!m_client)
        return;
    {
        const std::lock_guard lock(m_mutex);
        m_added.emplace_back(gid, name);
    }
    if (!m_worker.joinable())
        m_worker = std::thread([this] { run(); });
    m_wake.notify_all();
}

void Aria2Watcher::run()
{
    Aria2Follow follow;
    std::unique_lock lock(m_mutex);
    while (!m_stop) {
        // Takes in what was added during the last wait or poll. An addition does not cut the
        // interval short, as that wait's condition looks only at m_stop.
        for (auto& [gid, name] : m_added)
            follow.add(std::move(gid), std::move(name));
        m_added.clear();
        if (follow.empty()) {
            m_wake.wait(lock, [this] { return m_stop || !m_added.empty(); });
            continue;
        }
        // A download is asked about first after one interval: none ends sooner.
        if (m_wake.wait_for(lock, m_interval, [this] { return m_stop; }))
            break;
        // Released for the network call, so neither follow() nor the destructor has to wait for
        // aria2 to get the mutex.
        lock.unlock();
        Aria2Result call;
        const std::vector<Aria2Ended> ended = follow.poll(*m_client, m_endpoint, call);
        if (!call.accepted())
            follow = Aria2Follow(); // aria2 went away: nothing more will be learnt
        for (const Aria2Ended& end : ended) {
            const QString note = QString::fromStdString(Aria2Follow::NoteText(end));
            QMetaObject::invokeMethod(
                this,
                [this, end, note] {
                    emit downloadEnded(QString::fromStdString(end.gid),
                                       QString::fromStdString(end.name), end.done,
                                       QString::fromStdString(end.error), note);
                },
                Qt::QueuedConnection);
        }
        lock.lock();
    }
}

} // namespace kolvenar
