// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "text/simd/simd.h"

// The full 128-bit product of two 64-bit numbers. plain:: holds the twin in 32-bit halves,
// int128:: the one multiply where the compiler has 128-bit integers; the name in kolvenar:: is
// the build's choice.
namespace kolvenar {

namespace widemultiply {

namespace plain {

/// The low 64 bits of a * b; the high 64 in `high`.
constexpr std::uint64_t Multiply(std::uint64_t a, std::uint64_t b, std::uint64_t& high) noexcept
{
    const std::uint64_t aLow = a & 0xFFFFFFFFu, aHigh = a >> 32;
    const std::uint64_t bLow = b & 0xFFFFFFFFu, bHigh = b >> 32;
    const std::uint64_t low = aLow * bLow;
    const std::uint64_t middle1 = aHigh * bLow + (low >> 32); // no carry out: at most 2^64 - 2^32
    const std::uint64_t middle2 = aLow * bHigh + (middle1 & 0xFFFFFFFFu);
    high = aHigh * bHigh + (middle1 >> 32) + (middle2 >> 32);
    return (middle2 << 32) | (low & 0xFFFFFFFFu);
}

} // namespace plain

#if KOLVENAR_SIMD_INT128
namespace int128 {

constexpr std::uint64_t Multiply(std::uint64_t a, std::uint64_t b, std::uint64_t& high) noexcept
{
    const unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
    high = static_cast<std::uint64_t>(product >> 64);
    return static_cast<std::uint64_t>(product);
}

} // namespace int128
#endif

} // namespace widemultiply

/// The low 64 bits of a * b; the high 64 in `high`.
constexpr std::uint64_t Multiply64(std::uint64_t a, std::uint64_t b, std::uint64_t& high) noexcept
{
#if KOLVENAR_SIMD_INT128
    return widemultiply::int128::Multiply(a, b, high);
#else
    return widemultiply::plain::Multiply(a, b, high);
#endif
}

} // namespace kolvenar
