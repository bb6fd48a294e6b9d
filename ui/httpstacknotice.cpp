// SPDX-License-Identifier: MIT
#include "ui/httpstacknotice.h"

#include "platform/httpclient.h"
#include "ui/windowtexts.h"

#include <atomic>
#include <mutex>

namespace kolvenar {

/// Shared with the clients, which may outlive the notice: it clears `receiver` when it
/// goes, under the lock.
struct HttpStackNotice::Mailbox {
    std::atomic<bool> reported{false};
    std::mutex mutex;
    HttpStackNotice* receiver = nullptr;

    void report()
    {
        // exchange() returns the old value, so when two threads fail together only one sees false
        // and goes on; later reports stop here without locking.
        if (reported.exchange(true))
            return;
        // Held until the call is posted, so the notice cannot be destroyed between the null check
        // and the posting. A call still queued when it goes is dropped by QObject's destructor.
        const std::lock_guard lock(mutex);
        if (HttpStackNotice* notice = receiver) {
            // Queued to the GUI thread, also from it: the request's caller goes on first.
            QMetaObject::invokeMethod(
                notice, [notice] { notice->announce(); }, Qt::QueuedConnection);
        }
    }
};

class HttpStackNotice::WatchedClient final : public net::HttpClient {
public:
    WatchedClient(std::unique_ptr<net::HttpClient> inner, std::shared_ptr<Mailbox> mailbox)
        : m_inner(std::move(inner)), m_mailbox(std::move(mailbox))
    {
    }

    net::HttpResponse perform(const net::HttpRequest& request) override
    {
        net::HttpResponse response = m_inner->perform(request);
        // Any other error leaves the single report unspent.
        if (response.error == net::HttpError::NoSession)
            m_mailbox->report();
        return response;
    }
    void abortTransfers() override { m_inner->abortTransfers(); }

private:
    std::unique_ptr<net::HttpClient> m_inner;
    std::shared_ptr<Mailbox> m_mailbox;
};

HttpStackNotice::HttpStackNotice(MessageBoxService& messageBox, QObject* parent)
    : QObject(parent), m_messageBox(messageBox), m_mailbox(std::make_shared<Mailbox>())
{
    m_mailbox->receiver = this;
}

HttpStackNotice::~HttpStackNotice()
{
    // Waits for a report that is just posting; later ones find null.
    const std::lock_guard lock(m_mailbox->mutex);
    m_mailbox->receiver = nullptr;
}

HttpClientOpener HttpStackNotice::watched(HttpClientOpener open) const
{
    // Captures the mailbox, not `this`, so the opener still works once the notice is gone.
    return [open = std::move(open), mailbox = m_mailbox]() -> std::unique_ptr<net::HttpClient> {
        std::unique_ptr<net::HttpClient> client = open();
        // Wrapping null would look like an open session, and perform() would then dereference it.
        if (!client)
            return nullptr;
        return std::make_unique<WatchedClient>(std::move(client), mailbox);
    };
}

void HttpStackNotice::announce()
{
    // Runs from the event loop, with the mailbox lock not held.
    m_messageBox.show(windowtexts::SessionFailedMessage());
}

} // namespace kolvenar
