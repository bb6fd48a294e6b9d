// SPDX-License-Identifier: MIT
#pragma once

#include "json/json.h"

#include <array>
#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
#if defined(__SSE2__)
    const __m128i zero = _mm_set1_epi16('0');
    const __m128i nine = _mm_set1_epi16(9);
    while (pos + 8 <= size) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + pos));
        const __m128i values = _mm_sub_epi16(units, zero); // units below "0" wrap past 9
        const __m128i isDigit = _mm_cmpeq_epi16(_mm_subs_epu16(values, nine), _mm_setzero_si128());
        const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(isDigit));
        const unsigned count = mask == 0xffff ? 8 : static_cast<unsigned>(__builtin_ctz(~mask)) / 2;
        if (count == 0)
            return pos;
        // Digits fit a byte each; the bytes behind the run are shifted out at the top, and the
        // zeros shifted in at the bottom are leading zeros of the run.
        auto bytes =
            static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_packus_epi16(values, values)));
        bytes <<= 8 * (8 - count);
        mantissa = mantissa * kPowersOfTen[count] + EightDigits(bytes);
        pos += count;
        if (count < 8)
            return pos;
    }
#endif
    while (pos < size && text[pos] >= u'0' && text[pos] <= u'9') {
        mantissa = mantissa * 10 + (text[pos] - u'0');
        ++pos;
    }
    return pos;
}

// Most document numbers carry 17 digits, one too many for Clinger's fast path. With the x87
// extended format, 19 digits and the powers of ten up to 10^27 are exact, so m / 10^k (or
// m * 10^k) is one correctly rounded operation on 64 significant bits. Rounding that to a double
// gives the correctly rounded result unless it lies exactly halfway between two doubles (the
// lowest 11 of its 64 bits are 10000000000): then the true value may lie on either side, and
// the caller converts the digits the slow way.
inline bool ExtendedFastPath(std::uint64_t mantissa, int exponent, double& number) noexcept
{
#if (defined(__x86_64__) || defined(__i386__)) && LDBL_MANT_DIG == 64
    static constexpr long double kPowers[] = {1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,
                                              1e7L,  1e8L,  1e9L,  1e10L, 1e11L, 1e12L, 1e13L,
                                              1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L, 1e20L,
                                              1e21L, 1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L};
    if (mantissa == 0 || exponent < -27 || exponent > 27)
        return false;
    long double extended = static_cast<long double>(mantissa);
    extended = exponent < 0 ? extended / kPowers[-exponent] : extended * kPowers[exponent];
    std::uint64_t significand;
    std::memcpy(&significand, &extended, sizeof(significand));
    if ((significand & 0x7ff) == 0x400)
        return false;
    number = static_cast<double>(extended);
    return true;
#else
    (void)mantissa;
    (void)exponent;
    (void)number;
    return false;
#endif
}

/// Reads the common number at @p start (an optional "-", up to 19 digits with at most one ".",
/// an optional exponent of up to three digits, then a character that ends the run) into @p value
/// and gives the position behind it. Any other run, and a run that reaches the end of the text,
/// gives @p start and is left to ConvertRun, which gives the same value for the common ones.
inline std::size_t ReadPlain(const char16_t* text, std::size_t start, std::size_t size,
                             JsonValue& value) noexcept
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
        value = JsonValue::integer(negative ? static_cast<std::int32_t>(0 - mantissa)
                                            : static_cast<std::int32_t>(mantissa));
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
    } else if (!ExtendedFastPath(mantissa, exponent, number)) {
        return start;
    }
    value = JsonValue::real(negative ? -number : number);
    return pos;
}

/// Converts a whole run: with ".", "e" or "E" to a double, else to a 32-bit signed integer. A run
/// that is not a number in full is Invalid; a value beyond its type is OutOfRange (a double too
/// small to tell from zero reads as zero).
Conversion ConvertRun(std::string_view run, bool isDouble, JsonValue& value) noexcept;

} // namespace kolvenar::jsonnumber
