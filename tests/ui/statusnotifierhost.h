// SPDX-License-Identifier: MIT
#pragma once

#include <QDBusConnection>
#include <QMutex>
#include <QObject>
#include <QStringList>
#include <QThread>

namespace kolvenar::test {

/// The watcher half of a StatusNotifierItem tray on the session bus, with a host
/// registered: what a KDE panel or a Wayland desktop's tray offers. Items register
/// with it; the test then clicks them as a host does (Activate, ContextMenu).
/// It lives on a thread of its own, so that the program's blocking calls to it are
/// answered while the GUI thread waits.
class StatusNotifierWatcher final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ registeredItems)
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ isHostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
public:
    QStringList registeredItems() const;
    bool isHostRegistered() const { return true; }
    int protocolVersion() const { return 0; }

public slots:
    void RegisterStatusNotifierItem(const QString& service);
    void RegisterStatusNotifierHost(const QString&) {}

private:
    mutable QMutex m_mutex;
    QStringList m_items;
};

/// Runs the watcher on its own connection and thread.
class StatusNotifierHost {
public:
    explicit StatusNotifierHost(const QString& busAddress);
    ~StatusNotifierHost();

    bool isRunning() const { return m_running; }
    QStringList items() const { return m_watcher->registeredItems(); }
    /// A host's click on the item: "Activate" or "ContextMenu" at (x, y), sent without
    /// waiting for the answer.
    void click(const QString& item, const QString& method, int x, int y);

private:
    QThread m_thread;
    StatusNotifierWatcher* m_watcher;
    QDBusConnection m_connection;
    bool m_running = false;
};

} // namespace kolvenar::test
