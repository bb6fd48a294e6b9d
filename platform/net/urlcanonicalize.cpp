// SPDX-License-Identifier: MIT
#include "platform/net/urlcanonicalize.h"

#include "platform/codepage.h"
#include "text/asciitext.h"

namespace kolvenar {
namespace {

// Rewrites an address byte by byte: it decodes %XX sequences, percent-encodes unsafe bytes, or
// does both in that order. The text entry point converts through the code page, hands the bytes to
// the byte-level one and converts the result back, so a character outside ASCII is escaped as its
// code-page bytes. Both passes share one test for what counts as an escape.
bool startsEscape(std::string_view url, size_t at)
{
    return at + 2 < url.size() && url[at] == '%' && HexDigitValue(url[at + 1]) >= 0 &&
           HexDigitValue(url[at + 2]) >= 0;
}

bool isUnsafe(unsigned char c)
{
    if (c <= 0x20 || c >= 0x7F)
        return true;
    switch (c) {
    case '"':
    case '<':
    case '>':
    case '\\':
    case '^':
    case '`':
    case '{':
    case '|':
    case '}':
        return true;
    default:
        return false;
    }
}

std::string unescape(std::string_view url)
{
    std::string out;
    out.reserve(url.size());
    for (size_t i = 0; i < url.size(); ++i) {
        if (startsEscape(url, i)) {
            const int value = HexDigitValue(url[i + 1]) * 16 + HexDigitValue(url[i + 2]);
            // A NUL would cut the address short wherever it goes next.
            if (value != 0) {
                out.push_back(static_cast<char>(value));
                // Skips the two digits, and the loop's own step skips the percent sign. Decoded
                // output is not scanned again, so %2541 becomes %41 and not A.
                i += 2;
                continue;
            }
        }
        out.push_back(url[i]);
    }
    return out;
}

std::string escapeUnsafe(std::string_view url)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(url.size());
    for (size_t i = 0; i < url.size(); ++i) {
        const auto c = static_cast<unsigned char>(url[i]);
        // A percent sign that begins a valid escape passes through, so nothing is escaped twice:
        // %20 stays as it is, while 100% becomes 100%25.
        const bool barePercent = c == '%' && !startsEscape(url, i);
        if (isUnsafe(c) || barePercent) {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0x0F]);
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
    return out;
}

} // namespace

std::optional<std::string> CanonicalizeUrlBytes(std::string_view url, unsigned flags)
{
    if (url.find('\0') != std::string_view::npos)
        return std::nullopt;
    std::string result(url);
    // Must come before the escaping: in the reverse order the decoding would undo the escapes just
    // made, and a space would come out bare.
    if (flags & UrlUnescape)
        result = unescape(result);
    if (flags & UrlEscapeUnsafe)
        result = escapeUnsafe(result);
    return result;
}

std::u16string CanonicalizeUrl(std::u16string_view url, unsigned flags, const CodePage& codePage)
{
    if (url.empty())
        return {};
    const std::optional<std::string> bytes = CanonicalizeUrlBytes(codePage.toBytes(url), flags);
    if (!bytes)
        return {};
    return codePage.toText(*bytes);
}

} // namespace kolvenar
