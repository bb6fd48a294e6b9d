// SPDX-License-Identifier: MIT
#include "startup/startupchecks.h"

#include <gtest/gtest.h>

#include "tests/fakes/startupfakes.h"

namespace kolvenar {
namespace {

// Runs the start-up network check and the update check against fakes that stand in for ICMP, TCP,
// name lookup, HTTP and message boxes. A test builds a fresh Rig from an echo status and the
// scripted answers to message boxes, adjusts the settings or fakes, calls one check, then compares
// its result with what the fakes recorded. The two checks share no step: the network check works
// through probe and tcp, the update check through the update host and openHttpClient alone. The
// opener captures the address of its Rig, so a Rig must not be copied or moved.
struct Rig {
    explicit Rig(std::uint32_t echoStatus, std::deque<MessageAnswer> answers = {})
        : messages(std::move(answers))
    {
        // Set after probe has been built from echo: the tests count on probe seeing later changes
        // to the fakes, as they also fill the resolver table after construction.
        echo.result.status = echoStatus;
        settings.probeTarget = "127.0.0.1";
        settings.updateHost = "127.0.0.1:9";
        // With 404 as the starting status the update check finds nothing, so a test that wants an
        // update has to set 200 itself.
        http.response.status = 404;
    }
    NetworkCheck checkNetwork() { return CheckNetwork(settings, probe, tcp); }
    UpdateReport checkForUpdate() { return CheckForUpdate(settings.updateHost, openHttpClient); }

