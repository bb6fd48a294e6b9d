// SPDX-License-Identifier: MIT
#include "platform/qt/watchedclipboard.h"

#include "platform/wayland/datacontrolwatcher.h"

namespace kolvenar {

// Serves reads from the watcher's store, and from Qt's clipboard once the store is lost. Writes go
// to Qt first and are then noted in the store. The text is converted only when its generation
// differs from the cached one; at generation 0 the cache is empty.
QString WatchedClipboard::text() const
{
    const wayland::SelectionStore& store = m_watcher.selection();
    if (store.lost())
        return m_qt.text();
    const wayland::SelectionText latest = store.latest();
    if (latest.generation != m_generation) {
        m_text = QString::fromStdU16String(*latest.text);
        m_generation = latest.generation;
    }
    return m_text;
}

void WatchedClipboard::clear()
{
    m_qt.clear();
    m_watcher.selection().noteWritten(std::u16string());
}

void WatchedClipboard::setText(const QString& text)
{
    m_qt.setText(text);
    m_watcher.selection().noteWritten(text.toStdU16String());
}

} // namespace kolvenar
