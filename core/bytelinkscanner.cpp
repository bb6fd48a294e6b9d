// SPDX-License-Identifier: MIT
#include "core/bytelinkscanner.h"

#include "core/linkrules.h"
#include "platform/bytetable.h"
#include "platform/codepage.h"
#include "text/simd/base64run.h"
#include "text/utf8.h"
#include "text/utf8sequence.h"

#include <array>
#include <cstring>

namespace kolvenar {

using linkrules::IsAddressChar;
using linkrules::IsAsciiAlnum;
using linkrules::IsBase64Symbol;
using linkrules::Scheme;

namespace {

/// What the rules see of a byte. They only ask for ASCII at places where the byte is a
/// character of its own (every ASCII byte in UTF-8; in the table's code pages an ASCII
/// byte where a character starts, and every byte right after one).
struct Bytes {
    const unsigned char* data;
    char16_t operator()(size_t i) const { return data[i]; }
};

/// Characters the end of an address may lose (TrimAddressEnd).
constexpr bool MayBeTrimmed(char16_t c)
{
    return c == u')' || c == u']' || linkrules::IsTrailingPunctuation(c);
}

/// By byte, the rules above as a table, for the loops that take a link a byte at a time:
/// whether it is a Base64 symbol, and whether it is an address character that asks for
/// nothing more (no bracket, no "|", nothing TrimAddressEnd may take). Only ASCII bytes
/// are marked, each a character of its own where a character starts.
struct ByteClasses {
    std::array<bool, 256> base64{};
    std::array<bool, 256> plainAddress{};
};

constexpr ByteClasses kByteClasses = [] {
    ByteClasses classes;
    for (char16_t c = 0; c < 0x80; ++c) {
        classes.base64[c] = IsBase64Symbol(c);
        classes.plainAddress[c] =
            IsAddressChar(c) && !MayBeTrimmed(c) && c != u'(' && c != u'[' && c != u'|';
    }
    return classes;
}();

} // namespace

std::optional<ByteLinkScanner> ByteLinkScanner::InCodePage(std::string_view bytes,
                                                           const CodePage& codePage)
{
    if (codePage.isUtf8())
        return std::nullopt; // UTF-8 with its bad bytes: the text's way
    const ByteTable* table = codePage.decodingTable();
    if (!table || !table->readsAsciiAsItself() || !table->standsAlone(':'))
        return std::nullopt;
    return ByteLinkScanner(bytes, table);
}

bool ByteLinkScanner::startsCharacter(size_t pos) const
{
    if (!m_table)
        return true; // asked only where an ASCII byte stands
    const auto* data = reinterpret_cast<const unsigned char*>(m_bytes.data());
    // Back to a byte that is always a character of its own, then forward. A ":" is one,
    // and this is asked only a few bytes before one: each byte is read a bounded number of
    // times.
    size_t at = pos;
    while (at > 0 && !m_table->standsAlone(data[at - 1]))
        --at;
    while (at < pos)
        at += m_table->unitLength(data + at, m_bytes.size() - at);
    return at == pos;
}

char16_t ByteLinkScanner::characterAt(size_t pos, size_t& length) const
{
    const auto* data = reinterpret_cast<const unsigned char*>(m_bytes.data()) + pos;
    const size_t left = m_bytes.size() - pos;
    if (data[0] < 0x80) {
        length = 1;
        return data[0];
    }
    if (m_table)
        return m_table->unitAt(data, left, length);
    const Utf8Sequence sequence = ReadUtf8Sequence(data, left);
    if (sequence.length == 0) {
        length = 1;
        return u'\uFFFD';
    }
    length = sequence.length;
    // Beyond the BMP: two surrogates in UTF-16, and both may stand in an address.
    return sequence.value >= 0x10000 ? char16_t{0xD800} : static_cast<char16_t>(sequence.value);
}

std::optional<FoundLinkView> ByteLinkScanner::next()
{
    if (const std::optional<FoundBytes> found = nextInBytes())
        return textOf(*found);
    return std::nullopt;
}

FoundLinkView ByteLinkScanner::textOf(const FoundBytes& found)
{
    const std::u16string_view text = decoded(found.bytes);
    if (found.format || !linkrules::UnescapeAmpersands(text, m_unescaped))
        return FoundLinkView{text, found.format};
    // Copied from a page's source: the address itself has a plain "&" there.
    return FoundLinkView{m_unescaped, std::nullopt};
}

std::optional<ByteLinkScanner::FoundBytes> ByteLinkScanner::nextInBytes()
{
    const Bytes bytes{reinterpret_cast<const unsigned char*>(m_bytes.data())};
    const size_t size = m_bytes.size();
    while (m_pos < size) {
        const void* hit = std::memchr(bytes.data + m_pos, ':', size - m_pos);
        if (!hit)
            break;
        const auto colon = static_cast<size_t>(static_cast<const unsigned char*>(hit) - bytes.data);
        const Scheme* scheme = linkrules::SchemeEndingAt(bytes, size, colon, m_pos);
        if (scheme) {
            const size_t start = colon - scheme->name.size();
            // Each byte of the name is then a character of its own: no ASCII byte leads.
            if (startsCharacter(start)) {
                const bool glued =
                    start > 0 && IsAsciiAlnum(bytes(start - 1)) && startsCharacter(start - 1);
                if (!glued || start == m_gluedStart) {
                    const size_t body = colon + 1 + scheme->separator.size();
                    std::optional<FoundBytes> found = scheme->format
                                                          ? linkAt(start, body, *scheme->format)
                                                          : addressAt(start, body, scheme->ed2k);
                    if (found)
                        return found;
                }
            }
        }
        m_pos = colon + 1;
    }
    m_pos = size;
    return std::nullopt;
}

std::optional<ByteLinkScanner::FoundBytes>
ByteLinkScanner::linkAt(size_t schemeStart, size_t bodyStart, LinkFormat format)
{
    // A payload is ASCII from where a character starts: each of its bytes is one.
    const Bytes bytes{reinterpret_cast<const unsigned char*>(m_bytes.data())};
    const size_t size = m_bytes.size();
    size_t end = bodyStart + Base64SymbolBlocks(bytes.data + bodyStart, size - bodyStart);
    while (end < size && kByteClasses.base64[bytes.data[end]])
        ++end;
    if (end < size && bytes(end) == u':') {
        // A link glued to the next one ("...WlpaThunder://..."): the next one's scheme
        // is not payload.
        if (const Scheme* next = linkrules::SchemeEndingAt(bytes, size, end, bodyStart)) {
            end -= next->name.size();
            m_gluedStart = end;
        }
    }
    if (end == bodyStart)
        return std::nullopt; // a scheme named in a sentence, without a payload
    if (m_gluedStart != end) {
        for (int pads = 0; pads < 2 && end < size && bytes(end) == u'='; ++pads)
            ++end;
    }
    // The suffix that closes a FlashGet or a RayFile link.
    if (end < size && ((format == LinkFormat::FlashGet && bytes(end) == u'&') ||
                       (format == LinkFormat::RayFile && bytes(end) == u'/')))
        ++end;
    m_pos = end;
    return FoundBytes{m_bytes.substr(schemeStart, end - schemeStart), format};
}

std::optional<ByteLinkScanner::FoundBytes> ByteLinkScanner::addressAt(size_t schemeStart,
                                                                      size_t bodyStart, bool ed2k)
{
    const Bytes bytes{reinterpret_cast<const unsigned char*>(m_bytes.data())};
    const size_t size = m_bytes.size();
    size_t end = bodyStart;
    std::ptrdiff_t parens = 0, squares = 0;
    size_t trimmable = bodyStart; // from here on each character is one TrimAddressEnd may take
    while (end < size) {
        // A run of characters that change nothing but where the address may end.
        if (kByteClasses.plainAddress[bytes.data[end]]) {
            do
                ++end;
            while (end < size && kByteClasses.plainAddress[bytes.data[end]]);
            trimmable = end;
            continue;
        }
        size_t length;
        const char16_t c = characterAt(end, length);
        if (!IsAddressChar(c))
            break;
        // After a character of one byte the next starts right there, so the ASCII the
        // rule looks at is a character of its own.
        if (ed2k && end > bodyStart && c == u'|' && linkrules::Ed2kClosesAt(bytes, end, size)) {
            end += 2;
            trimmable = end;
            break;
        }
        parens += c == u')' ? 1 : c == u'(' ? -1 : 0;
        squares += c == u']' ? 1 : c == u'[' ? -1 : 0;
        end += length;
        if (length != 1 || !MayBeTrimmed(c))
            trimmable = end;
    }
    end = linkrules::TrimAddressEnd(bytes, trimmable, end, parens, squares);
    if (end == bodyStart)
        return std::nullopt;
    m_pos = end;
    return FoundBytes{m_bytes.substr(schemeStart, end - schemeStart), std::nullopt};
}

std::u16string_view ByteLinkScanner::decoded(std::string_view bytes)
{
    m_text.clear();
    if (m_table)
        m_table->decode(bytes, m_text);
    else
        AppendUtf8(bytes, m_text);
    return m_text;
}

} // namespace kolvenar
