// SPDX-License-Identifier: MIT
// main() of the tests on a real desktop: a private X server with icewm and a private
// session bus with (when KOLVENAR_TEST_TRAY_HOST) a StatusNotifierItem host of the
// test's own; without it, Qt docks its icon in icewm's own tray. The desktop is made
// before the QApplication (Qt chooses its platform once) and the host before the first
// tray icon (Qt chooses its kind of tray once); all are ended after the tests.
#include "desktopsession.h"
#include "statusnotifierhost.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace kolvenar::test {
// Set for the tests: why the desktop is missing, empty when it runs.
std::string g_desktopMissing;
StatusNotifierHost* g_trayHost = nullptr;
} // namespace kolvenar::test

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS(); // listing needs no desktop

    using namespace kolvenar::test;
    DesktopSession session;
    g_desktopMissing = session.failure();
    if (g_desktopMissing.empty())
        qputenv("QT_QPA_PLATFORM", "xcb");
    else
        qputenv("QT_QPA_PLATFORM", "offscreen"); // the tests skip
    // The generic theme, whatever the caller's desktop: it is the one that offers
    // the StatusNotifierItem tray.
    qunsetenv("QT_QPA_PLATFORMTHEME");
    qunsetenv("XDG_CURRENT_DESKTOP");
    QApplication app(argc, argv);
    // Up before the window's first tray icon: Qt asks for a host once, at that moment.
    std::unique_ptr<StatusNotifierHost> host;
    if (KOLVENAR_TEST_TRAY_HOST && g_desktopMissing.empty()) {
        host = std::make_unique<StatusNotifierHost>(QString::fromStdString(session.busAddress()));
        if (!host->isRunning())
            g_desktopMissing = "the tray host did not start on the session bus";
        g_trayHost = host.get();
    }
    const int status = RUN_ALL_TESTS();
    g_trayHost = nullptr;
    return status;
}
