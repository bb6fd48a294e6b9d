// SPDX-License-Identifier: MIT
#pragma once

#include "startup/startupchecks.h"
#include "ui/startuphook.h"

#include <QObject>
#include <memory>
#include <optional>

namespace kolvenar {

/// Asks the update server on a worker thread, so the window never waits for it. The
/// answer goes to the label `uptishi` when it comes; a found update is announced over
/// the window once the window is on screen. Closing the window does not wait for the
/// request: the worker then finishes on its own time and its answer is dropped.
class BackgroundUpdateCheck final : public QObject {
    Q_OBJECT
public:
    /// Starts the check for the window; the check lives as its child. Of the settings,
    /// only the update host is read, at once.
    /// `openHttpClient` runs on the worker, possibly after the window has gone, so it
    /// must own whatever it uses.
    static BackgroundUpdateCheck* start(const StartupWindow& window,
                                        HttpClientOpener openHttpClient);
    ~BackgroundUpdateCheck() override;

    /// Whether the answer has been applied completely (message shown or none due).
    bool isFinished() const { return m_finished; }

signals:
    /// The answer has been applied: the label written, the message (if any) closed.
    void finished();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Mailbox;

    explicit BackgroundUpdateCheck(const StartupWindow& window);
    void receive(UpdateReport report);
    void announceWhenVisible();

    QWidget& m_window;
    QLabel& m_uptishi;
    MessageBoxService& m_messageBox;
    std::shared_ptr<Mailbox> m_mailbox;
    std::optional<Message> m_pending;
    bool m_finished = false;
};

} // namespace kolvenar
