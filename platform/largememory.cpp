// SPDX-License-Identifier: MIT
#include "platform/largememory.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <new>

namespace kolvenar {

namespace {

size_t RoundedUp(size_t bytes)
{
    return (bytes + kLargeBlock - 1) & ~(kLargeBlock - 1);
}

} // namespace

void* AllocateLarge(size_t bytes)
{
    if (bytes > size_t(-1) - 2 * kLargeBlock)
        throw std::bad_alloc();
    const size_t size = RoundedUp(bytes);
    // One block more than asked, so that a huge page boundary lies inside; the ends
    // before and after it go back at once.
    const size_t mapped = size + kLargeBlock;
    void* map = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (map == MAP_FAILED)
        throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(map);
    const std::uintptr_t aligned = RoundedUp(start);
    if (aligned > start)
        munmap(map, aligned - start);
    if (const size_t after = start + mapped - (aligned + size); after > 0)
        munmap(reinterpret_cast<void*>(aligned + size), after);
    void* memory = reinterpret_cast<void*>(aligned);
    // Advice only: without transparent huge pages the memory is the same, in small pages.
    madvise(memory, size, MADV_HUGEPAGE);
    return memory;
}

void FreeLarge(void* memory, size_t bytes) noexcept
{
    if (memory)
        munmap(memory, RoundedUp(bytes));
}

void* AllocateZeroed(size_t bytes)
{
    if (bytes >= kLargeBlock)
        return AllocateLarge(bytes);
    void* memory = std::calloc(bytes > 0 ? bytes : 1, 1);
    if (!memory)
        throw std::bad_alloc();
    return memory;
}

void FreeZeroed(void* memory, size_t bytes) noexcept
{
    if (bytes >= kLargeBlock)
        FreeLarge(memory, bytes);
    else
        std::free(memory);
}

} // namespace kolvenar
