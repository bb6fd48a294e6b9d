// SPDX-License-Identifier: MIT
// GoldButton as a Qt developer meets it: named values of its 32-bit
// properties, colours as QColor, events as plain signals that can be queued
// and spied on, and its accessible role and name.
#include "goldbuttonfixture.h"

#include "controls/goldbutton/goldbuttonaccessible.h"
#include "controls/goldbutton/goldbuttonmimedata.h"

#include <QAccessible>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMetaEnum>
#include <QSignalSpy>

namespace kolvenar {
namespace {

using namespace kolvenar::testing;

TEST(GoldButtonQtApi, NamedValuesOfStyleAlignmentAndEdges)
{
    // The edge values are sums of bits: Raised 5 is RaisedOuter 1 plus RaisedInner 4, Sunken 10 is
    // 2 plus 8, Etched 6 is 2 plus 4, and Bump 9 is 1 plus 8.
    const struct {
        const char* property;
        const char* key;
        int value;
    } cases[] = {
        {"Style", "bsNormal", 0},        {"Style", "bsSkin", 1},
        {"Alignment", "AlignLeft", 0},   {"Alignment", "AlignRight", 1},
        {"Alignment", "AlignCenter", 2}, {"OnUp", "NoEdge", 0},
        {"OnUp", "RaisedInner", 4},      {"OnHover", "Raised", 5},
        {"OnDown", "Sunken", 10},        {"OnDown", "SunkenOuter", 2},
        {"OnUp", "Etched", 6},           {"OnHover", "Bump", 9},
        {"OnDown", "RaisedOuter", 1},    {"OnDown", "SunkenInner", 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.property) + " " + c.key);
        ButtonHost host(false);
        GoldButton& button = host.button();
        const QMetaProperty property =
            button.metaObject()->property(button.metaObject()->indexOfProperty(c.property));
        // The enumerator is meaningful just for an enum property, so the test stops here if the
        // type is a plain integer.
        ASSERT_TRUE(property.isEnumType());
        EXPECT_EQ(property.enumerator().keyToValue(c.key), c.value);
        // By name, as a designer or a UI file sets it.
        ASSERT_TRUE(button.setProperty(c.property, QString::fromLatin1(c.key)));
        // The value read back converts both to its number and to its key, so older code that
        // expects integers and tools that expect names can use the same property.
        EXPECT_EQ(button.property(c.property).toInt(), c.value);
        EXPECT_EQ(button.property(c.property).toString(), QString::fromLatin1(c.key));
    }
}

TEST(GoldButtonQtApi, ValuesWithoutANameAreKeptAndPainted)
{
    ButtonHost host;
    GoldButton& button = host.button();
    // Style has names for 0 and 1 alone. An unnamed number must pass through the property system
    // unchanged, neither refused nor clamped, and the typed setter must do the same for Alignment
    // 7.
    ASSERT_TRUE(button.setProperty("Style", 2));
    ASSERT_TRUE(button.setProperty("OnUp", 3));
    button.SetAlignment(7);
    EXPECT_EQ(button.Style(), 2);
    EXPECT_EQ(button.OnUp(), 3);
    EXPECT_EQ(button.property("Alignment").toInt(), 7);
    // Style 2: the plain face without any edge.
    EXPECT_EQ(QColor(button.Surface().pixel(0, 0)), kFace);
}

TEST(GoldButtonQtApi, ColoursAsQColor)
{
    ButtonHost host(false);
    GoldButton& button = host.button();
    // A direct colour has a zero top byte, and a system colour has the top bit set with an index
    // below it. The QColor getters translate both forms and return an invalid QColor for a value
    // that fits neither.
    button.SetHoverColor(DirectColor(1, 2, 3));
    button.SetForeColor(SystemColor(kColorBtnText));
    button.SetMaskColor(SystemColor(kColorBtnFace));
    button.SetPictureBackColor(SystemColor(kColorBtnShadow));
    button.SetSkinHighlight(SystemColor(kColorBtnHighlight));
    button.SetDownColor(SystemColor(99));   // no such system colour
    button.SetSkinDisabledText(0x01000000); // neither direct nor system
    EXPECT_EQ(button.HoverQColor(), QColor(1, 2, 3));
    EXPECT_EQ(button.ForeQColor(), kButtonText);
    EXPECT_EQ(button.MaskQColor(), kFace);
    EXPECT_EQ(button.PictureBackQColor(), kShadow);
    EXPECT_EQ(button.SkinHighlightQColor(), kHighlight);
    EXPECT_FALSE(button.DownQColor().isValid());
    EXPECT_FALSE(button.SkinDisabledTextQColor().isValid());
    // The stored values stay as given.
    EXPECT_EQ(button.ForeColor(), SystemColor(kColorBtnText));
    // A system colour follows the palette.
    QPalette palette = button.palette();
    // The getter translates through the palette on each call. ForeColor stays the same system code
    // while ForeQColor changes to the new button text colour.
    palette.setColor(QPalette::ButtonText, QColor(7, 8, 9));
    button.setPalette(palette);
    EXPECT_EQ(button.ForeQColor(), QColor(7, 8, 9));
}

TEST(GoldButtonQtApi, MouseEventsAsPlainSignals)
{
    ButtonHost host;
    GoldButton& button = host.button();
    // What a by-reference handler sets is what the plain signal carries.
    QObject::connect(&button, &GoldButton::MouseUp,
                     [](qint16&, qint16& shift, float&, float&) { shift = 2; });
    // Signal names differ by case: MouseUp passes references that a handler may change, and
    // mouseUp then carries copies of the final values. The spies watch the copies.
    QSignalSpy downs(&button, &GoldButton::mouseDown);
    QSignalSpy moves(&button, &GoldButton::mouseMove);
    QSignalSpy ups(&button, &GoldButton::mouseUp);
    QSignalSpy clicks(&button, &GoldButton::Click);
    ASSERT_TRUE(downs.isValid() && moves.isValid() && ups.isValid());
    QTest::mouseMove(&host.window(), QPoint(5, 5));
    QTest::mouseMove(&button, QPoint(30, 7));
    QTest::mousePress(&button, Qt::LeftButton, Qt::ShiftModifier, QPoint(30, 7));
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(31, 8));
    ASSERT_EQ(downs.count(), 1);
    // The arguments are button, shift state, x and y: the left button is 1 and the Shift key is 1.
    EXPECT_EQ(downs[0], (QVariantList{qint16(1), qint16(1), 30.0f, 7.0f}));
    ASSERT_EQ(moves.count(), 1);
    EXPECT_EQ(moves[0], (QVariantList{qint16(0), qint16(0), 30.0f, 7.0f}));
    ASSERT_EQ(ups.count(), 1);
    // The release came without modifiers, so the shift state started as 0; the 2 is what the
    // MouseUp handler wrote. This holds because the plain signal is emitted after the by-reference
    // one.
    EXPECT_EQ(ups[0], (QVariantList{qint16(1), qint16(2), 31.0f, 8.0f}));
    EXPECT_EQ(clicks.count(), 1);
}

