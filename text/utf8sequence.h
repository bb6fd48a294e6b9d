// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>

namespace kolvenar {

/// Length and value of one UTF-8 sequence; length 0 when the bytes are not one.
struct Utf8Sequence {
    size_t length;
    char32_t value;
};

/// The sequence at `p` with `left` bytes available: strictly valid UTF-8 only (no
/// overlong forms, no surrogates, nothing above U+10FFFF). `p[0]` is not ASCII.
inline Utf8Sequence ReadUtf8Sequence(const unsigned char* p, size_t left)
{
    const unsigned char b = p[0];
    size_t length;
    char32_t c;
    char32_t minimum;
    if (b >= 0xC2 && b <= 0xDF) {
        length = 2, c = b & 0x1F, minimum = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
        length = 3, c = b & 0x0F, minimum = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4, c = b & 0x07, minimum = 0x10000;
    } else {
        return {0, 0};
    }
    if (length > left)
        return {0, 0};
    for (size_t k = 1; k < length; ++k) {
        const unsigned char cont = p[k];
        if ((cont & 0xC0) != 0x80)
            return {0, 0};
        c = c << 6 | (cont & 0x3F);
    }
    if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000))
        return {0, 0};
    return {length, c};
}

/// Writes code point `c` (U+0080 or above) as UTF-8 at `out`; returns the end.
inline char* PutNonAsciiUtf8(char32_t c, char* out)
{
    if (c < 0x800) {
        out[0] = static_cast<char>(0xC0 | (c >> 6));
        out[1] = static_cast<char>(0x80 | (c & 0x3F));
        return out + 2;
    }
    if (c < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (c >> 12));
        out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (c & 0x3F));
        return out + 3;
    }
    out[0] = static_cast<char>(0xF0 | (c >> 18));
    out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (c & 0x3F));
    return out + 4;
}

} // namespace kolvenar
