// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace kolvenar {

/// The scheme a text names as a URI ("thunder" of "Thunder://..."), in lower case, as the
/// desktop looks handlers up: a letter, then letters, digits, "+", "-" or ".", then ":".
/// Empty when the text has none (an empty text, a path, "://x", white space in front).
std::string UriScheme(std::u16string_view text);

} // namespace kolvenar
