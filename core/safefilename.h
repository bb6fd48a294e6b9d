// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kolvenar {

/// Where a file's name was read.
enum class NameSource {
    Address, // the last segment of the address's path, which the downloader reads itself
    Server,  // the server's answer (Content-Disposition), or the link itself (ed2k, magnet)
};

/// The longest name most file systems take, in bytes.
inline constexpr std::size_t kMaxFileNameBytes = 255;

/// The name (UTF-8) a download should be saved under: "/" and "\" become "_", control
/// characters go, a byte that is not UTF-8 becomes U+FFFD, at most kMaxFileNameBytes bytes
/// cut at a character boundary (a short extension kept). Nothing when no name needs to be
/// given: a plain-ASCII name from the address (the downloader's own choice stands), or
/// nothing usable left ("", ".", "..").
std::optional<std::string> SafeFileName(std::string_view name, NameSource source);

} // namespace kolvenar
