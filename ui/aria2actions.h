// SPDX-License-Identifier: MIT
#pragma once

#include "handoff/aria2client.h"

#include <QObject>
#include <QString>

#include <chrono>

namespace kolvenar {

class Form1;
class Aria2Watcher;

/// Sends real addresses to the aria2 of the settings (aria2Rpc, aria2Secret). The
/// request runs on a worker thread while the window waits in a local event loop, so it
/// keeps painting and ticking. Success shows a note in the title area that goes by
/// itself; a failure, a message box that says what went wrong.
class Aria2Actions final : public QObject {
    Q_OBJECT
public:
    /// Lives as a child of `form`.
    explicit Aria2Actions(Form1& form);

    /// The bound of one request (15 s unless a test says otherwise).
    void setTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }

    /// Sends `address` (ASCII, percent-encoded); an empty one is reported, not sent.
    /// A click while a request is under way adds nothing.
    /// The file is saved under its name as the user reads it (the address's last segment,
    /// decoded), and followed until it ends: the title note then says how it went.
    void send(const QString& address);

    /// Follows the downloads sent; its downloadEnded() is the place to hook a desktop
    /// notification.
    Aria2Watcher* watcher() const { return m_watcher; }

signals:
    /// A download sent from the window ended (complete when `done`); `note` is the text the
    /// title note shows.
    void downloadEnded(const QString& name, bool done, const QString& note);

private:
    void follow(const Aria2Endpoint& endpoint, const std::string& gid,
                const Aria2Download& download);

    Aria2Watcher* m_watcher = nullptr;
    Form1& m_form;
    std::chrono::milliseconds m_timeout{15000};
    bool m_busy = false;
};

} // namespace kolvenar
