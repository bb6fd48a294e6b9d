// SPDX-License-Identifier: MIT
// The start-up network checks in the window's start-up, on the offscreen platform, with
// scripted message-box answers. The echo goes to 127.0.0.1; the update server is the
// test's own on 127.0.0.1, and may hold its answer back for as long as the test likes.
#include "ui/startupnetworkhook.h"
#include "windowcontrols.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <thread>

#include "platform/codepage.h"
#include "platform/net/echosocket.h"
#include "platform/net/hostresolver.h"
#include "platform/qt/clipboard.h"
#include "platform/qt/trayicon.h"
#include "platform/qt/urlopener.h"
#include "platform/settings.h"
#include "platform/net/socketlayer.h"
#include "platform/net/tcpprobe.h"
#include "tests/fakes/startupfakes.h"
#include "tests/startup/updateserver.h"
#include "tests/fakes/qtfakes.h"
#include "ui/appinfo.h"
#include "ui/backgroundupdatecheck.h"
#include "ui/form1.h"

namespace kolvenar {
namespace {

// Form1 starts here with the real network hook, while the desktop services around it do nothing. A
// test creates the update server, the echo and the TCP probe, then a Window over them, and calls
// load(). If neither echo nor TCP gets an answer, load() asks whether to go on, and No makes it
// return false. If one answers, an update check runs in the background, and WaitForUpdateAnswer()
// waits until its result is applied. The counters in Window and the requests seen by the server
// show how far a start got.
class NoClipboard final : public Clipboard {
public:
    QString text() const override { return {}; }
    void clear() override {}
    void setText(const QString&) override {}
};

class NoUrlOpener final : public UrlOpener {
public:
    SchemeHandler handlerFor(const QString&) override { return SchemeHandler::None; }
    void open(const QString&) override {}
};

class NoTray final : public TrayIcon {
public:
    bool isAvailable() const override { return false; }
    void install(const QIcon&, const QString&) override {}
    void remove() override {}
    bool isInstalled() const override { return false; }
};

/// An echo that never hears back.
class SilentEcho final : public EchoSocket {
public:
    // Reports the timeout at once and does not wait for it, so the silent tests stay quick.
    EchoResult send(std::uint32_t, std::string_view, std::chrono::milliseconds) override
    {
        ++sent;
        EchoResult result;
        result.status = ipstatus::ReqTimedOut;
        return result;
    }
    // Lets a test tell an echo that went unanswered from one that was never sent.
    int sent = 0;
};

/// The window with the real start-up hook over the given echo.
struct Window {
    // The echo and the probe are kept by reference, so tests declare them before the Window. The
    // message callback notes for each box whether the form was visible; it checks `form` first
    // because that pointer is null until the constructor has filled it and again after a reset.
    // Tests that expect only the update notice pass no answers.
    Window(EchoSocket& echoSocket, TcpProbe& tcp, const std::string& updateHost,
           std::deque<MessageAnswer> answers = {})
        : messages(std::move(answers),
                   [this] { messageShownOverVisibleWindow.push_back(form && form->isVisible()); })
    {
        // Keeps the echo on this machine, so the result does not depend on an outside network.
        settings.probeTarget = "127.0.0.1";
        settings.updateHost = updateHost;
        form = std::make_unique<Form1>(Form1Services{
            messages,
            clipboard,
            urlOpener,
            tray,
            settings,
            codePage,
            [this] {
                // Counts the window's own sessions, apart from the clients the update check opens
                // for itself.
                ++sessionsOpened;
                return net::OpenHttpSession(kUserAgent);
            },
            [] {},
            MakeStartupNetworkHook({echoSocket, tcp, sockets, resolver,
                                    [opened = updateClientsOpened] {
                                        // The lambda holds its own copy of the shared counter and
                                        // not `this`, since it may run while the Window is being
                                        // destroyed.
                                        ++*opened;
                                        return net::OpenHttpSession(kUserAgent);
                                    }}),
        });
    }
    QString uptishi() const
    {
        return testing::Control<QLabel>(*form, QStringLiteral("uptishi"))->text();
    }

