// SPDX-License-Identifier: MIT
#include "platform/settings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace kolvenar {
namespace {

// Covers the settings that describe the window's state: their defaults, their reading from text,
// and their place in the example file. A position is tried both alone through ReadWindowPosition
// and as a line in ParseSettings, and the two must agree.
TEST(ParseSettings, WindowStateKeys)
{
    std::ostringstream none;
    const Settings defaults = ParseSettings("", none);
    EXPECT_TRUE(defaults.watchClipboard); // the window has always started watching
    EXPECT_TRUE(defaults.notifications);
    EXPECT_FALSE(defaults.startMinimized);
    EXPECT_FALSE(defaults.autostart);
    EXPECT_FALSE(defaults.windowPosition);

    std::ostringstream warnings;
    const Settings read =
        ParseSettings("[General]\nwatchClipboard=false\nnotifications=off\n"
                      "startMinimized=yes\nautostart=1\nwindowPosition= -20 , 340\n",
                      warnings);
    EXPECT_EQ(warnings.str(), "");
    EXPECT_FALSE(read.watchClipboard);
    EXPECT_FALSE(read.notifications);
    EXPECT_TRUE(read.startMinimized);
    EXPECT_TRUE(read.autostart);
    // Blanks around either number are skipped, and a negative coordinate is a valid place.
    EXPECT_EQ(read.windowPosition, (Settings::Position{-20, 340}));
}

TEST(ParseSettings, WindowPositionRejectsWhatIsNoPlace)
{
    struct Row {
        const char* value;
        std::optional<Settings::Position> position;
    };
    // 99999999999 does not fit a 32-bit number; 2000000 would, but is refused as well.
    const Row rows[] = {
        {"0,0", Settings::Position{0, 0}},
        {"1920,-1080", Settings::Position{1920, -1080}},
        {"", std::nullopt},
        {"12", std::nullopt},
        {"12,", std::nullopt},
        {"1,2,3", std::nullopt},
        {"x,2", std::nullopt},
        {"1.5,2", std::nullopt},
        {"99999999999,0", std::nullopt},
        {"2000000,0", std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value);
        EXPECT_EQ(ReadWindowPosition(row.value), row.position);
        std::ostringstream warnings;
        const Settings read =
            ParseSettings(std::string("windowPosition=1,1\nwindowPosition=") + row.value, warnings);
        EXPECT_EQ(read.windowPosition, row.position);
        // An empty value means no position and is accepted silently; other refused values bring a
        // warning.
        EXPECT_EQ(warnings.str().empty(), row.position.has_value() || *row.value == '\0');
    }
}

TEST(SettingsExample, DocumentsTheWindowStateKeys)
{
    std::ifstream file(std::string(KOLVENAR_TEST_DATA) + "/../../resources/kolvenar.conf.example");
    ASSERT_TRUE(file);
    std::ostringstream text;
    text << file.rdbuf();
    // The leading ";" is part of the search: the example must show these keys commented out.
    for (const char* key : {";watchClipboard=", ";notifications=", ";startMinimized=",
                            ";autostart=", ";windowPosition="}) {
        SCOPED_TRACE(key);
        EXPECT_NE(text.str().find(key), std::string::npos);
    }
}

} // namespace
} // namespace kolvenar
