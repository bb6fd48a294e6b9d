// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <type_traits>

#include "text/simd/simd.h"

// Runs of Base64 symbols in a link: every symbol lies between "&" and U+00A0, so whole blocks of
// them are passed with one branch. plain:: holds the twins, sse2:: the kernels; the names in
// kolvenar:: are the build's choice.
namespace kolvenar {

namespace symbolrun {

constexpr std::size_t kBlock = 16;

namespace plain {

/// Bytes: from "'" to 0x7F, and not "=" when `stopAtEquals`.
inline bool Inside(unsigned char c, bool stopAtEquals) noexcept
{
    return c > '&' && c < 0x80 && !(stopAtEquals && c == '=');
}

/// UTF-16 units: from "'" to U+009F, and not "=" when `stopAtEquals`.
inline bool Inside(char16_t c, bool stopAtEquals) noexcept
{
    return c > u'&' && c < 0xA0 && !(stopAtEquals && c == u'=');
}

/// The position of the first character outside in the first block of sixteen that holds one,
/// or the end of the whole blocks.
template <typename Char>
std::size_t Blocks(const Char* p, std::size_t size, bool stopAtEquals) noexcept
{
    using Unit = std::conditional_t<sizeof(Char) == 1, unsigned char, char16_t>;
    std::size_t end = 0;
    for (; end + kBlock <= size; end += kBlock) {
        for (std::size_t k = 0; k < kBlock; ++k) {
            if (!Inside(static_cast<Unit>(p[end + k]), stopAtEquals))
                return end + k;
        }
    }
    return end;
}

} // namespace plain

#if KOLVENAR_SIMD_SSE2
namespace sse2 {

// The same sixteen bytes or units a step; values from 0x80 (bytes) or 0x8000 (units) compare as
// negative and stop it, as they must.
template <bool stopAtEquals, typename Char>
std::size_t BlocksOf(const Char* p, std::size_t size) noexcept
{
    std::size_t end = 0;
    for (; end + kBlock <= size; end += kBlock) {
        const auto* at = reinterpret_cast<const __m128i*>(p + end);
        int inside;
        if constexpr (sizeof(Char) == 1) {
            const __m128i v = _mm_loadu_si128(at);
            __m128i symbols = _mm_cmpgt_epi8(v, _mm_set1_epi8('&'));
            if constexpr (stopAtEquals)
                symbols = _mm_andnot_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('=')), symbols);
            inside = _mm_movemask_epi8(symbols);
        } else {
            const auto units = [](__m128i v) {
                __m128i symbols = _mm_and_si128(_mm_cmpgt_epi16(v, _mm_set1_epi16('&')),
                                                _mm_cmplt_epi16(v, _mm_set1_epi16(0xA0)));
                if constexpr (stopAtEquals)
                    symbols = _mm_andnot_si128(_mm_cmpeq_epi16(v, _mm_set1_epi16('=')), symbols);
                return symbols;
            };
            inside = _mm_movemask_epi8(
                _mm_packs_epi16(units(_mm_loadu_si128(at)), units(_mm_loadu_si128(at + 1))));
        }
        if (inside != 0xFFFF)
            return end + static_cast<std::size_t>(__builtin_ctz(~static_cast<unsigned>(inside)));
    }
    return end;
}

// The choice of "=" made once, outside the loop.
template <typename Char>
std::size_t Blocks(const Char* p, std::size_t size, bool stopAtEquals) noexcept
{
    return stopAtEquals ? BlocksOf<true>(p, size) : BlocksOf<false>(p, size);
}

} // namespace sse2
#endif

} // namespace symbolrun

/// How far the Base64 symbols (from "'" to 0x7F in bytes, to U+009F in UTF-16, and not "=" when
/// `stopAtEquals`) reach in whole blocks at `p`: the first character outside in the first block
/// of sixteen that holds one, or the end of the whole blocks. The caller searches on from there.
template <typename Char>
inline std::size_t SymbolBlocks(const Char* p, std::size_t size, bool stopAtEquals) noexcept
{
#if KOLVENAR_SIMD_SSE2
    return symbolrun::sse2::Blocks(p, size, stopAtEquals);
#else
    return symbolrun::plain::Blocks(p, size, stopAtEquals);
#endif
}

} // namespace kolvenar
