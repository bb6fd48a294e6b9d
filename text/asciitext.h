// SPDX-License-Identifier: MIT
#pragma once

#include "text/simd/asciirun.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace kolvenar {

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

/// The value of a hexadecimal digit, or -1 for any other character.
constexpr int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

/// Whether `a` and `b` are the same but for the case of ASCII letters (header names, units,
/// charsets).
inline bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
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
