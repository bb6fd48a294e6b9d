// SPDX-License-Identifier: MIT
#include "platform/desktop/urischeme.h"

namespace kolvenar {

namespace {

bool IsAsciiLetter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool IsSchemeCharacter(char16_t c)
{
    return IsAsciiLetter(c) || (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.';
}

} // namespace

std::string UriScheme(std::u16string_view text)
{
    // The first character has a narrower set than the rest: "1a:" and "+a:" name no scheme, though
    // "a1+:" does.
    if (text.empty() || !IsAsciiLetter(text.front()))
        return {};
    std::string scheme;
    for (char16_t c : text) {
        if (c == u':')
            return scheme;
        if (!IsSchemeCharacter(c))
            return {};
        // The cast loses nothing, as only ASCII gets past the check above; 'T' (84) becomes 84 -
        // 65 + 97 = 116, 't'.
        scheme += static_cast<char>(c >= u'A' && c <= u'Z' ? c - u'A' + u'a' : c);
    }
    return {}; // no ":" at all
}

} // namespace kolvenar
