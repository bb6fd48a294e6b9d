// SPDX-License-Identifier: MIT
#pragma once

#include "handoff/aria2client.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace kolvenar {

class Dictionary;
class JsonWriter;

/// What every call to aria2's JSON-RPC shares: ids, the token, the request, the failures.

/// An id that tells this process's calls apart (within 32 bits, which every JSON reader
/// keeps exactly).
std::int32_t NextAria2CallId();

/// "token:SECRET" as the first parameter, nothing without a secret.
void WriteAria2Token(JsonWriter& json, std::string_view secret);

/// POSTs `body` to aria2 on a kept connection, straight (no proxy), bounded by `timeout`.
/// InvalidRpc in `failure` (and no request) when the RPC address is not http(s).
net::HttpResponse PostToAria2(net::HttpClient& client, const Aria2Endpoint& endpoint,
                              std::string body, std::chrono::milliseconds timeout,
                              Aria2Status& failure);

/// The failure a request without an answer is.
Aria2Result Aria2TransferFailure(const net::HttpResponse& response);

/// aria2's error object as a result: Unauthorized for its "Unauthorized" (NoSecret without
/// a secret), else Rejected with its message (cut to one message box's worth).
Aria2Result Aria2ErrorResult(const Dictionary& error, std::string_view secret);

/// Whether `gid` is aria2's: 16 hexadecimal digits.
bool IsAria2Gid(std::u16string_view gid);

} // namespace kolvenar
