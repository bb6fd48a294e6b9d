// SPDX-License-Identifier: MIT
#include "handoff/recenthandoffs.h"

namespace kolvenar {

void RecentHandOffs::add(std::u16string_view text, Clock::time_point when)
{
    // Dropping before the push caps the deque at kMaxKept; testing only the front relies on
    // entries being added in time order.
    while (!m_entries.empty() &&
           (m_entries.front().when + kSpan <= when || m_entries.size() >= kMaxKept))
        m_entries.pop_front();
    m_entries.push_back({when, std::u16string(text)});
}

bool RecentHandOffs::cameBack(std::u16string_view text, Clock::time_point now) const
{
    // Expired entries stay until the next add, so age is checked again: 1999 ms matches, 2000 does
    // not.
    for (const Entry& entry : m_entries)
        if (entry.when <= now && now < entry.when + kSpan && entry.text == text)
            return true;
    return false;
}

} // namespace kolvenar
