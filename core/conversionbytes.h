// SPDX-License-Identifier: MIT
#pragma once

#include "core/linkcodecs.h"

#include <array>
#include <string>
#include <string_view>

namespace kolvenar {

class CodePage;

// The conversion of lines of links straight from their bytes, without UTF-16 in between: the
// answers of DecodeLink and of the conversion cycle for an ASCII link. Each function says
// false for the inputs it leaves (and for every failure), which then take the text path:
// these only make the common case fast, never decide otherwise.

/// DecodeLink of `link`, given as bytes, its real address appended to `out` as UTF-8. False,
/// `out` as it was, where the text path gives the answer: not an ASCII link, no address, a
/// code page unlike ASCII.
bool AppendRealAddressOfAsciiLink(std::string_view link, const CodePage& codePage,
                                  std::string& out);

/// The boxes of a monitored AddressBoard after one tick with an ASCII link on the clipboard,
/// as bytes (all ASCII).
struct AsciiAddressBoard {
    LinkFormat source = LinkFormat::Thunder; // the link's own box
    std::string text1;                       // the real address
    /// In the order of LinkFormat: the link itself as it stands for `source`, the others
    /// links of the address's bytes, Base64 behind their prefix (nothing in them a JSON or
    /// terminal writer must escape); a RayFile link of an address other than http is empty.
    std::array<std::string, 4> links;
};

/// RunConversionCycle of a monitored board with `link` on the clipboard, written into
/// `board` (its strings reused). False, `board` unspecified, where the text path gives the
/// answer: not an ASCII link, longer than kMaxLinkText, no address, an address beyond ASCII,
/// a code page unlike ASCII.
bool ConvertAsciiLink(std::string_view link, const CodePage& codePage, AsciiAddressBoard& board);

} // namespace kolvenar
