// SPDX-License-Identifier: MIT
#pragma once

#include "json/json.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "text/simd/digitblock.h"
#include "text/simd/widemultiply.h"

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

inline constexpr std::uint64_t kPowersOfTen[] = {
    1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000, 10000000000};

/// The value of eight decimal digits held one per byte (0 to 9, the first digit in the lowest
/// byte): pairs, then fours, then all eight, with three multiplications in all.
inline std::uint32_t EightDigits(std::uint64_t bytes) noexcept
{
    // Byte 2i becomes the pair 10 * d(2i) + d(2i+1); the odd bytes are left as garbage.
    bytes = bytes * 10 + (bytes >> 8);
    constexpr std::uint64_t kPairs = 0x000000ff000000ffull; // bytes 0 and 4
    // Bits 32 to 63 of the sum: pair0 * 10^6 + pair1 * 10^4 + pair2 * 10^2 + pair3.
    constexpr std::uint64_t kFirst = 100 + (1000000ull << 32);
    constexpr std::uint64_t kSecond = 1 + (10000ull << 32);
    return static_cast<std::uint32_t>(
        ((bytes & kPairs) * kFirst + ((bytes >> 16) & kPairs) * kSecond) >> 32);
}

/// Reads the decimal digits from @p pos on into @p mantissa (mantissa * 10 + digit each; beyond
/// 19 digits the value wraps and the caller must not use it) and gives the position behind them.
inline std::size_t ReadDigits(const char16_t* text, std::size_t pos, std::size_t size,
                              std::uint64_t& mantissa) noexcept
{
    // Eight units a step: the digits among them become one number in three multiplications.
    while (pos + 8 <= size) {
        std::uint64_t bytes;
        const unsigned count = ReadDigitBlock(text + pos, bytes);
        if (count == 0)
            return pos;
        mantissa = mantissa * kPowersOfTen[count] + EightDigits(bytes);
        pos += count;
        if (count < 8)
            return pos;
    }
    while (pos < size && text[pos] >= u'0' && text[pos] <= u'9') {
        mantissa = mantissa * 10 + (text[pos] - u'0');
        ++pos;
    }
    return pos;
}

namespace detail {

/// 5^q for q from -27 to 27 as 128 bits with the top bit set: 5^q itself, shifted (exact, as 5^27
/// fits 64 bits), and for q < 0 the reciprocal floor(2^(127 + z) / 5^-q) + 1, z the bits of 5^-q.
struct FivePower {
    std::uint64_t high;
    std::uint64_t low;
};

inline constexpr int kSmallestFivePower = -27;
inline constexpr int kLargestFivePower = 27;

constexpr FivePower MakeFivePower(int q)
{
    std::uint64_t power = 1;
    for (int i = 0; i < (q < 0 ? -q : q); ++i)
        power *= 5;
    if (q >= 0) {
        while ((power >> 63) == 0)
            power <<= 1;
        return {power, 0};
    }
    int bits = 0;
    while ((std::uint64_t(1) << bits) < power)
        ++bits;
    // Long division of 2^(127 + bits) by 5^-q, one bit of the quotient at a time; the remainder
    // stays below 2 * 5^27, within 64 bits.
    FivePower value{0, 0};
    std::uint64_t remainder = 0;
    for (int bit = 127 + bits; bit >= 0; --bit) {
        remainder = remainder * 2 + (bit == 127 + bits ? 1 : 0);
        value.high = value.high << 1 | value.low >> 63;
        value.low <<= 1;
        if (remainder >= power) {
            remainder -= power;
            value.low |= 1;
        }
    }
    value.low += 1;
    value.high += value.low == 0 ? 1 : 0;
    return value;
}

inline constexpr auto kFivePowers = [] {
    std::array<FivePower, kLargestFivePower - kSmallestFivePower + 1> table{};
    for (int q = kSmallestFivePower; q <= kLargestFivePower; ++q)
        table[std::size_t(q - kSmallestFivePower)] = MakeFivePower(q);
    return table;
}();

} // namespace detail

