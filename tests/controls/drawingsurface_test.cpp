// SPDX-License-Identifier: MIT
// The back buffer at a device pixel ratio above 1: every control pixel of a
// fill, an edge, an outline or a copied picture covers exactly its device
// pixels, while the caption is drawn at the device resolution.
#include "goldbuttonfixture.h"

#include "controls/goldbutton/drawingsurface.h"

#include <cmath>
#include <functional>

namespace kolvenar {
namespace {

using namespace kolvenar::testing;

// Draws the same things on two surfaces of 81 by 17 control pixels, one at ratio 1 and one at a
// higher ratio, and takes the plain image as the reference for the scaled one. Fills, edges,
// outlines and copied pictures are compared pixel by pixel. A caption has different glyph pixels
// at each ratio, so its bounding box is compared instead, followed by a search for detail finer
// than a control pixel.
QImage PictureFixture()
{
    QImage picture(5, 4, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            picture.setPixel(x, y, qRgb(40 * x, 50 * y, 90));
        }
    }
    return picture;
}

struct Drawing {
    const char* name;
    std::function<void(DrawingSurface&)> draw;
};

// Where a drawing does not cover the whole surface it starts with a fill, so the pixels it leaves
// alone have a known colour in both images.
const Drawing kDrawings[] = {
    {"fill", [](DrawingSurface& s) { s.fill(Direct(kFace)); }},
    {"raised edge",
     [](DrawingSurface& s) {
         s.fill(Direct(kFace));
         s.drawEdge({0, 0, 81, 17}, 5, TestPalette());
     }},
    {"sunken edge",
     [](DrawingSurface& s) {
         s.fill(Direct(kFace));
         s.drawEdge({0, 0, 81, 17}, 10, TestPalette());
     }},
    {"outline",
     [](DrawingSurface& s) {
         s.fill(Direct(kFace));
         s.drawOutline(Direct(kShadow));
     }},
    {"picture clipped at the right and bottom edges",
     [](DrawingSurface& s) {
         s.fill(Direct(kFace));
         s.copy(PictureFixture(), 0, 0, 5, 4, 4, 7);
         // Columns 78 to 80 and rows 15 and 16 fit; the fourth column (81) and third row (17) fall
         // outside and must be cut off at either ratio.
         s.copy(PictureFixture(), 1, 1, 4, 3, 78, 15);
     }},
};

TEST(DrawingSurface, ControlPixelsCoverTheirDevicePixels)
{
    for (const qreal ratio : {2.0, 3.0, 1.5, 1.25}) {
        for (const auto& d : kDrawings) {
            SCOPED_TRACE(std::string(d.name) + " at " + std::to_string(ratio));
            DrawingSurface plain;
            plain.resize(81, 17);
            d.draw(plain);
            DrawingSurface scaled;
            scaled.resize(81, 17, ratio);
            d.draw(scaled);
            const QImage& image = scaled.image();
            ASSERT_EQ(scaled.width(), 81);
            ASSERT_EQ(scaled.height(), 17);
            // A fractional size rounds up: at 1.25 the image is 102 by 22, from 101.25 by 21.25.
            ASSERT_EQ(image.width(), static_cast<int>(std::ceil(81 * ratio)));
            ASSERT_EQ(image.height(), static_cast<int>(std::ceil(17 * ratio)));
            EXPECT_EQ(image.devicePixelRatio(), ratio);
            int wrong = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    // The control pixel whose device span holds x, y: the last one
                    // starting at or before it (spans start at floor(p * ratio + 0.5)).
                    const auto control = [ratio](int device, int limit) {
                        // At ratio 1.5 control pixels 0 to 3 start at device pixels 0, 2, 3 and 5,
                        // so device pixel 4 belongs to control pixel 2. The limit matters at 1.25:
                        // a control pixel 81 would start at 101, but the last device column, 101,
                        // still belongs to 80.
                        int p = 0;
                        while (p + 1 < limit && std::floor((p + 1) * ratio + 0.5) <= device) {
                            ++p;
                        }
                        return p;
                    };
                    const int cx = control(x, 81);
                    const int cy = control(y, 17);
                    if (image.pixel(x, y) != plain.image().pixel(cx, cy)) {
                        // Counted rather than asserted here, so a bad drawing gives one failure
                        // per ratio instead of thousands.
                        ++wrong;
                    }
                }
            }
            EXPECT_EQ(wrong, 0);
        }
    }
}

TEST(DrawingSurface, CaptionIsDrawnAtTheDeviceResolution)
{
    const auto drawCaption = [](qreal ratio) {
        DrawingSurface surface;
        surface.resize(81, 17, ratio);
        surface.setFont(CrispFont());
        surface.fill(Direct(kFace));
        surface.setTextColor(Direct(kButtonText));
        surface.drawText(QStringLiteral("Wg下载"), {4, 1, 77, 16}, CaptionAlign::Center);
        return surface.image();
    };
    const QImage plain = drawCaption(1);
    const QImage sharp = drawCaption(2);
    const QRect plainBox = BoundsOf(plain, kButtonText);
    const QRect sharpBox = BoundsOf(sharp, kButtonText);
    // Two empty boxes would pass the comparisons below, so a caption that was not drawn has to
    // stop the test here.
    ASSERT_FALSE(plainBox.isEmpty());
    ASSERT_FALSE(sharpBox.isEmpty());
    // The same place in control pixels...
    EXPECT_NEAR(sharpBox.left() / 2.0, plainBox.left(), 1.5);
    // QRect's right and bottom are the last pixel inside: a plain edge at 60 doubles to 121, and
    // half of that is 60.5, well within the tolerance.
    EXPECT_NEAR(sharpBox.right() / 2.0, plainBox.right(), 1.5);
    EXPECT_NEAR(sharpBox.top() / 2.0, plainBox.top(), 1.5);
    EXPECT_NEAR(sharpBox.bottom() / 2.0, plainBox.bottom(), 1.5);
    // ...but glyphs of their own at the finer pixels, not the plain ones doubled.
    int splitBlocks = 0;
    // Steps through aligned 2 by 2 blocks, one per control pixel. A doubled plain image would have
    // a single colour in each block and leave the count at 0.
    for (int y = 0; y + 1 < sharp.height(); y += 2) {
        for (int x = 0; x + 1 < sharp.width(); x += 2) {
            const QRgb p = sharp.pixel(x, y);
            if (sharp.pixel(x + 1, y) != p || sharp.pixel(x, y + 1) != p ||
                sharp.pixel(x + 1, y + 1) != p) {
                ++splitBlocks;
            }
        }
    }
    EXPECT_GT(splitBlocks, 20);
}

} // namespace
} // namespace kolvenar
