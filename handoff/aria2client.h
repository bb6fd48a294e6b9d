// SPDX-License-Identifier: MIT
#pragma once

#include "handoff/aria2download.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace kolvenar {

namespace net {
class HttpClient;
struct HttpResponse;
} // namespace net

/// Where aria2's JSON-RPC interface listens and the secret it wants (empty: none).
struct Aria2Endpoint {
    std::string rpcUrl; // "http://127.0.0.1:6800/jsonrpc"
    std::string secret;
};

/// How a request to aria2 ended.
enum class Aria2Status {
    Accepted,     // aria2 took the address; `gid` names the download
    InvalidRpc,   // the RPC address is not an http or https address
    NotReachable, // nothing answered there (not started, RPC off, wrong port)
    Timeout,      // connected, but no answer in time
    Unauthorized, // aria2 refused the secret
    NoSecret,     // aria2 wants a secret and none is set
    Rejected,     // aria2 answered with an error of its own; `detail` holds its text
    BadAnswer,    // something answered that is not aria2's JSON-RPC
    Aborted,      // the program is quitting
};

struct Aria2Result {
    Aria2Status status = Aria2Status::BadAnswer;
    std::string gid;    // Accepted: aria2's id of the download
    std::string detail; // Rejected: aria2's message; BadAnswer: what was wrong (UTF-8)

    bool accepted() const { return status == Aria2Status::Accepted; }
};

/// The body of an aria2.addUri call: JSON-RPC 2.0 with `id`, and params
/// ["token:" + secret, [uri]] (no token when the secret is empty), and {"out": name} when a
/// name is given.
std::string Aria2AddUriBody(std::string_view uri, std::string_view secret, std::int64_t id,
                            std::string_view name = {});

/// Reads aria2's answer to the call with `id`. A download id that is not aria2's (16
/// hexadecimal digits) makes it a bad answer.
Aria2Result ReadAria2Answer(const net::HttpResponse& response, std::int64_t id);

/// Asks aria2 to download `uri` (an ASCII address, its other characters already
/// percent-encoded). Blocks for at most about `timeout`; call it off the GUI thread.
/// The request goes straight to aria2, never through a proxy of the environment: the
/// secret is for aria2 alone, and a proxy could not reach an aria2 on this machine.
/// aria2's refusal of an empty secret is NoSecret.
Aria2Result Aria2AddUri(net::HttpClient& client, const Aria2Endpoint& endpoint,
                        std::string_view uri,
                        std::chrono::milliseconds timeout = std::chrono::seconds(15));
/// The same, saved under `download.name` where it has one.
Aria2Result Aria2AddUri(net::HttpClient& client, const Aria2Endpoint& endpoint,
                        const Aria2Download& download,
                        std::chrono::milliseconds timeout = std::chrono::seconds(15));

/// What went wrong, in Chinese, for a message box or standard error (UTF-8); names
/// the RPC address (without any user name or password in it), never the secret; where
/// no secret is set, the setting to set and the settings file (SettingsPath).
/// Empty for Accepted and Aborted.
std::string Aria2FailureText(const Aria2Result& result, std::string_view rpcUrl);

} // namespace kolvenar
