// SPDX-License-Identifier: MIT
#pragma once

#include <QEvent>
#include <QObject>
#include <QTimer>
#include <functional>

namespace kolvenar {

/// Calls `then` once, right after the watched window has painted its first frame.
/// Used by the screenshot and the start-up measurements, and to hold back the update
/// request until the window is on screen.
class FirstFrameWatcher final : public QObject {
public:
    FirstFrameWatcher(QObject* window, std::function<void()> then)
        : QObject(window), m_then(std::move(then))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && m_then) {
            watched->removeEventFilter(this);
            // Queued, so the painted frame has been flushed to the screen first.
            QTimer::singleShot(0, parent(), std::exchange(m_then, nullptr));
        }
        return false;
    }

private:
    std::function<void()> m_then;
};

} // namespace kolvenar
