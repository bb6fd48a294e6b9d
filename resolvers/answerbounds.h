// SPDX-License-Identifier: MIT
#pragma once

#include "platform/httpclient.h"

#include <chrono>
#include <cstddef>
#include <string>

namespace kolvenar {

/// The most bytes of a 115 answer or a Nami page that are kept: far above any real
/// answer, far below what would strain the machine. A longer body fails the request.
inline constexpr std::size_t kMaxAnswerBytes = std::size_t{16} * 1024 * 1024;

/// Redirects followed by the netdisk requests and the update request.
inline constexpr int kMaxRedirects = 5;

/// One 115 request in all, resends included; each phase keeps its own 60 s bound.
inline constexpr std::chrono::milliseconds kWhole115Bound{120000};

/// What one netdisk request came to: the text, and why there is none or only part of one.
struct NetdiskAnswer {
    std::u16string text;                         // empty on any failure
    net::HttpError error = net::HttpError::None; // NoSession: no request was made
    long status = 0;                             // the answer's status, 0 without one
};

} // namespace kolvenar
