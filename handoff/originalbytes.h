// SPDX-License-Identifier: MIT
#pragma once

#include "core/payloadtext.h"

#include <string>
#include <string_view>

namespace kolvenar {

class CodePage;

/// A real address as its server names it: each character beyond ASCII is
/// percent-encoded (%XX, upper case) as its bytes in `encoding`, the encoding the
/// address was read in (`codePage`, or UTF-8; a character the code page lacks goes
/// as UTF-8). ASCII characters, existing %XX escapes included, pass unchanged, so
/// the result is ASCII throughout.
std::string PercentEncodeAddress(std::u16string_view address, TextEncoding encoding,
                                 const CodePage& codePage);

/// What to send on for a text given as a link or a real address (white space around
/// it ignored): a link's real address in its payload's encoding, an address as typed
/// (UTF-8), each percent-encoded as above. Empty when the text is neither, or is a
/// link that cannot be unwrapped.
std::string SendableAddress(std::u16string_view linkOrAddress, const CodePage& codePage);

} // namespace kolvenar
