// SPDX-License-Identifier: MIT
// The window's notice of a missing HTTP stack, in a process whose libcurl.so.4 cannot be
// loaded (the test's library path finds an empty file first): whichever request finds
// it first, the start-up's message is shown once, on the GUI thread.
#include "tests/fakes/qtfakes.h"
#include "platform/net/helperhttpclient.h"
#include "platform/httpclient.h"
#include "ui/httpstacknotice.h"
#include "ui/windowtexts.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace kolvenar {
namespace {

using testing::ScriptedMessageBox;

net::HttpRequest Head()
{
    net::HttpRequest request;
    request.method = "HEAD";
    request.url = "http://127.0.0.1:9/soft/kolvenar/update1.4.xml";
    return request;
}

HttpClientOpener Session()
{
    return [] { return net::OpenHttpSession(net::kProgramUserAgent); };
}

/// Delivers what the workers posted to the GUI thread.
void DeliverPosted()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

TEST(HttpStackNotice, TheFirstRequestWithoutTheStackHasTheMessageShownOnce)
{
    ScriptedMessageBox messageBox;
    HttpStackNotice notice(messageBox);
    const HttpClientOpener open = notice.watched(Session());
    // The update worker and others at the same moment, and a netdisk action after them.
    std::vector<std::thread> workers;
    std::vector<net::HttpError> errors(4);
    for (int i = 0; i < 3; ++i)
        workers.emplace_back([&, i] { errors[i] = open()->perform(Head()).error; });
    for (std::thread& worker : workers)
        worker.join();
    EXPECT_TRUE(messageBox.shown.empty()) << "shown on a worker";
    const std::unique_ptr<net::HttpClient> session = open();
    errors[3] = session->perform(Head()).error;
    DeliverPosted();
    for (const net::HttpError error : errors)
        EXPECT_EQ(error, net::HttpError::NoSession);
    ASSERT_EQ(messageBox.shown.size(), 1u);
    EXPECT_EQ(messageBox.shown[0], windowtexts::SessionFailedMessage());
    EXPECT_EQ(messageBox.shown[0].text, u"初始化失败，程序可能无法正常工作！");
    EXPECT_EQ(messageBox.shown[0].title, u"Kolvenar");
    EXPECT_EQ(messageBox.shown[0].buttons, MessageButtons::Ok);

    session->perform(Head());
    DeliverPosted();
    EXPECT_EQ(messageBox.shown.size(), 1u);
}

// The window's update request goes through a helper process of the program, which
// inherits the library path: its missing stack is the same one message as a request of
// the window's own.
TEST(HttpStackNotice, TheUpdateHelperWithoutTheStackHasTheMessageShownOnce)
{
    ScriptedMessageBox messageBox;
    HttpStackNotice notice(messageBox);
    const HttpClientOpener helper = notice.watched(
        [] { return net::OpenHelperProcessClient(KOLVENAR_BINARY_DIR "/app/kolvenar"); });
    std::thread([&] {
        EXPECT_EQ(helper()->perform(Head()).error, net::HttpError::NoSession);
    }).join();
    EXPECT_EQ(notice.watched(Session())()->perform(Head()).error, net::HttpError::NoSession);
    DeliverPosted();
    ASSERT_EQ(messageBox.shown.size(), 1u);
    EXPECT_EQ(messageBox.shown[0], windowtexts::SessionFailedMessage());
}

TEST(HttpStackNotice, AReportAfterTheWindowHasGoneIsDropped)
{
    ScriptedMessageBox messageBox;
    HttpClientOpener open;
    {
        HttpStackNotice notice(messageBox);
        open = notice.watched(Session());
    }
    std::thread([&] {
        EXPECT_EQ(open()->perform(Head()).error, net::HttpError::NoSession);
    }).join();
    DeliverPosted();
    EXPECT_TRUE(messageBox.shown.empty());
}

TEST(HttpStackNotice, OtherFailuresAndMissingSessionsAreNotItsToAnnounce)
{
    ScriptedMessageBox messageBox;
    HttpStackNotice notice(messageBox);
    // A session that cannot be opened is the start-up's to announce; it stays missing.
    EXPECT_EQ(notice.watched([] { return std::unique_ptr<net::HttpClient>(); })(), nullptr);
    const std::unique_ptr<net::HttpClient> refused =
        notice.watched([] { return std::make_unique<testing::IdleHttpClient>(); })();
    EXPECT_EQ(refused->perform(Head()).error, net::HttpError::ConnectFailed);
    DeliverPosted();
    EXPECT_TRUE(messageBox.shown.empty());
}

} // namespace
} // namespace kolvenar
