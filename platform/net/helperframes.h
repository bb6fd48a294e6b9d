// SPDX-License-Identifier: MIT
#pragma once

#include "platform/httpclient.h"

#include <cstddef>
#include <optional>
#include <string>

namespace kolvenar::net {

/// The frames a request helper process reads and writes: a request in, its answer out.
/// Fixed-width numbers are little-endian; every text is a 4-byte length and its bytes.
/// A frame begins with its magic and must end exactly where its last field does.

/// The most body bytes an answer may carry (as the window's own client holds at most).
inline constexpr std::size_t kMaxHelperBodyBytes = std::size_t{16} * 1024 * 1024;
/// The most bytes of an address (a request's, an answer's after its redirects).
inline constexpr std::size_t kMaxHelperUrlBytes = std::size_t{16} * 1024 * 1024;
/// The most bytes of a request's own header lines, all together.
inline constexpr std::size_t kMaxHelperRequestHeaderBytes = std::size_t{1024} * 1024;
/// The most bytes of a request's body.
inline constexpr std::size_t kMaxHelperRequestBodyBytes = std::size_t{16} * 1024 * 1024;
/// The most bytes a whole frame of either kind may take: its fields at their caps.
inline constexpr std::size_t kMaxHelperFrameBytes = kMaxHelperBodyBytes + kMaxHelperUrlBytes +
                                                    2 * kMaxKeptHeaderBytes +
                                                    kMaxHelperRequestHeaderBytes + 64 * 1024;

/// The body bound a helper applies to `request`: its own, never more than the cap.
std::size_t HelperBodyBound(const HttpRequest& request);

/// The request as a frame; nothing when a field is over its cap (or the method is not
/// one the client makes). `keepAlive` and `cancel` stay with the caller.
std::optional<std::string> EncodeHelperRequest(const HttpRequest& request);
/// The request of a frame; nothing when the frame is not a whole, well-formed one.
std::optional<HttpRequest> DecodeHelperRequest(std::string_view frame);

/// The answer as a frame; the body cut at the cap, with TooLarge, if it is longer.
std::string EncodeHelperResponse(HttpResponse response);
/// The answer of a frame, its body within `bodyBound`; nothing when the frame is not a
/// whole, well-formed one. Takes the frame's memory for the body (no second copy).
std::optional<HttpResponse> DecodeHelperResponse(std::string&& frame, std::size_t bodyBound);

} // namespace kolvenar::net
