// SPDX-License-Identifier: MIT
#include "platform/qt/statusnotifierwatcher.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QVariant>

namespace kolvenar {

// Asks the session bus in steps, each needing the one before: a connection, an owner for the
// watcher's name, then the watcher's property. A failure at any step gives false; an unreadable
// property is an invalid QVariant, which toBool turns into false.
bool StatusNotifierHostRegistered()
{
    const QString service = QStringLiteral("org.kde.StatusNotifierWatcher");
    QDBusConnection bus = QDBusConnection::sessionBus();
    QDBusConnectionInterface* daemon = bus.isConnected() ? bus.interface() : nullptr;
    if (!daemon || !daemon->isServiceRegistered(service))
        return false;
    QDBusInterface watcher(service, QStringLiteral("/StatusNotifierWatcher"), service, bus);
    return watcher.isValid() && watcher.property("IsStatusNotifierHostRegistered").toBool();
}

} // namespace kolvenar
