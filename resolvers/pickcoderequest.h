// SPDX-License-Identifier: MIT
#pragma once

#include "platform/httpclient.h"
#include "resolvers/answerbounds.h"

#include <chrono>
#include <string>
#include <string_view>

namespace kolvenar {

class CodePage;
class MousePointer;
struct Settings;

/// Resends after a 401 or 407 answer in one call, at most.
inline constexpr int kMaxAuthResends = 3;

/// The object name (path and query) of the pick-code interface. The pick code's
/// code-page bytes are percent-encoded (all but the unreserved characters), so what
/// a user pastes stays inside the value of "pickcode".
std::string PickCodeObjectName(std::u16string_view pickCode, std::string_view checksumToken,
                               const CodePage& codePage);

using PickCodeAnswer = NetdiskAnswer;

/// The 115 pick-code request (module mGetJson): one GET to the 115 API host over
/// `session`, following up to five redirects, the answer body decoded by its declared
/// charset, else as UTF-8 when valid, else through the code page, whatever its status.
/// After a 401 or 407 the request is sent again, to the address that asked, with the HTTP
/// credential as server or proxy user name and password, when one is configured. A body
/// over kMaxAnswerBytes fails the request. Shows the hourglass for its duration.
/// `phaseTimeout` bounds connect, send and receive each, `wholeBound` the whole call.
PickCodeAnswer
FetchPickCodeInfo(net::HttpClient* session, std::u16string_view pickCode, const Settings& settings,
                  const CodePage& codePage, MousePointer& pointer,
                  std::chrono::milliseconds phaseTimeout = std::chrono::milliseconds{60000},
                  std::chrono::milliseconds wholeBound = kWhole115Bound);

/// The text of FetchPickCodeInfo: the empty text on any failure, including no session.
std::u16string
RequestPickCodeInfo(net::HttpClient* session, std::u16string_view pickCode,
                    const Settings& settings, const CodePage& codePage, MousePointer& pointer,
                    std::chrono::milliseconds phaseTimeout = std::chrono::milliseconds{60000});

} // namespace kolvenar
