// SPDX-License-Identifier: MIT
#include "cli/textpieces.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace kolvenar::cli {

namespace {

constexpr std::align_val_t kCacheLine{64};

bool IsAsciiSpace(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\v' || c == '\f';
}

size_t CacheLinesOf(size_t bytes)
{
    const auto line = static_cast<size_t>(kCacheLine);
    return (bytes + line - 1) / line * line;
}

} // namespace

void TextPieces::AlignedFree::operator()(char* memory) const
{
    ::operator delete[](memory, kCacheLine);
}

TextPieces::TextPieces(std::istream& in) : m_in(in) {}

char* TextPieces::roomForBlock(bool moveRest)
{
    char* const base = m_buffer.memory.get();
    const size_t restEnd = m_rest ? static_cast<size_t>(m_rest - base) + m_restSize : 0;
    // A rest that gathers stays where it is while the buffer has room after it: moving it
    // for each block would copy a long line over and over.
    if (!moveRest && restEnd % static_cast<size_t>(kCacheLine) == 0 &&
        restEnd + kBlockSize <= m_buffer.capacity)
        return base + restEnd;
    const size_t blockAt = CacheLinesOf(m_restSize);
    const size_t needed = blockAt + kBlockSize;
    if (needed > m_buffer.capacity) {
        Buffer buffer;
        buffer.capacity = std::max(needed, 2 * m_buffer.capacity);
        buffer.memory.reset(new (kCacheLine) char[buffer.capacity]);
        if (m_restSize > 0)
            std::memcpy(buffer.memory.get() + blockAt - m_restSize, m_rest, m_restSize);
        m_buffer = std::move(buffer);
    } else if (m_restSize > 0) {
        std::memmove(base + blockAt - m_restSize, m_rest, m_restSize);
    }
    m_rest = m_buffer.memory.get() + blockAt - m_restSize;
    return m_buffer.memory.get() + blockAt;
}

TextPieces::Buffer TextPieces::takeBuffer(Buffer spare)
{
    // The rest goes over to the spare, where the next block is read behind it.
    const size_t blockAt = CacheLinesOf(m_restSize);
    if (spare.capacity < blockAt + kBlockSize) {
        spare.capacity = blockAt + kBlockSize;
        spare.memory.reset(new (kCacheLine) char[spare.capacity]);
    }
    char* const rest = spare.memory.get() + blockAt - m_restSize;
    if (m_restSize > 0)
        std::memcpy(rest, m_rest, m_restSize);
    m_rest = rest;
    std::swap(m_buffer, spare);
    return spare;
}

std::optional<std::string_view> TextPieces::next()
{
    while (!m_ended) {
        char* block = roomForBlock(!m_carrying);
        if (!m_rest)
            m_rest = block;
        size_t got = 0;
        if (m_in) {
            m_in.read(block, static_cast<std::streamsize>(kBlockSize));
            got = static_cast<size_t>(m_in.gcount());
        }
        if (got == 0) {
            m_ended = true;
            break;
        }
        // Up to the last white space; what follows may be a link the next block ends.
        size_t cut = got;
        while (cut > 0 && !IsAsciiSpace(block[cut - 1]))
            --cut;
        if (cut == 0 && m_restSize + got < kMaxCarry) {
            m_restSize += got;
            m_carrying = true;
            continue;
        }
        if (cut == 0)
            cut = got;
        m_piece = m_rest;
        m_pieceSize = m_restSize + cut;
        m_rest = block + cut;
        m_restSize = got - cut;
        m_carrying = false;
        return std::string_view(m_piece, m_pieceSize);
    }
    m_piece = m_rest;
    m_pieceSize = m_restSize;
    m_restSize = 0;
    if (m_pieceSize == 0)
        return std::nullopt;
    return std::string_view(m_piece, m_pieceSize);
}

} // namespace kolvenar::cli
