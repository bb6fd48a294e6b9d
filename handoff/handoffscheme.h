// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

namespace kolvenar {

class CodePage;

/// Whether `scheme` (lower case, as UriScheme gives it) is one a hand-off passes on: a
/// download address's (http, https, ftp, ed2k, magnet) or one of the four links'
/// (thunder, flashget, qqdl, fs2you).
bool IsHandOffScheme(std::string_view scheme);

/// Whether a hand-off is to refuse `text` as no download address: white space around it
/// left aside, it names a scheme IsHandOffScheme does not pass, or it is one of the four
/// links (in any case) and the address it carries names a scheme other than a download
/// address's. Handing such a text on would run whatever program the desktop has for
/// that scheme. A text that names no scheme is not refused here: no program is found
/// for it.
bool RefusesHandOff(std::u16string_view text, const CodePage& codePage);

} // namespace kolvenar
