// SPDX-License-Identifier: MIT
#pragma once

#include "platform/httpclient.h"

#include <memory>
#include <string>

namespace kolvenar::net {

/// The option that starts a program in its helper mode: one request, read as a frame
/// (helperframes.h) from standard input and made with the process-wide client, its answer
/// written as a frame to standard output, then the end. Followed by the starter's process
/// id; no user gives it.
inline constexpr const char* kRequestHelperOption = "--internal-request";

/// A client that makes each request in a short-lived helper process: `program` (by
/// default this program itself, in the helper mode of kRequestHelperOption), so that
/// libcurl and its TLS libraries are mapped only there and go with it. GET, HEAD and POST
/// with everything HttpRequest holds but keepAlive (each helper makes one request); the
/// answer has its status, error, address, kept headers and body, within the caps of
/// helperframes.h and the request's own body bound. An answer that is not a whole,
/// well-formed frame is Other. A helper that outlives the request's bounds by
/// kHelperStartAllowance is killed (Timeout); abortTransfers() and the request's cancel
/// flag kill it at once (Aborted). Every helper is reaped before perform() returns.
std::unique_ptr<HttpClient> OpenHelperProcessClient(std::string program = "/proc/self/exe");

/// What a helper may take beyond the request's own bounds: its start and its end.
inline constexpr std::chrono::milliseconds kHelperStartAllowance{5000};

/// The helper mode: `arguments` are what follows kRequestHelperOption. Reads the request,
/// makes it with OpenHttpSession(userAgent) and writes its answer. The exit status.
int RunRequestHelper(int argc, const char* const* arguments, const std::string& userAgent);

} // namespace kolvenar::net
