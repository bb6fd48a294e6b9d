// SPDX-License-Identifier: MIT
#include "startup/startupchecks.h"

#include <gtest/gtest.h>

#include "fakes.h"

namespace kolvenar {
namespace {

struct Rig {
    explicit Rig(std::uint32_t echoStatus, std::deque<MessageAnswer> answers = {})
        : messages(std::move(answers))
    {
        echo.result.status = echoStatus;
        settings.probeTarget = "127.0.0.1";
        settings.updateHost = "127.0.0.1:9";
        http.response.status = 404;
    }
    StartupOutcome run() { return RunStartupChecks(settings, services); }

    test::FakeEchoSocket echo;
    test::ScriptedSocketLayer sockets;
    test::FakeResolver resolver;
    test::ScriptedMessageBox messages;
    test::FakeHttpClient http;
    CodePage codePage{"CP936"};
    Settings settings;
    int opened = 0;
    StartupServices services{{echo, sockets, resolver, messages, codePage}, [this] {
                                 ++opened;
                                 return std::unique_ptr<net::HttpClient>(
                                     std::make_unique<test::ForwardingHttpClient>(http));
                             }};
};

Message Box(std::u16string text, std::u16string title, MessageIcon icon, MessageButtons buttons)
{
    return Message{std::move(text), std::move(title), icon, buttons, false};
}

const Message kUpdateFound = Box(u"发现新版本，新版本支持更多的地址转换哦！", u"版本检测提示",
                                 MessageIcon::Information, MessageButtons::Ok);
const Message kOfflineQuestion = Box(u"您未连接互联网，Kolvenar检查更新失败，是否继续？",
                                     u"Kolvenar提示", MessageIcon::Question, MessageButtons::YesNo);

TEST(StartupChecks, UpdateFileFoundIsReported)
{
    Rig rig(ipstatus::Success);
    rig.http.response.status = 200;
    const StartupOutcome outcome = rig.run();
    EXPECT_EQ(outcome, (StartupOutcome{true, u"发现新版本，新版本有更多功能哦！"}));
    EXPECT_EQ(rig.messages.shown, std::vector<Message>{kUpdateFound});
    ASSERT_EQ(rig.http.requests.size(), 1U);
    EXPECT_EQ(rig.http.requests[0].method, "HEAD");
    EXPECT_EQ(rig.http.requests[0].url, "http://127.0.0.1:9/soft/kolvenar/update1.4.xml");
    ASSERT_EQ(rig.echo.calls.size(), 1U);
    EXPECT_EQ(rig.echo.calls[0].address, test::Address(127, 0, 0, 1));
}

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
        EXPECT_EQ(rig.run(), (StartupOutcome{true, u"  未发现新的版本，无需更新！"}));
        EXPECT_TRUE(rig.messages.shown.empty());
        EXPECT_EQ(rig.http.requests.size(), 1U);
    }
}

TEST(StartupChecks, ClientThatCannotOpenMeansNoUpdate)
{
    Rig rig(ipstatus::Success);
    rig.services.openHttpClient = [] { return std::unique_ptr<net::HttpClient>(); };
    EXPECT_EQ(rig.run(), (StartupOutcome{true, u"  未发现新的版本，无需更新！"}));
    EXPECT_TRUE(rig.messages.shown.empty());
}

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
        rig.http.response.status = 200;
        const StartupOutcome outcome = rig.run();
        EXPECT_EQ(outcome.goOn, row.goOn);
        EXPECT_EQ(outcome.uptishi, std::nullopt); // the label keeps its first text
        EXPECT_EQ(rig.messages.shown, std::vector<Message>{kOfflineQuestion});
        EXPECT_EQ(rig.opened, 0);
        EXPECT_TRUE(rig.http.requests.empty());
    }
}

TEST(StartupChecks, UnresolvableProbeTargetAsksTheQuestion)
{
    Rig rig(ipstatus::Success, {MessageAnswer::No});
    rig.settings.probeTarget = "http://www.example.com";
    EXPECT_FALSE(rig.run().goOn);
    EXPECT_EQ(rig.resolver.asked, std::vector<std::string>{"www.example.com"});
    EXPECT_TRUE(rig.echo.calls.empty());
    EXPECT_EQ(rig.opened, 0);
}

} // namespace
} // namespace kolvenar
