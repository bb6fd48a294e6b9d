// SPDX-License-Identifier: MIT
#include "handoff/recenthandoffs.h"

#include <gtest/gtest.h>

#include <string>

namespace kolvenar {
namespace {

using namespace std::chrono_literals;

// Drives RecentHandOffs with times passed in by hand, so that its two-second span and its kMaxKept
// bound are checked to the millisecond without waiting. Both tests fill an object of their own
// through add and then ask cameBack about a text at a chosen moment.
TEST(RecentHandOffs, ATextComingBackWithinTwoSecondsIsKnown)
{
    const RecentHandOffs::Clock::time_point t0{1000s};
    RecentHandOffs recent;
    recent.add(u"thunder://QUFodHRwOi8vYS9iWlo=", t0);
    struct Row {
        const char* name;
        std::u16string text;
        std::chrono::milliseconds after;
        bool cameBack;
    };
    const Row rows[] = {
        {"at once", u"thunder://QUFodHRwOi8vYS9iWlo=", 0ms, true},
        {"just within", u"thunder://QUFodHRwOi8vYS9iWlo=", 1999ms, true},
        {"two seconds on", u"thunder://QUFodHRwOi8vYS9iWlo=", 2000ms, false},
        {"before it was handed off", u"thunder://QUFodHRwOi8vYS9iWlo=", -1ms, false},
        {"another text", u"thunder://QUFodHRwOi8vYS9jWlo=", 10ms, false},
        {"white space makes it another", u"thunder://QUFodHRwOi8vYS9iWlo= ", 10ms, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The rows all ask the same object, so a hit must not use the text up: "just within" finds
        // it again after "at once" did.
        EXPECT_EQ(recent.cameBack(row.text, t0 + row.after), row.cameBack);
    }
}

TEST(RecentHandOffs, KeepsTheLatestFew)
{
    const RecentHandOffs::Clock::time_point t0{1000s};
    RecentHandOffs recent;
    // All are added at t0, so none can go by age here, only by number.
    for (std::size_t i = 0; i < 3 * RecentHandOffs::kMaxKept; ++i)
        recent.add(u"http://a/" + std::u16string(1, static_cast<char16_t>(u'a' + i)), t0);
    const auto text = [](std::size_t i) {
        return u"http://a/" + std::u16string(1, static_cast<char16_t>(u'a' + i));
    };
    EXPECT_TRUE(recent.cameBack(text(3 * RecentHandOffs::kMaxKept - 1), t0));
    // The oldest of the last kMaxKept texts, whose indices run from 2 * kMaxKept to 3 * kMaxKept -
    // 1.
    EXPECT_TRUE(recent.cameBack(text(2 * RecentHandOffs::kMaxKept), t0));
    EXPECT_FALSE(recent.cameBack(text(0), t0)) << "no more than kMaxKept are kept";
    // An older one goes once the span is over, however few there are.
    recent.add(u"http://b/", t0 + 1s);
    EXPECT_TRUE(recent.cameBack(u"http://b/", t0 + 2999ms));
    recent.add(u"http://c/", t0 + 3500ms);
    // Added at 1 s, the text is 2.5 s old here; at 2999 ms above it was 1999 ms old and still
    // known.
    EXPECT_FALSE(recent.cameBack(u"http://b/", t0 + 3500ms));
    EXPECT_TRUE(recent.cameBack(u"http://c/", t0 + 3500ms));
}

} // namespace
} // namespace kolvenar
