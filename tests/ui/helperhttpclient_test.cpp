// SPDX-License-Identifier: MIT
// The client that makes each request in a helper process: the built program in its
// helper mode, against servers of the test's own on 127.0.0.1. Every helper is waited
// for before perform() returns, whatever became of the request.
#include "platform/net/helperhttpclient.h"

#include "tests/startup/updateserver.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

namespace kolvenar::net {
namespace {

using namespace std::chrono_literals;

const std::string kProgram = KOLVENAR_BINARY_DIR "/app/kolvenar";

HttpRequest Head(const std::string& url)
{
    HttpRequest request;
    request.method = "HEAD";
    request.url = url;
    request.totalTimeout = 20s;
    return request;
}

/// No helper is left behind: this process has no child, running or unreaped.
bool NoChildLeft()
{
    return ::waitpid(-1, nullptr, WNOHANG) < 0 && errno == ECHILD;
}

TEST(HelperHttpClient, GivesTheHelpersErrorAndStatus)
{
    const std::unique_ptr<HttpClient> client = OpenHelperProcessClient(kProgram);
    for (const int status : {200, 404, 500}) {
        SCOPED_TRACE(status);
        UpdateServer server(status);
        const HttpResponse response = client->perform(Head(server.url()));
        EXPECT_EQ(response.error, HttpError::None);
        EXPECT_EQ(response.status, status);
        EXPECT_EQ(server.methods(), std::vector<std::string>{"HEAD"});
        EXPECT_TRUE(NoChildLeft());
    }
    // A bound port that does not listen refuses the connection.
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const HttpResponse refused = client->perform(
        Head("http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/update1.4.xml"));
    ::close(socket);
    EXPECT_EQ(refused.error, HttpError::ConnectFailed);
    EXPECT_EQ(refused.status, 0);
}

TEST(HelperHttpClient, AHeldAnswerEndsAtItsBoundOrWhenAborted)
{
    const std::unique_ptr<HttpClient> client = OpenHelperProcessClient(kProgram);
    {
        UpdateServer silent(200, UpdateServer::Answer::Held);
        HttpRequest bounded = Head(silent.url());
        bounded.totalTimeout = 300ms;
        EXPECT_EQ(client->perform(bounded).error, HttpError::Timeout);
        EXPECT_TRUE(NoChildLeft());
    }
    UpdateServer server(200, UpdateServer::Answer::Held);

    // Quitting ends the helper under way, and every later request before it starts.
    std::thread quitting([&] {
        server.waitForRequest();
        client->abortTransfers();
    });
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(client->perform(Head(server.url())).error, HttpError::Aborted);
    quitting.join();
    EXPECT_LT(std::chrono::steady_clock::now() - started, 15s) << "the bound ended it, not abort";
    EXPECT_TRUE(NoChildLeft());
    EXPECT_EQ(client->perform(Head(server.url())).error, HttpError::Aborted);
}

TEST(HelperHttpClient, WhatIsNotAHelpersAnswerIsOtherAndBounded)
{
    // No line at all, an endless stream, a helper that is missing; and a method it does
    // not make, which starts no helper.
    for (const char* program : {"/bin/true", "/usr/bin/yes", "/nonexistent/kolvenar"}) {
        SCOPED_TRACE(program);
        const std::unique_ptr<HttpClient> client = OpenHelperProcessClient(program);
        EXPECT_EQ(client->perform(Head("http://127.0.0.1:9/")).error, HttpError::Other);
        EXPECT_TRUE(NoChildLeft());
    }
    UpdateServer server(200);
    HttpRequest get = Head(server.url());
    get.method = "GET";
    EXPECT_EQ(OpenHelperProcessClient(kProgram)->perform(get).error, HttpError::Other);
    EXPECT_TRUE(server.methods().empty());
}

} // namespace
} // namespace kolvenar::net
