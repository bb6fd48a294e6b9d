// SPDX-License-Identifier: MIT
// The built window program on Wayland desktops, each a real compositor on its headless
// backend: with data control (sway) it watches through it; without (weston) it runs
// through XWayland (an Xvfb stands in) unless the user chose a platform or no X server
// answers, and says once on standard error, with the cause, when only the focused window
// can see the clipboard.
#include "../startup/icmpavailable.h"
#include "compositorsession.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace kolvenar::testing {
namespace {

using namespace std::chrono_literals;

const std::string kNote = "只有本程序的窗口获得焦点时才能监视剪贴板";
// The causes the note names.
const char* const kNoXWayland = "也没有 XWayland";
const char* const kUserSetting = "用户设置了 QT_QPA_PLATFORM=wayland";

std::size_t Count(const std::string& text, const std::string& part)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

/// An X server for the session, as XWayland would be: its display name, or "".
std::string StartXServer(CompositorSession& session)
{
    const std::string file = session.runtimeDir() + "/x-display";
    session.start({"Xvfb", "-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "800x600x24"}, {},
                  file);
    const auto until = std::chrono::steady_clock::now() + 30s;
    while (std::chrono::steady_clock::now() < until) {
        // The file holds Xvfb's standard error too: with -displayfd it tries one display
        // after another, and complains of each that another test's server holds.
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);) {
            // A line without its line feed yet may be a number half written.
            if (!in.eof() && !line.empty() &&
                line.find_first_not_of("0123456789") == std::string::npos)
                return ":" + line;
        }
        std::this_thread::sleep_for(20ms);
    }
    return {};
}

/// A display name no X server answers on: neither its socket nor its lock file exists
/// (Xvfb makes both, and its abstract socket with them).
std::string UnusedDisplay()
{
    for (int number = 4000; number < 4100; ++number) {
        const std::string n = std::to_string(number);
        if (access(("/tmp/.X11-unix/X" + n).c_str(), F_OK) != 0 &&
            access(("/tmp/.X" + n + "-lock").c_str(), F_OK) != 0)
            return ":" + n;
    }
    return {};
}

TEST(WaylandProgram, EachDesktopGetsItsClipboardRoute)
{
    if (!test::CanOpenIcmpSocket())
        GTEST_SKIP() << "no ICMP socket here: the start-up echo would ask whether to go on";
    enum class X {
        None,        // DISPLAY unset
        Running,     // an X server as XWayland would be
        Unreachable, // DISPLAY names a display no server listens on
    };
    struct Row {
        const char* name;
        CompositorSession::Kind compositor;
        X xServer;
        std::vector<std::string> env;
        const char* note;           // a part of the focus-only note that names its cause
        const char* platformPlugin; // the plug-in Qt loads
    };
    using K = CompositorSession::Kind;
    const Row rows[] = {
        // Qt 6.4's Wayland plug-in now and then trips over its own event thread when the
        // program ends under sway (with or without the watcher), so the window is
        // offscreen here; the watcher's own connection is what counts.
        {"data control",
         K::Sway,
         X::None,
         {"XDG_SESSION_TYPE=wayland", "QT_QPA_PLATFORM=offscreen"},
         nullptr,
         "libqoffscreen"},
        {"no data control, XWayland",
         K::Weston,
         X::Running,
         {"XDG_SESSION_TYPE=wayland"},
         nullptr,
         "libqxcb"},
        {"no data control, no XWayland",
         K::Weston,
         X::None,
         {"XDG_SESSION_TYPE=wayland"},
         kNoXWayland,
         "libqwayland"},
        // Qt goes on with its Wayland platform, limited to the focused window.
        {"no data control, XWayland cannot be reached",
         K::Weston,
         X::Unreachable,
         {"XDG_SESSION_TYPE=wayland"},
         kNoXWayland,
         "libqwayland"},
        {"no data control, the user's choice stands",
         K::Weston,
         X::Running,
         {"XDG_SESSION_TYPE=wayland", "QT_QPA_PLATFORM=wayland"},
         kUserSetting,
         "libqwayland"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CompositorSession session(row.compositor);
        if (!session.unavailable().empty())
            GTEST_SKIP() << "no compositor for this test: " << session.unavailable();
        std::vector<std::string> env = row.env;
        env.push_back("KOLVENAR_CONFIG=" KOLVENAR_TEST_DATA "/../kolvenar-test.conf");
        env.push_back("QT_DEBUG_PLUGINS=1");
        // Whole stacks, so that the plug-ins' own leaks are told apart from the program's.
        env.push_back("ASAN_OPTIONS=fast_unwind_on_malloc=0");
        env.push_back("LSAN_OPTIONS=suppressions=" KOLVENAR_TEST_DATA "/thirdparty-leaks.supp");
        if (row.xServer == X::Running) {
            const std::string display = StartXServer(session);
            ASSERT_FALSE(display.empty()) << "Xvfb did not start";
            env.push_back("DISPLAY=" + display);
        } else if (row.xServer == X::Unreachable) {
            const std::string display = UnusedDisplay();
            ASSERT_FALSE(display.empty()) << "every display number is taken";
            env.push_back("DISPLAY=" + display);
        }
        std::string output;
        // As the test's user: the start-up echo needs its ICMP rights.
        const int status =
            session.run({KOLVENAR_BINARY_DIR "/app/kolvenar", "--quit-after-first-frame"}, &output,
                        env, 60s, true);
        EXPECT_EQ(status, 0) << output;
        EXPECT_EQ(Count(output, kNote), row.note ? 1u : 0u) << output;
        if (row.note) {
            EXPECT_NE(output.find(row.note), std::string::npos) << output;
        }
        EXPECT_NE(output.find(std::string(row.platformPlugin)), std::string::npos) << output;
    }
}

} // namespace
} // namespace kolvenar::testing
