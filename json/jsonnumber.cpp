// SPDX-License-Identifier: MIT
#include "json/jsonnumber.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <system_error>

namespace kolvenar::jsonnumber {

namespace {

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
