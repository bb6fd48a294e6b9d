// SPDX-License-Identifier: MIT
#pragma once

#include "json/json.h"

#include <array>
#include <cstddef>
#include <string_view>

/// Number runs of the JSON reader: the characters "+-0123456789.eE", converted as a whole with
/// "." as the decimal point whatever the locale.
namespace kolvenar::jsonnumber {

enum class Conversion : std::uint8_t { Ok, Invalid, OutOfRange };

inline constexpr auto kRunCharacters = [] {
    std::array<bool, 128> table{};
    for (char c : std::string_view("+-0123456789.eE"))
        table[static_cast<unsigned char>(c)] = true;
    return table;
}();

inline bool IsRunCharacter(char16_t c) noexcept
{
    return c < 128 && kRunCharacters[c];
}

/// Reads the common number at @p start (an optional "-", up to 19 digits with at most one ".",
/// an optional exponent of up to three digits, then a character that ends the run) into @p value
/// and gives the position behind it. Any other run, and a run that reaches the end of the text,
/// gives @p start and is left to ConvertRun, which gives the same value for the common ones.
std::size_t ReadPlain(const char16_t* text, std::size_t start, std::size_t size,
                      JsonValue& value) noexcept;

/// Converts a whole run: with ".", "e" or "E" to a double, else to a 32-bit signed integer. A run
/// that is not a number in full is Invalid; a value beyond its type is OutOfRange (a double too
/// small to tell from zero reads as zero).
Conversion ConvertRun(std::string_view run, bool isDouble, JsonValue& value) noexcept;

} // namespace kolvenar::jsonnumber
