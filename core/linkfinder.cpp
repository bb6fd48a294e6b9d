// SPDX-License-Identifier: MIT
#include "core/linkfinder.h"

#include "core/seentexts.h"

#include <algorithm>
#include <array>

namespace kolvenar {

namespace {

struct Scheme {
    std::u16string_view name; // lower case
    std::u16string_view separator;
    std::optional<LinkFormat> format;
};

constexpr std::array<Scheme, 9> kSchemes = {{
    {u"thunder", u"//", LinkFormat::Thunder},
    {u"flashget", u"//", LinkFormat::FlashGet},
    {u"qqdl", u"//", LinkFormat::QQ},
    {u"fs2you", u"//", LinkFormat::RayFile},
    {u"http", u"//", std::nullopt},
    {u"https", u"//", std::nullopt},
    {u"ftp", u"//", std::nullopt},
    {u"ed2k", u"//", std::nullopt},
    {u"magnet", u"?", std::nullopt},
}};

constexpr std::u16string_view kEd2k = u"ed2k";

char16_t AsciiLower(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + (u'a' - u'A')) : c;
}

bool EqualsIgnoringCase(std::u16string_view text, std::u16string_view lower)
{
    if (text.size() != lower.size())
        return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (AsciiLower(text[i]) != lower[i])
            return false;
    return true;
}

bool IsAsciiAlnum(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

bool IsBase64Symbol(char16_t c)
{
    return IsAsciiAlnum(c) || c == u'+' || c == u'/';
}

/// Whether `c` may stand inside a real address. Chinese characters may (the decoded
/// addresses of this program hold them as they are); Chinese punctuation may not.
bool IsAddressChar(char16_t c)
{
    if (c < 0x80)
        return c > u' ' && c != 0x7F && c != u'"' && c != u'\'' && c != u'<' && c != u'>' &&
               c != u'`';
    if (c <= 0xA0) // C1 controls, no-break space
        return false;
    if ((c >= 0x2000 && c <= 0x206F) || // general punctuation: quotes, dashes, wide spaces
        (c >= 0x3000 && c <= 0x303F) || // CJK punctuation: 。、「」
        (c >= 0xFE30 && c <= 0xFE4F) || // CJK compatibility forms
        (c >= 0xFF00 && c <= 0xFFEF) || // full-width forms: ，：（）
        c == 0xFEFF || c >= 0xFFF0)     // byte-order mark, replacement character
        return false;
    return true;
}

/// Punctuation that closes a sentence rather than an address.
bool IsTrailingPunctuation(char16_t c)
{
    return c == u'.' || c == u',' || c == u';' || c == u':' || c == u'!' || c == u'?';
}

bool HasControlCharacter(std::u16string_view text)
{
    return std::any_of(text.begin(), text.end(),
                       [](char16_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); });
}

/// The scheme whose name ends right before `colon` and whose separator follows it.
const Scheme* SchemeEndingAt(std::u16string_view text, size_t colon, size_t earliestStart)
{
    for (const Scheme& scheme : kSchemes) {
        const size_t length = scheme.name.size();
        if (colon < earliestStart + length)
            continue;
        if (!EqualsIgnoringCase(text.substr(colon - length, length), scheme.name))
            continue;
        if (text.substr(colon + 1).starts_with(scheme.separator))
            return &scheme;
    }
    return nullptr;
}

} // namespace

std::optional<FoundLinkView> LinkScanner::next()
{
    while (m_pos < m_text.size()) {
        const size_t colon = m_text.find(u':', m_pos);
        if (colon == std::u16string_view::npos)
            break;
        const Scheme* scheme = SchemeEndingAt(m_text, colon, m_pos);
        if (scheme) {
            const size_t start = colon - scheme->name.size();
            const bool glued = start > 0 && IsAsciiAlnum(m_text[start - 1]);
            if (!glued || start == m_gluedStart) {
                const size_t body = colon + 1 + scheme->separator.size();
                std::optional<FoundLinkView> found =
                    scheme->format ? linkAt(start, body, *scheme->format)
                                   : addressAt(start, body, scheme->name == kEd2k);
                if (found)
                    return found;
            }
        }
        m_pos = colon + 1;
    }
    m_pos = m_text.size();
    return std::nullopt;
}

