// SPDX-License-Identifier: MIT
// Under a real sway (headless): a later start of the built program that a launcher gave an
// activation token hands it to the running window, which comes to the front with it; and a
// window coming back from hiding asks with its token once it is on screen again. sway is
// told to give the focus to a window that asks with a valid token; without one, the window
// asks for nothing a compositor would grant.
#include "compositorsession.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <thread>

namespace kolvenar::testing {
namespace {

using namespace std::chrono_literals;

const std::string kProgram = KOLVENAR_BINARY_DIR "/app/kolvenar";
const std::string kLauncher = KOLVENAR_TEST_LAUNCHER_PROGRAM;
const std::string kWindow = KOLVENAR_TEST_WINDOW_PROGRAM;
const std::string kAppId = "io.github.kolvenar.Kolvenar";

/// The first line of `file` once it has one (at most `bound`), or "".
std::string FirstLine(const std::string& file, std::chrono::milliseconds bound)
{
    const auto until = std::chrono::steady_clock::now() + bound;
    while (std::chrono::steady_clock::now() < until) {
        std::ifstream in(file);
        std::string line;
        if (std::getline(in, line) && in.good())
            return line;
        std::this_thread::sleep_for(20ms);
    }
    return {};
}

std::string ReadAll(const std::string& file)
{
    std::ifstream in(file);
    std::stringstream out;
    out << in.rdbuf();
    return out.str();
}

/// A token from the tests' launcher, which stays connected to keep it valid; "" if none.
std::string LaunchToken(CompositorSession& session)
{
    const std::string file = session.runtimeDir() + "/token";
    if (session.start({kLauncher}, {}, file) <= 0)
        return {};
    return FirstLine(file, 30s);
}

TEST(WaylandActivation, ALaterStartsTokenBringsTheRunningWindowToTheFront)
{
    CompositorSession session(CompositorSession::Kind::Sway, "focus_on_window_activation focus\n");
    if (!session.unavailable().empty())
        GTEST_SKIP() << "no compositor for this test: " << session.unavailable();
    // Every host on 127.0.0.1 and no start-up checks; readable by the compositor's user.
    const std::string config = session.runtimeDir() + "/kolvenar.conf";
    {
        std::ofstream out(config);
        out << "[General]\nstartupChecks=false\nshare115Host=127.0.0.1:9\n"
               "share115AltHost=127.0.0.1:9\napi115Host=127.0.0.1:9\nnamiHost=127.0.0.1:9\n"
               "probeTarget=127.0.0.1\nupdateHost=127.0.0.1:9\nmakerSite=http://127.0.0.1:9\n"
               "codePage=CP936\n";
    }
    chmod(config.c_str(), 0644);
    const std::vector<std::string> common = {
        "KOLVENAR_CONFIG=" + config, "XDG_SESSION_TYPE=wayland",
        // Whole stacks, so that the plug-ins' own leaks are told apart from the program's.
        "ASAN_OPTIONS=fast_unwind_on_malloc=0",
        "LSAN_OPTIONS=suppressions=" KOLVENAR_TEST_DATA "/thirdparty-leaks.supp"};
    std::vector<std::string> firstEnv = common;
    firstEnv.push_back("QT_QPA_PLATFORM=wayland");
    const std::string printed = session.runtimeDir() + "/first.out";
    ASSERT_GT(session.start({kProgram, "--print-boxes"}, firstEnv, printed), 0);
    ASSERT_TRUE(session.waitForFocus(kAppId, 60s)) << ReadAll(printed);
    // The user turns to another workspace: the window is out of sight and unfocused.
    ASSERT_EQ(session.swaymsg("workspace 2"), 0);
    ASSERT_FALSE(session.hasFocus(kAppId));
    // Out of sight for a while, as the user's window is: sway sends no frames to another
    // workspace, and once the window's frame requests go unanswered Qt 6.4 counts it as not
    // exposed. It must ask for the focus all the same.
    std::this_thread::sleep_for(1s);

    const std::string token = LaunchToken(session);
    ASSERT_FALSE(token.empty()) << ReadAll(session.runtimeDir() + "/token");

    // The later start needs no window of its own (and Qt 6.4's Wayland plug-in may trip at
    // its end), so it runs offscreen; it reads its token before Qt starts.
    std::vector<std::string> laterEnv = common;
    laterEnv.push_back("QT_QPA_PLATFORM=offscreen");
    laterEnv.push_back("XDG_ACTIVATION_TOKEN=" + token);
    std::string output;
    EXPECT_EQ(
        session.run({kProgram, "qqdl://aHR0cDovLzEyNy4wLjAuMTo5L2EucmFy"}, &output, laterEnv, 60s),
        0)
        << output;
    EXPECT_TRUE(session.waitForFocus(kAppId, 30s)) << ReadAll(printed);
    EXPECT_NE(ReadAll(printed).find("XDG_ACTIVATION_TOKEN=" + token + "\n"), std::string::npos)
        << ReadAll(printed);
}

// A window back from the notification area is mapped only once it has painted, and sway
// takes no activation for a surface not yet mapped: the request waits for the window to be
// on screen. The window is placed on a workspace out of sight, where sway gives a window
// that maps no focus of its own accord.
TEST(WaylandActivation, AWindowComingBackAsksOnceItIsOnScreen)
{
    const std::string appId = "io.github.kolvenar.ActivationTest";
    CompositorSession session(CompositorSession::Kind::Sway,
                              "focus_on_window_activation focus\nassign [app_id=\"" + appId +
                                  "\"] workspace 1\n");
    if (!session.unavailable().empty())
        GTEST_SKIP() << "no compositor for this test: " << session.unavailable();
    ASSERT_EQ(session.swaymsg("workspace 2"), 0);
    const std::string token = LaunchToken(session);
    ASSERT_FALSE(token.empty()) << ReadAll(session.runtimeDir() + "/token");
    const std::string printed = session.runtimeDir() + "/window.out";
    ASSERT_GT(session.start({kWindow, token},
                            {"QT_QPA_PLATFORM=wayland", "ASAN_OPTIONS=fast_unwind_on_malloc=0"},
                            printed),
              0);
    EXPECT_TRUE(session.waitForFocus(appId, 30s)) << ReadAll(printed);
    EXPECT_NE(ReadAll(printed).find("back\n"), std::string::npos) << ReadAll(printed);
}

} // namespace
} // namespace kolvenar::testing
