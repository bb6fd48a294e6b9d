// SPDX-License-Identifier: MIT
// The window on a real desktop: Xvfb with icewm, moved with the real pointer through
// xdotool, minimised by the window manager, restored from a StatusNotifierItem tray
// host on a private session bus (tests/ui/desktopmain.cpp makes all of them).
#include "desktopsession.h"
#include "tests/fakes/qtfakes.h"
#include "statusnotifierhost.h"

#include "platform/codepage.h"
#include "platform/qt/qtclipboard.h"
#include "platform/qt/systemtrayicon.h"
#include "platform/settings.h"
#include "ui/form1.h"

#include <QAction>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTest>
#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <string>

namespace kolvenar::test {
extern std::string g_desktopMissing;
extern StatusNotifierHost* g_trayHost;
} // namespace kolvenar::test

namespace kolvenar::testing {
namespace {

using test::RunAndRead;

constexpr int kWait = 10000; // for the window manager and the bus, never for speed

/// Waits for the window manager or the bus to bring the condition about. (QTRY_* only
/// report to a QTest run, so gtest would never see their failures.)
template <typename Condition> bool Eventually(Condition condition)
{
    return QTest::qWaitFor(condition, kWait);
}

/// The window with the real tray icon, on the desktop of the session.
class DesktopWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!test::g_desktopMissing.empty())
            GTEST_SKIP() << "no desktop here: " << test::g_desktopMissing;
        if (test::g_trayHost)
            m_itemsBefore = test::g_trayHost->items().size(); // those of earlier tests
        form =
            std::make_unique<Form1>(Form1Services{messages,
                                                  clipboard,
                                                  urlOpener,
                                                  tray,
                                                  settings,
                                                  codePage,
                                                  [] { return std::make_unique<IdleHttpClient>(); },
                                                  [] {},
                                                  {}});
        ASSERT_TRUE(form->load());
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        // Framed by the window manager.
        ASSERT_TRUE(Eventually([&] { return form->frameGeometry() != form->geometry(); }));
    }
    void TearDown() override { form.reset(); }

    std::string windowId() const { return std::to_string(form->winId()); }

    /// Where X has the window's client area on the screen (xdotool's view).
    QPoint placeOnScreen() const
    {
        const std::string text = RunAndRead({"xdotool", "getwindowgeometry", windowId()});
        const size_t at = text.find("Position: ");
        int x = -1, y = -1;
        if (at != std::string::npos)
            std::sscanf(text.c_str() + at, "Position: %d,%d", &x, &y);
        return {x, y};
    }

    /// Drags the window by its title bar with the real pointer.
    void dragBy(int dx, int dy)
    {
        const QRect frame = form->frameGeometry();
        const int x = frame.center().x();
        const int y = frame.top() + (form->geometry().top() - frame.top()) / 2;
        // (Without --sync, which waits for ever when the pointer already stands there.)
        const auto at = [](int px, int py) {
            return std::vector<std::string>{"xdotool", "mousemove", std::to_string(px),
                                            std::to_string(py)};
        };
        RunAndRead(at(x, y));
        RunAndRead({"xdotool", "mousedown", "1"});
        RunAndRead(at(x + 8, y + 8));
        RunAndRead(at(x + dx / 2, y + dy / 2));
        RunAndRead(at(x + dx, y + dy));
        RunAndRead({"xdotool", "mouseup", "1"});
    }

    void minimiseThroughTheWindowManager()
    {
        RunAndRead({"xdotool", "windowminimize", windowId()});
        ASSERT_TRUE(Eventually([&] { return !form->isVisible(); }));
    }

    /// The item the window's icon registered with the tray host.
    QString trayItem() const
    {
        (void)Eventually([this] { return test::g_trayHost->items().size() > m_itemsBefore; });
        return test::g_trayHost->items().value(m_itemsBefore);
    }

    Settings settings = LoadSettings(std::cerr);
    CodePage codePage{settings.codePage};
    QtClipboard clipboard;
    ScriptedMessageBox messages;
    RecordingUrlOpener urlOpener;
    SystemTrayIcon tray;
    std::unique_ptr<Form1> form;
    qsizetype m_itemsBefore = 0;
};

