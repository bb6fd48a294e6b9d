// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "text/simd/simd.h"

#if KOLVENAR_SIMD_X86
#include <immintrin.h> // SSSE3 and AVX2, each used where the processor has it
#endif

// Decoding Base64 symbols in whole blocks, and the scan in front of it. plain:: holds the twins,
// ssse3::, avx2:: and sse2:: the kernels; the names in kolvenar:: are the build's choice (SSSE3
// and AVX2 chosen at run time, where the processor has them).
namespace kolvenar {

namespace base64decode {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

/// Symbol values by byte. Searching the alphabet gives position + 1, or 0 when absent;
/// (that - 1) AND 63 is the value, which makes every absent symbol 63.
inline constexpr std::array<std::uint8_t, 256> kValues = [] {
    std::array<std::uint8_t, 256> values{};
    values.fill(63);
    for (std::uint8_t i = 0; i < 64; ++i)
        values[static_cast<unsigned char>(kAlphabet[i])] = i;
    return values;
}();

namespace plain {

/// Decodes the blocks of sixteen symbols at the front of `in` (`n` of them; a UTF-16 unit
/// counts as its low byte when below 0x100, else as no symbol) into twelve bytes or units each,
/// moving `dst` on; ORs the top bits of the bytes written into `high` (as 0x808080) and gives
/// the symbols done.
template <typename Out, typename Unit>
std::size_t DecodeBlocks(const Unit* __restrict in, std::size_t n, Out* __restrict& dst,
                         std::uint32_t& high) noexcept
{
    const auto value = [](Unit u) -> std::uint32_t {
        const auto c = static_cast<std::uint32_t>(static_cast<std::make_unsigned_t<Unit>>(u));
        return c < 256 ? kValues[c] : 63;
    };
    std::size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        for (std::size_t g = i; g < i + 16; g += 4) {
            const std::uint32_t v = value(in[g]) << 18 | value(in[g + 1]) << 12 |
                                    value(in[g + 2]) << 6 | value(in[g + 3]);
            high |= v & 0x808080;
            dst[0] = static_cast<Out>(static_cast<unsigned char>(v >> 16));
            dst[1] = static_cast<Out>(static_cast<unsigned char>(v >> 8));
            dst[2] = static_cast<Out>(static_cast<unsigned char>(v));
            dst += 3;
        }
    }
    return i;
}

/// The position of the first "=" in the first block of eight units that holds one, or the end
/// of the whole blocks; ORs the units in front of it into `seen`.
inline std::size_t DataBlocks(const char16_t* p, std::size_t size, char16_t& seen) noexcept
{
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        char16_t bits = 0;
        for (std::size_t k = i; k < i + 8; ++k) {
            if (p[k] == u'=') {
                seen |= bits;
                return k;
            }
            bits |= p[k];
        }
        seen |= bits;
    }
    return i;
}

} // namespace plain