    test::ScriptedMessageBox messages;
    NoClipboard clipboard;
    NoUrlOpener urlOpener;
    NoTray tray;
    Settings settings;
    CodePage codePage{"CP936"};
    DefaultSocketLayer sockets;
    SystemHostResolver resolver;
    int sessionsOpened = 0;
    // Counted on the update check's worker, which may outlive the window: shared.
    std::shared_ptr<std::atomic<int>> updateClientsOpened = std::make_shared<std::atomic<int>>(0);
    std::vector<bool> messageShownOverVisibleWindow;
    // Declared last and so destroyed first, while the services and settings handed to it still
    // exist.
    std::unique_ptr<Form1> form;
};

/// Waits until the window's update check has applied its answer.
bool WaitForUpdateAnswer(Form1& form)
{
    // Finds nothing when load() started no check, for example after a silent network, and the wait
    // then fails at once.
    auto* check = form.findChild<BackgroundUpdateCheck*>();
    if (!check)
        return false;
    // A check that is already done will not emit its signal again, so waiting for it would use up
    // the full 30 seconds and fail.
    if (check->isFinished())
        return true;
    QSignalSpy finished(check, &BackgroundUpdateCheck::finished);
    // wait() runs an event loop, which the window needs to receive the answer and show its box.
    return finished.wait(30000);
}

TEST(StartupNetworkHook, WindowOpensBeforeTheUpdateAnswerWhichIsAnnouncedOverIt)
{
    UpdateServer server(200, UpdateServer::Answer::Held);
    IcmpEchoSocket echo;
    SocketTcpProbe tcp;
    Window window(echo, tcp, server.host());
    ASSERT_TRUE(window.form->load()); // a held answer does not hold the start-up
    window.form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.form.get()));
    // From here on the request is known to have arrived and to be unanswered, so the checks below
    // do see the waiting state and not a check that has yet to start.
    server.waitForRequest();
    // Gives a box or a label change that came too early the chance to show itself.
    QCoreApplication::processEvents();
    EXPECT_EQ(window.uptishi(), QStringLiteral("检测Kolvenar是否有版本"));
    EXPECT_TRUE(window.messages.shown.empty());
    EXPECT_EQ(window.form->windowTitle(), QStringLiteral("Kolvenar 1.3"));
    // The window has its own session by now, although the update check is still waiting.
    EXPECT_EQ(window.sessionsOpened, 1);

    server.release();
    ASSERT_TRUE(WaitForUpdateAnswer(*window.form));
    EXPECT_EQ(window.uptishi(), QStringLiteral("发现新版本，新版本有更多功能哦！"));
    ASSERT_EQ(window.messages.shown.size(), 1U);
    EXPECT_EQ(window.messages.shown[0].text, u"发现新版本，新版本支持更多的地址转换哦！");
    EXPECT_EQ(window.messages.shown[0].title, u"版本检测提示");
    EXPECT_EQ(window.messages.shown[0].icon, MessageIcon::Information);
    // A single true means one box, shown while the window was visible.
    EXPECT_EQ(window.messageShownOverVisibleWindow, std::vector<bool>{true});
    // One HEAD request is enough: status 200 alone means a new version, and no file is fetched.
    EXPECT_EQ(server.methods(), std::vector<std::string>{"HEAD"});
    EXPECT_EQ(*window.updateClientsOpened, 1);
}

TEST(StartupNetworkHook, AnswerBeforeTheWindowIsShownWaitsForIt)
{
    UpdateServer server(200);
    IcmpEchoSocket echo;
    SocketTcpProbe tcp;
    Window window(echo, tcp, server.host());
    ASSERT_TRUE(window.form->load());
    QTRY_COMPARE_WITH_TIMEOUT(window.uptishi(), QStringLiteral("发现新版本，新版本有更多功能哦！"),
                              30000);
    // The label already shows the answer; another round of events would bring up a box that did
    // not wait for the window.
    QCoreApplication::processEvents();
    EXPECT_TRUE(window.messages.shown.empty()); // no box over a window not yet on screen

    window.form->show();
    // The box is counted right after this wait, so it has to be shown by the time the check
    // reports that it is finished.
    ASSERT_TRUE(WaitForUpdateAnswer(*window.form));
    EXPECT_EQ(window.messages.shown.size(), 1U);
    EXPECT_EQ(window.messageShownOverVisibleWindow, std::vector<bool>{true});
}

TEST(StartupNetworkHook, MissingUpdateFileOnlyChangesTheLabel)
{
    // 404 is the other outcome: no update file means no new version, which changes the label and
    // opens no box.
    UpdateServer server(404);
    IcmpEchoSocket echo;
    SocketTcpProbe tcp;
    Window window(echo, tcp, server.host());
    ASSERT_TRUE(window.form->load());
    window.form->show();
    ASSERT_TRUE(WaitForUpdateAnswer(*window.form));

    EXPECT_EQ(window.uptishi(), QStringLiteral("  未发现新的版本，无需更新！"));
    EXPECT_TRUE(window.messages.shown.empty());
    EXPECT_EQ(server.methods(), std::vector<std::string>{"HEAD"});
}

TEST(StartupNetworkHook, ClosingTheWindowDoesNotWaitForAHeldAnswer)
{
    UpdateServer server(200, UpdateServer::Answer::Held);
    IcmpEchoSocket echo;
    SocketTcpProbe tcp;
    Window window(echo, tcp, server.host());
    ASSERT_TRUE(window.form->load());
    window.form->show();
    // Makes sure the request is under way when the window is destroyed; otherwise the test could
    // pass without ever having one pending.
    server.waitForRequest();
    window.form.reset(); // returns although the request is still out
    // Released only after the window is gone. Had the destructor waited for the answer, the test
    // would hang on the line above.
    server.release();
    // The late answer finds no window and is dropped; nothing is shown.
    QTest::qWait(0);
    EXPECT_TRUE(window.messages.shown.empty());
}

