// SPDX-License-Identifier: MIT
#pragma once

#include "core/payloadtext.h"

#include <string>
#include <string_view>

namespace kolvenar {

class CodePage;

/// The file name a Content-Disposition header value gives, as UTF-8: `filename*` (RFC 5987:
/// charset'language'percent-encoded bytes, in UTF-8 or any charset iconv knows) first, then
/// `filename` (a token or quoted string; bytes that are not UTF-8 are read in `codePage`,
/// as servers of GBK sites send them). Empty when it names none.
std::string ContentDispositionName(std::string_view header, const CodePage& codePage);

/// The last segment of the path of `address` (ASCII, non-ASCII bytes percent-encoded),
/// percent-decoded and read as UTF-8: in the code page where the address was read in it
/// (`encoding`), or where its bytes are not UTF-8. Empty when the path ends in "/".
std::string AddressFileName(std::string_view address, TextEncoding encoding,
                            const CodePage& codePage);

/// %XX escapes of `text` decoded to their bytes (a "%" not followed by two hexadecimal
/// digits stays as it is); with `plusIsSpace`, "+" is a space, as in a query's values.
std::string PercentDecode(std::string_view text, bool plusIsSpace = false);

/// `bytes` as UTF-8: as they are when they are UTF-8, else read in `codePage`
/// (or in it first, with `preferCodePage`).
std::string BytesAsUtf8(std::string_view bytes, const CodePage& codePage,
                        bool preferCodePage = false);

} // namespace kolvenar
