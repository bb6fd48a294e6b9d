// SPDX-License-Identifier: MIT
#include "resolvers/answertext.h"

#include "platform/codepage.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>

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
        // Pages are mostly ASCII: eight bytes a step while none has its high bit set.
        for (std::uint64_t word; i + 8 <= bytes.size(); i += 8) {
            std::memcpy(&word, bytes.data() + i, 8);
            if (word & 0x8080808080808080u)
                break;
        }
        if (i >= bytes.size())
            break;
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

/// The code page `charset` names, when iconv knows it.
std::unique_ptr<CodePage> openDeclared(std::string_view charset)
{
    if (charset.empty())
        return nullptr;
    // Pages labelled GB2312 are written in its superset GBK, as browsers read them.
    const bool gbFamily = charset == "gb2312" || charset == "gb_2312-80" || charset == "x-gbk";
    auto declared =
        std::make_unique<CodePage>(gbFamily ? std::string("GBK") : std::string(charset));
    return declared->valid() ? std::move(declared) : nullptr;
}

} // namespace

AnswerCodePage::AnswerCodePage(std::string_view contentType, std::string_view body,
                               const CodePage& codePage, std::string_view bodyCharset)
{
    m_opened = openDeclared(CharsetIn(contentType));
    if (!m_opened)
        m_opened = openDeclared(bodyCharset);
    if (!m_opened && IsValidUtf8(body)) {
        m_opened = std::make_unique<CodePage>("UTF-8");
        if (!m_opened->valid())
            m_opened.reset();
    }
    m_chosen = m_opened ? m_opened.get() : &codePage;
}

AnswerCodePage::~AnswerCodePage() = default;

std::u16string DecodeAnswerText(std::string_view contentType, std::string_view body,
                                const CodePage& codePage, std::string_view bodyCharset)
{
    return AnswerCodePage(contentType, body, codePage, bodyCharset).get().toText(body);
}

} // namespace kolvenar
