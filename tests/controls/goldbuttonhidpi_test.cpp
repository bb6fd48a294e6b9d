// SPDX-License-Identifier: MIT
// A GoldButton on a screen scaled by 2 (QT_SCALE_FACTOR=2, set by CTest): its
// geometry, hit tests and events stay in control pixels, its back buffer has
// the screen's resolution, and what is shown is that buffer.
#include "goldbuttonfixture.h"

#include <QSignalSpy>

namespace kolvenar {
namespace {

using namespace kolvenar::testing;

TEST(GoldButtonHiDpi, PaintedAtTheScreensResolutionInControlPixels)
{
    ButtonHost host;
    GoldButton& button = host.button();
    ASSERT_EQ(button.devicePixelRatioF(), 2.0) << "run with QT_SCALE_FACTOR=2 (CTest sets it)";
    button.SetCaption(QStringLiteral("迅雷下载"));
    EXPECT_EQ(button.size(), QSize(81, 17));
    const QImage& surface = button.Surface();
    EXPECT_EQ(surface.size(), QSize(162, 34));
    EXPECT_EQ(surface.devicePixelRatio(), 2.0);
    // The raised inner edge of the normal look: two device pixels wide.
    EXPECT_EQ(QColor(surface.pixel(2, 10)), kHighlight);
    EXPECT_EQ(QColor(surface.pixel(3, 10)), kHighlight);
    EXPECT_EQ(QColor(surface.pixel(4, 10)), kFace);
    EXPECT_EQ(QColor(surface.pixel(158, 10)), kShadow);
    EXPECT_EQ(QColor(surface.pixel(159, 10)), kShadow);
    // What reaches the screen is the buffer itself, not a 1x picture scaled up.
    const QImage shown = button.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown.size(), surface.size());
    EXPECT_EQ(shown, surface);
}

TEST(GoldButtonHiDpi, ClicksAndEdgesInControlPixels)
{
    const struct {
        const char* name;
        QPoint release;
        int clicks;
    } cases[] = {
        {"inside", QPoint(40, 8), 1},
        {"near the right edge", QPoint(80, 8), 1},
        {"on the right edge", QPoint(81, 8), 0},
        {"on the bottom edge", QPoint(40, 17), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ButtonHost host;
        GoldButton& button = host.button();
        QSignalSpy clicks(&button, &GoldButton::Click);
        QSignalSpy ups(&button, &GoldButton::mouseUp);
        QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(40, 8));
        QTest::mouseRelease(&button, Qt::LeftButton, {}, c.release);
        EXPECT_EQ(clicks.count(), c.clicks);
        ASSERT_EQ(ups.count(), 1);
        EXPECT_FLOAT_EQ(ups[0][2].toFloat(), c.release.x());
        EXPECT_FLOAT_EQ(ups[0][3].toFloat(), c.release.y());
    }
}

} // namespace
} // namespace kolvenar
