// SPDX-License-Identifier: MIT
#include "platform/qt/systemtrayicon.h"

#include "platform/qt/statusnotifierwatcher.h"

namespace kolvenar {

SystemTrayIcon::SystemTrayIcon(QObject* parent) : TrayIcon(parent) {}

bool SystemTrayIcon::isAvailable() const
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void SystemTrayIcon::install(const QIcon& icon, const QString& tip)
{
    // Made on first use: the desktop's tray service (D-Bus on most desktops) costs
    // memory that a window which is never minimised does not need.
    if (!m_icon) {
        // Asked before the icon exists, as Qt asks when it chooses the kind of tray.
        m_activationRestores = StatusNotifierHostRegistered();
        m_icon = new QSystemTrayIcon(this);
        m_icon->setObjectName(QStringLiteral("trayIcon"));
        connect(m_icon, &QSystemTrayIcon::activated, this, &SystemTrayIcon::onActivated);
    }
    m_icon->setIcon(icon);
    m_icon->setToolTip(tip);
    m_icon->show();
}

void SystemTrayIcon::remove()
{
    if (m_icon)
        m_icon->hide();
}

bool SystemTrayIcon::isInstalled() const
{
    return m_icon && m_icon->isVisible();
}

void SystemTrayIcon::onActivated(QSystemTrayIcon::ActivationReason reason)
{
    switch (reason) {
    case QSystemTrayIcon::DoubleClick:
        emit restoreRequested();
        break;
    case QSystemTrayIcon::Trigger:
        if (m_activationRestores)
            emit restoreRequested();
        break;
    case QSystemTrayIcon::Context:
        emit menuRequested();
        break;
    default:
        // A middle click, and a single click on a tray that also reports double
        // clicks, do nothing.
        break;
    }
}

} // namespace kolvenar
