// SPDX-License-Identifier: MIT
#pragma once

#include "core/linkbatch.h"
#include "core/watchnotification.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

class QWidget;

namespace kolvenar {

class DesktopNotifier;
struct AddressBoard;
struct Settings;

/// What one tick of the watch did with the clipboard text `clipboard` (change number
/// `change`), given the board it left: a link taken from the clipboard and converted into
/// Text1, several links (`linkCount`), or nothing.
WatchOutcome WatchOutcomeOf(std::u16string_view clipboard, const AddressBoard& after,
                            std::size_t linkCount, std::uint64_t change);

/// What WatchNotices uses of the window. The referenced objects outlive it.
struct WatchNoticesServices {
    QWidget& window;          // whether it is in sight
    const Settings& settings; // notifications, read each time
    /// The desktop's notification service, opened at the first notification.
    std::function<std::unique_ptr<DesktopNotifier>()> openNotifier;
    std::function<void()> download;    // "下载": as "智能分析"
    std::function<void()> copyAddress; // "复制真实地址"
    std::function<void()> openBatch;   // "打开批量窗口"
};

/// Tells the desktop what the watch found while the window is hidden or minimised: at
/// most one notification per clipboard change, each replacing the one before.
class WatchNotices final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WatchNotices)
public:
    WatchNotices(WatchNoticesServices services, QObject* parent);
    ~WatchNotices() override;

    /// After a tick of the watch that read `clipboard` (empty when unwatched).
    void afterTick(std::u16string_view clipboard, const AddressBoard& after,
                   std::uint64_t clipboardChange);
    /// A download sent to aria2 ended; `note` says how ("下载完成：…", "下载失败：…").
    void downloadEnded(const QString& note);

private:
    /// Whether a notification is to be shown now: the window out of sight, notifications on,
    /// and the desktop's service open.
    bool readyToTell();
    void onAction(const QString& id);

    WatchNoticesServices m_services;
    WatchNotifications m_decide;
    LinkCountCache m_count;
    std::unique_ptr<DesktopNotifier> m_notifier;
};

} // namespace kolvenar
