// SPDX-License-Identifier: MIT
#pragma once

#include "platform/instance/handedmessage.h"

#include <string>
#include <string_view>

namespace kolvenar::cli {

/// Hands a message to the window of this session over the single-instance channel; when
/// none runs, starts one (the program `kolvenar` beside this one, else on PATH, detached,
/// as the desktop starts it for a link) and hands the message to it once it listens. Never
/// a second window. Empty when the window took it; else what went wrong, in Chinese.
std::string HandToWindow(instance::MessageKind kind, std::string_view payload);

} // namespace kolvenar::cli