TEST(GoldButtonQtApi, DragEventsAsPlainSignals)
{
    ButtonHost host;
    GoldButton& button = host.button();
    // Each handler writes a value that the event did not bring, so the spies can show that the
    // plain signals report the handlers' result.
    QObject::connect(&button, &GoldButton::OLEDragOver,
                     [](const QMimeData*, qint32& effect, qint16&, qint16&, float&, float&,
                        qint16&) { effect = 1; });
    QObject::connect(
        &button, &GoldButton::OLEDragDrop,
        [](const QMimeData*, qint32& effect, qint16&, qint16&, float&, float&) { effect = 2; });
    QObject::connect(&button, &GoldButton::OLEStartDrag,
                     [](QMimeData*, qint32& allowed) { allowed = 0; });
    QObject::connect(&button, &GoldButton::OLESetData,
                     [](QMimeData* data, qint16&) { data->setText(QStringLiteral("x")); });
    QSignalSpy overs(&button, &GoldButton::oleDragOver);
    QSignalSpy drops(&button, &GoldButton::oleDragDrop);
    QSignalSpy starts(&button, &GoldButton::oleStartDrag);
    QSignalSpy sets(&button, &GoldButton::oleSetData);
    ASSERT_TRUE(overs.isValid() && drops.isValid() && starts.isValid() && sets.isValid());

    QMimeData data;
    data.setText(QStringLiteral("thunder://QUFodHRwOi8vYS9aWg=="));
    QDragEnterEvent enter(QPoint(30, 6), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                          Qt::ControlModifier);
    // sendEvent delivers the event before it returns, so the mime data on the stack is still alive
    // while the button uses it.
    QApplication::sendEvent(&button, &enter);
    QDropEvent drop(QPointF(31, 7), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(&button, &drop);
    button.OLEDrag();
    GoldButtonMimeData postponed(&button);
    // The empty byte array announces text without supplying it. Asking for text() then raises
    // OLESetData, whose handler fills in "x", and this is the one request that the oleSetData spy
    // counts.
    postponed.setData(QStringLiteral("text/plain"), QByteArray());
    EXPECT_EQ(postponed.text(), QStringLiteral("x"));

    ASSERT_EQ(overs.count(), 1);
    // The effect is 1 from the handler, the left button is 1, Ctrl is 2, and the closing 0 is the
    // state passed for a drag that has just entered.
    EXPECT_EQ(overs[0], (QVariantList{qint32(1), qint16(1), qint16(2), 30.0f, 6.0f, qint16(0)}));
    ASSERT_EQ(drops.count(), 1);
    EXPECT_EQ(drops[0], (QVariantList{qint32(2), qint16(1), qint16(0), 31.0f, 7.0f}));
    ASSERT_EQ(starts.count(), 1);
    EXPECT_EQ(starts[0], (QVariantList{qint32(0)}));
    ASSERT_EQ(sets.count(), 1);
    EXPECT_EQ(sets[0], (QVariantList{qint16(1)}));
}

TEST(GoldButtonQtApi, EventsCanBeQueued)
{
    ButtonHost host;
    GoldButton& button = host.button();
    // A queued connection to a lambda needs a context object, whose thread runs the call when its
    // event loop processes it.
    QObject receiver;
    std::vector<std::string> received;
    // The inner lambda keeps the bare pointer to the name until delivery, so record must be given
    // string literals, which live long enough.
    const auto record = [&received](const char* name) {
        return [&received, name] { received.emplace_back(name); };
    };
    QObject::connect(&button, &GoldButton::Click, &receiver, record("Click"), Qt::QueuedConnection);
    QObject::connect(&button, &GoldButton::MouseEnter, &receiver, record("Enter"),
                     Qt::QueuedConnection);
    QObject::connect(&button, &GoldButton::MouseExit, &receiver, record("Exit"),
                     Qt::QueuedConnection);
    QObject::connect(
        &button, &GoldButton::mouseUp, &receiver,
        [&received](qint16 b, qint16, float x, float) {
            received.push_back("Up" + std::to_string(b) + "@" + std::to_string(int(x)));
        },
        Qt::QueuedConnection);
    QTest::mouseMove(&host.window(), QPoint(5, 5));
    QTest::mouseMove(&button, QPoint(40, 8));
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(40, 8));
    QTest::mouseMove(&host.window(), QPoint(5, 5));
    // A signal whose arguments Qt cannot copy would arrive not at all.
    QCoreApplication::processEvents();
    // Queued calls to one receiver arrive in the order they were emitted, so this list also fixes
    // the order of the signals: Click comes before mouseUp. "Up1@40" is button 1 at x 40.
    EXPECT_EQ(received, (std::vector<std::string>{"Enter", "Click", "Up1@40", "Exit"}));
}

