// SPDX-License-Identifier: MIT
#pragma once
// The rules of the link finder, character by character: its schemes, what a payload and an
// address are made of and where they end. The scanner of UTF-16 text and the scanner of a
// text's bytes both read them from here, so the two cannot drift apart.

#include "core/linkcodecs.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kolvenar::linkrules {

struct Scheme {
    std::string_view name; // lower case ASCII
    std::string_view separator;
    std::optional<LinkFormat> format; // nothing: a real address
    bool ed2k = false;
};

inline constexpr std::array<Scheme, 9> kSchemes = {{
    {"thunder", "//", LinkFormat::Thunder},
    {"flashget", "//", LinkFormat::FlashGet},
    {"qqdl", "//", LinkFormat::QQ},
    {"fs2you", "//", LinkFormat::RayFile},
    {"http", "//", std::nullopt},
    {"https", "//", std::nullopt},
    {"ftp", "//", std::nullopt},
    {"ed2k", "//", std::nullopt, true},
    {"magnet", "?", std::nullopt},
}};

/// The longest scheme name.
inline constexpr size_t kLongestScheme = 8;

constexpr char16_t AsciiLower(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + (u'a' - u'A')) : c;
}

constexpr bool IsAsciiAlnum(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

constexpr bool IsBase64Symbol(char16_t c)
{
    return IsAsciiAlnum(c) || c == u'+' || c == u'/';
}

/// Whether `c` may stand inside a real address. Chinese characters may (the decoded
/// addresses of this program hold them as they are); Chinese punctuation may not.
constexpr bool IsAddressChar(char16_t c)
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
constexpr bool IsTrailingPunctuation(char16_t c)
{
    return c == u'.' || c == u',' || c == u';' || c == u':' || c == u'!' || c == u'?';
}

/// An ed2k link closes with "|/" unless another "|" part follows: whether it closes at the
/// "|" at `at`. `unit(i)` gives the character at `i` of a text of `size` characters.
template <typename Unit> bool Ed2kClosesAt(const Unit& unit, size_t at, size_t size)
{
    return unit(at) == u'|' && at + 1 < size && unit(at + 1) == u'/' &&
           (at + 2 == size || unit(at + 2) != u'|');
}

/// Where an address whose characters run to `end` ends: a closing bracket at the end belongs
/// to it only when it closes one of its own (`parens` and `squares`: how many more ")" than
/// "(" and "]" than "[" it holds), and punctuation that closes a sentence is not part of it.
/// No earlier than `floor`, before which stands nothing this strips. Counted once: stripping
/// keeps the counts, so a long run of brackets costs one pass.
template <typename Unit>
size_t TrimAddressEnd(const Unit& unit, size_t floor, size_t end, std::ptrdiff_t parens,
                      std::ptrdiff_t squares)
{
    while (end > floor) {
        const char16_t last = unit(end - 1);
        if (last == u')' && parens > 0)
            --parens;
        else if (last == u']' && squares > 0)
            --squares;
        else if (!IsTrailingPunctuation(last))
            break;
        --end;
    }
    return end;
}

/// The scheme whose name ends right before the colon at `colon` (no earlier than
/// `earliestStart`) and whose separator follows it; `unit(i)` as above. A scheme's name and
/// separator are ASCII, so in bytes this finds their bytes (the caller then checks that
/// they are characters of their own).
/// Whether every separator starts with "/" or "?": SchemeEndingAt() looks at that first.
constexpr bool SeparatorsStartWithSlashOrQuestionMark()
{
    for (const Scheme& scheme : kSchemes) {
        if (scheme.separator.empty() ||
            (scheme.separator.front() != '/' && scheme.separator.front() != '?'))
            return false;
    }
    return true;
}
static_assert(SeparatorsStartWithSlashOrQuestionMark());

template <typename Unit>
const Scheme* SchemeEndingAt(const Unit& unit, size_t size, size_t colon, size_t earliestStart)
{
    // Most colons of a text are passed on the character after them and the one before:
    // the first of a separator, the last of a name.
    if (colon == 0 || colon + 1 >= size)
        return nullptr;
    const char16_t after = unit(colon + 1);
    if (after != u'/' && after != u'?')
        return nullptr;
    const char16_t last = AsciiLower(unit(colon - 1));
    for (const Scheme& scheme : kSchemes) {
        const size_t length = scheme.name.size();
        if (static_cast<char16_t>(scheme.name.back()) != last ||
            static_cast<char16_t>(scheme.separator.front()) != after)
            continue;
        if (colon < earliestStart + length)
            continue;
        if (colon + 1 + scheme.separator.size() > size)
            continue;
        bool same = true;
        for (size_t i = 0; same && i + 1 < length; ++i)
            same = AsciiLower(unit(colon - length + i)) == scheme.name[i];
        for (size_t i = 1; same && i < scheme.separator.size(); ++i)
            same = unit(colon + 1 + i) == scheme.separator[i];
        if (same)
            return &scheme;
    }
    return nullptr;
}

/// An address copied from a page's source has "&amp;" where the address has a plain "&":
/// `address` with each read as "&" into `out`. False, `out` untouched, when it holds none.
inline bool UnescapeAmpersands(std::u16string_view address, std::u16string& out)
{
    constexpr std::u16string_view kAmp = u"&amp;";
    if (address.find(kAmp) == std::u16string_view::npos)
        return false;
    out.clear();
    for (size_t i = 0; i < address.size();) {
        if (address.substr(i).starts_with(kAmp)) {
            out.push_back(u'&');
            i += kAmp.size();
        } else {
            out.push_back(address[i++]);
        }
    }
    return true;
}

} // namespace kolvenar::linkrules
