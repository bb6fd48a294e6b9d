// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kolvenar::instance {

/// What a message on the single-instance channel asks of the window.
enum class MessageKind : unsigned char {
    Text = 0,     // a later start's text, shown as such (no kind byte on the wire)
    Download = 1, // a link or address, handed off as the window's buttons do
    Batch = 2,    // a page's links, for the batch view (BatchPayload)
};

/// The kind a kind byte names; nothing for a byte no kind has.
std::optional<MessageKind> KnownMessageKind(char byte);

/// The links of a page, with its title and address, as a Batch message carries them.
struct BatchPayload {
    std::vector<std::string> links; // UTF-8, none empty
    std::string title;
    std::string url;

    bool operator==(const BatchPayload&) const = default;
};

/// The payload's bytes: the title, the address and each link, each ended by a NUL byte.
/// Empty (nothing to send) when a field holds a NUL byte or there is no link.
std::string EncodeBatch(const BatchPayload& batch);

/// The payload EncodeBatch made; nothing for bytes it cannot have made.
std::optional<BatchPayload> DecodeBatch(std::string_view bytes);

} // namespace kolvenar::instance
