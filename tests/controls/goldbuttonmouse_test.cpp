// SPDX-License-Identifier: MIT
// The mouse state machine, driven through Qt's own mouse and focus events:
// each row is a sequence of pointer actions and the events and looks it yields.
#include "goldbuttonfixture.h"

#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QWindow>

#include <sstream>
#include <string>
#include <vector>

namespace kolvenar {
namespace {

using namespace kolvenar::testing;

// Drives the button with simulated pointer, focus and key input and checks which signals it
// raises, in which order, and how it looks in between. MouseLog turns signals and painted looks
// into one line of text, and RunScript plays a short script, so a table row is a script and the
// exact text it must yield. The tests after the table cover what a script cannot express: handlers
// that change arguments, double clicks, keys, disabling, and a handler that deletes its own
// button. The pointer position outlives a single test, so tests that need a real move onto the
// button first park the pointer beside it.
const QColor kFore(128, 0, 0);
const QColor kHover(0, 0, 255);
const QColor kDown(0, 128, 0);

// Collects signals and looks in the order they happen. The connections capture this and name no
// receiver object, so they last as long as the button does; the log must stay where it was built
// and must still exist whenever the button raises a signal.
class MouseLog {
public:
    explicit MouseLog(GoldButton& button) : m_button(button)
    {
        QObject::connect(&button, &GoldButton::Click, [this] { add("Click"); });
        QObject::connect(&button, &GoldButton::MouseEnter, [this] { add("Enter"); });
        QObject::connect(&button, &GoldButton::MouseExit, [this] { add("Exit"); });
        QObject::connect(&button, &GoldButton::MouseDown,
                         [this](qint16& b, qint16&, float&, float&) { add("Down", b); });
        QObject::connect(&button, &GoldButton::MouseMove,
                         [this](qint16& b, qint16&, float&, float&) { add("Move", b); });
        QObject::connect(&button, &GoldButton::MouseUp,
                         [this](qint16& b, qint16&, float&, float&) { add("Up", b); });
    }

    // A negative button means that the signal carries none. Zero is a real value, a move with no
    // button held, and has to show up as "Move0".
    void add(const std::string& entry, int button = -1)
    {
        m_entries.push_back(button < 0 ? entry : entry + std::to_string(button));
    }

    /// The look last painted, named by its edge (0, 0 pixel) and caption colour.
    void addLook()
    {
        const QImage& surface = m_button.Surface();
        // The outermost corner pixel tells the three looks apart while the button has its default
        // edges: the normal look leaves it in the face colour, hover draws it light and pressed
        // draws it in the shadow colour.
        const QRgb corner = surface.pixel(0, 0);
        std::string look = corner == kFace.rgb()      ? "normal"
                           : corner == k3dLight.rgb() ? "hover"
                           : corner == kShadow.rgb()  ? "pressed"
                                                      : "unknown";
        // Leaves out three pixels on each side, so the two edge lines cannot be mistaken for
        // caption pixels. On 81 x 17 this searches 75 x 11.
        const auto colours =
            ColoursIn(surface, QRect(3, 3, surface.width() - 6, surface.height() - 6));
        // One caption pixel in the exact colour is enough for a match, so the fore, hover and down
        // colours must differ from each other and from the face.
        look += colours.count(kFore.rgb())    ? "/fore"
                : colours.count(kHover.rgb()) ? "/hover"
                : colours.count(kDown.rgb())  ? "/down"
                                              : "/none";
        m_entries.push_back(look);
    }

