// SPDX-License-Identifier: MIT
#pragma once

#include "ui/startuphook.h"

#include <QString>

#include <filesystem>
#include <functional>
#include <memory>

namespace kolvenar {

class Clipboard;
class CodePage;
class DesktopNotifier;
class MessageBoxService;
class TrayIcon;
class UrlOpener;
struct Settings;

namespace net {
class HttpClient;
}

/// Everything Form1 uses of the outside world. The referenced objects outlive the window.
struct Form1Services {
    MessageBoxService& messageBox;
    Clipboard& clipboard;
    UrlOpener& urlOpener;
    TrayIcon& tray;
    /// The live settings: what the 设置 window applies and what the window remembers
    /// (the watch's tick, its place) are kept here as well as in `settingsFile`.
    Settings& settings;
    const CodePage& codePage;
    /// Opens the process-wide HTTP session; returns nothing when it cannot be opened.
    std::function<std::unique_ptr<net::HttpClient>()> openHttpSession;
    /// Ends the program at once (the caller's event loop returns).
    std::function<void()> quit;
    /// The start-up network checks; empty: go on.
    StartupHook startupHook = {};
    /// Sends a real address to aria2; empty when no aria2 is configured.
    std::function<void(const QString& address)> sendToAria2 = {};
    /// The settings file the window writes (SettingsPath()); empty: it writes nothing.
    std::filesystem::path settingsFile = {};
    /// The desktop's notification service; empty: no notifications.
    std::function<std::unique_ptr<DesktopNotifier>()> openNotifier = {};
    /// Opens the HTTP client of the netdisk buttons (115, Nami), which may keep their
    /// requests out of this process; empty: they use the session of openHttpSession.
    std::function<std::unique_ptr<net::HttpClient>()> openNetdiskSession = {};
};

} // namespace kolvenar
