// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace kolvenar {

/// Bump allocator that owns every node and text of one JSON tree. Nothing in it has a destructor
/// to run, so the whole tree goes with the arena's few blocks.
class JsonArena {
public:
    JsonArena() = default;
    JsonArena(const JsonArena&) = delete;
    JsonArena& operator=(const JsonArena&) = delete;
    ~JsonArena();

    /// @p bytes of uninitialised room aligned for @p align (a power of two up to 16).
    void* allocate(std::size_t bytes, std::size_t align)
    {
        auto current = reinterpret_cast<std::uintptr_t>(m_current);
        const std::uintptr_t aligned = (current + (align - 1)) & ~std::uintptr_t(align - 1);
        if (m_current != nullptr && bytes <= std::size_t(m_end - m_current) &&
            aligned - current <= std::size_t(m_end - m_current) - bytes) {
            m_current = reinterpret_cast<char*>(aligned + bytes);
            return reinterpret_cast<void*>(aligned);
        }
        return allocateSlow(bytes, align);
    }

    template <typename T> T* allocateArray(std::size_t count)
    {
        return static_cast<T*>(allocate(sizeof(T) * count, alignof(T)));
    }

    /// A copy of @p text kept in the arena (nullptr for the empty text).
    const char16_t* copyText(std::u16string_view text);

    /// copyText for a piece of a larger text that may be read past the piece's end, up to
    /// @p readable units from its start: short pieces are copied in whole blocks of 16 bytes,
    /// without a call. The blocks may write past the copy into room not yet handed out, which
    /// later allocations overwrite.
    const char16_t* copyTextFrom(std::u16string_view text, std::size_t readable)
    {
        constexpr std::size_t kBlock = 16;
        const std::size_t bytes = text.size() * sizeof(char16_t);
        const std::size_t blocks = (bytes + kBlock - 1) / kBlock;
        if (bytes == 0 || blocks > 4 || readable * sizeof(char16_t) < blocks * kBlock ||
            m_current == nullptr || std::size_t(m_end - m_current) < blocks * kBlock)
            return copyText(text);
        char* copy = m_current;
        const char* from = reinterpret_cast<const char*>(text.data());
        for (std::size_t i = 0; i < blocks; ++i)
            std::memcpy(copy + i * kBlock, from + i * kBlock, kBlock);
        m_current += bytes;
        return reinterpret_cast<const char16_t*>(copy);
    }

private:
    struct Block {
        Block* next;
        std::size_t size;
    };

    void* allocateSlow(std::size_t bytes, std::size_t align);

    char* m_current = nullptr;
    char* m_end = nullptr;
    Block* m_blocks = nullptr;
    std::size_t m_nextBlockSize = 4096;
};

} // namespace kolvenar
