// SPDX-License-Identifier: MIT
#include "core/watchnotification.h"
#include "text/translate.h"

namespace kolvenar {

std::u16string FormatName(LinkFormat format)
{
    switch (format) {
    case LinkFormat::Thunder:
        return KTR(u"迅雷");
    case LinkFormat::FlashGet:
        return KTR(u"快车");
    case LinkFormat::QQ:
        return KTR(u"旋风");
    case LinkFormat::RayFile:
        // Leaves the switch for the return below, which also serves any value outside the
        // enumerators.
        break;
    }
    return u"RayFile";
}

std::optional<NotificationText> NotificationFor(const WatchOutcome& outcome)
{
    NotificationText text;
    switch (outcome.kind) {
    case WatchOutcome::Kind::Nothing:
        return std::nullopt;
    case WatchOutcome::Kind::ConvertedOne: {
        // Returning nothing here also keeps afterWatch from marking the clipboard change as
        // notified.
        if (outcome.address.empty())
            return std::nullopt;
        text.title = Fill(KTR(u"已识别%1链接"), {FormatName(outcome.format)});
        std::u16string_view address = outcome.address;
        const bool cut = address.size() > kMaxNotifiedAddress;
        if (cut) {
            address = address.substr(0, kMaxNotifiedAddress);
            // With a high surrogate as the 500th unit, its low half has just been cut off, so 499
            // units remain before the "…".
            if (address.back() >= 0xD800 && address.back() < 0xDC00)
                address.remove_suffix(1); // not half a character
        }
        text.body = address;
        if (cut)
            text.body += u"…";
        text.actions = {{NotificationAction::Download, KTR(u"下载")},
                        {NotificationAction::CopyAddress, KTR(u"复制真实地址")}};
        return text;
    }
    case WatchOutcome::Kind::FoundSeveral: {
        if (outcome.linkCount < 2)
            return std::nullopt;
        // The digits are ASCII, so copying them char by char into UTF-16 is exact.
        const std::string count = std::to_string(outcome.linkCount);
        text.title =
            Fill(KTR(u"剪贴板中有 %1 个链接"), {std::u16string(count.begin(), count.end())});
        text.actions = {{NotificationAction::OpenBatch, KTR(u"打开批量窗口")}};
        return text;
    }
    }
    return std::nullopt;
}

std::optional<NotificationText> WatchNotifications::afterWatch(const WatchOutcome& outcome,
                                                               const WindowView& view)
{
    // m_lastNotified starts empty and then equals no number, so even a first change numbered 0 can
    // be notified.
    if (!view.hiddenOrMinimised || !view.notificationsOn ||
        m_lastNotified == outcome.clipboardChange)
        return std::nullopt;
    std::optional<NotificationText> text = NotificationFor(outcome);
    // Only a change that produced a notification is remembered. One held back while the window was
    // in sight can still be notified if the same outcome comes again once it is hidden.
    if (text)
        m_lastNotified = outcome.clipboardChange;
    return text;
}

} // namespace kolvenar
