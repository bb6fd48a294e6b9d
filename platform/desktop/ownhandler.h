// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

namespace kolvenar {

/// Whether a desktop entry registered as a scheme handler is Kolvenar itself: its id is
/// one Kolvenar is installed under, or the program it starts (`executable`, a name or a
/// path) is named "kolvenar" or like the running program (`ownExecutable`, a path).
bool IsOwnDesktopEntry(std::string_view desktopId, std::string_view executable,
                       std::string_view ownExecutable);

} // namespace kolvenar
