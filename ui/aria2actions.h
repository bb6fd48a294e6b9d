// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QString>

#include <chrono>
#include <functional>

namespace kolvenar {

class MessageBoxService;
class TitleNote;
struct Settings;

namespace net {
class HttpClient;
}

/// What Aria2Actions uses of the window. The referenced objects outlive it.
struct Aria2ActionsServices {
    TitleNote& titleNote; // where success is said
    MessageBoxService& messageBox;
    const Settings& settings; // aria2Rpc, aria2Secret
    /// The window's HTTP session as it stands now; null when there is none.
    std::function<net::HttpClient*()> httpSession;
};

/// Sends real addresses to the aria2 of the settings (aria2Rpc, aria2Secret). The
/// request runs on a worker thread while the window waits in a local event loop, so it
/// keeps painting and ticking. Success shows a note in the title area that goes by
/// itself; a failure, a message box that says what went wrong.
class Aria2Actions final : public QObject {
    Q_OBJECT
public:
    /// Lives as a child of `parent` (the window).
    Aria2Actions(Aria2ActionsServices services, QObject* parent);

    /// The bound of one request (15 s unless a test says otherwise).
    void setTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }

    /// Sends `address` (ASCII, percent-encoded); an empty one is reported, not sent.
    /// A click while a request is under way adds nothing.
    void send(const QString& address);

private:
    Aria2ActionsServices m_services;
    std::chrono::milliseconds m_timeout{15000};
    bool m_busy = false;
};

} // namespace kolvenar
