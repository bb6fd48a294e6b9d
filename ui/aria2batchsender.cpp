// SPDX-License-Identifier: MIT
#include "ui/aria2batchsender.h"

#include "platform/httpclient.h"

#include <QMetaObject>

namespace kolvenar {

Aria2BatchSender::Aria2BatchSender(Aria2Endpoint endpoint, QObject* parent)
    : QObject(parent), m_endpoint(std::move(endpoint))
{
}

Aria2BatchSender::~Aria2BatchSender()
{
    stop();
}

void Aria2BatchSender::stop()
{
    m_stop = true;
    if (m_client)
        m_client->abortTransfers();
    if (m_worker.joinable())
        m_worker.join();
}

bool Aria2BatchSender::start(std::vector<std::string> uris)
{
    std::vector<Aria2Download> downloads;
    downloads.reserve(uris.size());
    for (std::string& uri : uris)
        downloads.push_back({std::move(uri), {}});
    return start(std::move(downloads));
}

bool Aria2BatchSender::start(std::vector<Aria2Download> downloads)
{
    if (m_running)
        return false;
    if (m_worker.joinable())
        m_worker.join(); // the last list's thread, already done
    // A client of its own: the window's session belongs to the netdisk requests, and
    // aborting this one must not end theirs.
    if (!m_client)
        m_client = net::OpenHttpSession(net::kProgramUserAgent);
    if (!m_client)
        return false;
    m_running = true;
    m_stop = false;
    m_worker = std::thread([this, downloads = std::move(downloads)] {
        const int total = static_cast<int>(downloads.size());
        const Aria2BatchOutcome outcome =
            Aria2AddDownloads(*m_client, m_endpoint, downloads, [this, total](size_t sent) {
                // Queued to the GUI thread; dropped with this object if it is gone.
                QMetaObject::invokeMethod(
                    this, [this, sent, total] { emit progress(static_cast<int>(sent), total); },
                    Qt::QueuedConnection);
                return !m_stop;
            });
        QMetaObject::invokeMethod(
            this,
            [this, outcome] {
                m_running = false;
                emit finished(outcome);
            },
            Qt::QueuedConnection);
    });
    return true;
}

} // namespace kolvenar
