// SPDX-License-Identifier: MIT
// The watcher's protocol handling against a compositor of the test's own that speaks
// ext-data-control-v1: which protocol is bound, which type is asked for, what a burst,
// a primary selection, a withdrawn device and a vanished compositor do. (The wlroots
// protocol runs against a real sway in the window's tests.)
#include "fakedatacontrolserver.h"
#include "platform/wayland/clipboardroute.h"
#include "platform/wayland/datacontrolwatcher.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>

namespace kolvenar::wayland {
namespace {

using namespace std::chrono_literals;
using testing::FakeDataControlServer;
using Data = FakeDataControlServer::Data;

// Runs DataControlWatcher against a compositor played inside the test process and compares both
// ends: the text, generation and lost state in the watcher's SelectionStore, and the server's
// record of binds, devices, requests and live offers. Most tests start the server, start the
// watcher on its socket, and wait for one device before selecting anything. WaitForText then
// follows the store from generation to generation until the wanted text shows. The last test goes
// through PrepareClipboardWatching instead, which picks its route from environment variables, so
// ScopedEnv sets these for each row and puts them back.
bool WaitForText(const SelectionStore& store, const std::u16string& expected)
{
    const auto until = std::chrono::steady_clock::now() + 20s;
    // The state at entry is compared before any waiting, so text that has already arrived counts
    // at once. It also means that waiting for empty text proves nothing unless other text was seen
    // first.
    SelectionText seen = store.latest();
    while (*seen.text != expected) {
        if (std::chrono::steady_clock::now() >= until)
            return false;
        // Waiting in slices of one second lets the loop get back to its 20 s deadline even when
        // the store stays unchanged.
        seen = store.waitPast(seen.generation, 1s);
    }
    return true;
}

class DataControlWatcherTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the chosen name over the six X characters, so this has to be a writable
        // array and not a pointer to a literal.
        char dir[] = "/tmp/kolvenar-runtime-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        m_dir = dir;
        // Wayland looks up relative socket names in this folder, so it must be set before a test
        // creates its server or watcher.
        setenv("XDG_RUNTIME_DIR", dir, 1);
    }
    // Runs after the locals of the test body are gone, so the servers and watchers declared there
    // no longer use the folder.
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    std::string m_dir;
};

TEST_F(DataControlWatcherTest, ExtIsTakenWhenBothProtocolsAreOffered)
{
    FakeDataControlServer server(true);
    auto watcher = DataControlWatcher::Start(server.socket().c_str());
    ASSERT_NE(watcher, nullptr);
    EXPECT_EQ(watcher->protocol(), "ext_data_control_manager_v1");
    // A device is obtained from a bound manager, so once one exists the protocol has been chosen
    // and the zero checked next means something.
    ASSERT_TRUE(server.waitFor([&] { return server.counts().devices == 1; }));
    EXPECT_EQ(server.counts().wlrBinds, 0);
}

TEST_F(DataControlWatcherTest, EachSelectionReadsAsItsText)
{
    struct Row {
        const char* name;
        std::vector<std::string> types;
        Data data;
        std::u16string text;
        const char* asked; // nullptr: nothing is asked for
    };
    // 5000 bytes exceed the 4096 that the watcher below is allowed to read, so that row ends with
    // empty text although the type was right and was asked for.
    const std::string big(5000, 'a');
    // The first row lists the UTF-8 type last, so taking the first type offered would fail. In the
    // Latin-1 row the single byte 0xE9 must become U+00E9. The last two rows do send a request,
    // and give empty text because the size limit or the read timeout ends the read.
    const Row rows[] = {
        {"UTF-8 asked for first",
         {"text/plain", "TEXT", "text/plain;charset=utf-8"},
         {Data::Kind::Write, "thunder://下载"},
         u"thunder://下载",
         "text/plain;charset=utf-8"},
        {"Latin-1 only", {"STRING"}, {Data::Kind::Write, "caf\xe9"}, u"café", "STRING"},
        {"a picture", {"image/png"}, {Data::Kind::Write, "\x89PNG"}, u"", nullptr},
        {"empty text", {"text/plain"}, {Data::Kind::Write, ""}, u"", "text/plain"},
        {"beyond the size limit", {"text/plain"}, {Data::Kind::Write, big}, u"", "text/plain"},
        {"never ends", {"text/plain"}, {Data::Kind::NeverEnd, ""}, u"", "text/plain"},
    };
    FakeDataControlServer server;
    // The small limits keep the oversize and never-ending rows short: the latter is given up after
    // 200 ms, far inside WaitForText's 20 s.
    auto watcher = DataControlWatcher::Start(server.socket().c_str(),
                                             {.maxBytes = 4096, .readTimeout = 200ms});
    ASSERT_NE(watcher, nullptr);
    ASSERT_TRUE(server.waitFor([&] { return server.counts().devices == 1; }));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Four rows expect empty text, which would match a store that is still empty or was left
        // empty by the row before. Showing "before" first makes the later change visible.
        server.select({"text/plain;charset=utf-8"}, {Data::Kind::Write, "before"});
        ASSERT_TRUE(WaitForText(watcher->selection(), u"before"));
        // Taken after "before" was read, so its request is already counted and the row itself may
        // add one at most. In the first row the count goes from 1 to 2.
        const std::size_t asked = server.snapshot().asked.size();

        server.select(row.types, row.data);
        EXPECT_TRUE(WaitForText(watcher->selection(), row.text));
        if (row.asked) {
            ASSERT_TRUE(server.waitFor([&] { return server.counts().asked.size() == asked + 1; }));
            EXPECT_EQ(server.snapshot().asked.back(), row.asked);
        } else {
            // Nothing to read: not even a request for the data.
            EXPECT_EQ(server.snapshot().asked.size(), asked);
        }
    }
    // Every replaced offer was destroyed; only the current one lives.
    EXPECT_TRUE(server.waitFor([&] { return server.counts().liveOffers == 1; }));
}

