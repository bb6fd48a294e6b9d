// SPDX-License-Identifier: MIT
#pragma once

#include "handoff/aria2client.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <functional>

namespace kolvenar {

class Aria2Watcher;
class CodePage;
class MessageBoxService;
class TitleNote;
struct Settings;

namespace net {
class HttpClient;
}

/// What Aria2Actions uses of the window. The referenced objects outlive it.
struct Aria2ActionsServices {
    TitleNote& titleNote; // where success and a finished download are said
    MessageBoxService& messageBox;
    const Settings& settings; // aria2Rpc, aria2Secret
    const CodePage& codePage; // the bytes of a file's name that are not UTF-8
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
    /// The file is saved under its name as the user reads it (the address's last segment,
    /// decoded), and followed until it ends: the title note then says how it went.
    void send(const QString& address);

    /// Follows the downloads sent to the aria2 of the settings (a new one once they name
    /// another); hook a desktop notification to downloadEnded() below, which stays.
    Aria2Watcher* watcher() const { return m_watcher; }

signals:
    /// A download sent from the window ended (complete when `done`); `note` is the text the
    /// title note shows.
    void downloadEnded(const QString& name, bool done, const QString& note);

private:
    void follow(const Aria2Endpoint& endpoint, const std::string& gid,
                const Aria2Download& download);

    Aria2Watcher* m_watcher = nullptr;
    Aria2Endpoint m_watched; // the aria2 m_watcher asks
    Aria2ActionsServices m_services;
    std::chrono::milliseconds m_timeout{15000};
    bool m_busy = false;
};

} // namespace kolvenar
