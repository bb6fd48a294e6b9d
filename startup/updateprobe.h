// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <string_view>

#include "platform/httpclient.h"

namespace kolvenar {

/// The longest a dead update host may hold start-up.
inline constexpr std::chrono::milliseconds kUpdateProbeBound{10000};

/// One HEAD request for the address; true only when it answers with status 200. A
/// request that cannot be completed within `bound` in all counts as not 200.
bool ProbeUpdateFile(net::HttpClient& client, std::string_view address,
                     std::chrono::milliseconds bound = kUpdateProbeBound);

} // namespace kolvenar