/// m * 10^q, correctly rounded, for 0 < m < 2^64 and q from -27 to 27, by the Eisel-Lemire method:
/// m shifted to its top bit times the 128-bit power of five gives the 54 bits to round and whether
/// the rest is exactly zero (a tie, rounded to even); within these powers the product is close
/// enough for every m. Gives false (for the caller's general way) outside them.
inline bool EiselLemire(std::uint64_t mantissa, int q, double& number) noexcept
{
    if (mantissa == 0 || q < detail::kSmallestFivePower || q > detail::kLargestFivePower)
        return false;
    const detail::FivePower& power =
        detail::kFivePowers[std::size_t(q - detail::kSmallestFivePower)];
    const int leadingZeros = __builtin_clzll(mantissa);
    const std::uint64_t w = mantissa << leadingZeros;
    std::uint64_t high;
    std::uint64_t low = Multiply64(w, power.high, high);
    // The 9 bits below the 55 kept are all ones: the low half of the power may still carry in.
    if ((high & 0x1ff) == 0x1ff) {
        std::uint64_t secondHigh;
        Multiply64(w, power.low, secondHigh);
        low += secondHigh;
        if (secondHigh > low)
            ++high;
        if ((high & 0x1ff) == 0x1ff && low == ~std::uint64_t(0))
            return false;
    }
    const int upperBit = static_cast<int>(high >> 63);
    const int shift = upperBit + 64 - 52 - 3;
    std::uint64_t bits = high >> shift;
    // The binary exponent, biased: floor(q * log2(10)) + 63 for the power, less the shift of m.
    int exponent = (((152170 + 65536) * q) >> 16) + 63 + upperBit - leadingZeros + 1023;
    if (exponent <= 0 || exponent >= 0x7ff - 1)
        return false;
    // Exactly halfway (only zeros dropped): round to even rather than up. Ties can only arise
    // for these powers, where the product is exact.
    if (low <= 1 && q >= -4 && q <= 23 && (bits & 3) == 1 && (bits << shift) == high)
        bits &= ~std::uint64_t(1);
    bits += bits & 1;
    bits >>= 1;
    if (bits >= (std::uint64_t(2) << 52)) {
        bits = std::uint64_t(1) << 52;
        ++exponent;
    }
    bits &= ~(std::uint64_t(1) << 52);
    const std::uint64_t word = bits | std::uint64_t(exponent) << 52;
    std::memcpy(&number, &word, sizeof(number));
    return true;
}

/// Reads the common number at @p start (an optional "-", up to 19 digits with at most one ".",
/// an optional exponent of up to three digits, then a character that ends the run) into @p read
/// and gives the position behind it. Any other run, and a run that reaches the end of the text,
/// gives @p start and is left to ConvertRun, which gives the same value for the common ones.
// Always inline: the value then stays in registers instead of going through memory in pieces.
/// The number ReadPlain read: plain scalars, which stay in registers.
struct PlainNumber {
    double real;
    std::int32_t integer;
    bool isDouble;

    JsonValue value() const noexcept
    {
        return isDouble ? JsonValue::real(real) : JsonValue::integer(integer);
    }
};

[[gnu::always_inline]] inline std::size_t ReadPlain(const char16_t* text, std::size_t start,
                                                    std::size_t size, PlainNumber& read) noexcept
{
    // Whatever else (a "+", long runs, odd runs, the end of the text) goes the general way,
    // which gives the same result for these.
    std::size_t pos = start;
    const bool negative = pos < size && text[pos] == u'-';
    pos += negative ? 1 : 0;
    std::uint64_t mantissa = 0;
    const std::size_t integerStart = pos;
    pos = ReadDigits(text, pos, size, mantissa);
    const std::size_t integerDigits = pos - integerStart;
    std::size_t digits = integerDigits;
    int exponent = 0;
    bool isDouble = false;
    if (pos < size && text[pos] == u'.') {
        isDouble = true;
        const std::size_t fractionStart = ++pos;
        pos = ReadDigits(text, pos, size, mantissa);
        const std::size_t fractionDigits = pos - fractionStart;
        if (fractionDigits == 0)
            return start;
        digits += fractionDigits;
        exponent = -static_cast<int>(fractionDigits);
    }
    if (integerDigits == 0 || digits > 19)
        return start;
    if (pos < size && (text[pos] == u'e' || text[pos] == u'E')) {
        isDouble = true;
        ++pos;
        bool negativeExponent = false;
        if (pos < size && (text[pos] == u'-' || text[pos] == u'+')) {
            negativeExponent = text[pos] == u'-';
            ++pos;
        }
        const std::size_t exponentStart = pos;
        int written = 0;
        while (pos < size && text[pos] >= u'0' && text[pos] <= u'9') {
            written = written * 10 + (text[pos] - u'0');
            ++pos;
            if (pos - exponentStart > 3)
                return start;
        }
        if (pos == exponentStart)
            return start;
        exponent += negativeExponent ? -written : written;
    }
    if (pos >= size || IsRunCharacter(text[pos]))
        return start;

    if (!isDouble) {
        // Ten digits may still fit; more go the general way (leading zeros, out of range).
        if (integerDigits > 10)
            return start;
        const std::uint64_t limit = negative ? 2147483648ull : 2147483647ull;
        if (mantissa > limit)
            return start;
        read.isDouble = false;
        read.integer = negative ? static_cast<std::int32_t>(0 - mantissa)
                                : static_cast<std::int32_t>(mantissa);
        return pos;
    }
    // Exact when both the digits and the power of ten are exact doubles (Clinger's fast path):
    // one correctly rounded operation.
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                         1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    double number;
    if (mantissa <= (std::uint64_t(1) << 53) && exponent >= -22 && exponent <= 22) {
        number = static_cast<double>(mantissa);
        number = exponent < 0 ? number / kPowers[-exponent] : number * kPowers[exponent];
    } else if (!EiselLemire(mantissa, exponent, number)) {
        return start;
    }
    read.isDouble = true;
    read.real = negative ? -number : number;
    return pos;
}

/// Converts a whole run: with ".", "e" or "E" to a double, else to a 32-bit signed integer. A run
/// that is not a number in full is Invalid; a value beyond its type is OutOfRange (a double too
/// small to tell from zero reads as zero).
Conversion ConvertRun(std::string_view run, bool isDouble, JsonValue& value) noexcept;

} // namespace kolvenar::jsonnumber