#if KOLVENAR_SIMD_X86
namespace ssse3 {

/// The values of 16 symbol bytes with SSSE3's byte shuffles: two nibble tables say which
/// bytes are symbols and a third what to add to each; anything else counts 63.
__attribute__((target("ssse3"))) inline __m128i SymbolValues(__m128i c)
{
    const __m128i lowTable = _mm_setr_epi8(0x15, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11,
                                           0x11, 0x13, 0x1A, 0x1B, 0x1B, 0x1B, 0x1A);
    const __m128i highTable = _mm_setr_epi8(0x10, 0x10, 0x01, 0x02, 0x04, 0x08, 0x04, 0x08, 0x10,
                                            0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10);
    const __m128i shiftTable =
        _mm_setr_epi8(0, 16, 19, 4, -65, -65, -71, -71, 0, 0, 0, 0, 0, 0, 0, 0);
    const __m128i mask = _mm_set1_epi8(0x2F);
    const __m128i highNibbles = _mm_and_si128(_mm_srli_epi32(c, 4), mask);
    const __m128i low = _mm_shuffle_epi8(lowTable, _mm_and_si128(c, mask));
    const __m128i high = _mm_shuffle_epi8(highTable, highNibbles);
    const __m128i invalid =
        _mm_cmpgt_epi8(_mm_and_si128(low, high), _mm_setzero_si128()); // bytes from 0x80 too
    const __m128i slash = _mm_cmpeq_epi8(c, mask);
    const __m128i values =
        _mm_add_epi8(c, _mm_shuffle_epi8(shiftTable, _mm_add_epi8(slash, highNibbles)));
    return _mm_or_si128(_mm_andnot_si128(invalid, values),
                        _mm_and_si128(invalid, _mm_set1_epi8(63)));
}

/// As plain::DecodeBlocks, sixteen symbols a step; ORs the bytes written into `highOut`.
template <typename Out, typename Unit>
__attribute__((target("ssse3"))) std::size_t DecodeBlocks(const Unit* __restrict in, std::size_t n,
                                                          Out* __restrict& dstOut, __m128i& highOut)
{
    // Local copies: a byte stored through `dst` might alias the referenced pointer and
    // vector, which would make every step reload and store them.
    Out* __restrict dst = dstOut;
    __m128i high = highOut;
    std::size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        __m128i c;
        if constexpr (sizeof(Unit) == 2)
            c = _mm_packus_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i)),
                                 _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i + 8)));
        else
            c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        const __m128i v = SymbolValues(c);
        const __m128i pairs = _mm_maddubs_epi16(v, _mm_set1_epi32(0x01400140));
        const __m128i groups = _mm_madd_epi16(pairs, _mm_set1_epi32(0x00011000));
        const __m128i bytes = _mm_shuffle_epi8(
            groups, _mm_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1));
        high = _mm_or_si128(high, bytes);
        if constexpr (sizeof(Out) == 1) {
            _mm_storel_epi64(reinterpret_cast<__m128i*>(dst), bytes);
            const int last = _mm_cvtsi128_si32(_mm_srli_si128(bytes, 8));
            std::memcpy(dst + 8, &last, 4);
        } else {
            const __m128i zero = _mm_setzero_si128();
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_unpacklo_epi8(bytes, zero));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + 8), _mm_unpackhi_epi8(bytes, zero));
        }
        dst += 12;
    }
    dstOut = dst;
    highOut = high;
    return i;
}

inline bool Available()
{
    static const bool has = __builtin_cpu_supports("ssse3");
    return has;
}

} // namespace ssse3

namespace avx2 {

/// The SSSE3 steps on 32 symbol bytes at once (each half of the AVX2 registers is one SSSE3
/// step), giving 24 bytes; gives the symbols done, moves `dstOut` on and ORs the bytes into
/// `highOut`.
__attribute__((target("avx2"))) inline std::size_t
DecodeBlocks(const char* __restrict in, std::size_t n, char* __restrict& dstOut, __m128i& highOut)
{
    // The SSSE3 tables in both halves.
    const __m256i lowTable =
        _mm256_broadcastsi128_si256(_mm_setr_epi8(0x15, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11,
                                                  0x11, 0x11, 0x13, 0x1A, 0x1B, 0x1B, 0x1B, 0x1A));
    const __m256i highTable =
        _mm256_broadcastsi128_si256(_mm_setr_epi8(0x10, 0x10, 0x01, 0x02, 0x04, 0x08, 0x04, 0x08,
                                                  0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10));
    const __m256i shiftTable = _mm256_broadcastsi128_si256(
        _mm_setr_epi8(0, 16, 19, 4, -65, -65, -71, -71, 0, 0, 0, 0, 0, 0, 0, 0));
    const __m256i order = _mm256_broadcastsi128_si256(
        _mm_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1));
    const __m256i mask = _mm256_set1_epi8(0x2F);
    char* __restrict dst = dstOut; // locals, as in the SSSE3 loop
    __m256i high = _mm256_setzero_si256();
    std::size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i));
        const __m256i highNibbles = _mm256_and_si256(_mm256_srli_epi32(c, 4), mask);
        const __m256i low = _mm256_shuffle_epi8(lowTable, _mm256_and_si256(c, mask));
        const __m256i hi = _mm256_shuffle_epi8(highTable, highNibbles);
        const __m256i invalid =
            _mm256_cmpgt_epi8(_mm256_and_si256(low, hi), _mm256_setzero_si256());
        const __m256i slash = _mm256_cmpeq_epi8(c, mask);
        const __m256i values = _mm256_add_epi8(
            c, _mm256_shuffle_epi8(shiftTable, _mm256_add_epi8(slash, highNibbles)));
        const __m256i v = _mm256_or_si256(_mm256_andnot_si256(invalid, values),
                                          _mm256_and_si256(invalid, _mm256_set1_epi8(63)));
        const __m256i pairs = _mm256_maddubs_epi16(v, _mm256_set1_epi32(0x01400140));
        const __m256i groups = _mm256_madd_epi16(pairs, _mm256_set1_epi32(0x00011000));
        // Twelve bytes in each half, then the two twelves side by side (the rest zero).
        const __m256i bytes = _mm256_permutevar8x32_epi32(
            _mm256_shuffle_epi8(groups, order), _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 3, 7));
        high = _mm256_or_si256(high, bytes);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm256_castsi256_si128(bytes));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + 16), _mm256_extracti128_si256(bytes, 1));
        dst += 24;
    }
    dstOut = dst;
    highOut = _mm_or_si128(
        highOut, _mm_or_si128(_mm256_castsi256_si128(high), _mm256_extracti128_si256(high, 1)));
    return i;
}

