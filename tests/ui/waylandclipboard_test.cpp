// SPDX-License-Identifier: MIT
// The clipboard on a Wayland desktop: a real sway on its headless backend, a real
// weston-terminal holding the focus, and wl-copy (wl-clipboard) copying, while the
// window (on the offscreen platform, never focused) reads through the data-control
// watcher.
#include "compositorsession.h"
#include "tests/fakes/qtfakes.h"
#include "platform/codepage.h"
#include "platform/qt/watchedclipboard.h"
#include "platform/settings.h"
#include "platform/wayland/datacontrolwatcher.h"
#include "samplelinks.h"
#include "ui/form1.h"
#include "windowcontrols.h"
#include "wlr-data-control-unstable-v1-client-protocol.h"

#include <QLineEdit>
#include <gtest/gtest.h>
#include <wayland-client.h>

#include <cstring>
#include <fstream>
#include <iostream>
#include <unistd.h>

namespace kolvenar::testing {
namespace {

using namespace std::chrono_literals;
using wayland::DataControlWatcher;
using wayland::SelectionStore;

/// Waits (bounded, so a broken watcher fails instead of hanging) until the watcher's
/// latest text is `expected`.
bool WaitForText(const SelectionStore& store, const std::u16string& expected)
{
    const auto until = std::chrono::steady_clock::now() + 20s;
    wayland::SelectionText seen = store.latest();
    while (*seen.text != expected) {
        if (std::chrono::steady_clock::now() >= until)
            return false;
        seen = store.waitPast(seen.generation, 1s);
    }
    return true;
}

/// A client that puts a selection whose data never ends: it keeps every pipe it is
/// asked to write into open and writes nothing.
class StuckSource {
public:
    explicit StuckSource(const std::string& socket) : m_display(wl_display_connect(socket.c_str()))
    {
        if (!m_display)
            return;
        wl_registry* registry = wl_display_get_registry(m_display);
        wl_registry_add_listener(registry, &kRegistryListener, this);
        wl_display_roundtrip(m_display);
        if (m_seatName == 0 || m_managerName == 0) {
            wl_registry_destroy(registry);
            return;
        }
        m_seat =
            static_cast<wl_seat*>(wl_registry_bind(registry, m_seatName, &wl_seat_interface, 1));
        m_manager = static_cast<zwlr_data_control_manager_v1*>(
            wl_registry_bind(registry, m_managerName, &zwlr_data_control_manager_v1_interface, 1));
        wl_registry_destroy(registry);
        m_device = zwlr_data_control_manager_v1_get_data_device(m_manager, m_seat);
        zwlr_data_control_device_v1_add_listener(m_device, &kDeviceListener, this);
        m_source = zwlr_data_control_manager_v1_create_data_source(m_manager);
        zwlr_data_control_source_v1_add_listener(m_source, &kSourceListener, this);
        zwlr_data_control_source_v1_offer(m_source, "text/plain;charset=utf-8");
        zwlr_data_control_device_v1_set_selection(m_device, m_source);
        m_ok = wl_display_roundtrip(m_display) >= 0;
    }
    ~StuckSource()
    {
        for (const int fd : m_held)
            close(fd);
        if (m_source)
            zwlr_data_control_source_v1_destroy(m_source);
        if (m_device)
            zwlr_data_control_device_v1_destroy(m_device);
        if (m_manager)
            zwlr_data_control_manager_v1_destroy(m_manager);
        if (m_seat)
            wl_seat_destroy(m_seat);
        if (m_display)
            wl_display_disconnect(m_display);
    }
    bool ok() const { return m_ok; }
    /// Takes the requests that have arrived (each a pipe, held open).
    void dispatch() { wl_display_roundtrip(m_display); }
    std::size_t requests() const { return m_held.size(); }

private:
    static void onGlobal(void* data, wl_registry*, std::uint32_t name, const char* interface,
                         std::uint32_t)
    {
        auto* self = static_cast<StuckSource*>(data);
        if (std::strcmp(interface, wl_seat_interface.name) == 0 && self->m_seatName == 0)
            self->m_seatName = name;
        else if (std::strcmp(interface, zwlr_data_control_manager_v1_interface.name) == 0)
            self->m_managerName = name;
    }
    static void onGlobalRemove(void*, wl_registry*, std::uint32_t) {}
    static void onSend(void* data, zwlr_data_control_source_v1*, const char*, int fd)
    {
        static_cast<StuckSource*>(data)->m_held.push_back(fd);
    }
    static void onCancelled(void*, zwlr_data_control_source_v1*) {}
    // This client reads nothing: every offer goes once the selection event naming it
    // has been dispatched (libwayland keeps a proxy destroyed before that).
    static void onDataOffer(void*, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1*) {}
    static void onSelection(void*, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1* offer)
    {
        if (offer)
            zwlr_data_control_offer_v1_destroy(offer);
    }
    static void onFinished(void*, zwlr_data_control_device_v1*) {}

