// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>

namespace kolvenar {

/// Memory of `bytes`, reading zero, in whole huge pages where the kernel offers
/// them: a table of a million entries filled in one go then costs one page fault every
/// 2 MiB instead of one every 4 KiB, which is most of the time it takes to fill. Throws
/// std::bad_alloc when there is no memory. Given back with FreeLarge(`bytes`).
void* AllocateLarge(size_t bytes);
void FreeLarge(void* memory, size_t bytes) noexcept;

/// The size of a huge page, from which on an array is taken through AllocateLarge().
inline constexpr size_t kLargeBlock = size_t(2) << 20;

/// Memory of `bytes` that reads zero: from kLargeBlock on through AllocateLarge() (whose
/// pages the kernel gives zeroed, so nothing is written to make them so), below from
/// calloc(). Throws std::bad_alloc. Given back with FreeZeroed(`bytes`).
void* AllocateZeroed(size_t bytes);
void FreeZeroed(void* memory, size_t bytes) noexcept;

} // namespace kolvenar
