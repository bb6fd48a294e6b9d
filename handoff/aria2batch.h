// SPDX-License-Identifier: MIT
#pragma once

#include "handoff/aria2client.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kolvenar {

/// How sending many addresses to aria2 ended.
struct Aria2BatchOutcome {
    size_t accepted = 0; // addresses aria2 took
    size_t sent = 0;     // addresses aria2 answered for, accepted or not
    size_t total = 0;    // addresses given
    /// One per address answered, in order: aria2's GID, or empty where it refused it.
    std::vector<std::string> gids;
    /// The addresses aria2 refused (its error for that one address), by index.
    std::vector<std::pair<size_t, Aria2Result>> refused;
    std::optional<Aria2Result> failure; // the first that aria2 did not take
    std::optional<Aria2Result> end;     // a failure that ended the batch (aria2 gone, …)
    bool stopped = false;               // ended early on request
};

/// Whether a failure would befall every later address too (aria2 not reachable, the secret
/// refused, the RPC address unusable, no answer in time, something other than aria2), so
/// that sending the rest would only repeat it.
bool EndsAria2Batch(Aria2Status status);

/// How many addresses one call to aria2 carries.
inline constexpr size_t kAria2AddsPerCall = 500;

/// The body of one system.multicall adding `downloads` (each aria2.addUri with the token,
/// and "out" where it has a name).
std::string Aria2MulticallAddBody(const Aria2Download* downloads, size_t count,
                                  std::string_view secret, std::int64_t id);

/// Sends `downloads` to aria2 over one kept connection, `perCall` of them in each
/// system.multicall. An address aria2 refuses is skipped (and listed); a failure that would
/// repeat for all ends the batch (`end`). `progress(sent)` runs after each call and says
/// whether to go on. Blocks: call it off the GUI thread.
Aria2BatchOutcome Aria2AddDownloads(net::HttpClient& client, const Aria2Endpoint& endpoint,
                                    const std::vector<Aria2Download>& downloads,
                                    const std::function<bool(size_t sent)>& progress,
                                    size_t perCall = kAria2AddsPerCall);

/// The same for addresses saved under aria2's own names.
Aria2BatchOutcome Aria2AddUris(net::HttpClient& client, const Aria2Endpoint& endpoint,
                               const std::vector<std::string>& uris,
                               const std::function<bool(size_t sent)>& progress,
                               size_t perCall = kAria2AddsPerCall);

/// The one message for a batch that ended early: what went wrong, how many addresses were
/// sent and how many not (UTF-8). Empty when it did not end early.
std::string Aria2BatchEndText(const Aria2BatchOutcome& outcome, std::string_view rpcUrl);

} // namespace kolvenar