TEST_F(DataControlWatcherTest, ABurstIsReadOnceForItsLastSelection)
{
    FakeDataControlServer server;
    auto watcher = DataControlWatcher::Start(server.socket().c_str());
    ASSERT_NE(watcher, nullptr);
    ASSERT_TRUE(server.waitFor([&] { return server.counts().devices == 1; }));
    // As a clear followed by a copy: three selections reach the client together.
    server.selectInOneBurst({{"image/png"}, {"text/plain"}, {"UTF8_STRING"}},
                            {Data::Kind::Write, "qqdl://aHR0cDovL2E="});
    // Waiting for the last selection's text means the burst has been handled before the requests
    // are counted.
    EXPECT_TRUE(WaitForText(watcher->selection(), u"qqdl://aHR0cDovL2E="));
    EXPECT_TRUE(server.waitFor([&] { return server.counts().liveOffers == 1; }));
    // Comparing the whole list shows that the two replaced offers cost no request: neither the
    // picture nor the text/plain offer was read.
    EXPECT_EQ(server.snapshot().asked, std::vector<std::string>{"UTF8_STRING"});
}

TEST_F(DataControlWatcherTest, ThePrimarySelectionIsNotTheClipboard)
{
    FakeDataControlServer server;
    auto watcher = DataControlWatcher::Start(server.socket().c_str());
    ASSERT_NE(watcher, nullptr);
    ASSERT_TRUE(server.waitFor([&] { return server.counts().devices == 1; }));
    server.select({"text/plain"}, {Data::Kind::Write, "clipboard"});
    ASSERT_TRUE(WaitForText(watcher->selection(), u"clipboard"));
    // Kept to show that the primary selection publishes nothing, not even the same text under a
    // new generation.
    const std::uint64_t generation = watcher->selection().latest().generation;

    server.selectPrimary({"text/plain"}, {Data::Kind::Write, "selected"});
    // The client destroys the primary offer without asking for it.
    EXPECT_TRUE(server.waitFor([&] { return server.counts().liveOffers == 1; }));
    // The one request is the clipboard read made above.
    EXPECT_EQ(server.snapshot().asked.size(), 1u);
    EXPECT_EQ(watcher->selection().latest().generation, generation);
    EXPECT_EQ(*watcher->selection().latest().text, u"clipboard");
}

