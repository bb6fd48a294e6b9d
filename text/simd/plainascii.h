// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstring>

#include "text/simd/simd.h"

// Runs of plain ASCII (0x20 to 0x7E, no double quote, no backslash): what a JSON string holds
// as it is. plain:: holds the twins, sse2:: the kernels; the names in kolvenar:: are the build's
// choice.
namespace kolvenar {

namespace plainascii {

inline bool IsPlain(char16_t c) noexcept
{
    return c >= 0x20 && c < 0x7F && c != u'"' && c != u'\\';
}

namespace plain {

/// Copies the blocks of eight plain units at the front of `in` (`n` of them) to `out` as
/// bytes, up to the first block holding another unit; gives how many it copied.
inline std::size_t CopyBlocks(const char16_t* in, std::size_t n, char* out) noexcept
{
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        bool plain = true;
        for (std::size_t k = i; k < i + 8; ++k)
            plain &= IsPlain(in[k]);
        if (!plain)
            break;
        for (std::size_t k = i; k < i + 8; ++k)
            out[k] = static_cast<char>(in[k]);
    }
    return i;
}

/// The same for bytes, sixteen a block.
inline std::size_t CopyBlocks(const unsigned char* in, std::size_t n, char* out) noexcept
{
    std::size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        bool plain = true;
        for (std::size_t k = i; k < i + 16; ++k)
            plain &= IsPlain(in[k]);
        if (!plain)
            break;
        std::memcpy(out + i, in + i, 16);
    }
    return i;
}

} // namespace plain

#if KOLVENAR_SIMD_SSE2
namespace sse2 {

// Units from 0x8000 and bytes from 0x80 compare as negative: not plain.
inline std::size_t CopyBlocks(const char16_t* in, std::size_t n, char* out) noexcept
{
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        const __m128i plain =
            _mm_andnot_si128(_mm_or_si128(_mm_cmpeq_epi16(v, _mm_set1_epi16('"')),
                                          _mm_cmpeq_epi16(v, _mm_set1_epi16('\\'))),
                             _mm_and_si128(_mm_cmpgt_epi16(v, _mm_set1_epi16(0x1F)),
                                           _mm_cmplt_epi16(v, _mm_set1_epi16(0x7F))));
        if (_mm_movemask_epi8(plain) != 0xFFFF)
            break;
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(v, v));
    }
    return i;
}

inline std::size_t CopyBlocks(const unsigned char* in, std::size_t n, char* out) noexcept
{
    std::size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        const __m128i plain =
            _mm_andnot_si128(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('"')),
                                          _mm_cmpeq_epi8(v, _mm_set1_epi8('\\'))),
                             _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(0x1F)),
                                           _mm_cmplt_epi8(v, _mm_set1_epi8(0x7F))));
        if (_mm_movemask_epi8(plain) != 0xFFFF)
            break;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), v);
    }
    return i;
}

} // namespace sse2
#endif

} // namespace plainascii

/// Copies the blocks of plain ASCII at the front of `in` (`n` units or bytes; eight units or
/// sixteen bytes a block) to `out` as bytes, up to the first block holding another character;
/// gives how many it copied.
template <typename Char>
inline std::size_t CopyPlainAsciiBlocks(const Char* in, std::size_t n, char* out) noexcept
{
#if KOLVENAR_SIMD_SSE2
    return plainascii::sse2::CopyBlocks(in, n, out);
#else
    return plainascii::plain::CopyBlocks(in, n, out);
#endif
}

} // namespace kolvenar
