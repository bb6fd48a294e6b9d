// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>

#include "text/simd/simd.h"

// Runs of Base64 symbols ("A"-"Z", "a"-"z", "0"-"9", "+", "/") in bytes: where a link's
// payload ends. plain:: holds the twin, sse2:: the kernel; the name in kolvenar:: is the
// build's choice.
namespace kolvenar {

namespace base64run {

constexpr std::size_t kBlock = 16;

namespace plain {

inline bool IsSymbol(unsigned char c) noexcept
{
    const unsigned char lower = c | 0x20;
    return (lower >= 'a' && lower <= 'z') || (c >= '/' && c <= '9') || c == '+';
}

/// The position of the first byte that is no symbol in the first block of sixteen that
/// holds one, or the end of the whole blocks.
inline std::size_t Blocks(const unsigned char* p, std::size_t size) noexcept
{
    std::size_t end = 0;
    for (; end + kBlock <= size; end += kBlock) {
        for (std::size_t k = 0; k < kBlock; ++k) {
            if (!IsSymbol(p[end + k]))
                return end + k;
        }
    }
    return end;
}

} // namespace plain

#if KOLVENAR_SIMD_SSE2
namespace sse2 {

/// Each range by two signed compares: bytes from 0x80 on are negative, outside them all.
inline std::size_t Blocks(const unsigned char* p, std::size_t size) noexcept
{
    const auto within = [](__m128i v, char low, char high) {
        return _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(static_cast<char>(low - 1))),
                             _mm_cmplt_epi8(v, _mm_set1_epi8(static_cast<char>(high + 1))));
    };
    std::size_t end = 0;
    for (; end + kBlock <= size; end += kBlock) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + end));
        const __m128i letters = within(_mm_or_si128(v, _mm_set1_epi8(0x20)), 'a', 'z');
        const __m128i symbols = _mm_or_si128(_mm_or_si128(letters, within(v, '/', '9')),
                                             _mm_cmpeq_epi8(v, _mm_set1_epi8('+')));
        const int inside = _mm_movemask_epi8(symbols);
        if (inside != 0xFFFF)
            return end + static_cast<std::size_t>(__builtin_ctz(~static_cast<unsigned>(inside)));
    }
    return end;
}

} // namespace sse2
#endif

} // namespace base64run

/// How far the Base64 symbols reach in whole blocks of sixteen bytes at `p`: the first byte
/// that is none in the first block that holds one, or the end of the whole blocks. The
/// caller looks on from there byte by byte.
inline std::size_t Base64SymbolBlocks(const unsigned char* p, std::size_t size) noexcept
{
#if KOLVENAR_SIMD_SSE2
    return base64run::sse2::Blocks(p, size);
#else
    return base64run::plain::Blocks(p, size);
#endif
}

} // namespace kolvenar
