// SPDX-License-Identifier: MIT
#pragma once

#include "core/linkcheckresult.h"

#include <optional>

namespace kolvenar {

/// What an ed2k or magnet address says of its file, read from the address alone (no
/// network): ed2k's "ed2k://|file|NAME|SIZE|HASH|/" name and size, magnet's `dn` and `xl`.
/// Ok when the address is well formed (ed2k: name, size and a 32-digit hash; magnet: an
/// `xt`), Unknown otherwise. Nothing for any other address.
std::optional<LinkCheckResult> ReadInlineLink(const CheckTarget& target, const CodePage& codePage);

} // namespace kolvenar
