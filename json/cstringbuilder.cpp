// SPDX-License-Identifier: MIT
#include "json/cstringbuilder.h"

#include <cstring>
#include <limits>
#include <stdexcept>
#include <utility>

namespace kolvenar {

cStringBuilder::cStringBuilder(std::size_t chunkSize) noexcept
    : m_chunkSize(chunkSize == 0 ? 1 : chunkSize)
{
}

void cStringBuilder::Append(std::u16string_view piece)
{
    if (piece.empty())
        return;
    // The old room lives until the copy, in case the piece is a view of this builder.
    std::unique_ptr<char16_t[]> old;
    if (piece.size() > m_capacity - m_size)
        old = grow(piece.size());
    std::memcpy(m_buffer.get() + m_size, piece.data(), piece.size() * sizeof(char16_t));
    m_size += piece.size();
}

std::unique_ptr<char16_t[]> cStringBuilder::grow(std::size_t extra)
{
    constexpr std::size_t kMost = std::numeric_limits<std::size_t>::max() / sizeof(char16_t);
    if (extra > kMost - m_size)
        throw std::length_error("cStringBuilder: text too long");
    // Doubling keeps a long text linear; whole chunks keep short ones at one allocation.
    std::size_t wanted = m_size + extra;
    if (m_capacity <= kMost / 2 && wanted < m_capacity * 2)
        wanted = m_capacity * 2;
    const std::size_t steps = wanted / m_chunkSize + (wanted % m_chunkSize != 0 ? 1 : 0);
    std::size_t room = steps <= kMost / m_chunkSize ? steps * m_chunkSize : wanted;
    auto buffer = std::make_unique_for_overwrite<char16_t[]>(room);
    if (m_size != 0)
        std::memcpy(buffer.get(), m_buffer.get(), m_size * sizeof(char16_t));
    std::swap(m_buffer, buffer);
    m_capacity = room;
    return buffer;
}

} // namespace kolvenar
