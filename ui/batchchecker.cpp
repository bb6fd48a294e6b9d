// SPDX-License-Identifier: MIT
#include "ui/batchchecker.h"

#include "core/linkcheckbatch.h"
#include "platform/httpclient.h"

#include <QMetaObject>

namespace kolvenar {

BatchChecker::BatchChecker(const CodePage& codePage, QObject* parent)
    : QObject(parent), m_codePage(codePage)
{
}

BatchChecker::~BatchChecker()
{
    if (m_batch)
        m_batch->cancel();
    join();
}

void BatchChecker::join()
{
    if (m_worker.joinable())
        m_worker.join();
    m_batch.reset();
}

void BatchChecker::cancel()
{
    if (!m_running)
        return;
    ++m_run; // what is still on its way is dropped
    m_running = false;
    m_batch->cancel();
    emit finished(true);
}

bool BatchChecker::start(std::vector<CheckTarget> targets)
{
    cancel();
    // The checks called off end at once; their thread is done or about to be.
    join();
    // A client of its own: calling the batch off must not end the window's requests.
    if (!m_client)
        m_client = net::OpenHttpSession(net::kProgramUserAgent);
    if (!m_client)
        return false;
    m_batch = std::make_unique<LinkCheckBatch>(*m_client, m_codePage);
    m_running = true;
    const unsigned run = ++m_run;
    m_worker = std::thread([this, run, batch = m_batch.get(), targets = std::move(targets)] {
        // Queued to the GUI thread: dropped with this object if it is gone, and there
        // dropped when the batch is no longer the current one.
        batch->run(targets, [this, run](std::size_t index, const LinkCheckResult& result) {
            QMetaObject::invokeMethod(
                this,
                [this, run, index, result] {
                    if (run == m_run && !result.cancelled)
                        emit checked(static_cast<int>(index), result);
                },
                Qt::QueuedConnection);
        });
        QMetaObject::invokeMethod(
            this,
            [this, run] {
                if (run != m_run)
                    return;
                m_running = false;
                emit finished(false);
            },
            Qt::QueuedConnection);
    });
    return true;
}

} // namespace kolvenar
