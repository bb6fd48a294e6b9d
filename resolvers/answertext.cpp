// SPDX-License-Identifier: MIT
#include "resolvers/answertext.h"

#include "text/utf8.h"
#include "platform/codepage.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>

namespace kolvenar {
namespace {

// The lambda takes unsigned char because std::tolower is undefined for negative values, which
// bytes above 0x7F would be where char is signed.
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
    // A "charset" without '=' or with an empty value does not end the search; it goes on to the
    // next occurrence.
    for (size_t at = lower.find("charset"); at != std::string::npos;
         at = lower.find("charset", at + 1)) {
        size_t i = at + 7;
        while (i < lower.size() && (lower[i] == ' ' || lower[i] == '\t'))
            ++i;
        if (i >= lower.size() || lower[i] != '=')
            continue;
        ++i;
        // Skips an opening quote as well: `charset="GBK"` gives "gbk", the closing quote ending
        // the name below.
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

namespace {

/// The code page `charset` names, when iconv knows it.
std::unique_ptr<CodePage> openDeclared(std::string_view charset)
{
    if (charset.empty())
        return nullptr;
    // Pages labelled GB2312 are written in its superset GBK, as browsers read them.
    const bool gbFamily = charset == "gb2312" || charset == "gb_2312-80" || charset == "x-gbk";
    // The comparisons are case-sensitive, so `charset` must already be lower-cased, as CharsetIn()
    // returns it.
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
    // Reached only when neither declared charset could be opened. Plain ASCII passes this test
    // too.
    if (!m_opened && IsValidUtf8(body)) {
        m_opened = std::make_unique<CodePage>("UTF-8");
        if (!m_opened->valid())
            m_opened.reset();
    }
    // May point at the caller's `codePage`, which must then outlive this object.
    m_chosen = m_opened ? m_opened.get() : &codePage;
}

// Defined here because the header only declares CodePage, and unique_ptr needs the full type to
// delete it.
AnswerCodePage::~AnswerCodePage() = default;

std::u16string DecodeAnswerText(std::string_view contentType, std::string_view body,
                                const CodePage& codePage, std::string_view bodyCharset)
{
    // The temporary lives until the end of the full expression, so the page that get() refers to
    // is still there while toText() runs.
    return AnswerCodePage(contentType, body, codePage, bodyCharset).get().toText(body);
}

} // namespace kolvenar
