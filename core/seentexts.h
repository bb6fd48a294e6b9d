// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace kolvenar {

/// The texts seen so far, each kept once: what keeps a list of links free of duplicates.
/// The texts lie one after another in a few buffers, found through an open-addressing index
/// under the process's keyed hash, so a million of them cost no allocation each and no
/// text can be built to make them collide. Of UTF-16 texts, or (SeenBytes) of texts kept as
/// their bytes, which are hashed and compared without being widened.
template <typename Char> class BasicSeenTexts {
public:
    using View = std::basic_string_view<Char>;

    BasicSeenTexts() = default;
    BasicSeenTexts(const BasicSeenTexts&) = delete;
    BasicSeenTexts& operator=(const BasicSeenTexts&) = delete;
    ~BasicSeenTexts();

    /// True when `text` had not been seen; it is remembered from then on.
    bool insert(View text);

    /// The same, with `hash` = hashOf(text) worked out before. A caller with many texts
    /// at hand hashes a few ahead and prefetches their slots: a million texts fill tens of
    /// MB of index, a cache miss each when taken one by one.
    bool insert(View text, std::uint32_t hash);
    static std::uint32_t hashOf(View text);
    void prefetch(std::uint32_t hash) const
    {
        if (m_slotCount > 0)
            __builtin_prefetch(&m_slots[hash & (m_slotCount - 1)]);
    }
    size_t size() const { return m_count; }

private:
    struct Slot {
        // Its buffer in m_texts (high half) and where it begins there, plus one; 0: empty.
        std::uint64_t start = 0;
        std::uint32_t length = 0;
        std::uint32_t hash = 0;
    };
    struct Buffer {
        Char* data;
        size_t capacity;
    };
    struct Memory {
        void* data;
        size_t bytes;
    };

    void grow();
    View textOf(const Slot& slot) const
    {
        const std::uint64_t at = slot.start - 1;
        return View(m_texts[at >> 32].data + (at & 0xFFFFFFFFu), slot.length);
    }
    /// Where `text` is kept from now on, as a slot's start says it.
    std::uint64_t keep(View text);
    /// A buffer for `size` characters or more (up to `wanted`).
    Buffer newBuffer(size_t size, size_t wanted);

    /// Buffers filled up to their capacity and never grown, so a million texts are not
    /// copied over again, nor their memory touched anew, each time one buffer doubles.
    std::vector<Buffer> m_texts;
    size_t m_used = 0; // of the last buffer
    Slot* m_slots = nullptr;
    size_t m_slotCount = 0;
    size_t m_count = 0;
    /// An index the set outgrew: the buffers are taken from it first, as its pages are in
    /// memory already and a new index is twice its size.
    char* m_spare = nullptr;
    size_t m_spareBytes = 0;
    std::vector<Memory> m_memory; // all of it but the index, given back at the end
};

using SeenTexts = BasicSeenTexts<char16_t>;
using SeenBytes = BasicSeenTexts<char>;

extern template class BasicSeenTexts<char16_t>;
extern template class BasicSeenTexts<char>;

} // namespace kolvenar
