// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

namespace kolvenar {

/// The texts a window handed off in the last two seconds. A desktop entry under another
/// name that starts Kolvenar for a scheme hands each such text straight back; the window
/// drops one that comes back instead of taking it as a new text.
class RecentHandOffs {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kSpan{2000};
    /// Clicks faster than anyone makes them keep only this many.
    static constexpr std::size_t kMaxKept = 8;

    /// `text` was handed off at `when`.
    void add(std::u16string_view text, Clock::time_point when);
    /// Whether `text`, arriving at `now`, is identical to one handed off less than kSpan
    /// before (and not after: a clock that went back proves nothing).
    bool cameBack(std::u16string_view text, Clock::time_point now) const;

private:
    struct Entry {
        Clock::time_point when;
        std::u16string text;
    };
    std::deque<Entry> m_entries;
};

} // namespace kolvenar
