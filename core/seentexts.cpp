// SPDX-License-Identifier: MIT
#include "core/seentexts.h"

#include "json/jsonhash.h"

#include <limits>

namespace kolvenar {

bool SeenTexts::insert(std::u16string_view text)
{
    // A text longer than a slot can say is compared by its first 4 Gi characters: no
    // link is that long.
    if (text.size() > std::numeric_limits<std::uint32_t>::max())
        text = text.substr(0, std::numeric_limits<std::uint32_t>::max());
    // At most half full: probe runs stay short.
    if ((m_count + 1) * 2 > m_slots.size())
        grow();
    // The dictionary keys' hash, keyed with the process's random key.
    const std::uint32_t hash = HashJsonKey(text);
    const size_t mask = m_slots.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        Slot& slot = m_slots[i];
        if (slot.start == 0) {
            slot.start = m_texts.size() + 1;
            slot.length = static_cast<std::uint32_t>(text.size());
            slot.hash = hash;
            m_texts.append(text);
            ++m_count;
            return true;
        }
        if (slot.hash == hash && textOf(slot) == text)
            return false;
    }
}

void SeenTexts::grow()
{
    std::vector<Slot> old = std::move(m_slots);
    m_slots.assign(old.empty() ? 64 : old.size() * 2, Slot{});
    const size_t mask = m_slots.size() - 1;
    for (const Slot& slot : old) {
        if (slot.start == 0)
            continue;
        size_t i = slot.hash & mask;
        while (m_slots[i].start != 0)
            i = (i + 1) & mask;
        m_slots[i] = slot;
    }
}

} // namespace kolvenar
