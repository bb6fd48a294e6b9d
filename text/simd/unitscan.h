// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>

#include "text/simd/simd.h"

// Scanning loops over UTF-16 units (the JSON reader's), eight units at a time where SSE2 is
// there. Each gives the first position from @p pos on (at most @p size) whose unit the caller
// must look at; plain:: holds the twins one unit at a time, sse2:: the kernels (which finish
// with their twin), and the names without a namespace are the build's choice.
namespace kolvenar::textscan {

#if KOLVENAR_SIMD_SSE2
inline unsigned firstSet(unsigned mask) noexcept
{
    return static_cast<unsigned>(__builtin_ctz(mask)) / 2;
}
#endif

namespace plain {

/// The first unit that is not a space.
inline std::size_t SkipSpaces(const char16_t* text, std::size_t pos, std::size_t size) noexcept
{
    while (pos < size && text[pos] == u' ')
        ++pos;
    return pos;
}

/// The first double quote, apostrophe or unit up to U+0020 (blanks and control characters).
inline std::size_t FindKeyStop(const char16_t* text, std::size_t pos, std::size_t size) noexcept
{
    for (; pos < size; ++pos) {
        const char16_t c = text[pos];
        if (c == u'"' || c == u'\'' || c <= u' ')
            break;
    }
    return pos;
}

/// The first @p quote or backslash.
inline std::size_t FindStringStop(const char16_t* text, std::size_t pos, std::size_t size,
                                  char16_t quote) noexcept
{
    for (; pos < size; ++pos) {
        if (text[pos] == quote || text[pos] == u'\\')
            break;
    }
    return pos;
}

/// The first of @p values[pos, size) equal to @p wanted, or @p size.
inline std::size_t FindEqual32(const std::uint32_t* values, std::size_t pos, std::size_t size,
                               std::uint32_t wanted) noexcept
{
    for (; pos < size; ++pos) {
        if (values[pos] == wanted)
            break;
    }
    return pos;
}

} // namespace plain

#if KOLVENAR_SIMD_SSE2
namespace sse2 {

inline std::size_t SkipSpaces(const char16_t* text, std::size_t pos, std::size_t size) noexcept
{
    const __m128i space = _mm_set1_epi16(' ');
    // Sixteen at a time first: most indentation then ends within the first step.
    for (; pos + 16 <= size; pos += 16) {
        const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + pos));
        const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + pos + 8));
        const unsigned spaces =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(first, space))) |
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(second, space))) << 16;
        if (spaces != 0xffffffffu)
            return pos + firstSet(~spaces);
    }
    for (; pos + 8 <= size; pos += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + pos));
        const unsigned spaces =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(units, space)));
        if (spaces != 0xffff)
            return pos + firstSet(~spaces & 0xffffu);
    }
    return plain::SkipSpaces(text, pos, size);
}

inline std::size_t FindKeyStop(const char16_t* text, std::size_t pos, std::size_t size) noexcept
{
    const __m128i quote = _mm_set1_epi16('"');
    const __m128i apostrophe = _mm_set1_epi16('\'');
    const __m128i blank = _mm_set1_epi16(' ');
    const __m128i zero = _mm_setzero_si128();
    for (; pos + 8 <= size; pos += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + pos));
        __m128i stop =
            _mm_or_si128(_mm_cmpeq_epi16(units, quote), _mm_cmpeq_epi16(units, apostrophe));
        // unit <= U+0020 exactly when the saturating difference is zero.
        stop = _mm_or_si128(stop, _mm_cmpeq_epi16(_mm_subs_epu16(units, blank), zero));
        const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(stop));
        if (mask != 0)
            return pos + firstSet(mask);
    }
    return plain::FindKeyStop(text, pos, size);
}

inline std::size_t FindStringStop(const char16_t* text, std::size_t pos, std::size_t size,
                                  char16_t quote) noexcept
{
    const __m128i closing = _mm_set1_epi16(static_cast<short>(quote));
    const __m128i backslash = _mm_set1_epi16('\\');
    for (; pos + 8 <= size; pos += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + pos));
        const __m128i stop =
            _mm_or_si128(_mm_cmpeq_epi16(units, closing), _mm_cmpeq_epi16(units, backslash));
        const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(stop));
        if (mask != 0)
            return pos + firstSet(mask);
    }
    return plain::FindStringStop(text, pos, size, quote);
}

inline std::size_t FindEqual32(const std::uint32_t* values, std::size_t pos, std::size_t size,
                               std::uint32_t wanted) noexcept
{
    const __m128i wantedVector = _mm_set1_epi32(static_cast<int>(wanted));
    for (; pos + 4 <= size; pos += 4) {
        const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(values + pos));
        const unsigned mask =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi32(four, wantedVector)));
        if (mask != 0)
            return pos + static_cast<unsigned>(__builtin_ctz(mask)) / 4;
    }
    return plain::FindEqual32(values, pos, size, wanted);
}

} // namespace sse2
#endif

/// The first unit that is not a space.
inline std::size_t SkipSpaces(const char16_t* text, std::size_t pos, std::size_t size) noexcept
{
#if KOLVENAR_SIMD_SSE2
    return sse2::SkipSpaces(text, pos, size);
#else
    return plain::SkipSpaces(text, pos, size);
#endif
}

/// The first double quote, apostrophe or unit up to U+0020 (blanks and control characters).
inline std::size_t FindKeyStop(const char16_t* text, std::size_t pos, std::size_t size) noexcept
{
#if KOLVENAR_SIMD_SSE2
    return sse2::FindKeyStop(text, pos, size);
#else
    return plain::FindKeyStop(text, pos, size);
#endif
}

/// The first @p quote or backslash.
inline std::size_t FindStringStop(const char16_t* text, std::size_t pos, std::size_t size,
                                  char16_t quote) noexcept
{
#if KOLVENAR_SIMD_SSE2
    return sse2::FindStringStop(text, pos, size, quote);
#else
    return plain::FindStringStop(text, pos, size, quote);
#endif
}

/// The first of @p values[pos, size) equal to @p wanted, or @p size.
inline std::size_t FindEqual32(const std::uint32_t* values, std::size_t pos, std::size_t size,
                               std::uint32_t wanted) noexcept
{
#if KOLVENAR_SIMD_SSE2
    return sse2::FindEqual32(values, pos, size, wanted);
#else
    return plain::FindEqual32(values, pos, size, wanted);
#endif
}

} // namespace kolvenar::textscan
