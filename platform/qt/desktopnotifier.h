// SPDX-License-Identifier: MIT
#pragma once

#include <QDBusConnection>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>
#include <utility>

class QDBusPendingCallWatcher;

namespace kolvenar {

/// One notification: its title, its body (plain text) and its actions as (id, label).
struct DesktopNotification {
    QString title;
    QString body;
    QList<std::pair<QString, QString>> actions;
};

/// The desktop's notification service (org.freedesktop.Notifications on the session bus),
/// spoken to asynchronously only: nothing here ever waits for the service. Each show()
/// replaces the notification shown before (replaces_id) instead of stacking another; a
/// show() while the last call is under way is sent when it returns, and only the newest
/// one of those. Without a bus or a service nothing is shown and nothing is printed.
class DesktopNotifier final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DesktopNotifier)
public:
    explicit DesktopNotifier(QDBusConnection bus = QDBusConnection::sessionBus(),
                             QObject* parent = nullptr);
    ~DesktopNotifier() override;

    void show(const DesktopNotification& notification);

    /// Whether a call to the service is under way (for tests).
    bool busy() const { return m_busy; }
    /// The service's id of the notification shown; 0 before the first one.
    uint currentId() const { return m_id; }

signals:
    /// The user chose action `actionId` of the notification shown by this object.
    void actionInvoked(const QString& actionId);

private slots:
    void onActionInvoked(uint id, const QString& actionKey);
    void onNotificationClosed(uint id, uint reason);

private:
    void sendNext();
    void onCapabilities(QDBusPendingCallWatcher* call);
    void onNotified(QDBusPendingCallWatcher* call);

    QDBusConnection m_bus;
    uint m_id = 0;
    bool m_busy = false;
    /// Whether the service reads markup in bodies, so "&" and "<" must be escaped there.
    std::optional<bool> m_bodyMarkup;
    std::optional<DesktopNotification> m_waiting;
};

} // namespace kolvenar
