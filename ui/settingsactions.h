// SPDX-License-Identifier: MIT
#pragma once

#include "platform/settings.h"
#include "ui/settingswindow.h"

#include <QObject>
#include <QPointer>

#include <filesystem>
#include <functional>

class QWidget;

namespace kolvenar {

namespace net {
class HttpClient;
}

/// What SettingsActions uses of the window. The referenced objects outlive it.
struct SettingsActionsServices {
    QWidget& window; // the settings window's parent
    /// The program's settings as they stand now; an apply changes them here.
    Settings& live;
    /// The settings file the window writes (SettingsPath() for the program).
    std::filesystem::path file;
    /// The window's HTTP session as it stands now ("测试连接"); null when there is none.
    std::function<net::HttpClient*()> httpSession;
};

/// Opens the 设置 window, one at a time, and takes what it applied into the live settings:
/// what the running window reads each time (aria2, notifications, the link check) changes
/// at once; the code page and the start-up switches are read at the next start. Autostart
/// goes through the background portal inside a sandbox, else the desktop's autostart entry.
class SettingsActions final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SettingsActions)
public:
    /// Lives as a child of the window.
    explicit SettingsActions(SettingsActionsServices services);

    /// Opens the settings window, or brings the open one forward.
    void open();
    SettingsWindow* window() const { return m_window; }

signals:
    /// After an apply, with the live settings as they were before it.
    void changed(const kolvenar::Settings& before);

private:
    void take(const Settings& applied);

    SettingsActionsServices m_services;
    QPointer<SettingsWindow> m_window;
};

} // namespace kolvenar
