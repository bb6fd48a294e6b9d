// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/httpclient.h"
#include "platform/settings.h"
#include "startup/connectivityprobe.h"

namespace kolvenar {

inline constexpr std::u16string_view kUptishiInitial = u"检测Kolvenar是否有版本";
inline constexpr std::u16string_view kUptishiUpdateFound = u"发现新版本，新版本有更多功能哦！";
inline constexpr std::u16string_view kUptishiNoUpdate = u"  未发现新的版本，无需更新！";

/// Opens the HTTP client for the one update request; nothing when it cannot be opened.
using HttpClientOpener = std::function<std::unique_ptr<net::HttpClient>()>;

/// What the start-up checks talk to.
struct StartupServices {
    EchoProbeServices probe; // its message box shows the checks' messages too
    HttpClientOpener openHttpClient;
};

/// What start-up does next.
struct StartupOutcome {
    bool goOn = true;                      // false: end the program now, showing no window
    std::optional<std::u16string> uptishi; // the label's new text, when it changes

    bool operator==(const StartupOutcome&) const = default;
};

/// "http://" + update host + the path of the next version's update file.
std::string UpdateFileAddress(std::string_view updateHost);

/// The start-up network checks: the echo probe of the network; when it answers, the
/// update request and its report; when it does not, the question whether to go on.
/// The HTTP client is opened only for the update request.
StartupOutcome RunStartupChecks(const Settings& settings, StartupServices& services);

} // namespace kolvenar
