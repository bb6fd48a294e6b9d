// SPDX-License-Identifier: MIT
#pragma once

#include "platform/qt/qtclipboard.h"

#include <cstdint>

namespace kolvenar {

namespace wayland {
class DataControlWatcher;
}

/// The clipboard on a Wayland desktop with data control. Reading gives the latest text
/// the watcher has seen, focused or not. Writing goes through Qt's clipboard (the
/// copy actions run on a click, when the window has the focus) and is told to the
/// watcher, so the next read returns it at once. Should the compositor go away, Qt's
/// clipboard is read instead.
class WatchedClipboard final : public Clipboard {
public:
    explicit WatchedClipboard(wayland::DataControlWatcher& watcher) : m_watcher(watcher) {}

    QString text() const override;
    void clear() override;
    void setText(const QString& text) override;

private:
    wayland::DataControlWatcher& m_watcher;
    QtClipboard m_qt;
    // The text of the last generation read, so an unchanged selection costs no copy.
    mutable std::uint64_t m_generation = 0;
    mutable QString m_text;
};

} // namespace kolvenar
