// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kolvenar::instance {

/// The longest token a launch may carry. The desktops' tokens and startup ids are some
/// tens of characters; the X message that ends a startup sequence should stay small.
inline constexpr size_t kMaxLaunchTokenBytes = 512;

/// What a launcher gives a start so that the desktop lets the window it shows come to the
/// front and ends the launch feedback. Used for that and nothing else.
struct LaunchTokens {
    std::string activationToken; // XDG_ACTIVATION_TOKEN: Wayland's xdg-activation
    std::string startupId;       // DESKTOP_STARTUP_ID: X11 startup notification

    bool empty() const { return activationToken.empty() && startupId.empty(); }
    bool operator==(const LaunchTokens&) const = default;
};

/// A token fit to pass on: 1 to kMaxLaunchTokenBytes printable ASCII characters.
bool IsUsableLaunchToken(std::string_view token);

/// The tokens in this process's environment; one that is not usable is left out. Read
/// before the GUI library starts: Qt's X11 support takes DESKTOP_STARTUP_ID away.
LaunchTokens LaunchTokensFromEnvironment();

} // namespace kolvenar::instance
