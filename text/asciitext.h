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

/// ASCII bytes as UTF-16 text, one character each.
inline std::u16string WidenAscii(std::string_view bytes)
{
    std::u16string text(bytes.size(), u'\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        text[i] = static_cast<unsigned char>(bytes[i]);
    return text;
}

} // namespace kolvenar
