// SPDX-License-Identifier: MIT
#include "platform/instance/launchtokens.h"

#include <algorithm>
#include <cstdlib>

namespace kolvenar::instance {

namespace {

// Turns the launcher's two environment variables into tokens; one that is unset or fails the
// shared check becomes an empty string, not an error.
std::string UsableOrEmpty(const char* value)
{
    return value && IsUsableLaunchToken(value) ? std::string(value) : std::string();
}

} // namespace

bool IsUsableLaunchToken(std::string_view token)
{
    // Bytes from 0x80 up fail whether char is signed or not.
    return !token.empty() && token.size() <= kMaxLaunchTokenBytes &&
           std::all_of(token.begin(), token.end(), [](char c) { return c >= 0x20 && c <= 0x7e; });
}

LaunchTokens LaunchTokensFromEnvironment()
{
    return {UsableOrEmpty(std::getenv("XDG_ACTIVATION_TOKEN")),
            UsableOrEmpty(std::getenv("DESKTOP_STARTUP_ID"))};
}

} // namespace kolvenar::instance
