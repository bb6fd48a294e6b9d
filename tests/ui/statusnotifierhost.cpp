// SPDX-License-Identifier: MIT
#include "statusnotifierhost.h"

#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QMetaObject>

namespace kolvenar::test {

// Offers a tray watcher on a D-Bus connection of its own and sends clicks to items as a tray host
// would. Items register on the watcher's thread while the test reads the list from another, so
// both sides take the mutex and the reader gets a copy.
QStringList StatusNotifierWatcher::registeredItems() const
{
    const QMutexLocker lock(&m_mutex);
    return m_items;
}

void StatusNotifierWatcher::RegisterStatusNotifierItem(const QString& service)
{
    const QMutexLocker lock(&m_mutex);
    m_items << service;
}

StatusNotifierHost::StatusNotifierHost(const QString& busAddress)
    : m_watcher(new StatusNotifierWatcher),
      m_connection(QDBusConnection::connectToBus(busAddress, QStringLiteral("statusNotifierHost")))
{
    m_thread.setObjectName(QStringLiteral("statusNotifierHost"));
    m_thread.start();
    // Moved before it is registered, so that the first call from the bus already runs on the new
    // thread.
    m_watcher->moveToThread(&m_thread);
    // The name is claimed last, when the object can already answer; a failure at any step skips
    // the rest and leaves m_running false.
    m_running = m_connection.isConnected() &&
                m_connection.registerObject(QStringLiteral("/StatusNotifierWatcher"), m_watcher,
                                            QDBusConnection::ExportAllSlots |
                                                QDBusConnection::ExportAllProperties) &&
                m_connection.registerService(QStringLiteral("org.kde.StatusNotifierWatcher"));
}

StatusNotifierHost::~StatusNotifierHost()
{
    m_connection.unregisterService(QStringLiteral("org.kde.StatusNotifierWatcher"));
    m_connection.unregisterObject(QStringLiteral("/StatusNotifierWatcher"));
    StatusNotifierWatcher* watcher = m_watcher;
    // The watcher is deleted on the thread it lives in. This blocks until that thread's event loop
    // has run it, so quit() must come afterwards.
    QMetaObject::invokeMethod(
        watcher, [watcher] { delete watcher; }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
    QDBusConnection::disconnectFromBus(QStringLiteral("statusNotifierHost"));
}

void StatusNotifierHost::click(const QString& item, const QString& method, int x, int y)
{
    // An item registers as "service" or "service/path"; Qt's items give the service.
    const qsizetype slash = item.indexOf(u'/');
    const QString service = slash < 0 ? item : item.left(slash);
    // For "app/tray/1" the service is "app" and the path "/tray/1", with its leading slash kept.
    const QString path = slash < 0 ? QStringLiteral("/StatusNotifierItem") : item.mid(slash);
    QDBusMessage call = QDBusMessage::createMethodCall(
        service, path, QStringLiteral("org.kde.StatusNotifierItem"), method);
    call << x << y;
    m_connection.asyncCall(call);
}

} // namespace kolvenar::test