    static constexpr wl_registry_listener kRegistryListener{&onGlobal, &onGlobalRemove};
    static constexpr zwlr_data_control_source_v1_listener kSourceListener{&onSend, &onCancelled};
    static constexpr zwlr_data_control_device_v1_listener kDeviceListener{
        &onDataOffer, &onSelection, &onFinished, nullptr};

    wl_display* m_display;
    std::uint32_t m_seatName = 0;
    std::uint32_t m_managerName = 0;
    wl_seat* m_seat = nullptr;
    zwlr_data_control_manager_v1* m_manager = nullptr;
    zwlr_data_control_device_v1* m_device = nullptr;
    zwlr_data_control_source_v1* m_source = nullptr;
    std::vector<int> m_held;
    bool m_ok = false;
};

/// One sway for the suite, with a weston-terminal that has the focus throughout, as
/// the browser has when the user copies a link.
class WaylandClipboard : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_session = new CompositorSession(CompositorSession::Kind::Sway);
        if (!s_session->unavailable().empty())
            return;
        s_session->start({"weston-terminal"});
        s_focused = s_session->waitForFocus("org.freedesktop.weston.wayland-terminal", 30s);
    }
    static void TearDownTestSuite()
    {
        delete s_session;
        s_session = nullptr;
    }

    void SetUp() override
    {
        if (!s_session->unavailable().empty())
            GTEST_SKIP() << "no compositor for this test: " << s_session->unavailable();
        ASSERT_TRUE(s_focused) << "weston-terminal never got the focus";
    }

    std::unique_ptr<DataControlWatcher> watch(const wayland::WatcherLimits& limits = {})
    {
        auto watcher = DataControlWatcher::Start(s_session->socket().c_str(), limits);
        EXPECT_NE(watcher, nullptr) << "sway offers data control";
        return watcher;
    }

    /// Copies `text` the way a user's copy does, from another client (wl-copy stays
    /// until another copy replaces it).
    void copy(const std::vector<std::string>& args) { s_session->start(args); }

    static CompositorSession* s_session;
    static bool s_focused;
};

CompositorSession* WaylandClipboard::s_session = nullptr;
bool WaylandClipboard::s_focused = false;

TEST_F(WaylandClipboard, LinkCopiedInAnotherWindowFillsEveryBoxWithinOneTick)
{
    std::unique_ptr<DataControlWatcher> watcher = watch();
    ASSERT_NE(watcher, nullptr);
    EXPECT_EQ(watcher->protocol(), "zwlr_data_control_manager_v1");
    WatchedClipboard clipboard(*watcher);
    Settings settings = LoadSettings(std::cerr);
    CodePage codePage{settings.codePage};
    ScriptedMessageBox messages;
    RecordingUrlOpener urlOpener;
    FakeTrayIcon tray;
    Form1 form(Form1Services{messages,
                             clipboard,
                             urlOpener,
                             tray,
                             settings,
                             codePage,
                             [] { return std::make_unique<IdleHttpClient>(); },
                             [] {},
                             {}});
    ASSERT_TRUE(form.load());

    struct Row {
        const char* name;
        QString link;
        int sourceBox;
    };
    const Row rows[] = {
        {"Thunder", kThunder, 2},
        {"FlashGet", kFlashGet, 3},
        {"QQ Whirlwind", kQQ, 4},
        {"RayFile", kRayFile, 5},
    };
    const QString expected[] = {kAddress, kThunder, kFlashGet, kQQ, kRayFile};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        for (int n = 1; n <= 5; ++n)
            TextBox(form, n)->clear();
        copy({"wl-copy", "--foreground", row.link.toStdString()});
        ASSERT_TRUE(WaitForText(watcher->selection(), row.link.toStdU16String()));
        form.tick();
        for (int n = 1; n <= 5; ++n) {
            SCOPED_TRACE(n);
            EXPECT_EQ(TextBox(form, n)->text(), n == row.sourceBox ? row.link : expected[n - 1]);
        }
    }

    // Cleared in the other window: the link is no longer re-applied, so an address the
    // user types stands and is encoded.
    s_session->run({"wl-copy", "--clear"});
    ASSERT_TRUE(WaitForText(watcher->selection(), u""));
    TextBox(form, 1)->setText(QStringLiteral("http://example.com/b"));
    form.tick();
    EXPECT_EQ(TextBox(form, 1)->text(), "http://example.com/b");
    EXPECT_EQ(TextBox(form, 4)->text(), "qqdl://aHR0cDovL2V4YW1wbGUuY29tL2I=");
}

