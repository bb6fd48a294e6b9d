// SPDX-License-Identifier: MIT
#pragma once

#include "json/json.h"

#include <string>

namespace kolvenar::test {

/// A JSON tree as a short UTF-8 text for comparing in tests: ~ empty, null, true, false, 7
/// integer, 2.5d double, "x" text (control characters and non-ASCII as \uXXXX), {"key":value,...}
/// and [value,...]. The top of a missing document is "none".
std::string Dump(const JsonValue& value);
std::string Dump(const std::optional<JsonDocument>& document);

/// UTF-8 to UTF-16 for test inputs (invalid bytes become U+FFFD).
std::u16string FromUtf8(std::string_view text);
/// UTF-16 to UTF-8 for readable failure output (unpaired surrogates become U+FFFD).
std::string ToUtf8(std::u16string_view text);

} // namespace kolvenar::test
