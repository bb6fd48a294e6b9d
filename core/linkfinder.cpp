// SPDX-License-Identifier: MIT
#include "core/linkfinder.h"

#include "core/linkrules.h"
#include "core/seentexts.h"

#include <algorithm>

namespace kolvenar {

using linkrules::IsAddressChar;
using linkrules::IsAsciiAlnum;
using linkrules::IsBase64Symbol;
using linkrules::IsTrailingPunctuation;
using linkrules::Scheme;

namespace {

// Covers 0x00 to 0x1F and 0x7F to 0x9F; the no-break space at 0xA0 passes, and an empty text gives
// false.
bool HasControlCharacter(std::u16string_view text)
{
    return std::any_of(text.begin(), text.end(),
                       [](char16_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); });
}

/// The scheme whose name ends right before `colon` and whose separator follows it.
const Scheme* SchemeEndingAt(std::u16string_view text, size_t colon, size_t earliestStart)
{
    return linkrules::SchemeEndingAt([text](size_t i) { return text[i]; }, text.size(), colon,
                                     earliestStart);
}

} // namespace

// Searches for colons and looks backwards for a scheme name, so ordinary text costs one find.
// linkAt and addressAt move m_pos past what they return; when they give nothing they leave it
// alone, and the scan resumes just after the colon.
std::optional<FoundLinkView> LinkScanner::next()
{
    while (m_pos < m_text.size()) {
        const size_t colon = m_text.find(u':', m_pos);
        if (colon == std::u16string_view::npos)
            break;
        // Passing m_pos as the earliest start keeps a name from reaching back into text already
        // handed out.
        const Scheme* scheme = SchemeEndingAt(m_text, colon, m_pos);
        if (scheme) {
            const size_t start = colon - scheme->name.size();
            const bool glued = start > 0 && IsAsciiAlnum(m_text[start - 1]);
            if (!glued || start == m_gluedStart) {
                const size_t body = colon + 1 + scheme->separator.size();
                std::optional<FoundLinkView> found = scheme->format
                                                         ? linkAt(start, body, *scheme->format)
                                                         : addressAt(start, body, scheme->ed2k);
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
    // "/" belongs to the alphabet, so the "/" closing an unpadded RayFile link is already taken by
    // this loop.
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
    // For a glued link this is exactly where the next scheme starts, which lets next() match its
    // whole name.
    m_pos = end;
    return FoundLinkView{m_text.substr(schemeStart, end - schemeStart), format};
}

std::optional<FoundLinkView> LinkScanner::addressAt(size_t schemeStart, size_t bodyStart, bool ed2k)
{
    const size_t size = m_text.size();
    size_t end = bodyStart;
    while (end < size && IsAddressChar(m_text[end])) {
        // An ed2k link closes with "|/" unless another "|" part follows.
        if (ed2k && end > bodyStart &&
            linkrules::Ed2kClosesAt([this](size_t i) { return m_text[i]; }, end, size)) {
            // Takes the closing "|/" in and stops, so text run on behind an ed2k link stays out of
            // it.
            end += 2;
            break;
        }
        ++end;
    }
    const std::u16string_view body = m_text.substr(bodyStart, end - bodyStart);
    end = linkrules::TrimAddressEnd(
        [this](size_t i) { return m_text[i]; }, bodyStart, end,
        std::count(body.begin(), body.end(), u')') - std::count(body.begin(), body.end(), u'('),
        std::count(body.begin(), body.end(), u']') - std::count(body.begin(), body.end(), u'['));
    if (end == bodyStart)
        return std::nullopt;
    // Set from the length in the source text, before "&amp;" is shortened.
    m_pos = end;
    const std::u16string_view address = m_text.substr(schemeStart, end - schemeStart);
    if (!linkrules::UnescapeAmpersands(address, m_unescaped))
        return FoundLinkView{address, std::nullopt};
    // Copied from a page's source: the address itself has a plain "&" there.
    return FoundLinkView{m_unescaped, std::nullopt};
}

std::vector<FoundLink> FindLinks(std::u16string_view text)
{
    std::vector<FoundLink> links;
    SeenTexts seen;
    LinkScanner scanner(text);
    while (std::optional<FoundLinkView> found = scanner.next()) {
        // The copy is made before the next call to next(), which may overwrite the buffer the view
        // points into.
        if (seen.insert(found->text))
            links.push_back({std::u16string(found->text), found->format});
    }
    return links;
}

// Makes the same walk as FindLinks without copying texts into a list; both key on the text alone,
// not the format.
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
    // One control character discards the whole address instead of being cut out. A failed decode
    // is already empty and passes through as such.
    if (HasControlCharacter(address))
        return {};
    return address;
}

} // namespace kolvenar
