// SPDX-License-Identifier: MIT
#include "json/jsonarena.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

namespace kolvenar {

namespace {
constexpr std::size_t kBlockHeader = 16; // keeps the room behind it 16-aligned
constexpr std::size_t kLargestStep = std::size_t(1) << 20;
} // namespace

JsonArena::~JsonArena()
{
    while (m_blocks != nullptr) {
        Block* next = m_blocks->next;
        std::free(m_blocks);
        m_blocks = next;
    }
}

void* JsonArena::allocateSlow(std::size_t bytes, std::size_t align)
{
    // Blocks double up to a megabyte, so a small answer costs one small block and a large
    // document a few dozen; a request larger than the step gets a block of its own.
    if (bytes > SIZE_MAX - kBlockHeader - align)
        throw std::bad_alloc();
    std::size_t size = m_nextBlockSize;
    if (m_nextBlockSize < kLargestStep)
        m_nextBlockSize *= 2;
    const std::size_t needed = kBlockHeader + bytes + align;
    if (size < needed)
        size = needed;
    auto* block = static_cast<Block*>(std::malloc(size));
    if (block == nullptr)
        throw std::bad_alloc();
    block->next = m_blocks;
    block->size = size;
    m_blocks = block;
    m_current = reinterpret_cast<char*>(block) + kBlockHeader;
    m_end = reinterpret_cast<char*>(block) + size;
    return allocate(bytes, align);
}

const char16_t* JsonArena::copyText(std::u16string_view text)
{
    if (text.empty())
        return nullptr;
    auto* copy = allocateArray<char16_t>(text.size());
    std::memcpy(copy, text.data(), text.size() * sizeof(char16_t));
    return copy;
}

} // namespace kolvenar
