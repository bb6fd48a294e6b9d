// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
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