    std::string text() const
    {
        std::string joined;
        for (const auto& entry : m_entries) {
            // The space goes in front of each entry but the first, so the text has no trailing
            // blank and can be compared directly with the table.
            joined += (joined.empty() ? "" : " ") + entry;
        }
        return joined;
    }

private:
    GoldButton& m_button;
    std::vector<std::string> m_entries;
};

Qt::MouseButton ButtonNamed(const std::string& name)
{
    // Any name other than L or R counts as the middle button, so a mistyped name in a script is
    // not reported.
    return name == "L" ? Qt::LeftButton : name == "R" ? Qt::RightButton : Qt::MiddleButton;
}

// Script words: "m x y" move, "p B x y" press, "r B x y" release (B is L, R or M),
// "f" moves the focus to another control, "?" notes the look painted last.
void RunScript(ButtonHost& host, QLineEdit& other, MouseLog& log, const std::string& script)
{
    GoldButton& button = host.button();
    std::istringstream words(script);
    std::string word;
    Qt::MouseButtons held;
    // Each command reads its own arguments from the same stream: "p L 40 8" takes the word, then
    // the name, then two numbers. A word that matches no branch is skipped without a message.
    while (words >> word) {
        if (word == "?") {
            log.addLook();
        } else if (word == "f") {
            other.setFocus(Qt::OtherFocusReason);
        } else if (word == "m") {
            int x = 0, y = 0;
            words >> x >> y;
            // Coordinates are relative to the button, so -10 is to the left of it and 90 is beyond
            // its right edge, although the event still goes through the button.
            QTest::mouseMove(&button, QPoint(x, y));
        } else if (word == "p" || word == "r") {
            std::string name;
            int x = 0, y = 0;
            words >> name >> x >> y;
            const Qt::MouseButton which = ButtonNamed(name);
            if (word == "p") {
                QTest::mousePress(&button, which, {}, QPoint(x, y));
                held |= which;
            } else {
                QTest::mouseRelease(&button, which, {}, QPoint(x, y));
                held &= ~Qt::MouseButtons(which);
            }
        }
    }
}

// One row of the table. The events text is compared as a whole, so an extra, missing or reordered
// signal fails the row.
struct MouseCase {
    const char* name;
    const char* script;
    const char* events;
};

// The button is 81 x 17: x = 0 and x = 81 (= W), y = 0 and y = 17 (= H) are the
// strict limits; -10 and 90 lie outside.
const MouseCase kMouseCases[] = {
    {"press and release inside", "m 40 8 ? p L 40 8 ? m 41 9 ? r L 41 9 ?",
     "Enter Move0 hover/hover Down1 pressed/down Move1 pressed/down Click Up1 normal/fore"},
    {"release at x = 0 is no click", "m 40 8 p L 40 8 r L 0 8 ?",
     "Enter Move0 Down1 Up1 normal/fore"},
    {"release at y = 0 is no click", "m 40 8 p L 40 8 r L 40 0 ?",
     "Enter Move0 Down1 Up1 normal/fore"},
    {"release at x = W is no click", "m 40 8 p L 40 8 m 81 8 ? r L 81 8",
     "Enter Move0 Down1 Move1 hover/hover Up1"},
    {"release at y = H is no click", "m 40 8 p L 40 8 m 40 17 ? r L 40 17",
     "Enter Move0 Down1 Move1 hover/hover Up1"},
    {"leaving and coming back while pressed",
     "m 40 8 p L 40 8 m -10 8 ? m 40 8 ? m 90 8 ? r L 90 8 m 95 8 ?",
     "Enter Move0 Down1 Move1 hover/hover Move1 pressed/down Move1 hover/hover Up1 Exit Move0 "
     "normal/fore"},
    {"right release while left held ends the press",
     "m 40 8 p L 40 8 p R 40 8 ? r R 40 8 ? r L 40 8 ?",
     "Enter Move0 Down1 Down2 pressed/down Up2 normal/fore Up1 normal/fore"},
    {"focus lost during a press", "m 40 8 p L 40 8 f ? r L 40 8 ?",
     "Enter Move0 Down1 normal/fore Up1 normal/fore"},
    {"moving in and out raises enter and exit once", "m 40 8 m 41 8 m 42 8 m -10 8 ? m -20 8 ?",
     "Enter Move0 Move0 Move0 Exit Move0 normal/fore normal/fore"},
    {"a move at x = W still counts as over the control",
     "m 40 8 p R 40 8 m 81 8 ? m 82 8 ? r R 82 8",
     "Enter Move0 Down2 Move2 hover/hover Exit Move2 normal/fore Up2"},
    {"after a click the next move enters again", "m 40 8 p L 40 8 r L 40 8 ? m 41 8 ?",
     "Enter Move0 Down1 Click Up1 normal/fore Enter Move0 hover/hover"},
    {"leaving over the right edge one pixel at a time", "m 79 8 m 80 8 m 81 8 ? m 82 8 ?",
     "Enter Move0 Move0 Exit Move0 normal/fore normal/fore"},
    {"leaving over the bottom edge one pixel at a time", "m 40 15 m 40 16 m 40 17 ? m 40 18 ?",
     "Enter Move0 Move0 Exit Move0 normal/fore normal/fore"},
    {"moves outside with the right button held exit once",
     "m 40 8 p R 40 8 m 90 8 ? m 95 8 ? m 100 30 ? r R 100 30",
     "Enter Move0 Down2 Exit Move2 normal/fore Move2 normal/fore Move2 normal/fore Up2"},
    {"middle button press keeps the hover look", "m 40 8 p M 40 8 ? r M 40 8 ?",
     "Enter Move0 Down4 hover/hover Up4 normal/fore"},
};

TEST(GoldButtonMouse, EventSequences)
{
    for (const auto& c : kMouseCases) {
        SCOPED_TRACE(c.name);
        // Each row gets a fresh button, so no hover or press state carries over from the row
        // before.
        ButtonHost host;
        // Gives the script word "f" somewhere to send the focus. The window is its parent and
        // deletes it.
        auto* other = new QLineEdit(&host.window());
        other->setGeometry(20, 50, 80, 20);
        other->show();
        host.window().activateWindow();
        // Focus changes reach the controls only in an active window. A failure here leaves the
        // whole test, not just this row.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&host.window()));
        GoldButton& button = host.button();
        // Gives each look its own caption colour, so the log can check the colour separately from
        // the edge.
        button.SetForeColor(Direct(kFore));
        button.SetHoverColor(Direct(kHover));
        button.SetDownColor(Direct(kDown));
        // The button must hold the focus first, or "f" would have nothing to take away.
        button.setFocus(Qt::OtherFocusReason);
        // Start from a point of the window beside the button: Qt drops a move
        // to where the pointer already is.
        QTest::mouseMove(&host.window(), QPoint(5, 5));
        // Connected after the pointer was parked, so the text starts with what the script causes.
        MouseLog log(button);
        RunScript(host, *other, log, c.script);
        // In the first row "m 40 8 ?" adds "Enter Move0 hover/hover" and "p L 40 8 ?" adds "Down1
        // pressed/down". The release then raises Click before Up1 and leaves the normal look,
        // though the pointer is still inside.
        EXPECT_EQ(log.text(), c.events);
        // Each script that presses a button also releases it, so no press may be left open, even
        // after a lost focus or a release outside.
        EXPECT_EQ(button.PressedFlag(), 0);
    }
}

TEST(GoldButtonMouse, PassesButtonShiftAndPixelsThroughByReference)
{
    ButtonHost host;
    GoldButton& button = host.button();
    qint16 seenButton = 0;
    qint16 seenShift = 0;
    float seenX = 0;
    float seenY = 0;
    QObject::connect(&button, &GoldButton::MouseDown,
                     [&](qint16& b, qint16& shift, float& x, float& y) {
                         // The values are noted before b is overwritten, so seenButton is the 1
                         // the button passed in and not the 2 the handler leaves behind.
                         seenButton = b;
                         seenShift = shift;
                         seenX = x;
                         seenY = y;
                         // What the handler sets is what the control goes on with.
                         b = 2;
                     });
    QSignalSpy clicks(&button, &GoldButton::Click);
    QTest::mouseMove(&button, QPoint(30, 7));
    QTest::mousePress(&button, Qt::LeftButton, Qt::ShiftModifier | Qt::AltModifier, QPoint(30, 7));
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(30, 7));
    EXPECT_EQ(seenButton, 1);
    // Shift counts as 1 and Alt as 4, so both together arrive as 5.
    EXPECT_EQ(seenShift, 1 | 4);
    EXPECT_FLOAT_EQ(seenX, 30);
    EXPECT_FLOAT_EQ(seenY, 7);
    // The handler turned the left press into a right one: no press began, no click.
    EXPECT_EQ(clicks.count(), 0);
}

TEST(GoldButtonMouse, ADoubleClickIsOneClick)
{
    ButtonHost host;
    GoldButton& button = host.button();
    MouseLog log(button);
    QSignalSpy clicks(&button, &GoldButton::Click);
    // Through the window, as the platform delivers it: Qt turns the second
    // press into a double click itself.
    QWindow* window = host.window().windowHandle();
    // A widget has no window handle until its native window exists, and the events below need one.
    ASSERT_NE(window, nullptr);
    QTest::mouseDClick(window, Qt::LeftButton, {}, QPoint(60, 28));
    EXPECT_EQ(clicks.count(), 1);
    // The second press and release still raise Down1 and Up1, but no Click, and no new Enter or
    // Move comes between the pairs.
    EXPECT_EQ(log.text(), "Enter Move0 Down1 Click Up1 Down1 Up1");
    EXPECT_EQ(button.PressedFlag(), 0);
    // The next press clicks again.
    QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(60, 28));
    EXPECT_EQ(clicks.count(), 2);
    QTest::mouseMove(window, QPoint(5, 5)); // the pointer leaves as the other tests expect
}