TEST_F(WaylandClipboard, SelectionsWithoutTakeableTextReadAsNoText)
{
    std::unique_ptr<DataControlWatcher> watcher = watch({.maxBytes = 4096});
    ASSERT_NE(watcher, nullptr);
    const std::string picture = s_session->runtimeDir() + "/picture.png";
    std::ofstream(picture, std::ios::binary)
        << std::string("\x89PNG\r\n\x1a\n", 8) << std::string(64, '\0');
    const std::string tooLong = "thunder://" + std::string(5000, 'A');

    struct Row {
        const char* name;
        std::vector<std::string> copy;
        std::string input; // given on standard input
    };
    const Row rows[] = {
        {"a picture", {"wl-copy", "--foreground", "--type", "image/png"}, picture},
        {"cleared", {"wl-copy", "--clear"}, ""},
        {"beyond the size limit", {"wl-copy", "--foreground", tooLong}, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        copy({"wl-copy", "--foreground", kThunder.toStdString()});
        ASSERT_TRUE(WaitForText(watcher->selection(), kThunder.toStdU16String()));
        if (row.input.empty()) {
            copy(row.copy);
        } else {
            std::vector<std::string> viaShell = {"sh", "-c", "exec \"$@\" < " + row.input, "sh"};
            viaShell.insert(viaShell.end(), row.copy.begin(), row.copy.end());
            copy(viaShell);
        }
        EXPECT_TRUE(WaitForText(watcher->selection(), u""));
    }
}

TEST_F(WaylandClipboard, AnOfferThatNeverEndsIsGivenUpAndWatchingGoesOn)
{
    std::unique_ptr<DataControlWatcher> watcher = watch({.readTimeout = 300ms});
    ASSERT_NE(watcher, nullptr);
    copy({"wl-copy", "--foreground", kQQ.toStdString()});
    ASSERT_TRUE(WaitForText(watcher->selection(), kQQ.toStdU16String()));

    StuckSource stuck(s_session->socket());
    ASSERT_TRUE(stuck.ok());
    // The watcher gives the offer up after its time-out; the stuck client still holds
    // the pipe open.
    EXPECT_TRUE(WaitForText(watcher->selection(), u""));
    stuck.dispatch();
    EXPECT_EQ(stuck.requests(), 1u);

    copy({"wl-copy", "--foreground", kRayFile.toStdString()});
    EXPECT_TRUE(WaitForText(watcher->selection(), kRayFile.toStdU16String()));
}

TEST_F(WaylandClipboard, TheProgramsOwnWritesReadBackAtOnce)
{
    std::unique_ptr<DataControlWatcher> watcher = watch();
    ASSERT_NE(watcher, nullptr);
    WatchedClipboard clipboard(*watcher);
    copy({"wl-copy", "--foreground", kThunder.toStdString()});
    ASSERT_TRUE(WaitForText(watcher->selection(), kThunder.toStdU16String()));
    EXPECT_EQ(clipboard.text(), kThunder);

    // The copy actions clear, then write; the next tick must see the written text
    // even before the compositor has reported it (here it never does: the offscreen
    // clipboard stays in the process).
    clipboard.clear();
    EXPECT_EQ(clipboard.text(), QString());
    clipboard.setText(kFlashGet);
    EXPECT_EQ(clipboard.text(), kFlashGet);

    copy({"wl-copy", "--foreground", kQQ.toStdString()});
    ASSERT_TRUE(WaitForText(watcher->selection(), kQQ.toStdU16String()));
    EXPECT_EQ(clipboard.text(), kQQ);
}

} // namespace
} // namespace kolvenar::testing
