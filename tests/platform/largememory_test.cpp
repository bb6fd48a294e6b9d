// SPDX-License-Identifier: MIT
#include "platform/largememory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace kolvenar {
namespace {

// Every size reads zero, can be written to its last byte and given back; large ones lie
// on a huge page boundary, where the kernel can back them with huge pages.
TEST(LargeMemory, ZeroedMemoryOfEverySize)
{
    const size_t sizes[] = {
        0, 1, 4096, kLargeBlock - 1, kLargeBlock, kLargeBlock + 1, 5 * kLargeBlock / 2};
    for (size_t size : sizes) {
        SCOPED_TRACE(size);
        auto* memory = static_cast<unsigned char*>(AllocateZeroed(size));
        ASSERT_NE(memory, nullptr);
        EXPECT_TRUE(std::all_of(memory, memory + size, [](unsigned char c) { return c == 0; }));
        std::memset(memory, 0xA5, size);
        if (size >= kLargeBlock) {
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(memory) % kLargeBlock, 0u);
        }
        FreeZeroed(memory, size);
    }
}

TEST(LargeMemory, MoreThanThereIsIsRefused)
{
    EXPECT_THROW(AllocateLarge(size_t(-1) - kLargeBlock), std::bad_alloc);
    EXPECT_THROW(AllocateZeroed(size_t(1) << 62), std::bad_alloc);
}

} // namespace
} // namespace kolvenar
