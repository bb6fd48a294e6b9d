// SPDX-License-Identifier: MIT
// How the window reads on any desktop: its controls keep their own colours on the
// window's light picture under a dark desktop palette, while message boxes and menus
// follow the desktop; and every control draws with the same family of faces.
#include "form1fixture.h"

#include "controls/goldbutton/goldbutton.h"
#include "ui/artwork.h"
#include "ui/uistyle.h"

#include <QApplication>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>

using namespace Qt::Literals::StringLiterals;

namespace kolvenar::testing {
namespace {

QPalette DarkPalette()
{
    const QColor light(0xe6, 0xe6, 0xe6);
    QPalette dark(light, QColor(0x35, 0x35, 0x35), QColor(0x50, 0x50, 0x50),
                  QColor(0x20, 0x20, 0x20), QColor(0x2a, 0x2a, 0x2a), light, Qt::white,
                  QColor(0x1e, 0x1e, 0x1e), QColor(0x2d, 0x2d, 0x2d));
    dark.setColor(QPalette::ButtonText, light);
    return dark;
}

int Lightness(QRgb pixel)
{
    return QColor(pixel).lightness();
}

/// The darkest pixel in the rectangle of the image.
int DarkestIn(const QImage& image, const QRect& rect)
{
    int darkest = 255;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            darkest = std::min(darkest, Lightness(image.pixel(x, y)));
    return darkest;
}

/// The window under a dark desktop palette, put back afterwards.
class Form1DarkDesktop : public Form1Fixture {
protected:
    void SetUp() override
    {
        Form1Fixture::SetUp();
        m_desktop = QApplication::palette();
        QApplication::setPalette(DarkPalette());
    }
    void TearDown() override
    {
        Form1Fixture::TearDown();
        QApplication::setPalette(m_desktop);
    }

private:
    QPalette m_desktop;
};

TEST_F(Form1DarkDesktop, ControlsKeepTheirOwnColoursOnTheLightPicture)
{
    shown();
    const QImage image = form->grab().toImage().convertToFormat(QImage::Format_RGB32);
    struct Row {
        const char* name;
        QColor back; // invalid: the picture shows through
        QColor text;
    };
    const QColor black(0, 0, 0), white(255, 255, 255), grey(200, 200, 200), green(0, 128, 0);
    const Row rows[] = {
        {"maintext", {}, green},   {"Label1", {}, black},   {"Label5", {}, black},
        {"Label6", {}, black},     {"Label8", {}, black},   {"Label9", {}, black},
        {"Label10", {}, black},    {"Label11", {}, black},  {"Text1", white, black},
        {"Text2", grey, black},    {"Text5", grey, black},  {"Text6", white, black},
        {"Text7", white, black},   {"Command1", {}, black}, {"Command5", {}, black},
        {"Command115", {}, black},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto* widget = child<QWidget>(QString::fromLatin1(row.name));
        ASSERT_NE(widget, nullptr);
        const QRect area = widget->geometry().adjusted(2, 2, -2, -2);
        if (row.back.isValid()) {
            EXPECT_EQ(widget->palette().color(QPalette::Base), row.back);
            EXPECT_EQ(widget->palette().color(QPalette::Text), row.text);
            // Near the right end, where no text stands: the box's own back colour.
            EXPECT_EQ(QColor(image.pixel(area.right() - 3, area.center().y())), row.back);
        } else {
            EXPECT_EQ(widget->palette().color(QPalette::WindowText), row.text);
            // Text drawn dark on the light picture, not light on light.
            EXPECT_LT(DarkestIn(image, area), 110);
        }
    }
}

TEST_F(Form1DarkDesktop, MessageBoxesAndTheMenuFollowTheDesktop)
{
    shown();
    const QColor desktopWindow = DarkPalette().color(QPalette::Window);
    auto* menu = child<QMenu>("f00");
    EXPECT_EQ(menu->palette().color(QPalette::Window), desktopWindow);
    QMessageBox box(QMessageBox::Information, u"Kolvenar"_s, u"发现新版本"_s, QMessageBox::Ok,
                    form.get());
    EXPECT_EQ(box.palette().color(QPalette::Window), desktopWindow);
}

TEST_F(Form1Fixture, EveryControlDrawsWithTheSameFaces)
{
    make();
    const QFont reference = SongTi(9);
    const QString face = QFontInfo(child<QLabel>("Label5")->font()).family();
    for (const char* name : {"Label5", "Label1", "Label6", "Text1", "Check1"}) {
        SCOPED_TRACE(name);
        const QFont font = child<QWidget>(QString::fromLatin1(name))->font();
        EXPECT_EQ(font.families(), reference.families());
        EXPECT_EQ(QFontInfo(font).family(), face);
    }
    // "RayFile下载" beside "RayFile": the same face for the Latin letters too.
    for (const char* name : {"Command5", "Command1", "clButton", "Command115"}) {
        SCOPED_TRACE(name);
        auto* button = child<GoldButton>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->Font().families(), reference.families());
        EXPECT_EQ(QFontInfo(button->SurfaceFont()).family(), face);
    }
}

TEST(ProgramIcon, DrawnAtTheSizeAndScaleAskedFor)
{
    const QIcon icon = ProgramIcon();
    struct Row {
        int side;
        qreal scale;
    };
    for (const Row& row : {Row{16, 1}, Row{32, 2}, Row{48, 2}, Row{128, 1}, Row{256, 1}}) {
        SCOPED_TRACE(std::to_string(row.side) + " at " + std::to_string(row.scale));
        const QPixmap pixmap = icon.pixmap(QSize(row.side, row.side), row.scale);
        const int device = qRound(row.side * row.scale);
        EXPECT_EQ(pixmap.size(), QSize(device, device));
        EXPECT_EQ(pixmap.devicePixelRatio(), row.scale);
        if (device < 128)
            continue;
        // Sharp, not scaled up from a small picture: across the edge of the white
        // arrow's upper stroke (y = 23/64 to 29/64 of the height) the colour jumps
        // from one pixel to the next instead of fading over several.
        const QImage image = pixmap.toImage();
        int vertical = 0;
        const int x = device * 30 / 64;
        for (int yy = device * 18 / 64; yy < device * 34 / 64; ++yy)
            vertical = std::max(vertical, std::abs(Lightness(image.pixel(x, yy + 1)) -
                                                   Lightness(image.pixel(x, yy))));
        EXPECT_GT(vertical, 100);
    }
    // Window managers and tray hosts copy the sizes the icon offers.
    EXPECT_TRUE(icon.availableSizes().contains(QSize(256, 256)));
    EXPECT_TRUE(icon.availableSizes().contains(QSize(16, 16)));
}

} // namespace
} // namespace kolvenar::testing
