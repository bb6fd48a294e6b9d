// SPDX-License-Identifier: MIT
#include "json/jsonnumber.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cstring>
#include <system_error>

namespace kolvenar::jsonnumber {

namespace {

// Most document numbers carry 17 digits, one too many for Clinger's fast path. With the x87
// extended format, 19 digits and the powers of ten up to 10^27 are exact, so m / 10^k (or
// m * 10^k) is one correctly rounded operation on 64 significant bits. Rounding that to a double
// gives the correctly rounded result unless it lies exactly halfway between two doubles (the
// lowest 11 of its 64 bits are 10000000000): then the true value may lie on either side, and
// the caller converts the digits the slow way.
bool extendedFastPath(std::uint64_t mantissa, int exponent, double& number) noexcept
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

// True for a double that from_chars refused as out of range because it is too small, not too
// large: such a number reads as zero, as every floating-point reader rounds it.
bool underflows(std::string_view run) noexcept
{
    std::size_t mantissaEnd = run.find_first_of("eE");
    long long exponent = 0;
    if (mantissaEnd != std::string_view::npos) {
        std::string_view digits = run.substr(mantissaEnd + 1);
        bool negative = !digits.empty() && digits.front() == '-';
        if (!digits.empty() && (digits.front() == '-' || digits.front() == '+'))
            digits.remove_prefix(1);
        for (char c : digits)
            exponent = std::min(exponent * 10 + (c - '0'), 1000000000LL);
        if (negative)
            exponent = -exponent;
    } else {
        mantissaEnd = run.size();
    }
    // Decimal order of the first significant digit.
    long long order = 0;
    bool beforePoint = true;
    for (char c : run.substr(0, mantissaEnd)) {
        if (c == '.') {
            beforePoint = false;
        } else if (c >= '1' && c <= '9') {
            break;
        } else if (c == '0' && !beforePoint) {
            --order;
        }
    }
    if (beforePoint) {
        // Count the integer digits from the first significant one.
        std::size_t first = run.find_first_of("123456789");
        std::size_t point = run.substr(0, mantissaEnd).find('.');
        std::size_t end = point == std::string_view::npos ? mantissaEnd : point;
        order = first < end ? static_cast<long long>(end - first) : 0;
    }
    return order + exponent <= 0;
}

} // namespace

std::size_t ReadPlain(const char16_t* text, std::size_t start, std::size_t size,
                      JsonValue& value) noexcept
{
    // The numbers of real documents, read in one pass: an optional "-", at most 19 digits with
    // at most one ".", an optional exponent of up to 3 digits, and then a character that ends
    // the run. Whatever else (a "+", long runs, odd runs, the end of the text) goes the general
    // way, which gives the same result for these.
    std::size_t pos = start;
    const bool negative = pos < size && text[pos] == u'-';
    pos += negative ? 1 : 0;
    std::uint64_t mantissa = 0;
    std::size_t digits = 0;
    const std::size_t integerStart = pos;
    while (pos < size && text[pos] >= u'0' && text[pos] <= u'9') {
        mantissa = mantissa * 10 + (text[pos] - u'0');
        ++pos;
    }
    std::size_t integerDigits = pos - integerStart;
    digits = integerDigits;
    int exponent = 0;
    bool isDouble = false;
    if (pos < size && text[pos] == u'.') {
        isDouble = true;
        const std::size_t fractionStart = ++pos;
        while (pos < size && text[pos] >= u'0' && text[pos] <= u'9') {
            mantissa = mantissa * 10 + (text[pos] - u'0');
            ++pos;
        }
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
    } else if (!extendedFastPath(mantissa, exponent, number)) {
        return start;
    }
    value = JsonValue::real(negative ? -number : number);
    return pos;
}

Conversion ConvertRun(std::string_view run, bool isDouble, JsonValue& value) noexcept
{
    const char* first = run.data();
    const char* last = run.data() + run.size();
    // from_chars takes a "-" but no "+"; one "+" before a digit or "." is a sign too.
    if (first != last && *first == '+' && last - first > 1 && first[1] != '-' && first[1] != '+')
        ++first;
    if (isDouble) {
        double number = 0;
        const auto [ptr, ec] = std::from_chars(first, last, number, std::chars_format::general);
        if (ptr != last || ec == std::errc::invalid_argument)
            return Conversion::Invalid;
        if (ec == std::errc::result_out_of_range) {
            if (!underflows(std::string_view(first, std::size_t(last - first))))
                return Conversion::OutOfRange;
            number = *first == '-' ? -0.0 : 0.0;
        }
        value = JsonValue::real(number);
        return Conversion::Ok;
    }
    std::int32_t number = 0;
    const auto [ptr, ec] = std::from_chars(first, last, number);
    if (ptr != last || ec == std::errc::invalid_argument)
        return Conversion::Invalid;
    if (ec == std::errc::result_out_of_range)
        return Conversion::OutOfRange;
    value = JsonValue::integer(number);
    return Conversion::Ok;
}

} // namespace kolvenar::jsonnumber
