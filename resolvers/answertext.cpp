// SPDX-License-Identifier: MIT
#include "resolvers/answertext.h"

#include "platform/codepage.h"

#include <algorithm>
#include <cctype>

namespace kolvenar {
namespace {

std::string lowerAscii(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

bool isCharsetNameByte(unsigned char c)
{
    return std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == ':';
}

} // namespace

std::string CharsetIn(std::string_view text)
{
    const std::string lower = lowerAscii(text);
    for (size_t at = lower.find("charset"); at != std::string::npos;
         at = lower.find("charset", at + 1)) {
        size_t i = at + 7;
        while (i < lower.size() && (lower[i] == ' ' || lower[i] == '\t'))
            ++i;
        if (i >= lower.size() || lower[i] != '=')
            continue;
        ++i;
        while (i < lower.size() &&
               (lower[i] == ' ' || lower[i] == '\t' || lower[i] == '"' || lower[i] == '\''))
            ++i;
        size_t end = i;
        while (end < lower.size() && isCharsetNameByte(static_cast<unsigned char>(lower[end])))
            ++end;
        if (end > i)
            return lower.substr(i, end - i);
    }
    return {};
}

bool IsValidUtf8(std::string_view bytes)
{
    size_t i = 0;
    while (i < bytes.size()) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        size_t extra = 0;
        char32_t value = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            value = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            value = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            value = c & 0x07;
        } else {
            return false;
        }
        if (i + extra >= bytes.size())
            return false;
        for (size_t k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            value = (value << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        if ((extra == 2 && value < 0x800) || (extra == 3 && value < 0x10000) ||
            (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF)
            return false;
        i += extra + 1;
    }
    return true;
}

namespace {

std::u16string decodeAs(std::string_view charset, std::string_view body, bool& decoded)
{
    decoded = false;
    if (charset.empty())
        return {};
    // Pages labelled GB2312 are written in its superset GBK, as browsers read them.
    const bool gbFamily = charset == "gb2312" || charset == "gb_2312-80" || charset == "x-gbk";
    const CodePage declared{gbFamily ? std::string("GBK") : std::string(charset)};
    if (!declared.valid())
        return {};
    decoded = true;
    return declared.toText(body);
}

} // namespace

std::u16string DecodeAnswerText(std::string_view contentType, std::string_view body,
                                const CodePage& codePage, std::string_view bodyCharset)
{
    bool decoded = false;
    std::u16string text = decodeAs(CharsetIn(contentType), body, decoded);
    if (decoded)
        return text;
    text = decodeAs(bodyCharset, body, decoded);
    if (decoded)
        return text;
    if (IsValidUtf8(body)) {
        const CodePage utf8{"UTF-8"};
        if (utf8.valid())
            return utf8.toText(body);
    }
    return codePage.toText(body);
}

} // namespace kolvenar
