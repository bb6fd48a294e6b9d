// SPDX-License-Identifier: MIT
#pragma once

#include "core/linkcheckresult.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace kolvenar {

namespace net {
class HttpClient;
}

/// The bounds of a check.
struct LinkCheckOptions {
    /// All the requests of one address, redirects included, end within this time.
    std::chrono::milliseconds perAddress{15000};
    int maxRedirects = 5;
    std::size_t maxParallel = 8; // addresses checked at once in a batch
    std::size_t maxPerHost = 2;  // of them, on one host and port
};

/// Checks one address: http(s) asks for the headers (HEAD; where that says too little, a
/// GET of the first byte that ends at the first body bytes), redirects followed within
/// the options' bound, certificates checked; ftp asks for the size and transfers nothing;
/// ed2k and magnet are read from the address. Anything else is Unknown, nothing asked.
/// Blocks up to `options.perAddress`; `cancel`, once set, ends it at once (Unknown,
/// cancelled).
LinkCheckResult CheckAddress(net::HttpClient& client, const CheckTarget& target,
                             const CodePage& codePage, const LinkCheckOptions& options,
                             const std::shared_ptr<const std::atomic<bool>>& cancel = {});

/// The "host:port" the requests for `address` go to first (lower case); "" when the
/// address asks nothing of the network.
std::string CheckHost(std::string_view address);

} // namespace kolvenar
