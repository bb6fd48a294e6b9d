// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kolvenar {

/// The X11 startup notification message that ends the startup sequence `id` (and with
/// it the launch feedback): "remove: ID=…", the value escaped as the protocol's key-value
/// strings want it (a backslash before a space, a double quote or a backslash).
std::string StartupRemoveMessage(std::string_view id);

/// The bytes of the client messages that carry `message`: 20 each, the message followed
/// by its terminating nul and nuls up to the last message's end.
std::vector<std::string> StartupMessagePieces(std::string_view message);

} // namespace kolvenar
