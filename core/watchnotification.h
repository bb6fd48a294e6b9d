// SPDX-License-Identifier: MIT
#pragma once

#include "core/linkcodecs.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kolvenar {

/// What the clipboard watch did with one clipboard change.
struct WatchOutcome {
    enum class Kind { Nothing, ConvertedOne, FoundSeveral };
    Kind kind = Kind::Nothing;
    LinkFormat format = LinkFormat::Thunder; // ConvertedOne: the link's format
    std::u16string address;                  // ConvertedOne: the real address
    std::size_t linkCount = 0;               // FoundSeveral: how many links
    /// Tells clipboard changes apart: the same number is the same change seen again.
    std::uint64_t clipboardChange = 0;
};

/// What the window shows of itself.
struct WindowView {
    bool hiddenOrMinimised = false;
    bool notificationsOn = true;
};

/// The actions a notification offers; the window maps them to its own.
enum class NotificationAction { Download, CopyAddress, OpenBatch };

struct NotificationText {
    std::u16string title;
    std::u16string body;
    /// In the order shown, each with its label ("下载", "复制真实地址", "打开批量窗口").
    std::vector<std::pair<NotificationAction, std::u16string>> actions;
    bool operator==(const NotificationText&) const = default;
};

/// The name the window gives a format: "迅雷", "快车", "旋风", "RayFile".
std::u16string FormatName(LinkFormat format);

/// A real address longer than this is cut (with "…") in a notification's body.
inline constexpr std::size_t kMaxNotifiedAddress = 500;

/// Decides the notification of one watch outcome: none while the window is in sight, with
/// notifications off, for nothing found, or for a clipboard change already notified; so at
/// most one per clipboard change.
class WatchNotifications {
public:
    std::optional<NotificationText> afterWatch(const WatchOutcome& outcome, const WindowView& view);

private:
    std::optional<std::uint64_t> m_lastNotified;
};

/// The notification for an outcome, whatever the window shows (nothing for Nothing).
std::optional<NotificationText> NotificationFor(const WatchOutcome& outcome);

} // namespace kolvenar
