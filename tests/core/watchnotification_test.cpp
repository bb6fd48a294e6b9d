// SPDX-License-Identifier: MIT
#include "core/watchnotification.h"

#include <gtest/gtest.h>

namespace kolvenar {
namespace {

using Kind = WatchOutcome::Kind;

// Makes the outcome of a single converted link, with the count fixed at 1. The change number
// identifies the clipboard change and matters only to the test of repeated notifications.
WatchOutcome One(LinkFormat format, std::u16string address, std::uint64_t change)
{
    return {Kind::ConvertedOne, format, std::move(address), 1, change};
}

// The address stays empty because the notification for several links shows just their count; the
// format is a filler that the expected text doesn't depend on.
WatchOutcome Several(std::size_t count, std::uint64_t change)
{
    return {Kind::FoundSeveral, LinkFormat::Thunder, {}, count, change};
}

// NotificationFor looks past the kind of outcome: a converted link with an empty address and a
// FoundSeveral with a count of 1 both give nullopt, as an outcome with nothing found does.
TEST(WatchNotification, TitleBodyAndActionsOfEachOutcome)
{
    const std::vector<std::pair<NotificationAction, std::u16string>> linkActions = {
        {NotificationAction::Download, u"下载"},
        {NotificationAction::CopyAddress, u"复制真实地址"}};
    struct Row {
        const char* name;
        WatchOutcome outcome;
        std::optional<NotificationText> text;
    };
    const Row rows[] = {
        {"Thunder", One(LinkFormat::Thunder, u"http://a.example/f.zip", 1),
         NotificationText{u"已识别迅雷链接", u"http://a.example/f.zip", linkActions}},
        {"FlashGet", One(LinkFormat::FlashGet, u"ftp://b/x", 1),
         NotificationText{u"已识别快车链接", u"ftp://b/x", linkActions}},
        {"QQ", One(LinkFormat::QQ, u"http://c/", 1),
         NotificationText{u"已识别旋风链接", u"http://c/", linkActions}},
        {"RayFile", One(LinkFormat::RayFile, u"http://d/", 1),
         NotificationText{u"已识别RayFile链接", u"http://d/", linkActions}},
        {"several links", Several(12, 1),
         NotificationText{
             u"剪贴板中有 12 个链接", u"", {{NotificationAction::OpenBatch, u"打开批量窗口"}}}},
        {"nothing", WatchOutcome{}, std::nullopt},
        {"a converted link without an address", One(LinkFormat::Thunder, u"", 1), std::nullopt},
        {"\"several\" that is one", Several(1, 1), std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(NotificationFor(row.outcome), row.text);
    }
}

TEST(WatchNotification, ALongAddressIsCutWholeCharacters)
{
    // The prefix has 9 units, so with the a's there are kMaxNotifiedAddress - 1 before the emoji.
    // Its surrogate pair straddles the limit, and a cut at the limit would keep half of it.
    std::u16string address =
        u"http://e/" + std::u16string(kMaxNotifiedAddress - 10, u'a') + u"\U0001F600tail";
    const std::optional<NotificationText> text =
        NotificationFor(One(LinkFormat::Thunder, address, 1));
    ASSERT_TRUE(text);
    // The kept units and the ellipsis together come to exactly kMaxNotifiedAddress.
    EXPECT_EQ(text->body, address.substr(0, kMaxNotifiedAddress - 1) + u"…");
}

TEST(WatchNotification, OnlyOutOfSightOnlyWhenOnAtMostOncePerChange)
{
    // The first flag says that the window is out of sight, the second that notifications are on.
    // Both must be true for one to appear.
    const WindowView hidden{true, true};
    const WindowView shown{false, true};
    const WindowView off{true, false};
    struct Step {
        WatchOutcome outcome;
        WindowView view;
        bool notifies;
    };
    // The steps build on each other, so their order matters. Change 2 notifies once, and then even
    // a different outcome for it stays silent. An outcome of kind Nothing doesn't use up its
    // change, so change 4 can still notify in the step after it.
    const Step steps[] = {
        {One(LinkFormat::Thunder, u"http://a/", 1), shown, false},
        {One(LinkFormat::Thunder, u"http://a/", 2), hidden, true},
        {One(LinkFormat::Thunder, u"http://a/", 2), hidden, false}, // the same change again
        {Several(3, 2), hidden, false},
        {Several(3, 3), off, false},
        {WatchOutcome{Kind::Nothing, LinkFormat::Thunder, {}, 0, 4}, hidden, false},
        {Several(3, 4), hidden, true}, // nothing was notified for change 4 yet
        {One(LinkFormat::QQ, u"http://q/", 5), hidden, true},
    };
    // One object serves all the steps because it has to remember between calls which change was
    // notified.
    WatchNotifications notifications;
    int i = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(i++);
        EXPECT_EQ(notifications.afterWatch(step.outcome, step.view).has_value(), step.notifies);
    }
}

} // namespace
} // namespace kolvenar