TEST(GoldButtonMouse, NoKeyClicksTheButton)
{
    ButtonHost host;
    GoldButton& button = host.button();
    host.window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host.window()));
    button.setFocus(Qt::OtherFocusReason);
    // Without the focus the key presses would prove nothing, as keys belong to the focused
    // control.
    ASSERT_TRUE(button.hasFocus());
    QSignalSpy clicks(&button, &GoldButton::Click);
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) {
        QTest::keyClick(&button, key);
    }
    EXPECT_EQ(clicks.count(), 0);
}

TEST(GoldButtonMouse, DisabledButtonTakesNoPressAndLosesTheCapture)
{
    ButtonHost host;
    GoldButton& button = host.button();
    QSignalSpy clicks(&button, &GoldButton::Click);
    QSignalSpy enters(&button, &GoldButton::MouseEnter);
    QTest::mouseMove(&button, QPoint(40, 8));
    // Shows that the button had noticed the pointer before it was disabled; otherwise the missing
    // exit at the end would mean nothing.
    ASSERT_EQ(enters.count(), 1);
    button.SetEnabled(false);
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(40, 8));
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(40, 8));
    EXPECT_EQ(clicks.count(), 0);
    EXPECT_EQ(button.PressedFlag(), 0);
    // Enabling the button again must not bring the old capture back. The exit spy is created after
    // this, so it sees just the final move.
    button.SetEnabled(true);
    // The capture went with the disabling: leaving is not reported as an exit.
    QSignalSpy exits(&button, &GoldButton::MouseExit);
    QTest::mouseMove(&host.window(), QPoint(5, 5));
    EXPECT_EQ(exits.count(), 0);
}

