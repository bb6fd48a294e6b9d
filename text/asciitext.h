// SPDX-License-Identifier: MIT
#pragma once

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <cstddef>
#include <string>
#include <string_view>

namespace kolvenar {

/// Copies the blocks of eight ASCII units at the front of `units` (`count` of them) to `out`
/// as bytes, up to the first block holding another unit; gives how many it copied. Runs of
/// ASCII in text beyond it go eight units a step this way.
inline std::size_t CopyAsciiBlocks(const char16_t* units, std::size_t count, char* out)
{
    std::size_t i = 0;
#if defined(__SSE2__)
    for (; i + 8 <= count; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i));
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_srli_epi16(v, 7), _mm_setzero_si128())) != 0xFFFF)
            break;
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(v, v));
    }
#else
    (void)units;
    (void)count;
    (void)out;
#endif
    return i;
}

/// True when every character is below 0x80. Branch-free, so the compiler vectorises it.
inline bool IsAscii(std::u16string_view text)
{
    char16_t bits = 0;
    for (char16_t c : text)
        bits |= c;
    return bits < 0x80;
}

inline bool IsAscii(std::string_view bytes)
{
    unsigned char bits = 0;
    for (char c : bytes)
        bits |= static_cast<unsigned char>(c);
    return bits < 0x80;
}

/// ASCII bytes as UTF-16 text, one character each.
inline std::u16string WidenAscii(std::string_view bytes)
{
    std::u16string text(bytes.size(), u'\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        text[i] = static_cast<unsigned char>(bytes[i]);
    return text;
}

} // namespace kolvenar
