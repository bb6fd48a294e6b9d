// SPDX-License-Identifier: MIT
#pragma once

#include "handoff/aria2client.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace kolvenar {

/// How aria2.getVersion ended; `version` ("1.37.0") when it was answered.
struct Aria2VersionResult {
    Aria2Result result;
    std::string version;
};

/// The body of an aria2.getVersion call (the token only with a secret).
std::string Aria2GetVersionBody(std::string_view secret, std::int64_t id);

/// Reads aria2's answer to the getVersion call with `id`: errors as ReadAria2Answer reads
/// them, else Accepted with the version.
Aria2VersionResult ReadAria2VersionAnswer(const net::HttpResponse& response, std::int64_t id);

/// Asks aria2 for its version: whether the address and the secret work. Blocks for at most
/// about `timeout`; call it off the GUI thread. Never through a proxy.
Aria2VersionResult Aria2GetVersion(net::HttpClient& client, const Aria2Endpoint& endpoint,
                                   std::chrono::milliseconds timeout = std::chrono::seconds(5));

/// The outcome for the settings window, in Chinese (UTF-8): the version, or what went
/// wrong, a missing secret told apart from a wrong one.
std::string Aria2VersionText(const Aria2VersionResult& result, const Aria2Endpoint& endpoint);

} // namespace kolvenar