TEST(GoldButtonMouse, HandlerMayDeleteTheButton)
{
    for (const char* event : {"Click", "MouseDown", "MouseEnter"}) {
        SCOPED_TRACE(event);
        ButtonHost host;
        // Becomes null by itself once the button is deleted, which is how the steps below learn
        // whether it still exists.
        QPointer<GoldButton> button(&host.button());
        const auto destroy = [&button] { delete button.data(); };
        if (std::string(event) == "Click") {
            QObject::connect(button, &GoldButton::Click, destroy);
        } else if (std::string(event) == "MouseDown") {
            QObject::connect(button, &GoldButton::MouseDown,
                             [&](qint16&, qint16&, float&, float&) { destroy(); });
        } else {
            QObject::connect(button, &GoldButton::MouseEnter, destroy);
        }
        // Starting beside the button makes the next move a real entry, which the MouseEnter case
        // depends on.
        QTest::mouseMove(&host.window(), QPoint(5, 5));
        QTest::mouseMove(button, QPoint(40, 8));
        // The button goes at a different step each time: for MouseEnter in the move above, for
        // MouseDown in this press, and for Click in the release that follows.
        if (button) {
            QTest::mousePress(button, Qt::LeftButton, {}, QPoint(40, 8));
        }
        if (button) {
            QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(40, 8));
        } else {
            // With the button gone, the release goes to the window at the same spot, so that no
            // mouse button stays down for the next round.
            QTest::mouseRelease(&host.window(), Qt::LeftButton, {}, QPoint(60, 28));
        }
        EXPECT_TRUE(button.isNull());
    }
}

} // namespace
} // namespace kolvenar
