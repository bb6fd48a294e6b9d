// SPDX-License-Identifier: MIT
#include "resolvers/pickcoderequest.h"

#include "fixtures.h"
#include "platform/codepage.h"
#include "platform/httpclient.h"
#include "platform/settings.h"
#include "scriptedhttpserver.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace std::chrono_literals;

namespace kolvenar {
namespace {

using test::RecordingPointer;
using test::ScriptedHttpServer;
using test::ServerStep;

// Serves as both user name and password in Basic authentication.
constexpr const char* kCredential = "Ab3dE5gH9k";
// "Ab3dE5gH9k:Ab3dE5gH9k" in Base64
constexpr const char* kBasic = "QWIzZEU1Z0g5azpBYjNkRTVnSDlr";

// One hourglass and one return to the default per call of RequestPickCodeInfo, however it ends and
// however often it resends.
const std::vector<std::string> kDefaultCalls = {"hourglass", "default"};

// Without a line end, find gives npos and the whole text is returned.
std::string requestLine(const std::string& request)
{
    return request.substr(0, request.find("\r\n"));
}

class PickCodeRequestTest : public ::testing::Test {
protected:
    PickCodeRequestTest()
    {
        m_settings.checksumToken = "abcd123";
        m_settings.httpCredential = kCredential;
    }

    // Sets the host on each call, since every scripted server has its own address. The 500 ms
    // limit keeps a server that stays silent from stalling the test.
    std::u16string request(ScriptedHttpServer& server, std::u16string_view pickCode)
    {
        m_settings.api115Host = server.hostPort();
        return RequestPickCodeInfo(m_session.get(), pickCode, m_settings, m_codePage, m_pointer,
                                   500ms);
    }

