// SPDX-License-Identifier: MIT
#include "platform/httpclient.h"

#include "../support/scriptedhttpserver.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace std::chrono_literals;
using kolvenar::test::ScriptedHttpServer;
using kolvenar::test::ServerStep;

namespace kolvenar::net {
namespace {

constexpr const char* kUserAgent = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.3)";

ScriptedHttpServer::Script always(std::vector<ServerStep> steps)
{
    return [steps](const std::string&, int) { return steps; };
}

HttpRequest shortRequest(const std::string& url)
{
    HttpRequest request;
    request.url = url;
    request.headers = {"Accept: */*", "Connection: Keep-Alive"};
    request.connectTimeout = 2s;
    request.sendTimeout = 2s;
    request.receiveTimeout = 2s;
    return request;
}

class CurlHttpClientTest : public ::testing::Test {
protected:
    std::unique_ptr<HttpClient> m_client = OpenHttpSession(kUserAgent);
};

TEST_F(CurlHttpClientTest, SendsExactlyTheRequestOfTheProgram)
{
    ScriptedHttpServer server(always({{ScriptedHttpServer::answer(200, "{}")}}));
    ASSERT_TRUE(m_client);
    const HttpResponse response =
        m_client->perform(shortRequest("http://" + server.hostPort() + "/?ct=a&b=1"));
    ASSERT_EQ(response.error, HttpError::None);

    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0], "GET /?ct=a&b=1 HTTP/1.1\r\n"
                                    "Host: " +
                                        server.hostPort() +
                                        "\r\n"
                                        "User-Agent: " +
                                        std::string(kUserAgent) +
                                        "\r\n"
                                        "Accept: */*\r\n"
                                        "Connection: Keep-Alive\r\n"
                                        "\r\n");
}

TEST_F(CurlHttpClientTest, AddsNoAcceptOfItsOwn)
{
    ScriptedHttpServer server(always({{ScriptedHttpServer::answer(200, "")}}));
    HttpRequest request = shortRequest("http://" + server.hostPort() + "/soft/x.xml");
    request.method = "HEAD";
    request.headers.clear();
    const HttpResponse response = m_client->perform(request);
    EXPECT_EQ(response.error, HttpError::None);
    EXPECT_EQ(response.status, 200);
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0], "HEAD /soft/x.xml HTTP/1.1\r\n"
                                    "Host: " +
                                        server.hostPort() +
                                        "\r\n"
                                        "User-Agent: " +
                                        std::string(kUserAgent) +
                                        "\r\n"
                                        "\r\n");
}