TEST(GoldButtonQtApi, AccessibleAsAPushButtonNamedByItsCaption)
{
    // A single ampersand marks the shortcut letter and is dropped from the name, while a doubled
    // one stands for a real ampersand: "R&&D" is read as "R&D".
    const struct {
        const char* caption;
        const char* name;
    } cases[] = {
        {"智能分析", "智能分析"},       {"&Go", "Go"}, {"R&&D", "R&D"},
        {"RayFile下载", "RayFile下载"}, {"", ""},
    };
    ButtonHost host;
    GoldButton& button = host.button();
    // The interface is fetched once and belongs to Qt's accessibility cache, so the test does not
    // delete it. The later checks rely on it reading the button's current caption and pressed
    // state.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&button);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::Button);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        button.SetCaption(QString::fromUtf8(c.caption));
        EXPECT_EQ(accessible->text(QAccessible::Name), QString::fromUtf8(c.name));
    }
    EXPECT_FALSE(accessible->state().pressed);
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(40, 8));
    EXPECT_TRUE(accessible->state().pressed);
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(40, 8));
    EXPECT_FALSE(accessible->state().pressed);
    // A name the host gives wins over the caption.
    button.setAccessibleName(QStringLiteral("复制"));
    // This check comes last because the given name stays in force and would hide the captions
    // tested above.
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("复制"));
}

} // namespace
} // namespace kolvenar