    test::FakeEchoSocket echo;
    test::FakeTcpProbe tcp;
    test::ScriptedSocketLayer sockets;
    test::FakeResolver resolver;
    test::ScriptedMessageBox messages;
    test::FakeHttpClient http;
    CodePage codePage{"CP936"};
    Settings settings;
    int opened = 0;
    // Members are initialised in the order of declaration, so probe has to stay below the five
    // objects it is built from.
    EchoProbeServices probe{echo, sockets, resolver, messages, codePage};
    // Counts each opening, and hands out a new owned wrapper around http, so the recorded requests
    // can still be read from the Rig once the check has dropped its client.
    HttpClientOpener openHttpClient = [this] {
        ++opened;
        return std::unique_ptr<net::HttpClient>(std::make_unique<test::ForwardingHttpClient>(http));
    };
};

Message Box(std::u16string text, std::u16string title, MessageIcon icon, MessageButtons buttons)
{
    return Message{std::move(text), std::move(title), icon, buttons, false};
}

const Message kUpdateFound = Box(u"发现新版本，新版本支持更多的地址转换哦！", u"版本检测提示",
                                 MessageIcon::Information, MessageButtons::Ok);
const Message kOfflineQuestion = Box(u"您未连接互联网，Kolvenar检查更新失败，是否继续？",
                                     u"Kolvenar提示", MessageIcon::Question, MessageButtons::YesNo);

TEST(StartupChecks, AnsweringNetworkGoesOnToTheUpdateRequestWithoutAMessage)
{
    Rig rig(ipstatus::Success);
    EXPECT_EQ(rig.checkNetwork(), (NetworkCheck{true, true}));
    EXPECT_TRUE(rig.messages.shown.empty());
    ASSERT_EQ(rig.echo.calls.size(), 1U);
    EXPECT_EQ(rig.echo.calls[0].address, test::Address(127, 0, 0, 1));
    EXPECT_TRUE(rig.tcp.calls.empty()); // an echo reply is answer enough
    EXPECT_EQ(rig.opened, 0);           // the update request is the caller's next step
}

// An echo status other than Success leads to a single TCP probe. If that is answered the check
// goes on silently; if not, the user is asked.
TEST(StartupChecks, WithoutAnEchoReplyTcpDecides)
{
    struct Row {
        const char* name;
        std::uint32_t echoStatus;
        bool tcpAnswers;
        bool asked;
    };
    const Row rows[] = {
        {"no ICMP socket, TCP answers", ipstatus::GeneralFailure, true, false},
        {"echo timed out, TCP answers", ipstatus::ReqTimedOut, true, false},
        {"echo unreachable, TCP answers", ipstatus::DestHostUnreachable, true, false},
        {"no ICMP socket, TCP silent", ipstatus::GeneralFailure, false, true},
        {"echo timed out, TCP silent", ipstatus::ReqTimedOut, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The scripted No is used only in the rows where TCP is silent; in the others no box may
        // appear.
        Rig rig(row.echoStatus, {MessageAnswer::No});
        rig.tcp.answer = row.tcpAnswers;
        // Both fields follow from asked because the scripted answer is No. "echo timed out, TCP
        // silent" has asked true, which gives {false, false} and one message; "echo timed out, TCP
        // answers" gives {true, true} and none.
        EXPECT_EQ(rig.checkNetwork(), (NetworkCheck{!row.asked, !row.asked}));
        EXPECT_EQ(rig.messages.shown.size(), row.asked ? 1U : 0U);
        // Port 80, then 443, of the echo's own destination, within the echo's bound.
        ASSERT_EQ(rig.tcp.calls.size(), 1U);
        EXPECT_EQ(rig.tcp.calls[0].address, test::Address(127, 0, 0, 1));
        EXPECT_EQ(rig.tcp.calls[0].ports, (std::vector<std::uint16_t>{80, 443}));
        EXPECT_EQ(rig.tcp.calls[0].bound, std::chrono::milliseconds(200));
    }
}

TEST(StartupChecks, ResolvedProbeTargetGetsTheTcpProbeToo)
{
    Rig rig(ipstatus::GeneralFailure);
    rig.settings.probeTarget = "http://www.example.com/";
    // The table is keyed by the bare host, so the scheme and the trailing slash of the probe
    // target must be gone before the lookup.
    rig.resolver.table["www.example.com"] = test::Address(127, 0, 0, 2);
    rig.tcp.answer = true;
    EXPECT_EQ(rig.checkNetwork(), (NetworkCheck{true, true}));
    ASSERT_EQ(rig.tcp.calls.size(), 1U);
    EXPECT_EQ(rig.tcp.calls[0].address, test::Address(127, 0, 0, 2));
}

TEST(StartupChecks, NoAddressMeansNoTcpProbe)
{
    // An unresolved name has nowhere to connect; 0.0.0.0 would connect to this machine.
    for (const char* target : {"http://www.example.com", "0.0.0.0"}) {
        SCOPED_TRACE(target);
        Rig rig(ipstatus::ReqTimedOut, {MessageAnswer::No});
        rig.settings.probeTarget = target;
        // A TCP probe would be answered here and let the check go on, so a probe made by mistake
        // shows up in goOn as well as in the recorded calls.
        rig.tcp.answer = true;
        EXPECT_FALSE(rig.checkNetwork().goOn);
        EXPECT_TRUE(rig.tcp.calls.empty());
    }
}

TEST(StartupChecks, UpdateFileFoundIsReported)
{
    Rig rig(ipstatus::Success);
    rig.http.response.status = 200;
    EXPECT_EQ(rig.checkForUpdate(),
              (UpdateReport{u"发现新版本，新版本有更多功能哦！", kUpdateFound}));
    ASSERT_EQ(rig.http.requests.size(), 1U);
    EXPECT_EQ(rig.http.requests[0].method, "HEAD");
    EXPECT_EQ(rig.http.requests[0].url, "http://127.0.0.1:9/soft/kolvenar/update1.4.xml");
    EXPECT_TRUE(rig.messages.shown.empty()); // the report is shown by the window
}

// An update is reported for neither another HTTP status nor a failed request, and both give the
// same text with an empty second field. The single recorded request shows that a failure is not
// retried.
TEST(StartupChecks, AnyOtherAnswerMeansNoUpdate)
{
    struct Row {
        const char* name;
        net::HttpError error;
        long status;
    };
    const Row rows[] = {
        {"404", net::HttpError::None, 404},
        {"500", net::HttpError::None, 500},
        {"refused", net::HttpError::ConnectFailed, 0},
        {"timed out", net::HttpError::Timeout, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Rig rig(ipstatus::Success);
        rig.http.response.error = row.error;
        rig.http.response.status = row.status;
        EXPECT_EQ(rig.checkForUpdate(), (UpdateReport{u"  未发现新的版本，无需更新！", {}}));
        EXPECT_EQ(rig.http.requests.size(), 1U);
    }
}

TEST(StartupChecks, ClientThatCannotOpenMeansNoUpdate)
{
    Rig rig(ipstatus::Success);
    // Replaces the counting opener with one that returns a null client; the check has to take that
    // as no update instead of using the pointer.
    rig.openHttpClient = [] { return std::unique_ptr<net::HttpClient>(); };
    EXPECT_EQ(rig.checkForUpdate(), (UpdateReport{u"  未发现新的版本，无需更新！", {}}));
}

// These rows leave the TCP answer at its default, which has to mean silence for the question to
// appear. An Ok answer counts like No: only Yes goes on.
TEST(StartupChecks, SilentNetworkAsksAndOnlyYesGoesOn)
{
    struct Row {
        const char* name;
        std::uint32_t status;
        MessageAnswer answer;
        bool goOn;
    };
    const Row rows[] = {
        {"timed out, yes", ipstatus::ReqTimedOut, MessageAnswer::Yes, true},
        {"timed out, no", ipstatus::ReqTimedOut, MessageAnswer::No, false},
        {"unreachable, no", ipstatus::DestNetUnreachable, MessageAnswer::No, false},
        {"no socket, yes", ipstatus::GeneralFailure, MessageAnswer::Yes, true},
        {"box closed otherwise", ipstatus::DestHostUnreachable, MessageAnswer::Ok, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Rig rig(row.status, {row.answer});
        // The second field stays false even after Yes: the user chose to go on, but the network
        // did not answer.
        EXPECT_EQ(rig.checkNetwork(), (NetworkCheck{row.goOn, false}));
        EXPECT_EQ(rig.messages.shown, std::vector<Message>{kOfflineQuestion});
        EXPECT_EQ(rig.opened, 0);
    }
}

TEST(StartupChecks, UnresolvableProbeTargetAsksTheQuestion)
{
    // Echo would succeed if it were sent, so the question can only come from the failed lookup.
    // The resolver table is left empty on purpose.
    Rig rig(ipstatus::Success, {MessageAnswer::No});
    rig.settings.probeTarget = "http://www.example.com";
    EXPECT_FALSE(rig.checkNetwork().goOn);
    EXPECT_EQ(rig.resolver.asked, std::vector<std::string>{"www.example.com"});
    EXPECT_TRUE(rig.echo.calls.empty());
}

// With startupChecks off the result is {true, false} whatever the network would say: go on, but
// with no answer seen.
TEST(StartupChecks, SwitchedOffSendsNothingAndGoesOn)
{
    for (const std::uint32_t status : {ipstatus::Success, ipstatus::ReqTimedOut}) {
        SCOPED_TRACE(status);
        Rig rig(status, {MessageAnswer::No});
        rig.settings.startupChecks = false;
        // A name, not a numeric address, so that a lookup made in spite of the switch would be
        // recorded by the resolver.
        rig.settings.probeTarget = "http://www.example.com";
        EXPECT_EQ(rig.checkNetwork(), (NetworkCheck{true, false}));
        EXPECT_TRUE(rig.echo.calls.empty());
        EXPECT_TRUE(rig.resolver.asked.empty());
        EXPECT_TRUE(rig.tcp.calls.empty());
        EXPECT_EQ(rig.sockets.starts, 0);
        EXPECT_TRUE(rig.messages.shown.empty());
    }
}

} // namespace
} // namespace kolvenar
