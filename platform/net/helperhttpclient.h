// SPDX-License-Identifier: MIT
#pragma once

#include "platform/httpclient.h"

#include <memory>
#include <string>

namespace kolvenar::net {

/// The option that starts a program in its helper mode: one header request (HEAD) made
/// with the process-wide client, its outcome written to standard output, then the end.
/// Followed by the request's values; no user gives it.
inline constexpr const char* kHeadRequestHelperOption = "--internal-head-request";

/// A client that makes each request in a short-lived helper process: `program` (by
/// default this program itself, in the helper mode of kHeadRequestHelperOption), so that
/// libcurl and its TLS libraries are mapped only there and go with it. For requests
/// whose outcome is all that counts: the answer carries the error and the status only
/// (no body, headers or address), and only HEAD requests are made (other methods fail
/// with Other). The helper's line is read over a pipe, at most a few bytes; a helper that
/// outlives the request's bounds by kHelperStartAllowance is killed (Timeout).
std::unique_ptr<HttpClient> OpenHelperProcessClient(std::string program = "/proc/self/exe");

/// What a helper may take beyond the request's own bounds: its start and its end.
inline constexpr std::chrono::milliseconds kHelperStartAllowance{5000};

/// The helper mode: `arguments` are what follows kHeadRequestHelperOption. Makes the
/// request with OpenHttpSession(userAgent) and writes its outcome. The exit status.
int RunHeadRequestHelper(int argc, const char* const* arguments, const std::string& userAgent);

} // namespace kolvenar::net