std::optional<FoundLinkView> LinkScanner::linkAt(size_t schemeStart, size_t bodyStart,
                                                 LinkFormat format)
{
    const size_t size = m_text.size();
    size_t end = bodyStart;
    while (end < size && IsBase64Symbol(m_text[end]))
        ++end;
    if (end < size && m_text[end] == u':') {
        // A link glued to the next one ("...WlpaThunder://..."): the next one's scheme
        // is not payload.
        if (const Scheme* next = SchemeEndingAt(m_text, end, bodyStart)) {
            end -= next->name.size();
            m_gluedStart = end;
        }
    }
    if (end == bodyStart)
        return std::nullopt; // a scheme named in a sentence, without a payload
    if (m_gluedStart != end) {
        for (int pads = 0; pads < 2 && end < size && m_text[end] == u'='; ++pads)
            ++end;
    }
    // The suffix that closes a FlashGet or a RayFile link.
    if (end < size && ((format == LinkFormat::FlashGet && m_text[end] == u'&') ||
                       (format == LinkFormat::RayFile && m_text[end] == u'/')))
        ++end;
    m_pos = end;
    return FoundLinkView{m_text.substr(schemeStart, end - schemeStart), format};
}

std::optional<FoundLinkView> LinkScanner::addressAt(size_t schemeStart, size_t bodyStart, bool ed2k)
{
    const size_t size = m_text.size();
    size_t end = bodyStart;
    while (end < size && IsAddressChar(m_text[end])) {
        // An ed2k link closes with "|/" unless another "|" part follows.
        if (ed2k && end > bodyStart && m_text[end] == u'|' && end + 1 < size &&
            m_text[end + 1] == u'/' && (end + 2 == size || m_text[end + 2] != u'|')) {
            end += 2;
            break;
        }
        ++end;
    }
    // A closing bracket at the end belongs to the address only when it closes one of its
    // own. Counted once: stripping then keeps the counts, so a long run of brackets
    // costs one pass.
    const std::u16string_view body = m_text.substr(bodyStart, end - bodyStart);
    auto parens =
        std::count(body.begin(), body.end(), u')') - std::count(body.begin(), body.end(), u'(');
    auto squares =
        std::count(body.begin(), body.end(), u']') - std::count(body.begin(), body.end(), u'[');
    while (end > bodyStart) {
        const char16_t last = m_text[end - 1];
        if (last == u')' && parens > 0)
            --parens;
        else if (last == u']' && squares > 0)
            --squares;
        else if (!IsTrailingPunctuation(last))
            break;
        --end;
    }
    if (end == bodyStart)
        return std::nullopt;
    m_pos = end;
    const std::u16string_view address = m_text.substr(schemeStart, end - schemeStart);
    constexpr std::u16string_view kAmp = u"&amp;";
    if (address.find(kAmp) == std::u16string_view::npos)
        return FoundLinkView{address, std::nullopt};
    // Copied from a page's source: the address itself has a plain "&" there.
    m_unescaped.clear();
    for (size_t i = 0; i < address.size();) {
        if (address.substr(i).starts_with(kAmp)) {
            m_unescaped.push_back(u'&');
            i += kAmp.size();
        } else {
            m_unescaped.push_back(address[i++]);
        }
    }
    return FoundLinkView{m_unescaped, std::nullopt};
}

std::vector<FoundLink> FindLinks(std::u16string_view text)
{
    std::vector<FoundLink> links;
    SeenTexts seen;
    LinkScanner scanner(text);
    while (std::optional<FoundLinkView> found = scanner.next()) {
        if (seen.insert(found->text))
            links.push_back({std::u16string(found->text), found->format});
    }
    return links;
}

size_t CountLinks(std::u16string_view text)
{
    SeenTexts seen;
    LinkScanner scanner(text);
    while (std::optional<FoundLinkView> found = scanner.next())
        seen.insert(found->text);
    return seen.size();
}

std::u16string RealAddressOf(std::u16string_view text, std::optional<LinkFormat> format,
                             const CodePage& codePage)
{
    std::u16string address = format ? DecodeLink(*format, text, codePage) : std::u16string(text);
    if (HasControlCharacter(address))
        return {};
    return address;
}

} // namespace kolvenar
