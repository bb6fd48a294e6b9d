// SPDX-License-Identifier: MIT
#include "core/seentexts.h"

#include <gtest/gtest.h>

#include <string>

namespace kolvenar {
namespace {

TEST(SeenTexts, RemembersEachTextOnce)
{
    SeenTexts seen;
    EXPECT_TRUE(seen.insert(u""));
    EXPECT_FALSE(seen.insert(u""));
    EXPECT_TRUE(seen.insert(u"thunder://QUFh"));
    EXPECT_TRUE(seen.insert(u"thunder://QUFi")); // one character apart
    EXPECT_TRUE(seen.insert(u"thunder://QUF"));  // a prefix of both
    EXPECT_FALSE(seen.insert(u"thunder://QUFh"));
    EXPECT_TRUE(seen.insert(u"http://下载.example/文件"));
    EXPECT_FALSE(seen.insert(u"http://下载.example/文件"));
    EXPECT_EQ(seen.size(), 5u);

    // Through many growths of the index, every text stays found and new ones stay new.
    for (int i = 0; i < 100000; ++i) {
        const std::string n = std::to_string(i);
        EXPECT_TRUE(seen.insert(std::u16string(n.begin(), n.end()))) << i;
    }
    for (int i = 0; i < 100000; i += 7) {
        const std::string n = std::to_string(i);
        EXPECT_FALSE(seen.insert(std::u16string(n.begin(), n.end()))) << i;
    }
    EXPECT_EQ(seen.size(), 100005u);
}

} // namespace
} // namespace kolvenar
