// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string_view>

namespace kolvenar {

/// Hash of a Dictionary key, shared by the reader that builds the index and the lookup.
inline std::uint32_t HashJsonKey(std::u16string_view key) noexcept
{
    // FNV-1a over code units, then a final mix so that the low bits used as the slot spread well.
    std::uint32_t hash = 2166136261u;
    for (char16_t unit : key)
        hash = (hash ^ unit) * 16777619u;
    hash ^= hash >> 15;
    hash *= 0x2c1b3c6du;
    hash ^= hash >> 12;
    return hash;
}

} // namespace kolvenar
