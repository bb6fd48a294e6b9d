// SPDX-License-Identifier: MIT
// The GoldButton's placement decisions: rounding, picture positions, text
// rectangles, skin slices and tiles.
#include "controls/goldbutton/goldbuttongeometry.h"
#include "controls/goldbutton/twips.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace kolvenar {
namespace {

// Pins down the arithmetic that places things on the button by calling the placement functions
// with plain numbers, without creating a widget. The tables cover rounding first, because the
// picture positions depend on halves going to the even neighbour. The skin tests then check which
// slice an edge type picks, and which blits, in which order, cover a given size. The usual size is
// 81 x 17 pixels, or 1215 x 255 twips.
TEST(GoldButtonGeometry, RoundsHalvesToEven)
{
    const struct {
        double value;
        int rounded;
    } cases[] = {{1.5, 2},    {2.5, 2},    {3.5, 4}, {-0.5, 0},    {-1.5, -2},
                 {2.4999, 2}, {2.5001, 3}, {0.0, 0}, {71.6666, 72}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(RoundHalfEven(c.value), c.rounded);
    }
}

// A pixel is 15 twips, so 1075 gives 71.67 and becomes 72, while 7 (0.47) drops to 0 and 8 (0.53)
// rises to 1. As 15 is odd, whole twips never land exactly on half a pixel.
TEST(GoldButtonGeometry, TwipsBecomeWholePixels)
{
    const struct {
        int twips;
        int pixels;
    } cases[] = {{1215, 81}, {255, 17}, {1075, 72}, {375, 25}, {9000, 600}, {4950, 330},
                 {7, 0},     {8, 1},    {22, 1},    {23, 2},   {-8, -1},    {0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.twips);
        EXPECT_EQ(TwipsToPixels(c.twips), c.pixels);
    }
}

// There is room while text + picture + 10 stays below the width. At 60 + 10 + 10 = 80 the
// right-aligned picture still goes to 81 - 60 - 10 - 6 = 5; one more pixel of text makes 81 and it
// falls back to 4.
TEST(GoldButtonGeometry, PictureXFollowsAlignmentAndRoom)
{
    const struct {
        const char* name;
        int alignment, width, textWidth, pictureWidth, x;
    } cases[] = {
        {"left", 0, 81, 20, 10, 4},
        {"left without room", 0, 81, 70, 10, 4},
        {"right", 1, 81, 20, 10, 45},             // 81 - 20 - 10 - 6
        {"right without room", 1, 81, 61, 10, 4}, // 61 + 10 + 10 >= 81
        {"right just with room", 1, 81, 60, 10, 5},
        {"centre", 2, 81, 20, 10, 26},                   // 30.5 - 10 + 6 = 26.5 -> 26
        {"centre rounds up to even", 2, 81, 18, 10, 28}, // 31.5 - 4 = 27.5 -> 28
        {"centre without room", 2, 81, 71, 0, 4},
        {"other value", 3, 81, 20, 10, 0},
        {"other value without room", 3, 81, 80, 10, 0},
        {"negative value", -1, 81, 20, 10, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PictureX(c.alignment, c.width, c.textWidth, c.pictureWidth), c.x);
    }
}

// The position is (height - picture) / 2 + 0.5, plus 1 when shifted, then rounded. Rounding to
// even leaves a 15 high picture at 2 when pressed, but moves a 13 high one from 2 to 4.
TEST(GoldButtonGeometry, PictureYRoundsHalvesToEven)
{
    const struct {
        int height, pictureHeight;
        bool shifted;
        int y;
    } cases[] = {
        {17, 15, false, 2},  // 1.5 -> 2
        {17, 15, true, 2},   // 2.5 -> 2
        {17, 13, false, 2},  // 2.5 -> 2
        {17, 13, true, 4},   // 3.5 -> 4
        {17, 20, false, -1}, // -1.5 + 0.5
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pictureHeight << (c.shifted ? " pressed" : ""));
        EXPECT_EQ(PictureY(c.height, c.pictureHeight, c.shifted), c.y);
    }
}

