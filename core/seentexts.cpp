// SPDX-License-Identifier: MIT
#include "core/seentexts.h"

#include "text/keyedhash.h"

#include <algorithm>
#include <limits>

namespace kolvenar {

namespace {

/// A text longer than a slot can say is compared by its first 4 Gi characters: no link is
/// that long.
template <typename View> View Kept(View text)
{
    return text.substr(0, std::min<size_t>(text.size(), std::numeric_limits<std::uint32_t>::max()));
}

} // namespace

template <typename Char> std::uint32_t BasicSeenTexts<Char>::hashOf(View text)
{
    // The dictionary keys' hash, keyed with the process's random key.
    if constexpr (sizeof(Char) == 1)
        return HashBytesKey(Kept(text));
    else
        return HashTextKey(Kept(text));
}

template <typename Char> bool BasicSeenTexts<Char>::insert(View text)
{
    return insert(text, hashOf(text));
}

template <typename Char> bool BasicSeenTexts<Char>::insert(View text, std::uint32_t hash)
{
    text = Kept(text);
    // At most half full: probe runs stay short.
    if ((m_count + 1) * 2 > m_slots.size())
        grow();
    const size_t mask = m_slots.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        Slot& slot = m_slots[i];
        if (slot.start == 0) {
            slot.start = keep(text);
            slot.length = static_cast<std::uint32_t>(text.size());
            slot.hash = hash;
            ++m_count;
            return true;
        }
        if (slot.hash == hash && textOf(slot) == text)
            return false;
    }
}

template <typename Char> std::uint64_t BasicSeenTexts<Char>::keep(View text)
{
    // Buffers of growing size, up to 2 MB: a few links take little memory.
    constexpr size_t kFirstBuffer = 1024, kLargestBuffer = 1 << 20;
    if (m_texts.empty() || m_texts.back().capacity() - m_texts.back().size() < text.size()) {
        const size_t previous = m_texts.empty() ? kFirstBuffer / 2 : m_texts.back().capacity();
        m_texts.emplace_back();
        m_texts.back().reserve(std::max(text.size(), std::min(previous * 2, kLargestBuffer)));
    }
    std::basic_string<Char>& buffer = m_texts.back();
    const std::uint64_t at = (std::uint64_t(m_texts.size() - 1) << 32) | buffer.size();
    buffer.append(text);
    return at + 1;
}

template <typename Char> void BasicSeenTexts<Char>::grow()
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

template class BasicSeenTexts<char16_t>;
template class BasicSeenTexts<char>;

} // namespace kolvenar
