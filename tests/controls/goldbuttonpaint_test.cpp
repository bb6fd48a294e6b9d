// SPDX-License-Identifier: MIT
// GoldButton's painting, checked by the pixels of its back buffer: skin
// slices, edges, state pictures, caption placement, the disabled caption,
// the mask replacement and the design outline.
#include "goldbuttonfixture.h"

#include <QPainter>
#include <QSignalSpy>

#include <cmath>
#include <string>
#include <tuple>

namespace kolvenar {
namespace {

using namespace kolvenar::testing;

// Checks the button's painting by reading single pixels, colour sets and bounding boxes from its
// back buffer. LookDriver brings a button into the normal, hover or pressed look with real mouse
// events and undoes this when it goes out of scope, so it is created after the button it drives.
// Tests set the properties first, then the look, and then read Surface(). Input pictures use
// colours that occur nowhere else in the test, so a colour found in the buffer shows which piece
// was drawn there. Captions and edges are switched off where they would cover the pixels being
// checked.
enum class Look { Normal, Hover, Pressed };

/// Brings the button into a look through the mouse; a press is released when done.
class LookDriver {
public:
    // Parks the pointer beside the button first, so the move onto it is a real change of position.
    // The pressed look goes through hover, as it would with a user: move in, then press.
    LookDriver(ButtonHost& host, Look look) : m_host(host), m_pressed(look == Look::Pressed)
    {
        QTest::mouseMove(&host.window(), QPoint(5, 5));
        if (look != Look::Normal) {
            QTest::mouseMove(&host.button(), QPoint(40, 8));
        }
        if (m_pressed) {
            QTest::mousePress(&host.button(), Qt::LeftButton, {}, QPoint(40, 8));
        }
    }
    // Releases outside the button, at x = -10, so ending the look raises no click, and then moves
    // the pointer away. The host is used here, so it must outlive the driver.
    ~LookDriver()
    {
        if (m_pressed) {
            QTest::mouseRelease(&m_host.button(), Qt::LeftButton, {}, QPoint(-10, 8));
        }
        QTest::mouseMove(&m_host.window(), QPoint(5, 5));
    }
    // A copy would release the same press a second time.
    LookDriver(const LookDriver&) = delete;
    LookDriver& operator=(const LookDriver&) = delete;

private:
    ButtonHost& m_host;
    bool m_pressed;
};

// Gives failure messages a readable name for the look.
const char* LookName(Look look)
{
    return look == Look::Normal ? "normal" : look == Look::Hover ? "hover" : "pressed";
}

// The skin fixture: every piece of every slice in a colour of its own.
enum Piece { kInterior, kTop, kBottom, kLeft, kRight, kCorner };

// Red carries the slice and green the piece, so one pixel identifies both: slice 3 with kLeft
// gives (30 + 120, 60 + 90, 7) = (150, 150, 7). With five slices and six pieces the values stay
// between 30 and 210.
QColor SkinColour(int slice, Piece piece)
{
    return QColor(30 + 40 * slice, 60 + 30 * piece, 7);
}

QImage SkinFixture()
{
    // Five slices of 23 rows make 115. Each slice is 2 + 19 + 2 rows high and 2 + 78 + 2 = 82
    // columns wide.
    QImage skin(82, 115, QImage::Format_RGB32);
    // Black is none of the piece colours, so an area left unpainted below would fail a probe.
    skin.fill(Qt::black);
    QPainter painter(&skin);
    for (int s = 0; s < 5; ++s) {
        const int top = 23 * s;
        painter.fillRect(2, top + 2, 78, 19, SkinColour(s, kInterior));
        painter.fillRect(2, top, 78, 2, SkinColour(s, kTop));
        painter.fillRect(2, top + 21, 78, 2, SkinColour(s, kBottom));
        painter.fillRect(0, top + 2, 2, 19, SkinColour(s, kLeft));
        painter.fillRect(80, top + 2, 2, 19, SkinColour(s, kRight));
        // The four corners share one colour: the probes show that a corner was drawn in the right
        // place, but not which of the four it was.
        for (const QPoint corner :
             {QPoint(0, top), QPoint(80, top), QPoint(0, top + 21), QPoint(80, top + 21)}) {
            painter.fillRect(QRect(corner, QSize(2, 2)), SkinColour(s, kCorner));
        }
    }
    return skin;
}

bool AllFace(const QImage& surface)
{
    // Compares the whole set of colours, so a single pixel in another colour makes this false.
    return ColoursIn(surface, surface.rect()) == std::set<QRgb>{kFace.rgb()};
}

TEST(GoldButtonPaint, SkinSlicesPerLookAndTheirFallbacks)
{
    const struct {
        const char* name;
        int onUp, onHover, onDown;
        Look look;
        int slice; // -1: the plain face
    } cases[] = {
        {"OnUp 4", 4, 5, 10, Look::Normal, 1},
        {"OnHover 5", 4, 5, 10, Look::Hover, 3},
        {"OnDown 10", 4, 5, 10, Look::Pressed, 4},
        {"OnUp 0", 0, 5, 10, Look::Normal, 0},
        {"OnHover 4", 4, 4, 10, Look::Hover, 1},
        {"OnDown 2", 4, 5, 2, Look::Pressed, 2},
        {"OnDown 8 gives the plain face", 4, 5, 8, Look::Pressed, -1},
        {"OnUp 10 selects nothing for the normal look", 10, 5, 10, Look::Normal, -1},
        {"OnHover 2 selects nothing for the hover look", 4, 2, 10, Look::Hover, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ButtonHost host;
        GoldButton& button = host.button();
        // Caption pixels would otherwise cover the probes in the middle.
        button.SetCaption(QString());
        button.SetSkinPicture(SkinFixture());
        button.SetStyle(GoldButton::bsSkin);
        button.SetOnUp(c.onUp);
        button.SetOnHover(c.onHover);
        button.SetOnDown(c.onDown);
        // Created after the properties are set, so the look is reached on a fully configured
        // button.
        LookDriver driver(host, c.look);
        const QImage& surface = button.Surface();
        // An edge type that selects no slice leaves the bare face: neither skin nor flat edge is
        // drawn. That is why edge 10 gives slice 4 when pressed but nothing as OnUp.
        if (c.slice < 0) {
            EXPECT_TRUE(AllFace(surface));
            continue;
        }
        // The points are chosen for an 81 x 17 button. The frame is two pixels wide, so x = 80 and
        // y = 16 are its last column and row, and x = 70 lies in the fourth interior tile (59 to
        // 77), which shows that the fill repeats. The right and bottom corners also show that
        // corners are drawn over the tiles that overrun them.
        const struct {
            QPoint at;
            Piece piece;
        } probes[] = {{{10, 8}, kInterior}, {{70, 8}, kInterior}, {{10, 0}, kTop},
                      {{60, 1}, kTop},      {{10, 16}, kBottom},  {{0, 8}, kLeft},
                      {{80, 8}, kRight},    {{0, 0}, kCorner},    {{80, 0}, kCorner},
                      {{0, 16}, kCorner},   {{80, 16}, kCorner}};
        for (const auto& probe : probes) {
            SCOPED_TRACE(::testing::Message() << probe.at.x() << "," << probe.at.y());
            EXPECT_EQ(QColor(surface.pixel(probe.at)), SkinColour(c.slice, probe.piece));
        }
    }
}

TEST(GoldButtonPaint, SkinWithoutPictureLooksLikeNormalAndOtherStylesArePlain)
{
    for (const Look look : {Look::Normal, Look::Hover, Look::Pressed}) {
        SCOPED_TRACE(LookName(look));
        // Held as a copy outside the block, because the button whose buffer it comes from is
        // destroyed at the end of it.
        QImage normal;
        {
            ButtonHost host;
            LookDriver driver(host, look);
            normal = host.button().Surface();
        }
        ButtonHost skinless;
        skinless.button().SetStyle(GoldButton::bsSkin);
        {
            LookDriver driver(skinless, look);
            // Compares complete images: with the skin style but no skin picture, edges and caption
            // must match the normal style pixel for pixel.
            EXPECT_EQ(skinless.button().Surface(), normal);
        }
        ButtonHost other;
        other.button().SetCaption(QString());
        other.button().SetSkinPicture(SkinFixture());
        // A style that is neither the normal one nor bsSkin ignores the skin picture and the
        // edges, whichever look is active.
        other.button().SetStyle(2);
        LookDriver driver(other, look);
        EXPECT_TRUE(AllFace(other.button().Surface()));
    }
}

// An edge consists of two lines, an outer and an inner one, each with a colour for top and left
// and another for bottom and right. In the normal look the outer line has the face colour, so just
// the inner line can be seen. The edge types are the button's defaults.
TEST(GoldButtonPaint, FlatEdgesInThePalettesThreeDimensionalColours)
{
    const struct {
        Look look;
        QColor outerTopLeft, outerBottomRight, innerTopLeft, innerBottomRight;
    } cases[] = {
        {Look::Normal, kFace, kFace, kHighlight, kShadow},         // 4: raised inner
        {Look::Hover, k3dLight, kDkShadow, kHighlight, kShadow},   // 5: raised
        {Look::Pressed, kShadow, kHighlight, kDkShadow, k3dLight}, // 10: sunken
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(LookName(c.look));
        ButtonHost host;
        host.button().SetCaption(QString());
        LookDriver driver(host, c.look);
        const QImage& s = host.button().Surface();
        EXPECT_EQ(QColor(s.pixel(0, 0)), c.outerTopLeft);
        EXPECT_EQ(QColor(s.pixel(40, 0)), c.outerTopLeft);
        EXPECT_EQ(QColor(s.pixel(0, 8)), c.outerTopLeft);
        EXPECT_EQ(QColor(s.pixel(80, 16)), c.outerBottomRight);
        EXPECT_EQ(QColor(s.pixel(80, 0)), c.outerBottomRight); // the dark line owns the corner
        EXPECT_EQ(QColor(s.pixel(40, 16)), c.outerBottomRight);
        EXPECT_EQ(QColor(s.pixel(1, 1)), c.innerTopLeft);
        EXPECT_EQ(QColor(s.pixel(40, 1)), c.innerTopLeft);
        EXPECT_EQ(QColor(s.pixel(79, 15)), c.innerBottomRight);
        // The inner line follows the same rule as the outer one: its bottom left corner belongs to
        // the bottom line, not to the left one.
        EXPECT_EQ(QColor(s.pixel(1, 15)), c.innerBottomRight);
        EXPECT_EQ(QColor(s.pixel(40, 8)), kFace);
    }
}

// Checks position and choice of picture together. Pressing moves the picture from x = 4 to 5,
// while y follows the rounding: 15 high stays at 2, 13 high goes from 2 to 4. A pressed button
// tries the down picture, then the hover picture, then the normal one; a disabled button without
// its own picture goes straight to the normal one, even when a hover picture is loaded.
TEST(GoldButtonPaint, StatePicturePositionsAndHolderChoice)
{
    const QColor normalColour(255, 0, 0);
    const QColor hoverColour(0, 200, 0);
    const QColor downColour(0, 0, 200);
    const QColor disabledColour(90, 90, 90);
    const struct {
        const char* name;
        int height;
        bool hover, down, disabled; // which other holders are loaded
        Look look;
        bool enabled;
        QRect bounds;
        QColor colour;
    } cases[] = {
        {"15 high, normal",
         15,
         false,
         false,
         false,
         Look::Normal,
         true,
         {4, 2, 5, 15},
         normalColour},
        {"15 high, pressed",
         15,
         false,
         false,
         false,
         Look::Pressed,
         true,
         {5, 2, 5, 15},
         normalColour},
        {"13 high, normal",
         13,
         false,
         false,
         false,
         Look::Normal,
         true,
         {4, 2, 5, 13},
         normalColour},
        {"13 high, pressed",
         13,
         false,
         false,
         false,
         Look::Pressed,
         true,
         {5, 4, 5, 13},
         normalColour},
        {"hover takes the hover picture",
         13,
         true,
         true,
         false,
         Look::Hover,
         true,
         {4, 2, 5, 13},
         hoverColour},
        {"pressed takes the down picture",
         13,
         true,
         true,
         false,
         Look::Pressed,
         true,
         {5, 4, 5, 13},
         downColour},
        {"pressed falls back to the hover picture",
         13,
         true,
         false,
         false,
         Look::Pressed,
         true,
         {5, 4, 5, 13},
         hoverColour},
        {"disabled takes the disabled picture",
         13,
         true,
         true,
         true,
         Look::Normal,
         false,
         {4, 2, 5, 13},
         disabledColour},
        {"disabled falls back to the normal picture",
         13,
         true,
         true,
         false,
         Look::Normal,
         false,
         {4, 2, 5, 13},
         normalColour},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ButtonHost host;
        GoldButton& button = host.button();
        button.SetCaption(QString());
        // No edges, so that nothing covers the picture's rows.
        button.SetOnUp(0);
        button.SetOnHover(0);
        button.SetOnDown(0);
        button.SetAlignment(0);
        // The normal picture is loaded in each case, as it is the last fallback.
        button.SetPicture(SolidImage(5, c.height, normalColour));
        if (c.hover) {
            button.SetPictureHover(SolidImage(5, c.height, hoverColour));
        }
        if (c.down) {
            button.SetPictureDown(SolidImage(5, c.height, downColour));
        }
        if (c.disabled) {
            button.SetPictureDisabled(SolidImage(5, c.height, disabledColour));
        }
        // Set before the look is driven; the disabled cases use the normal look, so they involve
        // no press.
        button.SetEnabled(c.enabled);
        LookDriver driver(host, c.look);
        // The bounds are taken for the expected colour alone. Choosing the wrong picture would
        // leave that colour out of the buffer and fail the comparison too.
        EXPECT_EQ(BoundsOf(button.Surface(), c.colour), c.bounds);
    }
}

/// Left edge of the caption's pixels (in `colour`), or -1.
int CaptionLeft(const QImage& surface, const QColor& colour)
{
    const QRect bounds = BoundsOf(surface, colour);
    // A colour that does not occur gives a null rectangle, whose left side of 0 could pass for a
    // real position.
    return bounds.isNull() ? -1 : bounds.left();
}

TEST(GoldButtonPaint, AlignmentPlacesCaptionAndPicture)
{
    const QColor pictureColour(255, 0, 0);
    const QColor captionColour(0, 0, 0);
    // Renders one combination on a new button. The return type is deduced as a plain QImage, not a
    // reference, so the picture outlives the host that is destroyed on return.
    const auto render = [&](int alignment, const QString& caption) {
        ButtonHost host;
        GoldButton& button = host.button();
        button.SetOnUp(0);
        button.SetForeColor(Direct(captionColour));
        button.SetCaption(caption);
        button.SetPicture(SolidImage(6, 6, pictureColour));
        button.SetAlignment(alignment);
        return button.Surface();
    };
    const QImage left = render(0, QStringLiteral("Wi"));
    const QImage right = render(1, QStringLiteral("Wi"));
    const QImage centre = render(2, QStringLiteral("Wi"));
    const QImage other = render(3, QStringLiteral("Wi"));

    EXPECT_EQ(BoundsOf(left, pictureColour).left(), 4);
    EXPECT_EQ(BoundsOf(other, pictureColour).left(), 0);
    // Alignment 3 draws the caption like Alignment 0, from the text rectangle's left (6 + 7).
    EXPECT_EQ(CaptionLeft(other, captionColour), CaptionLeft(left, captionColour));
    // The text rectangle starts at 6 + 7 = 13; the two extra pixels allow for blank space at the
    // left of the first letter.
    EXPECT_LE(CaptionLeft(left, captionColour), 15);
    // Text widths depend on the font, so centre and right are checked by their order and not by
    // exact positions.
    EXPECT_GT(CaptionLeft(centre, captionColour), CaptionLeft(left, captionColour));
    EXPECT_GT(CaptionLeft(right, captionColour), CaptionLeft(centre, captionColour));
    // The text rectangle ends at 81 - 4 = 77, which is itself outside, so 76 is the last column a
    // caption pixel may use.
    EXPECT_LE(BoundsOf(right, captionColour).right(), 81 - 4 - 1);
    // With room, right and centre put the picture next to the caption.
    EXPECT_GT(BoundsOf(right, pictureColour).left(), 4);
    EXPECT_GT(BoundsOf(centre, pictureColour).left(), 4);

    // Without room (tW + picW + 10 >= W) the picture sits at x = 4, and the
    // caption ends inside its rectangle, cut with an ellipsis.
    const QString longCaption(40, QLatin1Char('W'));
    for (const int alignment : {1, 2}) {
        SCOPED_TRACE(alignment);
        const QImage crowded = render(alignment, longCaption);
        EXPECT_EQ(BoundsOf(crowded, pictureColour).left(), 4);
        const QRect text = BoundsOf(crowded, captionColour);
        // Even with the picture moved back to x = 4, the caption starts after it: 6 for the
        // picture plus 7 makes 13.
        EXPECT_GE(text.left(), 6 + 7);
        EXPECT_LE(text.right(), 81 - 4 - 1);
    }
}

TEST(GoldButtonPaint, LongCaptionEndsInAnEllipsis)
{
    ButtonHost host;
    GoldButton& button = host.button();
    button.SetOnUp(0);
    button.SetAlignment(0);
    button.SetForeColor(0);
    button.SetCaption(QString(40, QLatin1Char('W')));
    // Needs to be a copy, since the second caption below repaints the buffer it is compared with.
    const QImage cut = button.Surface();
    const QFontMetrics metrics(CrispFont());
    // Works out the shortened text independently, for the 81 - 4 - 4 = 73 pixels a caption has
    // without a picture. The metrics must use the same font as the button.
    const QString expected =
        metrics.elidedText(QString(40, QLatin1Char('W')), Qt::ElideRight, 81 - 4 - 4);
    // If the text were not shortened, the comparison below would hold trivially.
    ASSERT_TRUE(expected.endsWith(QChar(0x2026)));
    button.SetCaption(expected);
    // The shortened text already fits and is drawn as it stands, so equal pixels show that the
    // button cut the long caption at the same letter.
    EXPECT_EQ(button.Surface(), cut);
}

// The highlight copy is drawn one pixel right and down, and the shadow copy goes over it. Where
// the two overlap the shadow wins, so a shadow pixel may have another shadow pixel diagonally
// below it, while a visible highlight pixel must have shadow diagonally above.
TEST(GoldButtonPaint, DisabledCaptionIsDrawnTwiceOnePixelApart)
{
    const struct {
        const char* name;
        bool skin;
        QColor highlight, shadow;
    } cases[] = {
        {"flat face: system colours", false, kHighlight, kShadow},
        {"skin: the skin colours", true, QColor(255, 255, 0), QColor(0, 0, 255)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ButtonHost host;
        GoldButton& button = host.button();
        // The flat edges use the same highlight and shadow colours as the caption and would be
        // counted as caption pixels.
        button.SetOnUp(0);
        button.SetCaption(QStringLiteral("HX"));
        button.SetSkinHighlight(Direct(QColor(255, 255, 0)));
        button.SetSkinDisabledText(Direct(QColor(0, 0, 255)));
        if (c.skin) {
            // A skin in the plain face colour switches to the skin text colours and still leaves a
            // background that the last branch of the pixel loop accepts.
            QImage plainSkin(82, 115, QImage::Format_RGB32);
            plainSkin.fill(kFace);
            button.SetSkinPicture(plainSkin);
            button.SetStyle(GoldButton::bsSkin);
        }
        button.SetEnabled(false);
        const QImage& s = button.Surface();
        int shadowPixels = 0;
        int highlightPixels = 0;
        for (int y = 0; y < s.height(); ++y) {
            for (int x = 0; x < s.width(); ++x) {
                const QColor pixel(s.pixel(x, y));
                if (pixel == c.shadow) {
                    ++shadowPixels;
                    // The highlight copy lies one right and one down, under or beside it.
                    const QColor below(s.pixel(x + 1, y + 1));
                    EXPECT_TRUE(below == c.highlight || below == c.shadow) << x << "," << y;
                } else if (pixel == c.highlight) {
                    ++highlightPixels;
                    EXPECT_EQ(QColor(s.pixel(x - 1, y - 1)), c.shadow) << x << "," << y;
                } else {
                    EXPECT_EQ(pixel, kFace) << x << "," << y;
                }
            }
        }
        // Without a minimum count, a caption that was not drawn would pass the loop.
        EXPECT_GT(shadowPixels, 10);
        EXPECT_GT(highlightPixels, 10);
    }
}

// Follows one pixel through the settings. The back colour changes nothing by itself, turning the
// mask on replaces the pixels that have the mask colour, and turning it off brings them back,
// which requires the assigned picture to be kept unchanged.
TEST(GoldButtonPaint, MaskReplacementAndItsUndoing)
{
    ButtonHost host;
    GoldButton& button = host.button();
    button.SetCaption(QString());
    button.SetOnUp(0);
    button.SetAlignment(0);
    QImage picture = SolidImage(6, 6, QColor(10, 200, 30));
    picture.setPixel(2, 2, kFace.rgb()); // the button face's current colour
    button.SetPicture(picture);
    const QPoint shown(4 + 2, 6 + 2); // picture at 4, round((17 - 6) / 2 + 0.5) = 6

    ASSERT_EQ(QColor(button.Surface().pixel(shown)), kFace);
    button.SetPictureBackColor(Direct(QColor(255, 0, 0)));
    EXPECT_EQ(QColor(button.Surface().pixel(shown)), kFace) << "mask not in use yet";
    button.SetUseMaskColor(true); // MaskColor is the system button face
    EXPECT_EQ(QColor(button.Surface().pixel(shown)), QColor(255, 0, 0));
    // The pixel next to it does not have the mask colour and must keep its own.
    EXPECT_EQ(QColor(button.Surface().pixel(shown + QPoint(1, 0))), QColor(10, 200, 30));
    EXPECT_EQ(button.Picture(), picture) << "the picture itself is never changed";

    button.SetUseMaskColor(false);
    EXPECT_EQ(QColor(button.Surface().pixel(shown)), kFace);

    // A mask colour no pixel has replaces nothing; an unresolvable one neither.
    button.SetUseMaskColor(true);
    button.SetMaskColor(Direct(QColor(1, 2, 3)));
    EXPECT_EQ(QColor(button.Surface().pixel(shown)), kFace);
    button.SetMaskColor(SystemColor(25));
    EXPECT_EQ(QColor(button.Surface().pixel(shown)), kFace);
}

TEST(GoldButtonPaint, TransparentPicturePixelsShowTheFace)
{
    const QColor red(230, 20, 20);
    const QColor half(0, 0, 255, 128);
    const QColor green(0, 160, 0);
    const QColor otherFace(90, 140, 190);
    // Works out the expected mix in doubles. Half blue has an alpha of 128 / 255, so over the face
    // (90, 140, 190) it gives about (44.8, 69.7, 222.6).
    const auto blend = [](const QColor& over, const QColor& under) {
        const double a = over.alphaF();
        const auto mix = [a](int top, int bottom) { return top * a + bottom * (1 - a); };
        return std::tuple{mix(over.red(), under.red()), mix(over.green(), under.green()),
                          mix(over.blue(), under.blue())};
    };
    // Allows a difference of 2 per channel, because blending and premultiplied storage round to
    // whole numbers.
    const auto near = [](const QColor& got, std::tuple<double, double, double> want) {
        const auto [r, g, b] = want;
        return std::abs(got.red() - r) <= 2 && std::abs(got.green() - g) <= 2 &&
               std::abs(got.blue() - b) <= 2;
    };
    // Runs the same checks for straight alpha, premultiplied alpha and another channel order, so
    // the result may not depend on how the picture is stored.
    for (const QImage::Format format :
         {QImage::Format_ARGB32, QImage::Format_ARGB32_Premultiplied, QImage::Format_RGBA8888}) {
        SCOPED_TRACE(format);
        ButtonHost host;
        GoldButton& button = host.button();
        button.SetCaption(QString());
        button.SetOnUp(0);
        button.SetAlignment(0);
        QImage picture(6, 6, format);
        picture.fill(Qt::transparent);
        picture.setPixelColor(1, 1, red);
        picture.setPixelColor(3, 3, half);
        button.SetPicture(picture);
        const QPoint origin(4, 6); // picture at 4, round((17 - 6) / 2 + 0.5) = 6
        // Asks for the surface again on each call, so each check sees the buffer as it is after
        // the latest property change.
        const auto at = [&](int x, int y) {
            return QColor(button.Surface().pixel(origin + QPoint(x, y)));
        };

        EXPECT_EQ(at(0, 0), kFace) << "transparent";
        EXPECT_EQ(at(1, 1), red) << "opaque";
        EXPECT_TRUE(near(at(3, 3), blend(half, kFace))) << at(3, 3).name().toStdString();
        EXPECT_EQ(button.Picture(), picture) << "the picture is kept as assigned";

        // The mask colour (the system button face) now finds the transparent pixels.
        button.SetPictureBackColor(Direct(green));
        button.SetUseMaskColor(true);
        // The pixel has no colour of its own, so it can match the mask only after it was laid over
        // the face. The replacement therefore has to come after the blending.
        EXPECT_EQ(at(0, 0), green);
        EXPECT_EQ(at(1, 1), red);
        button.SetUseMaskColor(false);
        EXPECT_EQ(at(0, 0), kFace);

        // A new palette is a new face under the transparent pixels.
        QPalette palette = button.palette();
        palette.setColor(QPalette::Button, otherFace);
        button.setPalette(palette);
        // The blended picture may not be kept across a palette change, or the old face colour
        // would still show through here.
        EXPECT_EQ(at(0, 0), otherFace);
        EXPECT_TRUE(near(at(3, 3), blend(half, otherFace)));
    }
}

TEST(GoldButtonPaint, TransparentSkinPixelsShowTheFace)
{
    ButtonHost host;
    GoldButton& button = host.button();
    button.SetCaption(QString());
    QImage skin(82, 115, QImage::Format_ARGB32);
    skin.fill(Qt::transparent);
    button.SetSkinPicture(skin);
    button.SetStyle(GoldButton::bsSkin);
    // With a fully transparent skin the face must show everywhere, in the frame as well as in the
    // interior.
    EXPECT_TRUE(AllFace(button.Surface()));
}

TEST(GoldButtonPaint, DesignOutlineOnlyInDesignModeWithOnUpZero)
{
    for (const Look look : {Look::Normal, Look::Hover, Look::Pressed}) {
        SCOPED_TRACE(LookName(look));
        ButtonHost host;
        GoldButton& button = host.button();
        button.SetCaption(QString());
        // With the three edge types at 0 no edge is drawn, so any line found at the border is the
        // outline.
        button.SetOnUp(0);
        button.SetOnHover(0);
        button.SetOnDown(0);
        {
            // In a block of its own, so that this driver has released the mouse and moved it away
            // before the next one starts.
            LookDriver driver(host, look);
            EXPECT_TRUE(AllFace(button.Surface())) << "a running program draws no outline";
        }
        button.SetDesignMode(true);
        LookDriver driver(host, look);
        const QImage& s = button.Surface();
        // The points touch all four sides, so an outline with a side missing fails. The centre is
        // checked separately to show that the area inside is not filled.
        for (const QPoint p : {QPoint(0, 0), QPoint(40, 0), QPoint(80, 0), QPoint(0, 8),
                               QPoint(80, 16), QPoint(40, 16)}) {
            EXPECT_EQ(QColor(s.pixel(p)), kShadow) << p.x() << "," << p.y();
        }
        EXPECT_EQ(QColor(s.pixel(40, 8)), kFace);
    }
}

TEST(GoldButtonPaint, DisablingFromInsideClickKeepsTheDisabledLook)
{
    ButtonHost host;
    GoldButton& button = host.button();
    button.SetCaption(QStringLiteral("HX"));
    QObject::connect(&button, &GoldButton::Click, [&button] {
        // Disabling happens in the middle of handling the release: the button still has to finish
        // that after the handler returns, and may not repaint the enabled look then.
        button.SetEnabled(false);
        // Checked inside the handler as well, so the buffer has to be up to date as soon as the
        // button is disabled.
        EXPECT_TRUE(ColoursIn(button.Surface(), button.Surface().rect()).count(kHighlight.rgb()));
    });
    QSignalSpy clicks(&button, &GoldButton::Click);
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(40, 8));
    ASSERT_EQ(clicks.count(), 1);
    // Leaves out the two edge lines on each side (81 - 4 = 77, 17 - 4 = 13), because the normal
    // edge contains the same highlight and shadow colours as the disabled caption.
    const auto colours = ColoursIn(button.Surface(), QRect(2, 2, 77, 13));
    EXPECT_TRUE(colours.count(kHighlight.rgb()));
    EXPECT_TRUE(colours.count(kShadow.rgb()));
    EXPECT_FALSE(colours.count(kButtonText.rgb()));
}

TEST(GoldButtonPaint, PaintEventPresentsTheSurface)
{
    ButtonHost host;
    GoldButton& button = host.button();
    button.SetCaption(QStringLiteral("Go"));
    // Grabbing makes the widget paint itself, so this goes through the paint event. QImage
    // compares images of different formats as unequal, hence the conversion.
    const QImage grabbed = button.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(grabbed, button.Surface());
}

} // namespace
} // namespace kolvenar
