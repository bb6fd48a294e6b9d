// SPDX-License-Identifier: MIT
#include "ui/backgroundupdatecheck.h"

#include "platform/detachedwork.h"
#include "platform/messagebox.h"
#include "platform/settings.h"

#include <QEvent>
#include <QLabel>
#include <QTimer>
#include <mutex>

namespace kolvenar {

/// Where the worker leaves its answer. The check clears `receiver` when it goes, under
/// the lock, so the worker never posts to a check that no longer exists.
struct BackgroundUpdateCheck::Mailbox {
    std::mutex mutex;
    BackgroundUpdateCheck* receiver = nullptr;
};

BackgroundUpdateCheck::BackgroundUpdateCheck(const StartupWindow& window)
    : QObject(&window.window), m_window(window.window), m_uptishi(window.uptishi),
      m_messageBox(window.messageBox), m_mailbox(std::make_shared<Mailbox>())
{
    setObjectName(QStringLiteral("backgroundUpdateCheck"));
    m_mailbox->receiver = this;
}

BackgroundUpdateCheck::~BackgroundUpdateCheck()
{
    const std::lock_guard lock(m_mailbox->mutex);
    m_mailbox->receiver = nullptr;
}

BackgroundUpdateCheck* BackgroundUpdateCheck::start(const StartupWindow& window,
                                                    HttpClientOpener openHttpClient)
{
    auto* check = new BackgroundUpdateCheck(window);
    // Detached: a dead update host may hold the request for its whole bound, and
    // ending the program must not wait for that. The worker owns all it uses.
    StartDetachedWork([mailbox = check->m_mailbox, open = std::move(openHttpClient),
                       host = window.settings.updateHost] {
        UpdateReport report = CheckForUpdate(host, open);
        const std::lock_guard lock(mailbox->mutex);
        if (BackgroundUpdateCheck* receiver = mailbox->receiver) {
            // Queued to the GUI thread; Qt drops it should the check go before delivery.
            QMetaObject::invokeMethod(
                receiver,
                [receiver, report = std::move(report)]() mutable {
                    receiver->receive(std::move(report));
                },
                Qt::QueuedConnection);
        }
    });
    return check;
}

void BackgroundUpdateCheck::receive(UpdateReport report)
{
    m_uptishi.setText(QString::fromStdU16String(report.uptishi));
    m_pending = std::move(report.message);
    announceWhenVisible();
}

void BackgroundUpdateCheck::announceWhenVisible()
{
    if (m_pending && !m_window.isVisible()) {
        // Not yet shown, or hidden in the notification area: announced when it is back.
        m_window.installEventFilter(this);
        return;
    }
    m_window.removeEventFilter(this);
    if (std::optional<Message> message = std::exchange(m_pending, std::nullopt))
        m_messageBox.show(*message);
    m_finished = true;
    emit finished();
}

bool BackgroundUpdateCheck::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_window && event->type() == QEvent::Show && m_pending) {
        // After the show has been handled, so the box stands over a mapped window.
        QTimer::singleShot(0, this, [this] { announceWhenVisible(); });
    }
    return QObject::eventFilter(watched, event);
}

} // namespace kolvenar
