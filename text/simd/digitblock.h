// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>

#include "text/simd/simd.h"

// The decimal digits in front of eight UTF-16 units, as one number of eight bytes: the JSON
// reader's number runs. plain:: holds the twin, sse2:: the kernel; the name in kolvenar:: is
// the build's choice.
namespace kolvenar {

namespace digitblock {

namespace plain {

/// The count of leading digits "0" to "9" among the eight units at `p`, and in `bytes` their
/// values one a byte, the last digit in the top byte and zeros below the first (0 when none).
inline unsigned Read8(const char16_t* p, std::uint64_t& bytes) noexcept
{
    unsigned count = 0;
    std::uint64_t values = 0;
    while (count < 8 && p[count] >= u'0' && p[count] <= u'9') {
        values = values >> 8 | std::uint64_t(p[count] - u'0') << 56;
        ++count;
    }
    bytes = values;
    return count;
}

} // namespace plain

#if KOLVENAR_SIMD_SSE2_64 // the 64-bit move out of a vector register
namespace sse2 {

inline unsigned Read8(const char16_t* p, std::uint64_t& bytes) noexcept
{
    const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i values = _mm_sub_epi16(units, _mm_set1_epi16('0')); // below "0" wraps past 9
    const __m128i isDigit =
        _mm_cmpeq_epi16(_mm_subs_epu16(values, _mm_set1_epi16(9)), _mm_setzero_si128());
    const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(isDigit));
    const unsigned count = mask == 0xffff ? 8 : static_cast<unsigned>(__builtin_ctz(~mask)) / 2;
    if (count == 0) {
        bytes = 0;
        return 0;
    }
    // Digits fit a byte each; the bytes behind the run are shifted out at the top, and the zeros
    // shifted in at the bottom are leading zeros of the run.
    bytes = static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_packus_epi16(values, values)))
            << 8 * (8 - count);
    return count;
}

} // namespace sse2
#endif

} // namespace digitblock

/// The count of leading digits "0" to "9" among the eight units at `p`, and in `bytes` their
/// values one a byte, the last digit in the top byte and zeros below the first (0 when none).
inline unsigned ReadDigitBlock(const char16_t* p, std::uint64_t& bytes) noexcept
{
#if KOLVENAR_SIMD_SSE2_64
    return digitblock::sse2::Read8(p, bytes);
#else
    return digitblock::plain::Read8(p, bytes);
#endif
}

} // namespace kolvenar
