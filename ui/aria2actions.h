// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QString>

#include <chrono>

namespace kolvenar {

class Form1;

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
    void send(const QString& address);

private:
    Form1& m_form;
    std::chrono::milliseconds m_timeout{15000};
    bool m_busy = false;
};

} // namespace kolvenar
