// SPDX-License-Identifier: MIT
#include "platform/qt/desktopnotifier.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>

namespace kolvenar {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
// A service that hangs holds back the next notification this long at most.
constexpr int kCallTimeoutMs = 10000;

} // namespace

DesktopNotifier::DesktopNotifier(QDBusConnection bus, QObject* parent)
    : QObject(parent), m_bus(std::move(bus))
{
    if (!m_bus.isConnected())
        return;
    m_bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                  SLOT(onActionInvoked(uint, QString)));
    m_bus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                  SLOT(onNotificationClosed(uint, uint)));
}

DesktopNotifier::~DesktopNotifier() = default;

void DesktopNotifier::show(const DesktopNotification& notification)
{
    if (!m_bus.isConnected())
        return;
    m_waiting = notification;
    if (!m_busy)
        sendNext();
}

void DesktopNotifier::sendNext()
{
    if (!m_waiting)
        return;
    m_busy = true;
    if (!m_bodyMarkup) {
        // Asked once the service answers; a service that is not there is asked again next
        // time, as it may have started since.
        const QDBusMessage ask = QDBusMessage::createMethodCall(kService, kPath, kInterface,
                                                                QStringLiteral("GetCapabilities"));
        auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(ask, kCallTimeoutMs), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this,
                &DesktopNotifier::onCapabilities);
        return;
    }
    const DesktopNotification notification = std::move(*m_waiting);
    m_waiting.reset();
    QStringList actions;
    for (const auto& [id, label] : notification.actions)
        actions << id << label;
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("io.github.kolvenar.Kolvenar"));
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    call << QStringLiteral("Kolvenar") << m_id << QStringLiteral("io.github.kolvenar.Kolvenar")
         << notification.title
         << (*m_bodyMarkup ? notification.body.toHtmlEscaped() : notification.body) << actions
         << hints << -1;
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, kCallTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, &DesktopNotifier::onNotified);
}

void DesktopNotifier::onCapabilities(QDBusPendingCallWatcher* call)
{
    call->deleteLater();
    const QDBusPendingReply<QStringList> reply = *call;
    if (reply.isError()) {
        // No service (or none that answers): this notification is dropped, silently.
        m_waiting.reset();
        m_busy = false;
        return;
    }
    m_bodyMarkup = reply.value().contains(QStringLiteral("body-markup"));
    sendNext();
}

void DesktopNotifier::onNotified(QDBusPendingCallWatcher* call)
{
    call->deleteLater();
    const QDBusPendingReply<uint> reply = *call;
    if (!reply.isError())
        m_id = reply.value();
    m_busy = false;
    sendNext();
}

void DesktopNotifier::onActionInvoked(uint id, const QString& actionKey)
{
    // The service tells every client of every notification's actions.
    if (id != 0 && id == m_id)
        emit actionInvoked(actionKey);
}

void DesktopNotifier::onNotificationClosed(uint id, uint)
{
    // The next one is a new notification: the closed id may be handed out again.
    if (id != 0 && id == m_id)
        m_id = 0;
}

} // namespace kolvenar
