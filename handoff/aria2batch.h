// SPDX-License-Identifier: MIT
#pragma once

#include "handoff/aria2client.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kolvenar {

/// How sending many addresses to aria2 ended.
struct Aria2BatchOutcome {
    size_t accepted = 0;                // addresses aria2 took
    size_t sent = 0;                    // addresses asked for, accepted or not
    std::optional<Aria2Result> failure; // the first that aria2 did not take
    bool stopped = false;               // ended early on request
};

/// Whether a failure would befall every later address too (aria2 not reachable, the secret
/// refused, the RPC address unusable, no answer in time, something other than aria2), so
/// that sending the rest would only repeat it.
bool EndsAria2Batch(Aria2Status status);

/// Sends `uris` (ASCII addresses, see SendableAddress) to aria2 one after another. An
/// address aria2 rejects is skipped; a failure that would repeat for all ends the batch.
/// `progress(sent)` runs after each address and says whether to go on. Blocks: call it
/// off the GUI thread.
Aria2BatchOutcome Aria2AddUris(net::HttpClient& client, const Aria2Endpoint& endpoint,
                               const std::vector<std::string>& uris,
                               const std::function<bool(size_t sent)>& progress);

} // namespace kolvenar
