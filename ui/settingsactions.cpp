// SPDX-License-Identifier: MIT
#include "ui/settingsactions.h"

#include "platform/autostart.h"
#include "platform/qt/backgroundportal.h"
#include "ui/settingswindow.h"

#include <QWidget>

namespace kolvenar {

SettingsActions::SettingsActions(SettingsActionsServices services)
    : QObject(&services.window), m_services(std::move(services))
{
}

void SettingsActions::open()
{
    if (!m_window) {
        m_window = new SettingsWindow(m_services.file, m_services.live,
                                      m_services.httpSession ? m_services.httpSession() : nullptr,
                                      &m_services.window);
        m_window->setAttribute(Qt::WA_DeleteOnClose);
        // A window of its own, also while the main window sits in the tray.
        m_window->setWindowFlag(Qt::Window);
        if (CurrentSandbox() != Sandbox::None) {
            // The host's autostart folder is out of reach: the portal asks the user and
            // answers later; its refusal is told in the window, if it is still open.
            m_window->setAutostartApplier([this](bool on) {
                auto* portal = new BackgroundPortal(QDBusConnection::sessionBus(), this);
                connect(portal, &BackgroundPortal::finished, this,
                        [this, portal](bool granted, const QString& failure) {
                            if (!granted && m_window)
                                m_window->showStatus(failure, true);
                            portal->deleteLater();
                        });
                portal->requestAutostart(on);
                return QString();
            });
        }
        connect(m_window, &SettingsWindow::applied, this, &SettingsActions::take);
    }
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void SettingsActions::take(const Settings& applied)
{
    const Settings before = m_services.live;
    Settings& live = m_services.live;
    // The window's fields only: what the program itself remembered meanwhile (the place
    // of the window) is newer than what the settings window was opened with.
    live.aria2Rpc = applied.aria2Rpc;
    live.aria2Secret = applied.aria2Secret;
    live.codePage = applied.codePage;
    live.startupChecks = applied.startupChecks;
    live.watchClipboard = applied.watchClipboard;
    live.startMinimized = applied.startMinimized;
    live.autostart = applied.autostart;
    live.notifications = applied.notifications;
    live.checkLinks = applied.checkLinks;
    emit changed(before);
}

} // namespace kolvenar