TEST(StartupNetworkHook, SilentNetworkAndNoEndsBeforeAnything)
{
    // This server would announce a new version if asked, so an empty request list below shows that
    // the start ended before the update check.
    UpdateServer server(200);
    SilentEcho echo;
    test::FakeTcpProbe tcp; // silent too
    Window window(echo, tcp, server.host(), {MessageAnswer::No});
    EXPECT_FALSE(window.form->load());

    // One echo is sent, and its silence is not followed by a second try.
    EXPECT_EQ(echo.sent, 1);
    ASSERT_EQ(window.messages.shown.size(), 1U);
    EXPECT_EQ(window.messages.shown[0].text, u"您未连接互联网，Kolvenar检查更新失败，是否继续？");
    EXPECT_EQ(window.messages.shown[0].buttons, MessageButtons::YesNo);
    EXPECT_TRUE(server.methods().empty());
    EXPECT_EQ(*window.updateClientsOpened, 0);
    // No session, no version in the title and no visible window: the refusal takes effect before
    // the rest of load() runs.
    EXPECT_EQ(window.sessionsOpened, 0);
    EXPECT_FALSE(window.form->isVisible());
    EXPECT_EQ(window.form->windowTitle(), QStringLiteral("Kolvenar"));
    EXPECT_EQ(window.form->httpSession(), nullptr);
}

TEST(StartupNetworkHook, SilentNetworkAndYesGoesOnWithoutAskingForUpdates)
{
    UpdateServer server(200);
    SilentEcho echo;
    test::FakeTcpProbe tcp; // silent too
    Window window(echo, tcp, server.host(), {MessageAnswer::Yes});
    ASSERT_TRUE(window.form->load());
    // Going on without a network skips the update check altogether, so there is no object to wait
    // for and the label keeps its first text.
    EXPECT_EQ(window.form->findChild<BackgroundUpdateCheck*>(), nullptr);

    EXPECT_EQ(window.uptishi(), QStringLiteral("检测Kolvenar是否有版本"));
    EXPECT_EQ(window.messages.shown.size(), 1U);
    EXPECT_TRUE(server.methods().empty());
    EXPECT_EQ(*window.updateClientsOpened, 0);
    // The rest of the start still happens: the window opens its session and gets its full title.
    EXPECT_EQ(window.sessionsOpened, 1);
    EXPECT_EQ(window.form->windowTitle(), QStringLiteral("Kolvenar 1.3"));
}

TEST(StartupNetworkHook, SwitchedOffSendsNothingAndAsksNothing)
{
    UpdateServer server(200);
    SilentEcho echo;
    test::FakeTcpProbe tcp; // silent too
    // No question is expected. Should one appear, the scripted No would make load() fail and so
    // give it away.
    Window window(echo, tcp, server.host(), {MessageAnswer::No});
    // Set after the form was built but before load(), which therefore has to read the switch when
    // it runs and not when the form is constructed.
    window.settings.startupChecks = false;
    ASSERT_TRUE(window.form->load());
    EXPECT_EQ(echo.sent, 0);
    EXPECT_TRUE(window.messages.shown.empty());
    EXPECT_EQ(window.form->findChild<BackgroundUpdateCheck*>(), nullptr);
    EXPECT_EQ(window.uptishi(), QStringLiteral("检测Kolvenar是否有版本"));
    EXPECT_TRUE(server.methods().empty());
    EXPECT_EQ(window.form->windowTitle(), QStringLiteral("Kolvenar 1.3"));
}

TEST(StartupNetworkHook, WithoutAnIcmpSocketTcpDecidesWhetherToAsk)
{
    // 127.0.0.1 refuses its port 80 or takes the connection: either is an answer.
    SocketTcpProbe realTcp;
    test::FakeTcpProbe silentTcp;
    struct Row {
        const char* name;
        // A reference, so both probes are declared before the table and outlive it.
        TcpProbe& tcp;
        bool asked;
    };
    const Row rows[] = {
        {"TCP answers: the window opens without a question", realTcp, false},
        {"TCP silent too: the question", silentTcp, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // With 404 no update notice can appear, which leaves the question as the only box that
        // could be counted.
        UpdateServer server(404);
        // An empty list of socket kinds leaves the echo nothing to open, as on a system that
        // grants no ICMP socket, so the decision falls to TCP.
        IcmpEchoSocket echo(std::vector<IcmpSocketKind>{});
        Window window(echo, row.tcp, server.host(), {MessageAnswer::No});
        // The scripted answer is No, so being asked means load() fails: true is expected for the
        // first row and false for the second.
        EXPECT_EQ(window.form->load(), !row.asked);
        ASSERT_EQ(window.messages.shown.size(), row.asked ? 1U : 0U);
        // Without a question, the TCP answer has to count as a working network, and an update
        // check has to have been started.
        if (row.asked)
            EXPECT_EQ(window.messages.shown[0].icon, MessageIcon::Question);
        else
            EXPECT_NE(window.form->findChild<BackgroundUpdateCheck*>(), nullptr);
    }
}

} // namespace
} // namespace kolvenar