TEST(GoldButtonGeometry, TextRectangles)
{
    EXPECT_EQ(EnabledTextRect(81, 17, 12, true, false), (EdgeRect{19, 1, 77, 16}));
    EXPECT_EQ(EnabledTextRect(81, 17, 12, true, true), (EdgeRect{20, 2, 78, 17}));
    EXPECT_EQ(EnabledTextRect(81, 17, 12, false, false), (EdgeRect{4, 1, 77, 16}));
    // Without a picture the left side stays at 4 when pressed.
    EXPECT_EQ(EnabledTextRect(81, 17, 0, false, true), (EdgeRect{4, 2, 78, 17}));
    // Highlight and shadow share the bottom 15 but start at 4 and 2, so their middles are 9.5 and
    // 8.5: a vertically centred caption moves by one pixel, not two.
    EXPECT_EQ(DisabledHighlightRect(81, 17, 12, true), (EdgeRect{20, 4, 78, 15}));
    EXPECT_EQ(DisabledHighlightRect(81, 17, 12, false), (EdgeRect{5, 4, 78, 15}));
    EXPECT_EQ(DisabledShadowRect(81, 17, 12, true), (EdgeRect{19, 2, 77, 15}));
    EXPECT_EQ(DisabledShadowRect(81, 17, 12, false), (EdgeRect{4, 2, 77, 15}));
}

TEST(GoldButtonGeometry, EdgeTypesSelectSkinSlices)
{
    for (int edge = -1; edge <= 16; ++edge) {
        SCOPED_TRACE(edge);
        // Edge 0 selects slice 0, which is not the same as selecting nothing, so the results are
        // optionals and not plain numbers.
        const std::optional<int> upOrHover = edge == 0   ? std::optional(0)
                                             : edge == 4 ? std::optional(1)
                                             : edge == 5 ? std::optional(3)
                                                         : std::nullopt;
        const std::optional<int> down = edge == 2    ? std::optional(2)
                                        : edge == 10 ? std::optional(4)
                                                     : std::nullopt;
        EXPECT_EQ(SkinSliceForUpOrHover(edge), upOrHover);
        EXPECT_EQ(SkinSliceForDown(edge), down);
    }
}

TEST(GoldButtonGeometry, SkinFillTilesTheInterior)
{
    const auto blits = SkinFillBlits(3, 81, 40);
    // x = 2, 21, 40, 59, 78 (<= 79) and y = 2, 21 (<= 38).
    ASSERT_EQ(blits.size(), 10u);
    // The source row is 3 * 23 + 2 = 71: slices are 23 high and the interior starts two rows down.
    // Tiles run down a column before the next column starts.
    EXPECT_EQ(blits.front(), (SkinBlit{3, 71, 19, 19, 2, 2}));
    EXPECT_EQ(blits[1], (SkinBlit{3, 71, 19, 19, 2, 21}));
    EXPECT_EQ(blits.back(), (SkinBlit{3, 71, 19, 19, 78, 21}));
}

TEST(GoldButtonGeometry, SkinFrameDrawsEdgesThenCorners)
{
    const int w = 81;
    const int h = 17;
    // A tile is 19 long and is not shortened: the top tile at x = 78 reaches past the right
    // corner, and the side tile at y = 2 runs over the bottom one. The corners must therefore come
    // last.
    const auto blits = SkinFrameBlits(1, w, h);
    // Top and bottom: x = 2 .. 78 (5 tiles each); left and right: y = 2 (1 tile each).
    ASSERT_EQ(blits.size(), 5u + 1u + 5u + 1u + 4u);
    EXPECT_EQ(blits[0], (SkinBlit{2, 23, 19, 2, 2, 0}));
    EXPECT_EQ(blits[5], (SkinBlit{0, 25, 2, 19, 0, 2}));
    EXPECT_EQ(blits[6], (SkinBlit{2, 44, 19, 2, 2, 15}));
    EXPECT_EQ(blits[11], (SkinBlit{80, 25, 2, 19, 79, 2}));
    const SkinBlit corners[] = {
        {0, 23, 2, 2, 0, 0}, {80, 23, 2, 2, 79, 0}, {0, 44, 2, 2, 0, 15}, {80, 44, 2, 2, 79, 15}};
    EXPECT_TRUE(std::equal(std::begin(corners), std::end(corners), blits.end() - 4));
}

} // namespace
} // namespace kolvenar
