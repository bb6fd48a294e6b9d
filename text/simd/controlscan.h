// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>

#include "text/simd/simd.h"

// Whether UTF-8 text may hold a control character a terminal would act on: a byte of C0 but
// tab, DEL, or 0xC2 (the lead of C1). plain:: holds the twin, sse2:: the kernel; the name in
// kolvenar:: is the build's choice.
namespace kolvenar {

namespace controlscan {

inline bool IsSuspect(unsigned char byte) noexcept
{
    return (byte < 0x20 && byte != '\t') || byte == 0x7F || byte == 0xC2;
}

namespace plain {

/// The whole blocks of sixteen bytes in front of the first block holding a suspect byte: gives
/// where they end.
inline std::size_t CleanBlocks(const unsigned char* p, std::size_t n) noexcept
{
    std::size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        bool suspect = false;
        for (std::size_t k = i; k < i + 16; ++k)
            suspect |= IsSuspect(p[k]);
        if (suspect)
            break;
    }
    return i;
}

} // namespace plain

#if KOLVENAR_SIMD_SSE2
namespace sse2 {

inline std::size_t CleanBlocks(const unsigned char* p, std::size_t n) noexcept
{
    std::size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        // Unsigned v <= 0x1F as min(v, 0x1F) == v.
        const __m128i c0 =
            _mm_andnot_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\t')),
                             _mm_cmpeq_epi8(_mm_min_epu8(v, _mm_set1_epi8(0x1F)), v));
        const __m128i other =
            _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(0x7F)),
                         _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(0xC2))));
        if (_mm_movemask_epi8(_mm_or_si128(c0, other)) != 0)
            break;
    }
    return i;
}

} // namespace sse2
#endif

} // namespace controlscan

/// The whole blocks of sixteen bytes in front of the first block holding a byte of C0 but tab,
/// DEL or 0xC2: gives where they end.
inline std::size_t ControlFreeBlocks(const unsigned char* p, std::size_t n) noexcept
{
#if KOLVENAR_SIMD_SSE2
    return controlscan::sse2::CleanBlocks(p, n);
#else
    return controlscan::plain::CleanBlocks(p, n);
#endif
}

} // namespace kolvenar