// A POST is the request line, Host, User-Agent, the caller's lines and Content-Length,
// then the body byte for byte; libcurl's Expect and form Content-Type never appear.
TEST_F(CurlHttpClientTest, PostSendsTheBodyWithExactlyTheCallersHeaders)
{
    struct Row {
        const char* name;
        std::string body;
        std::vector<std::string> headers;
    };
    const Row rows[] = {
        {"JSON", R"({"jsonrpc":"2.0","id":1})", {"Content-Type: application/json"}},
        {"larger than libcurl's Expect threshold",
         std::string(2 * 1024 * 1024, 'x'),
         {"Content-Type: application/json"}},
        {"bytes of every value", std::string("a\0b\xFF\r\n", 6), {"Content-Type: text/plain"}},
        {"empty body, no type", "", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ScriptedHttpServer server(always({{ScriptedHttpServer::answer(200, "{\"result\":1}")}}));
        HttpRequest request = shortRequest("http://" + server.hostPort() + "/jsonrpc");
        request.method = "POST";
        request.headers = row.headers;
        request.body = row.body;
        const HttpResponse response = m_client->perform(request);
        ASSERT_EQ(response.error, HttpError::None);
        EXPECT_EQ(response.body, "{\"result\":1}");
        ASSERT_EQ(server.requests().size(), 1u);
        std::string expected = "POST /jsonrpc HTTP/1.1\r\nHost: " + server.hostPort() +
                               "\r\nUser-Agent: " + kUserAgent + "\r\n";
        for (const std::string& line : row.headers)
            expected += line + "\r\n";
        expected += "Content-Length: " + std::to_string(row.body.size()) + "\r\n\r\n" + row.body;
        EXPECT_EQ(server.requests()[0], expected);
    }
}

TEST_F(CurlHttpClientTest, AnswersOfEveryKind)
{
    const std::string large = [] {
        std::string text;
        for (int i = 0; text.size() < 100000; ++i)
            text += std::to_string(i) + ',';
        return text;
    }();
    struct Row {
        const char* name;
        std::vector<ServerStep> steps;
        HttpError error;
        long status;
        std::string body;
        std::string contentType;
    };
    const Row rows[] = {
        {"json",
         {{ScriptedHttpServer::answer(200, "{\"State\":true}",
                                      "Content-Type: application/json; charset=gbk\r\n")}},
         HttpError::None,
         200,
         "{\"State\":true}",
         "application/json; charset=gbk"},
        {"404 page is an answer",
         {{ScriptedHttpServer::answer(404, "<h1>nope</h1>")}},
         HttpError::None,
         404,
         "<h1>nope</h1>",
         ""},
        {"empty body", {{ScriptedHttpServer::answer(200, "")}}, HttpError::None, 200, "", ""},
        {"body far over one read",
         {{ScriptedHttpServer::answer(200, large)}},
         HttpError::None,
         200,
         large,
         ""},
        {"body in slow pieces is no time-out",
         {{"HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\nabc", 300ms}, {"def", 300ms}, {"ghi"}},
         HttpError::None,
         200,
         "abcdefghi",
         ""},
        {"closed mid-body keeps what came",
         {{"HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\npartial"}},
         HttpError::ReceiveFailed,
         200,
         "partial",
         ""},
        {"closed before any answer", {}, HttpError::ReceiveFailed, 0, "", ""},
        {"never answers", {{"", 0ms, true}}, HttpError::Timeout, 0, "", ""},
        {"stops mid-body",
         {{"HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nab", 0ms, true}},
         HttpError::Timeout,
         200,
         "ab",
         ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ScriptedHttpServer server(always(row.steps));
        HttpRequest request = shortRequest("http://" + server.hostPort() + "/");
        request.receiveTimeout = 500ms;
        const HttpResponse response = m_client->perform(request);
        EXPECT_EQ(response.error, row.error);
        EXPECT_EQ(response.status, row.status);
        EXPECT_EQ(response.body, row.body);
        EXPECT_EQ(response.contentType, row.contentType);
    }
}

TEST_F(CurlHttpClientTest, FailuresWithoutAnAnswer)
{
    struct Row {
        const char* name;
        std::string url;
        HttpError error;
    };
    const Row rows[] = {
        {"refused", "http://127.0.0.1:9/", HttpError::ConnectFailed},
        {"not a URL", "http://[::1/", HttpError::InvalidUrl},
        {"other scheme", "ftp://127.0.0.1:9/", HttpError::InvalidUrl},
        {"request line injection", "http://127.0.0.1:9/a\r\nX-Evil: 1", HttpError::InvalidUrl},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const HttpResponse response = m_client->perform(shortRequest(row.url));
        EXPECT_EQ(response.error, row.error);
        EXPECT_FALSE(response.answered());
        EXPECT_EQ(response.status, 0);
    }
}

TEST_F(CurlHttpClientTest, SendsTheServerCredentialOnlyWhenAsked)
{
    ScriptedHttpServer server(always({{ScriptedHttpServer::answer(200, "ok")}}));
    HttpRequest request = shortRequest("http://" + server.hostPort() + "/");
    m_client->perform(request);
    request.serverCredential = HttpCredential{"Ab3dE5gH9k", "Ab3dE5gH9k"};
    m_client->perform(request);

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].find("Authorization"), std::string::npos);
    EXPECT_NE(requests[1].find("\r\nAuthorization: Basic QWIzZEU1Z0g5azpBYjNkRTVnSDlr\r\n"),
              std::string::npos);
}

/// Routes plain HTTP through a proxy named by the standard variable for the test's span.
class ProxyEnvironment {
public:
    explicit ProxyEnvironment(const std::string& proxy) { setenv("http_proxy", proxy.c_str(), 1); }
    ~ProxyEnvironment() { unsetenv("http_proxy"); }
};

TEST_F(CurlHttpClientTest, GoesStraightToTheServerWhenAskedDespiteTheProxy)
{
    ScriptedHttpServer proxy(always({{ScriptedHttpServer::answer(200, "via proxy")}}));
    ScriptedHttpServer server(always({{ScriptedHttpServer::answer(200, "direct")}}));
    ProxyEnvironment environment("http://" + proxy.hostPort());
    HttpRequest request = shortRequest("http://" + server.hostPort() + "/jsonrpc");
    request.useEnvironmentProxy = false;
    const HttpResponse response = m_client->perform(request);
    EXPECT_EQ(response.error, HttpError::None);
    EXPECT_EQ(response.body, "direct");
    EXPECT_TRUE(proxy.requests().empty());
}

TEST_F(CurlHttpClientTest, GoesThroughTheProxyOfTheEnvironment)
{
    ScriptedHttpServer proxy(always({{ScriptedHttpServer::answer(200, "via proxy")}}));
    ProxyEnvironment environment("http://" + proxy.hostPort());
    HttpRequest request = shortRequest("http://127.0.0.1:9/x?y=1");
    request.proxyCredential = HttpCredential{"user", "secret"};
    const HttpResponse response = m_client->perform(request);

    EXPECT_EQ(response.error, HttpError::None);
    EXPECT_EQ(response.body, "via proxy");
    ASSERT_EQ(proxy.requests().size(), 1u);
    const std::string received = proxy.requests()[0];
    EXPECT_EQ(received.rfind("GET http://127.0.0.1:9/x?y=1 HTTP/1.1\r\n", 0), 0u) << received;
    EXPECT_NE(received.find("\r\nProxy-Authorization: Basic dXNlcjpzZWNyZXQ=\r\n"),
              std::string::npos);
    EXPECT_EQ(received.find("Proxy-Connection"), std::string::npos);
    EXPECT_EQ(received.find("\r\nAuthorization"), std::string::npos);
}

} // namespace
} // namespace kolvenar::net
