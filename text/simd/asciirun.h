// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>

#include "text/simd/simd.h"

// Runs of ASCII: how long one is, and copying one between bytes and UTF-16 units. plain::
// holds the twins, sse2:: the kernels; the names in kolvenar:: are the build's choice.
namespace kolvenar {

namespace asciirun::plain {

/// The number of leading bytes below 0x80 among the 16 at `p` (16 when all are).
inline unsigned Run16(const unsigned char* p) noexcept
{
    unsigned n = 0;
    while (n < 16 && p[n] < 0x80)
        ++n;
    return n;
}

/// Copies the blocks of eight units below 0x80 at the front of `units` (`count` of them) to
/// `out` as bytes, up to the first block holding another unit; gives how many it copied.
inline std::size_t CopyBlocks(const char16_t* units, std::size_t count, char* out) noexcept
{
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        char16_t bits = 0;
        for (std::size_t k = 0; k < 8; ++k)
            bits |= units[i + k];
        if (bits >= 0x80)
            break;
        for (std::size_t k = 0; k < 8; ++k)
            out[i + k] = static_cast<char>(units[i + k]);
    }
    return i;
}

/// Copies the sixteen bytes at `bytes` to `out`, bytes as bytes or as UTF-16 units, when all
/// are below 0x80; gives whether it did (and then wrote nothing otherwise).
template <typename Out> bool CopyByteBlock(const unsigned char* bytes, Out* out) noexcept
{
    unsigned char bits = 0;
    for (std::size_t k = 0; k < 16; ++k)
        bits |= bytes[k];
    if (bits >= 0x80)
        return false;
    for (std::size_t k = 0; k < 16; ++k)
        out[k] = static_cast<Out>(bytes[k]);
    return true;
}

} // namespace asciirun::plain

#if KOLVENAR_SIMD_SSE2
namespace asciirun::sse2 {

inline unsigned Run16(const unsigned char* p) noexcept
{
    const auto mask = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))));
    return mask == 0 ? 16 : static_cast<unsigned>(__builtin_ctz(mask));
}

inline std::size_t CopyBlocks(const char16_t* units, std::size_t count, char* out) noexcept
{
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i));
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_srli_epi16(v, 7), _mm_setzero_si128())) != 0xFFFF)
            break;
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(v, v));
    }
    return i;
}

template <typename Out> bool CopyByteBlock(const unsigned char* bytes, Out* out) noexcept
{
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
    if (_mm_movemask_epi8(v) != 0)
        return false;
    if constexpr (sizeof(Out) == 1) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), v);
    } else {
        const __m128i zero = _mm_setzero_si128();
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(v, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), _mm_unpackhi_epi8(v, zero));
    }
    return true;
}

} // namespace asciirun::sse2
#endif

/// The number of leading bytes below 0x80 among the 16 at `p` (16 when all are).
inline unsigned AsciiRun16(const unsigned char* p) noexcept
{
#if KOLVENAR_SIMD_SSE2
    return asciirun::sse2::Run16(p);
#else
    return asciirun::plain::Run16(p);
#endif
}

/// Copies the blocks of eight ASCII units at the front of `units` (`count` of them) to `out`
/// as bytes, up to the first block holding another unit; gives how many it copied. Runs of
/// ASCII in text beyond it go eight units a step this way.
inline std::size_t CopyAsciiBlocks(const char16_t* units, std::size_t count, char* out) noexcept
{
#if KOLVENAR_SIMD_SSE2
    return asciirun::sse2::CopyBlocks(units, count, out);
#else
    return asciirun::plain::CopyBlocks(units, count, out);
#endif
}

/// Copies the sixteen bytes at `bytes` to `out`, bytes as bytes or as UTF-16 units, when all
/// are ASCII; gives whether it did. One step, so that the caller's loop stays as tight as the
/// caller needs it (a text of mostly other characters tries it at each one).
template <typename Out>
inline bool CopyAsciiByteBlock(const unsigned char* bytes, Out* out) noexcept
{
#if KOLVENAR_SIMD_SSE2
    return asciirun::sse2::CopyByteBlock(bytes, out);
#else
    return asciirun::plain::CopyByteBlock(bytes, out);
#endif
}

} // namespace kolvenar
