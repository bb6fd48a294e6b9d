// SPDX-License-Identifier: MIT
#pragma once

#include "core/payloadtext.h"
#include "handoff/aria2download.h"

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

/// The name to save the file of `uri` (as SendableAddress gives it, read in `encoding`)
/// under, as the user reads it: `knownName` (a server's, found by a check) when given, else
/// the last segment of the address's path decoded in the link's own bytes; made safe
/// (SafeFileName). Empty where aria2's own choice stands: a plain-ASCII name from the address.
std::string DownloadName(std::string_view uri, TextEncoding encoding, const CodePage& codePage,
                         std::string_view knownName = {});

/// The address SendableAddress gives and the name DownloadName gives for it. An empty `uri`
/// when the text is neither a link nor an address.
Aria2Download SendableDownload(std::u16string_view linkOrAddress, const CodePage& codePage,
                               std::string_view knownName = {});

} // namespace kolvenar
