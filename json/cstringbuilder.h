// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace kolvenar {

/// A growable UTF-16 text buffer: pieces are copied into room reserved ahead, so building a long
/// text costs time linear in its length.
///
/// Room grows in whole steps of ChunkSize() characters, and at least doubles each time it grows.
class cStringBuilder {
public:
    static constexpr std::size_t kDefaultChunkSize = 8192;

    explicit cStringBuilder(std::size_t chunkSize = kDefaultChunkSize) noexcept;

    /// Copies @p piece behind the characters appended so far.
    void Append(std::u16string_view piece);
    void Append(char16_t character) { Append(std::u16string_view(&character, 1)); }

    /// The characters appended so far; the empty text if none.
    std::u16string toString() const { return std::u16string(view()); }
    /// The characters appended so far, valid until the next Append or clear.
    std::u16string_view view() const noexcept { return {m_buffer.get(), m_size}; }

    std::size_t size() const noexcept { return m_size; }
    /// The characters there is room for without growing.
    std::size_t capacity() const noexcept { return m_capacity; }

    /// The step by which room grows, in characters (8192 unless set).
    std::size_t ChunkSize() const noexcept { return m_chunkSize; }
    /// Sets the step; 0 counts as 1. Room already reserved stays.
    void setChunkSize(std::size_t chunkSize) noexcept
    {
        m_chunkSize = chunkSize == 0 ? 1 : chunkSize;
    }

    /// Forgets the characters but keeps the room, for building the next text.
    void clear() noexcept { m_size = 0; }

private:
    std::unique_ptr<char16_t[]> grow(std::size_t extra);

    std::unique_ptr<char16_t[]> m_buffer;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
    std::size_t m_chunkSize;
};

} // namespace kolvenar
