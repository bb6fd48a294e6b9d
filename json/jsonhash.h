// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

namespace kolvenar {

/// Hash of a Dictionary key, shared by the reader that builds the index and the lookup.
inline std::uint32_t HashJsonKey(std::u16string_view key) noexcept
{
    // Four code units at a time through a multiply-xorshift mix; keys are short, so the loop
    // rarely runs more than twice.
    constexpr std::uint64_t kMultiplier = 0xbf58476d1ce4e5b9ull;
    const char16_t* units = key.data();
    std::size_t left = key.size();
    std::uint64_t hash = 0x9e3779b97f4a7c15ull ^ left;
    while (left >= 4) {
        std::uint64_t word;
        std::memcpy(&word, units, sizeof(word));
        hash = (hash ^ word) * kMultiplier;
        hash ^= hash >> 31;
        units += 4;
        left -= 4;
    }
    if (left != 0) {
        std::uint64_t word = 0;
        for (std::size_t i = 0; i < left; ++i)
            word |= std::uint64_t(units[i]) << (16 * i);
        hash = (hash ^ word) * kMultiplier;
        hash ^= hash >> 31;
    }
    hash *= 0x94d049bb133111ebull;
    hash ^= hash >> 29;
    return static_cast<std::uint32_t>(hash);
}

} // namespace kolvenar
