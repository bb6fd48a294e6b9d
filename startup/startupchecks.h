// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/httpclient.h"
#include "platform/messagebox.h"
#include "platform/settings.h"
#include "startup/connectivityprobe.h"
#include "text/translate.h"

namespace kolvenar {

inline constexpr std::u16string_view kUptishiInitial = KTR_NOOP(u"检测Kolvenar是否有版本");
inline constexpr std::u16string_view kUptishiUpdateFound =
    KTR_NOOP(u"发现新版本，新版本有更多功能哦！");
inline constexpr std::u16string_view kUptishiNoUpdate = KTR_NOOP(u"  未发现新的版本，无需更新！");

/// Opens the HTTP client for the one update request; nothing when it cannot be opened.
using HttpClientOpener = std::function<std::unique_ptr<net::HttpClient>()>;

/// What start-up does after the network check.
struct NetworkCheck {
    bool goOn = true;          // false: end the program now, showing no window
    bool askForUpdate = false; // the network answered: ask the update server

    bool operator==(const NetworkCheck&) const = default;
};

/// The first start-up check, before any window: the connectivity probe (echo, then
/// TCP), and when the network stays silent, the question whether to go on (its message
/// box is the probe's). With the checks switched off in the settings, nothing is sent
/// and start-up goes on.
NetworkCheck CheckNetwork(const Settings& settings, EchoProbeServices& probe, TcpProbe& tcp);

/// What the update request found: the label's new text and the message to show, if any.
struct UpdateReport {
    std::u16string uptishi;
    std::optional<Message> message;

    bool operator==(const UpdateReport&) const = default;
};

/// "http://" + update host + the path of the next version's update file.
std::string UpdateFileAddress(std::string_view updateHost);

/// The update request and its report. Blocking; the window runs it on a worker thread.
/// The HTTP client is opened only for it.
UpdateReport CheckForUpdate(std::string_view updateHost, const HttpClientOpener& openHttpClient);

} // namespace kolvenar
