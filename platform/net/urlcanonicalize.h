// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kolvenar {

class CodePage;

/// Flags of CanonicalizeUrl; they keep the numbers of the classic shell flags.
enum UrlCanonicalFlag : unsigned {
    UrlEscapeUnsafe = 0x20000000, ///< unsafe bytes (space, controls, "<>\"{}|\\^`", bytes >= 0x80,
                                  ///< a '%' that starts no escape) become %XX
    UrlUnescape = 0x10000000,     ///< %XX sequences become their bytes (%00 stays as it is)
};

/// Canonicalises the bytes of an address. With both flags, escape sequences are
/// decoded first and unsafe bytes escaped afterwards. Nothing when the address
/// cannot be canonicalised (it holds a NUL byte). There is no length limit.
std::optional<std::string> CanonicalizeUrlBytes(std::string_view url, unsigned flags);

/// The window's canonicalisation routine: the text goes through the code page, is
/// canonicalised and comes back as text. The empty text for an empty input or an
/// address that cannot be canonicalised.
std::u16string CanonicalizeUrl(std::u16string_view url, unsigned flags, const CodePage& codePage);

} // namespace kolvenar
