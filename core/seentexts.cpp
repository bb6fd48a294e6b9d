// SPDX-License-Identifier: MIT
#include "core/seentexts.h"

#include "platform/largememory.h"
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

template <typename Char> BasicSeenTexts<Char>::~BasicSeenTexts()
{
    // The live index is not listed in m_memory, so it is freed by itself. Outgrown indexes are
    // listed there, and m_spare only points into one of them, so it needs no freeing of its own.
    FreeZeroed(m_slots, m_slotCount * sizeof(Slot));
    for (const Memory& memory : m_memory)
        FreeZeroed(memory.data, memory.bytes);
}

template <typename Char> bool BasicSeenTexts<Char>::insert(View text, std::uint32_t hash)
{
    text = Kept(text);
    // At most half full: probe runs stay short.
    if ((m_count + 1) * 2 > m_slotCount)
        grow();
    const size_t mask = m_slotCount - 1;
    // Linear probing: the slot count is a power of two, so the mask wraps the index, and the load
    // limit guarantees an empty slot that ends the search.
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

template <typename Char>
typename BasicSeenTexts<Char>::Buffer BasicSeenTexts<Char>::newBuffer(size_t size, size_t wanted)
{
    // The rest of an outgrown index is taken if it holds `size` characters, even when that is less
    // than `wanted`. Its block is in m_memory already and must not be listed twice.
    if (m_spareBytes / sizeof(Char) >= size) {
        const size_t capacity = std::min(m_spareBytes / sizeof(Char), wanted);
        const Buffer buffer{reinterpret_cast<Char*>(m_spare), capacity};
        m_spare += capacity * sizeof(Char);
        m_spareBytes -= capacity * sizeof(Char);
        return buffer;
    }
    // Room is made first, so push_back cannot throw after the allocation and lose the block.
    m_memory.reserve(m_memory.size() + 1);
    void* data = AllocateZeroed(wanted * sizeof(Char));
    m_memory.push_back({data, wanted * sizeof(Char)});
    return {static_cast<Char*>(data), wanted};
}

template <typename Char> std::uint64_t BasicSeenTexts<Char>::keep(View text)
{
    // Buffers of growing size, up to a huge page: a few links take little memory.
    constexpr size_t kFirstBuffer = 1024, kLargestBuffer = kLargeBlock / sizeof(Char);
    if (m_texts.empty() || m_texts.back().capacity - m_used < text.size()) {
        const size_t previous = m_texts.empty() ? kFirstBuffer / 2 : m_texts.back().capacity;
        const size_t wanted = std::max(text.size(), std::min(previous * 2, kLargestBuffer));
        m_texts.reserve(m_texts.size() + 1);
        m_texts.push_back(newBuffer(text.size(), wanted));
        m_used = 0;
    }
    // Offset 5 in the second buffer gives 0x100000005, stored as 0x100000006 because 0 marks an
    // empty slot; textOf takes the one off again.
    const std::uint64_t at = (std::uint64_t(m_texts.size() - 1) << 32) | m_used;
    std::copy(text.begin(), text.end(), m_texts.back().data + m_used);
    m_used += text.size();
    return at + 1;
}

template <typename Char> void BasicSeenTexts<Char>::grow()
{
    // With 32 texts in 64 slots, the next insert finds (32 + 1) * 2 = 66 > 64 and doubles the
    // index to 128.
    const size_t count = m_slotCount == 0 ? 64 : m_slotCount * 2;
    m_memory.reserve(m_memory.size() + 1); // for the index it replaces
    auto* slots = static_cast<Slot*>(AllocateZeroed(count * sizeof(Slot)));
    const size_t mask = count - 1;
    for (size_t k = 0; k < m_slotCount; ++k) {
        const Slot& slot = m_slots[k];
        if (slot.start == 0)
            continue;
        // The stored hash places the slot again without reading its text; the texts are all
        // distinct, so none are compared.
        size_t i = slot.hash & mask;
        while (slots[i].start != 0)
            i = (i + 1) & mask;
        slots[i] = slot;
    }
    if (m_slots) {
        m_memory.push_back({m_slots, m_slotCount * sizeof(Slot)});
        // The slots are copied by now, so texts may overwrite them. What remained of an earlier
        // spare stays unused until the destructor.
        m_spare = reinterpret_cast<char*>(m_slots);
        m_spareBytes = m_slotCount * sizeof(Slot);
    }
    m_slots = slots;
    m_slotCount = count;
}

template class BasicSeenTexts<char16_t>;
template class BasicSeenTexts<char>;

} // namespace kolvenar
