// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <array>

namespace kolvenar {

/// What one tick of the conversion cycle starts from: the clipboard text (when watched), the
/// five address boxes and the monitor switch. The cycle left its own result alone, so a tick
/// that finds what the last one left has nothing to do: a link the code page cannot encode,
/// or a huge text, is converted once and not again every 1.8 s.
struct TickState {
    QString clipboard;
    std::array<QString, 5> boxes;
    bool monitoring = false;

    bool operator==(const TickState&) const = default;

    /// Whether any of its texts is one of the huge ones (longer than a link can be).
    bool holdsHugeText() const;
};

/// Gives memory freed by a huge text back to the system: the allocator would otherwise keep
/// it for the process.
void ReturnFreedMemory();

} // namespace kolvenar
