// SPDX-License-Identifier: MIT
// A GoldButton whose window moves between a plain screen and one with device
// pixel ratio 2 (the offscreen platform with two screens, set by CTest): the
// back buffer follows the screen and keeps the look it showed.
#include "goldbuttonfixture.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

namespace kolvenar {
namespace {

using namespace kolvenar::testing;

QScreen* ScreenWithRatio(qreal ratio)
{
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen->devicePixelRatio() == ratio) {
            return screen;
        }
    }
    return nullptr;
}

TEST(GoldButtonScreens, TheBufferFollowsTheScreenAndKeepsTheLook)
{
    QScreen* plain = ScreenWithRatio(1);
    QScreen* hidpi = ScreenWithRatio(2);
    ASSERT_TRUE(plain && hidpi) << "run on the two-screen offscreen platform (CTest sets it)";
    ButtonHost host;
    GoldButton& button = host.button();
    host.window().windowHandle()->setScreen(plain);
    QTest::mouseMove(&host.window(), QPoint(5, 5));
    QTest::mouseMove(&button, QPoint(40, 8));
    ASSERT_EQ(QColor(button.Surface().pixel(0, 0)), k3dLight) << "hover look";
    ASSERT_EQ(button.Surface().devicePixelRatio(), 1.0);

    const struct {
        const char* name;
        QScreen* screen;
        QSize bufferSize;
    } moves[] = {{"to the HiDPI screen", hidpi, {162, 34}}, {"back", plain, {81, 17}}};
    for (const auto& m : moves) {
        SCOPED_TRACE(m.name);
        host.window().windowHandle()->setScreen(m.screen);
        ASSERT_EQ(button.devicePixelRatioF(), m.screen->devicePixelRatio());
        button.repaint();
        const QImage& surface = button.Surface();
        EXPECT_EQ(surface.size(), m.bufferSize);
        EXPECT_EQ(surface.devicePixelRatio(), m.screen->devicePixelRatio());
        EXPECT_EQ(QColor(surface.pixel(0, 0)), k3dLight) << "still the hover look";
        EXPECT_EQ(button.HoverFlag(), -1);
    }
}

} // namespace
} // namespace kolvenar
