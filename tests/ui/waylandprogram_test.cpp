// SPDX-License-Identifier: MIT
// The built window program on Wayland desktops, each a real compositor on its headless
// backend: with data control (sway) it watches through it; without (weston) it runs
// through XWayland (an Xvfb stands in) unless the user chose a platform, and says once
// on standard error when only the focused window can see the clipboard.
#include "../startup/icmpavailable.h"
#include "compositorsession.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <thread>

namespace kolvenar::testing {
namespace {

using namespace std::chrono_literals;

const std::string kNote = "只有本程序的窗口获得焦点时才能监视剪贴板";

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
        std::ifstream in(file);
        std::string number;
        if (std::getline(in, number) && !number.empty())
            return ":" + number;
        std::this_thread::sleep_for(20ms);
    }
    return {};
}

TEST(WaylandProgram, EachDesktopGetsItsClipboardRoute)
{
    if (!test::CanOpenIcmpSocket())
        GTEST_SKIP() << "no ICMP socket here: the start-up echo would ask whether to go on";
    struct Row {
        const char* name;
        CompositorSession::Kind compositor;
        bool xServer;
        std::vector<std::string> env;
        bool note;
        const char* platformPlugin; // the plug-in Qt loads
    };
    using K = CompositorSession::Kind;
    const Row rows[] = {
        // Qt 6.4's Wayland plug-in now and then trips over its own event thread when the
        // program ends under sway (with or without the watcher), so the window is
        // offscreen here; the watcher's own connection is what counts.
        {"data control",
         K::Sway,
         false,
         {"XDG_SESSION_TYPE=wayland", "QT_QPA_PLATFORM=offscreen"},
         false,
         "libqoffscreen"},
        {"no data control, XWayland",
         K::Weston,
         true,
         {"XDG_SESSION_TYPE=wayland"},
         false,
         "libqxcb"},
        {"no data control, no XWayland",
         K::Weston,
         false,
         {"XDG_SESSION_TYPE=wayland"},
         true,
         "libqwayland"},
        {"no data control, the user's choice stands",
         K::Weston,
         true,
         {"XDG_SESSION_TYPE=wayland", "QT_QPA_PLATFORM=wayland"},
         true,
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
        if (row.xServer) {
            const std::string display = StartXServer(session);
            ASSERT_FALSE(display.empty()) << "Xvfb did not start";
            env.push_back("DISPLAY=" + display);
        }
        std::string output;
        // As the test's user: the start-up echo needs its ICMP rights.
        const int status =
            session.run({KOLVENAR_BINARY_DIR "/app/kolvenar", "--quit-after-first-frame"}, &output,
                        env, 60s, true);
        EXPECT_EQ(status, 0) << output;
        EXPECT_EQ(Count(output, kNote), row.note ? 1u : 0u) << output;
        EXPECT_NE(output.find(std::string(row.platformPlugin)), std::string::npos) << output;
    }
}

} // namespace
} // namespace kolvenar::testing