    // GoogleTest builds a new fixture for each test, so a test may change these settings freely.
    // The pointer, though, collects its calls over all requests within one test.
    Settings m_settings;
    CodePage m_codePage{"CP936"};
    RecordingPointer m_pointer;
    std::unique_ptr<net::HttpClient> m_session = net::OpenHttpSession(net::kProgramUserAgent);
};

TEST_F(PickCodeRequestTest, ObjectName)
{
    struct Row {
        const char* name;
        std::u16string pickCode;
        std::string expected;
    };
    // Escaping keeps the code inside its own parameter: unescaped, the "&" in
    // "x&checksum=evil#frag" would add a second checksum and "#" would cut off the rest. Letters,
    // digits and "-._~" stay as they are; other characters go out as their code-page bytes, so 提取
    // becomes %CC%E1%C8%A1.
    const Row rows[] = {
        {"ordinary code unchanged", u"f8b8306197",
         "/?ct=upload_api&ac=get_pick_code_info&pickcode=f8b8306197&checksum=abcd123&version=1164"},
        {"unreserved characters unchanged", u"Az09-._~",
         "/?ct=upload_api&ac=get_pick_code_info&pickcode=Az09-._~&checksum=abcd123&version=1164"},
        {"query keys stay inside the value", u"x&checksum=evil#frag",
         "/?ct=upload_api&ac=get_pick_code_info&pickcode=x%26checksum%3Devil%23frag"
         "&checksum=abcd123&version=1164"},
        {"line breaks and spaces", u"x HTTP/1.1\r\nHost: evil",
         "/?ct=upload_api&ac=get_pick_code_info&pickcode=x%20HTTP%2F1.1%0D%0AHost%3A%20evil"
         "&checksum=abcd123&version=1164"},
        {"Chinese in code-page bytes", u"提取",
         "/?ct=upload_api&ac=get_pick_code_info&pickcode=%CC%E1%C8%A1&checksum=abcd123"
         "&version=1164"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(PickCodeObjectName(row.pickCode, "abcd123", m_codePage), row.expected);
    }
}

TEST_F(PickCodeRequestTest, RequestOnTheWire)
{
    ScriptedHttpServer server([](const std::string&, int) {
        return std::vector<ServerStep>{{ScriptedHttpServer::answer(200, "{}")}};
    });
    EXPECT_EQ(request(server, u"f8b8306197"), u"{}");
    ASSERT_EQ(server.requests().size(), 1u);
    // The exact match also shows that a first request carries no Authorization header, although
    // the fixture has set a credential.
    EXPECT_EQ(server.requests()[0],
              "GET /?ct=upload_api&ac=get_pick_code_info&pickcode=f8b8306197&checksum=abcd123"
              "&version=1164 HTTP/1.1\r\n"
              "Host: " +
                  server.hostPort() +
                  "\r\n"
                  "User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.3)\r\n"
                  "Accept: */*\r\n"
                  "Connection: Keep-Alive\r\n"
                  "\r\n");
    EXPECT_EQ(m_pointer.calls(), kDefaultCalls);
}

TEST_F(PickCodeRequestTest, HostilePickCodeStaysInsideTheQuery)
{
    ScriptedHttpServer server([](const std::string&, int) {
        return std::vector<ServerStep>{{ScriptedHttpServer::answer(200, "{}")}};
    });
    request(server, u"x&checksum=evil HTTP/1.0\r\nX-Injected: 1\r\n\r\nGET /");
    // A raw line break in the code would have ended the request there and let its "GET /" begin
    // another.
    ASSERT_EQ(server.requests().size(), 1u);
    const std::string received = server.requests()[0];
    EXPECT_EQ(
        requestLine(received),
        "GET /?ct=upload_api&ac=get_pick_code_info&pickcode=x%26checksum%3Devil%20HTTP%2F1.0"
        "%0D%0AX-Injected%3A%201%0D%0A%0D%0AGET%20%2F&checksum=abcd123&version=1164 HTTP/1.1");
    EXPECT_EQ(received.find("X-Injected:"), std::string::npos);
}

TEST_F(PickCodeRequestTest, AnswersAndFailures)
{
    struct Row {
        const char* name;
        std::vector<ServerStep> steps;
        std::u16string expected;
    };
    // The body is returned whatever the status, so telling an error page from an answer is left to
    // the caller. Content-Length 4 covers "[", the two bytes of 提 and "]"; decoding each read by
    // itself would break the character, so the bytes must be joined first. A connection closed
    // after 9 of 100 bytes yields those 9. No answer, silence and a reply that is not HTTP give
    // the same empty text as an empty body.
    const Row rows[] = {
        {"JSON answer decoded through the code page",
         {{ScriptedHttpServer::answer(200, test::ReadFixture("answer-refused.json"))}},
         u"{\"State\":false,\"Message\":\"提取码不存在或已过期\"}\n"},
        {"404 page returned as the body",
         {{ScriptedHttpServer::answer(404, "<html>404 Not Found</html>")}},
         u"<html>404 Not Found</html>"},
        {"500 page returned as the body", {{ScriptedHttpServer::answer(500, "oops")}}, u"oops"},
        {"empty body", {{ScriptedHttpServer::answer(200, "")}}, u""},
        // 提 is CC E1 in the code page; its two bytes arrive in different reads.
        {"character split across reads",
         {{"HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\n[\xCC", 100ms}, {"\xE1]"}},
         u"[提]"},
        {"closed mid-body returns what came",
         {{"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n{\"State\":"}},
         u"{\"State\":"},
        {"closed without an answer", {}, u""},
        {"never answers", {{"", 0ms, true}}, u""},
        {"not HTTP", {{"SSH-2.0-OpenSSH\r\n\r\n"}}, u""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ScriptedHttpServer server([&](const std::string&, int) { return row.steps; });
        // A pointer of its own for each row, because the fixture's would add up the calls of the
        // rows before.
        RecordingPointer pointer;
        m_settings.api115Host = server.hostPort();
        EXPECT_EQ(RequestPickCodeInfo(m_session.get(), u"f8b8306197", m_settings, m_codePage,
                                      pointer, 500ms),
                  row.expected);
        EXPECT_EQ(pointer.calls(), kDefaultCalls);
    }
}

TEST_F(PickCodeRequestTest, BodyOverManyReadsArrivesWhole)
{
    std::string body;
    for (int i = 0; body.size() < 50000; ++i)
        body += "{\"Url\":\"http://x/" + std::to_string(i) + "\"},";
    ScriptedHttpServer server([&](const std::string&, int) {
        return std::vector<ServerStep>{{ScriptedHttpServer::answer(200, body)}};
    });
    // The body is pure ASCII, so widening it byte by byte equals decoding it.
    EXPECT_EQ(request(server, u"f8b8306197"), std::u16string(body.begin(), body.end()));
}

TEST_F(PickCodeRequestTest, ServerChallengeIsAnsweredWithTheCredential)
{
    // The index counts requests from 0: the first is challenged, later ones succeed. The body
    // "denied" must not reach the caller.
    ScriptedHttpServer server([](const std::string&, int index) {
        if (index == 0)
            return std::vector<ServerStep>{{ScriptedHttpServer::answer(
                401, "denied", "WWW-Authenticate: Basic realm=\"115\"\r\n")}};
        return std::vector<ServerStep>{{ScriptedHttpServer::answer(200, "{\"State\":true}")}};
    });
    EXPECT_EQ(request(server, u"f8b8306197"), u"{\"State\":true}");
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    // The credential is held back until the server asks for it.
    EXPECT_EQ(requests[0].find("Authorization"), std::string::npos);
    EXPECT_NE(requests[1].find("\r\nAuthorization: Basic " + std::string(kBasic) + "\r\n"),
              std::string::npos);
    EXPECT_EQ(requestLine(requests[0]), requestLine(requests[1]));
    EXPECT_EQ(m_pointer.calls(), kDefaultCalls);
}

TEST_F(PickCodeRequestTest, ProxyChallengeIsAnsweredWithTheCredential)
{
    ScriptedHttpServer proxy([](const std::string&, int index) {
        if (index == 0)
            return std::vector<ServerStep>{{ScriptedHttpServer::answer(
                407, "proxy says no", "Proxy-Authenticate: Basic realm=\"office\"\r\n")}};
        return std::vector<ServerStep>{{ScriptedHttpServer::answer(200, "{\"State\":true}")}};
    });
    // Set after the fixture has opened the session, so the proxy has to be looked up when the
    // request is made. It is unset again before the checks, so that a failed ASSERT can't leave it
    // behind for later tests.
    setenv("http_proxy", ("http://" + proxy.hostPort()).c_str(), 1);
    // Nothing is expected to listen here, so an answer can only have come through the proxy.
    m_settings.api115Host = "127.0.0.1:9";
    const std::u16string answer = RequestPickCodeInfo(m_session.get(), u"f8b8306197", m_settings,
                                                      m_codePage, m_pointer, 500ms);
    unsetenv("http_proxy");

    EXPECT_EQ(answer, u"{\"State\":true}");
    const auto requests = proxy.requests();
    ASSERT_EQ(requests.size(), 2u);
    // A proxy is sent the full address instead of the path alone. Comparing rfind at position 0
    // with 0 tests for a prefix.
    EXPECT_EQ(requestLine(requests[0]).rfind("GET http://127.0.0.1:9/?ct=upload_api", 0), 0u);
    EXPECT_EQ(requests[0].find("Proxy-Authorization"), std::string::npos);
    EXPECT_NE(requests[1].find("\r\nProxy-Authorization: Basic " + std::string(kBasic) + "\r\n"),
              std::string::npos);
    // The credential meant for the proxy is not passed on to the server.
    EXPECT_EQ(requests[1].find("\r\nAuthorization:"), std::string::npos);
}

TEST_F(PickCodeRequestTest, EndlessChallengesAreBounded)
{
    for (const int status : {401, 407}) {
        SCOPED_TRACE(status);
        ScriptedHttpServer server([status](const std::string&, int index) {
            return std::vector<ServerStep>{
                {ScriptedHttpServer::answer(status, "no " + std::to_string(index))}};
        });
        // The server numbers its bodies from 0, so "no 3" is the answer to the fourth request: the
        // first plus three resends. After the last refusal its body is returned like any other.
        EXPECT_EQ(request(server, u"f8b8306197"), u"no 3");
        EXPECT_EQ(server.requests().size(), 1u + kMaxAuthResends);
    }
}

TEST_F(PickCodeRequestTest, NoCredentialMeansNoResend)
{
    m_settings.httpCredential.clear();
    ScriptedHttpServer server([](const std::string&, int) {
        return std::vector<ServerStep>{{ScriptedHttpServer::answer(401, "who are you")}};
    });
    // With nothing to answer the challenge, the 401 body goes to the caller after a single
    // request.
    EXPECT_EQ(request(server, u"f8b8306197"), u"who are you");
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].find("Authorization"), std::string::npos);
}

TEST_F(PickCodeRequestTest, NoSessionGivesTheEmptyTextAndRestoresThePointer)
{
    m_settings.api115Host = "127.0.0.1:9";
    // The missing session must not lead to an early return that skips the pointer calls checked
    // next.
    EXPECT_EQ(RequestPickCodeInfo(nullptr, u"f8b8306197", m_settings, m_codePage, m_pointer), u"");
    EXPECT_EQ(m_pointer.calls(), kDefaultCalls);
}

TEST_F(PickCodeRequestTest, RefusedConnectionGivesTheEmptyText)
{
    m_settings.api115Host = "127.0.0.1:9";
    EXPECT_EQ(RequestPickCodeInfo(m_session.get(), u"f8b8306197", m_settings, m_codePage, m_pointer,
                                  500ms),
              u"");
    EXPECT_EQ(m_pointer.calls(), kDefaultCalls);
}

} // namespace
} // namespace kolvenar
