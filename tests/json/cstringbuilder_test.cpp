// SPDX-License-Identifier: MIT
#include "json/cstringbuilder.h"

#include <gtest/gtest.h>

namespace kolvenar {
namespace {

// Checks the text a builder holds apart from the room it keeps. Pieces go in through Append and
// come back through toString, while size and capacity are compared separately because clear
// empties the text but keeps the buffer. Small chunk sizes let short texts force growth.
TEST(cStringBuilder, AppendsPieces)
{
    cStringBuilder builder;
    EXPECT_EQ(builder.ChunkSize(), 8192u);
    EXPECT_EQ(builder.toString(), u"");
    builder.Append(u"ab");
    builder.Append(u"");
    builder.Append(u'c');
    builder.Append(u"测试");
    EXPECT_EQ(builder.toString(), u"abc测试");
    EXPECT_EQ(builder.size(), 5u);
    builder.clear();
    EXPECT_EQ(builder.toString(), u"");
    EXPECT_EQ(builder.capacity(), 8192u) << "clear keeps the room";
}

// Room grows by whole chunks, and at least doubles, so a long text is linear, not quadratic.
TEST(cStringBuilder, GrowsByWholeChunksAtLeastDoubling)
{
    cStringBuilder builder(4);
    std::vector<std::size_t> capacities;
    std::u16string expected;
    for (int i = 0; i < 100; ++i) {
        builder.Append(u'x');
        expected += u'x';
        if (capacities.empty() || capacities.back() != builder.capacity())
            capacities.push_back(builder.capacity());
    }
    EXPECT_EQ(capacities, (std::vector<std::size_t>{4, 8, 16, 32, 64, 128}));
    EXPECT_EQ(builder.toString(), expected);

    cStringBuilder large(1000);
    large.Append(std::u16string(1500, u'a'));
    EXPECT_EQ(large.capacity(), 2000u) << "one piece larger than a chunk";
    large.Append(std::u16string(600, u'b'));
    EXPECT_EQ(large.capacity(), 4000u) << "doubles, rounded to whole chunks";
    large.Append(std::u16string(10000, u'c'));
    // The 2100 units held plus 10000 make 12100, more than the doubled 8000, so the need decides
    // and is rounded up to 13 chunks of 1000.
    EXPECT_EQ(large.capacity(), 13000u);
    EXPECT_EQ(large.size(), 12100u);
}

TEST(cStringBuilder, AppendsItself)
{
    cStringBuilder builder(2);
    builder.Append(u"ab");
    // The view points into the builder's own buffer, which "ab" has filled at a chunk size of 2.
    // Append has to grow while its source is still needed, and again on the next line.
    builder.Append(builder.view());
    builder.Append(builder.view());
    EXPECT_EQ(builder.toString(), u"abababab");
}

} // namespace
} // namespace kolvenar