TEST_F(DataControlWatcherTest, AWithdrawnDeviceOrAVanishedCompositorEndsWatching)
{
    {
        FakeDataControlServer server;
        // Declared after the server and so destroyed before it. The second half of the test needs
        // the opposite order.
        auto watcher = DataControlWatcher::Start(server.socket().c_str());
        ASSERT_NE(watcher, nullptr);
        ASSERT_TRUE(server.waitFor([&] { return server.counts().devices == 1; }));
        // Text must be in the store first, or the wait for empty text after the withdrawal would
        // succeed on the initial state.
        server.select({"text/plain"}, {Data::Kind::Write, "x"});
        ASSERT_TRUE(WaitForText(watcher->selection(), u"x"));
        server.finishDevices();
        EXPECT_TRUE(WaitForText(watcher->selection(), u""));
        // Checked without a further wait, so the store has to be marked lost by the time the empty
        // text can be seen.
        EXPECT_TRUE(watcher->selection().lost());
    }
    // Lives outside the block so that it outlasts the server, whose destruction stands for the
    // compositor going away.
    std::unique_ptr<DataControlWatcher> watcher;
    {
        FakeDataControlServer server;
        watcher = DataControlWatcher::Start(server.socket().c_str());
        ASSERT_NE(watcher, nullptr);
        ASSERT_TRUE(server.waitFor([&] { return server.counts().devices == 1; }));
    }
    const auto until = std::chrono::steady_clock::now() + 20s;
    // No text was ever selected here, so empty text cannot signal the end; the loop watches lost()
    // itself until the deadline.
    while (!watcher->selection().lost() && std::chrono::steady_clock::now() < until)
        watcher->selection().waitPast(watcher->selection().latest().generation, 1s);
    EXPECT_TRUE(watcher->selection().lost());
}

TEST_F(DataControlWatcherTest, NoCompositorOrNoDataControlMeansNoWatcher)
{
    EXPECT_EQ(DataControlWatcher::Start("kolvenar-no-such-socket"), nullptr);
}

/// Sets (or, with nullptr, unsets) environment variables for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(std::initializer_list<std::pair<const char*, const char*>> vars)
    {
        for (const auto& [name, value] : vars) {
            // The old value is copied into a string before the variable is changed, because setenv
            // and unsetenv may invalidate the pointer getenv returned.
            const char* old = std::getenv(name);
            m_old.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
            value ? setenv(name, value, 1) : unsetenv(name);
        }
    }
    // Restores front to back, so a name must be listed once: for a name listed twice, the value
    // set by its first entry would be left behind.
    ~ScopedEnv()
    {
        for (const auto& [name, value] : m_old)
            value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
    }

private:
    // An empty optional means the variable was unset, which is restored by unsetting it and not by
    // setting it to "".
    std::vector<std::pair<std::string, std::optional<std::string>>> m_old;
};

TEST_F(DataControlWatcherTest, StartUpTakesTheRouteOfTheSession)
{
    // The compositor listens on the default socket name, where a careless connect
    // would find it even off Wayland.
    FakeDataControlServer server;
    // The rows below name this socket in WAYLAND_DISPLAY, so any other name would make the data
    // control row fail for the wrong reason.
    ASSERT_EQ(server.socket(), "wayland-0");
    struct Row {
        const char* name;
        const char* waylandDisplay;
        const char* sessionType;
        const char* x11Display;
        bool watcher;
        const char* platformAfter; // QT_QPA_PLATFORM once the step has run
        bool note;
    };
    // The last two rows differ only in DISPLAY. With an X display the step sets QT_QPA_PLATFORM to
    // prefer xcb; without one it leaves the variable unset and writes the note.
    const Row rows[] = {
        {"X11: nothing Wayland at all", nullptr, "x11", ":0", false, nullptr, false},
        {"data control", "wayland-0", "wayland", ":0", true, nullptr, false},
        {"no compositor answering, XWayland", "kolvenar-none", "wayland", ":0", false,
         "xcb;wayland", false},
        {"no compositor answering, no XWayland", "kolvenar-none", "wayland", nullptr, false,
         nullptr, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Must be in place before PrepareClipboardWatching runs. It is destroyed at the end of
        // each round, after the watcher declared below it.
        ScopedEnv env{{"WAYLAND_DISPLAY", row.waylandDisplay},
                      {"XDG_SESSION_TYPE", row.sessionType},
                      {"DISPLAY", row.x11Display},
                      {"QT_QPA_PLATFORM", nullptr}};
        std::ostringstream err;
        // All rows share one server and the data control row connects to it, so each row compares
        // with its own starting count and not with zero.
        const int devicesBefore = server.snapshot().devices;
        const auto [watcher, choice] = PrepareClipboardWatching(err);
        EXPECT_EQ(watcher != nullptr, row.watcher);
        if (!row.watcher) {
            EXPECT_EQ(server.snapshot().devices, devicesBefore) << "a connection off the route";
        }
        const char* platform = std::getenv("QT_QPA_PLATFORM");
        // Unset and empty are treated alike, as a std::string cannot be built from a null pointer.
        EXPECT_EQ(platform ? std::string(platform) : "",
                  row.platformAfter ? row.platformAfter : "");
        EXPECT_EQ(err.str(), row.note ? std::string(kFocusOnlyNote) + "\n" : "");
    }
}

} // namespace
} // namespace kolvenar::wayland