#if KOLVENAR_TEST_TRAY_HOST

TEST_F(DesktopWindow, OneActivationOnAStatusNotifierTrayRestoresTheWindow)
{
    minimiseThroughTheWindowManager();
    ASSERT_TRUE(tray.isInstalled());
    const QString item = trayItem();

    test::g_trayHost->click(item, QStringLiteral("Activate"), 10, 10);
    ASSERT_TRUE(Eventually([&] { return form->isVisible() && !form->isMinimized(); }));
    EXPECT_TRUE(tray.isInstalled()) << "the icon stays, as after a double click";

    // The host's menu request pops up the window's own menu.
    test::g_trayHost->click(item, QStringLiteral("ContextMenu"), 10, 10);
    auto* menu = form->findChild<QMenu*>(QStringLiteral("f00"));
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(Eventually([&] { return menu->isVisible(); }));
    menu->hide();
}

TEST_F(DesktopWindow, RestoredWhereTheUserLeftIt)
{
    struct Row {
        const char* name;
        std::function<void()> restore;
    };
    const Row rows[] = {
        {"from the tray icon",
         [this] { test::g_trayHost->click(trayItem(), QStringLiteral("Activate"), 10, 10); }},
        {"from the menu entry 显示主程序",
         [this] { form->findChild<QAction*>(QStringLiteral("f01"))->trigger(); }},
    };
    int step = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The window manager moves the frame with the pointer, all the way.
        const QPoint place = form->pos() + QPoint(140 + 60 * step, 90 + 40 * step);
        // A drag the window manager did not take (a busy machine: the press came before the
        // frame stood where it was measured) is made again from where the window is.
        for (int attempt = 0; attempt < 3 && form->pos() != place; ++attempt) {
            dragBy(place.x() - form->pos().x(), place.y() - form->pos().y());
            Eventually([&] { return form->pos() == place; });
        }
        ++step;
        ASSERT_TRUE(Eventually([&] { return form->pos() == place; }))
            << "dragged to " << form->pos().x() << "," << form->pos().y();
        const QPoint onScreen = placeOnScreen();

        minimiseThroughTheWindowManager();
        row.restore();
        ASSERT_TRUE(Eventually([&] { return form->isVisible() && !form->isMinimized(); }));
        EXPECT_TRUE(Eventually([&] { return placeOnScreen() == onScreen; }))
            << "on screen at " << placeOnScreen().x() << "," << placeOnScreen().y() << ", left at "
            << onScreen.x() << "," << onScreen.y();
        EXPECT_TRUE(Eventually([&] { return form->pos() == place; }));
    }
}

#else // icewm's own tray: the icon is an XEmbed window in the task bar

TEST_F(DesktopWindow, DoubleClickOnTheWindowManagersTrayRestoresInPlace)
{
    const QPoint place = form->pos() + QPoint(180, 120);
    dragBy(place.x() - form->pos().x(), place.y() - form->pos().y());
    ASSERT_TRUE(Eventually([&] { return form->pos() == place; }));
    const QPoint onScreen = placeOnScreen();

    minimiseThroughTheWindowManager();
    auto* icon = tray.findChild<QSystemTrayIcon*>();
    ASSERT_NE(icon, nullptr);
    // Docked in icewm's tray once the icon has a place on the screen.
    ASSERT_TRUE(Eventually([&] { return !icon->geometry().isEmpty(); }));
    const QPoint centre = icon->geometry().center();
    RunAndRead({"xdotool", "mousemove", std::to_string(centre.x()), std::to_string(centre.y())});
    RunAndRead({"xdotool", "click", "--repeat", "2", "--delay", "80", "1"});

    ASSERT_TRUE(Eventually([&] { return form->isVisible() && !form->isMinimized(); }));
    EXPECT_TRUE(Eventually([&] { return placeOnScreen() == onScreen; }));
    EXPECT_TRUE(Eventually([&] { return form->pos() == place; }));
    EXPECT_TRUE(tray.isInstalled()) << "the icon stays after a double click";
}

#endif

} // namespace
} // namespace kolvenar::testing
