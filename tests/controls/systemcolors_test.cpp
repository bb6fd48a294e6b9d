// SPDX-License-Identifier: MIT
// TranslateColor: system colours through the table onto the palette.
#include "controls/goldbutton/systemcolors.h"

#include <QPalette>
#include <gtest/gtest.h>

namespace kolvenar {
namespace {

// Checks how colour values become plain colours: fixed values against a palette whose roles have
// distinct colours, then the system indices 0 to 30 against a default palette, then the step
// between pixels and colour values. A plain colour keeps red in its low byte, so QColor(0x10,
// 0x20, 0x30) is expected as 0x302010. A system colour has the top bit set and its index in the
// low bits, which makes -2147483633 (0x8000000F) index 15.
TEST(SystemColors, TranslatesThroughThePalette)
{
    QPalette palette;
    palette.setColor(QPalette::Active, QPalette::Button, QColor(0x10, 0x20, 0x30));
    palette.setColor(QPalette::Active, QPalette::ButtonText, QColor(0x01, 0x02, 0x03));
    palette.setColor(QPalette::Active, QPalette::Dark, QColor(0x40, 0x50, 0x60));
    palette.setColor(QPalette::Active, QPalette::Light, QColor(0xA0, 0xB0, 0xC0));
    palette.setColor(QPalette::Active, QPalette::Shadow, QColor(0x11, 0x11, 0x11));
    palette.setColor(QPalette::Active, QPalette::Midlight, QColor(0xD0, 0xD0, 0xD0));

    const struct {
        const char* name;
        ColorValue value;
        ColorValue expected;
    } cases[] = {
        {"direct colour", 0x00FF0000, 0x00FF0000},
        {"black", 0, 0},
        {"button face", -2147483633, 0x302010},
        {"button shadow", -2147483632, 0x605040},
        {"button text", -2147483630, 0x030201},
        {"button highlight", -2147483628, 0xC0B0A0},
        {"3D dark shadow", SystemColor(21), 0x111111},
        {"3D light", SystemColor(22), 0xD0D0D0},
        {"unassigned index 25", SystemColor(25), kInvalidColor},
        {"index past the table", SystemColor(31), kInvalidColor},
        {"index 255", static_cast<ColorValue>(0x800000FFu), kInvalidColor},
        {"stray bits in a system colour", static_cast<ColorValue>(0x8000010Fu), kInvalidColor},
        {"palette index form", 0x01000005, kInvalidColor},
        {"minus one", -1, kInvalidColor},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TranslateColor(c.value, palette), c.expected);
    }
}

TEST(SystemColors, EveryAssignedIndexResolves)
{
    const QPalette palette;
    for (int index = 0; index <= 30; ++index) {
        SCOPED_TRACE(index);
        const ColorValue resolved = TranslateColor(SystemColor(index), palette);
        if (index == 25) {
            EXPECT_EQ(resolved, kInvalidColor);
        } else {
            // An empty top byte shows that a plain colour came out, with no system bit left in it.
            // The cast to unsigned keeps the shift from copying the sign bit down.
            EXPECT_EQ(static_cast<quint32>(resolved) >> 24, 0u);
        }
    }
}

TEST(SystemColors, PixelsRoundTrip)
{
    EXPECT_EQ(PixelFromColor(0x00332211), qRgb(0x11, 0x22, 0x33));
    // The alpha of 0x80 is dropped; kept, it would land in the top byte.
    EXPECT_EQ(ColorFromPixel(qRgba(0x11, 0x22, 0x33, 0x80)), 0x00332211);
}

} // namespace
} // namespace kolvenar