inline bool Available()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

} // namespace avx2
#endif

#if KOLVENAR_SIMD_SSE2
namespace sse2 {

inline std::size_t DataBlocks(const char16_t* p, std::size_t size, char16_t& seen) noexcept
{
    __m128i bits = _mm_setzero_si128();
    std::size_t i = 0;
    std::size_t end = size / 8 * 8;
    for (; i + 8 <= size; i += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const int equals = _mm_movemask_epi8(_mm_cmpeq_epi16(units, _mm_set1_epi16('=')));
        if (equals != 0) {
            end = i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(equals))) / 2;
            break;
        }
        bits = _mm_or_si128(bits, units);
    }
    alignas(16) std::uint16_t lanes[8];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), bits);
    for (std::uint16_t lane : lanes)
        seen |= lane;
    for (; i < end; ++i) // the units of the last block in front of the "="
        seen |= p[i];
    return end;
}

} // namespace sse2
#endif

} // namespace base64decode

/// Decodes the blocks of symbols at the front of `in` (`n` of them), as many as the fast way
/// takes, moving `dst` on; gives the symbols done and sets a bit of 0x808080 in `high` when a
/// byte written is from 0x80 on. The caller decodes the rest.
template <typename Out, typename Unit>
inline std::size_t DecodeBase64Blocks(const Unit* __restrict in, std::size_t n,
                                      Out* __restrict& dst, std::uint32_t& high) noexcept
{
#if KOLVENAR_SIMD_X86
    // Sixteen symbols a step where the processor has SSSE3 (every x86-64 of this century); the
    // caller's loop does everything elsewhere.
    if (!base64decode::ssse3::Available())
        return 0;
    __m128i bits = _mm_setzero_si128();
    std::size_t i = 0;
    // Lines of links are bytes: 32 of them a step where the processor has AVX2 too.
    if constexpr (sizeof(Unit) == 1 && sizeof(Out) == 1)
        if (base64decode::avx2::Available())
            i = base64decode::avx2::DecodeBlocks(in, n, dst, bits);
    i += base64decode::ssse3::DecodeBlocks(in + i, n - i, dst, bits);
    if (_mm_movemask_epi8(bits) != 0)
        high |= 0x80; // a byte from 0x80 on
    return i;
#else
    return base64decode::plain::DecodeBlocks(in, n, dst, high);
#endif
}

/// The position of the first "=" in the first block of eight units that holds one, or the end
/// of the whole blocks; ORs the units in front of it into `seen`.
inline std::size_t Base64DataBlocks(const char16_t* p, std::size_t size, char16_t& seen) noexcept
{
#if KOLVENAR_SIMD_SSE2
    return base64decode::sse2::DataBlocks(p, size, seen);
#else
    return base64decode::plain::DataBlocks(p, size, seen);
#endif
}

} // namespace kolvenar
