// SPDX-License-Identifier: MIT
// The 115 request and the Nami fetch against servers that redirect, never stop, drip,
// or answer in UTF-8.
#include "fixtures.h"
#include "platform/codepage.h"
#include "platform/httpclient.h"
#include "platform/settings.h"
#include "resolvers/namiextract.h"
#include "resolvers/pickcoderequest.h"
#include "scriptedhttpserver.h"
#include "tlsanswerserver.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace kolvenar {
namespace {

using test::RecordingPointer;
using test::ScriptedHttpServer;
using test::ServerStep;

std::string redirectTo(const std::string& location)
{
    // The zero length tells the client that the redirect has no body, so it need not wait for the
    // connection to close.
    return "HTTP/1.1 302 Found\r\nLocation: " + location + "\r\nContent-Length: 0\r\n\r\n";
}

ScriptedHttpServer::Script always(std::vector<ServerStep> steps)
{
    // The steps are captured by copy because the script runs after this function has returned.
    // Request and index are ignored, so a repeated request gets the same answer.
    return [steps](const std::string&, int) { return steps; };
}

// gtest builds a new fixture for each test, so settings, pointer and session do not carry over
// between tests. Within one test the rows share the session.
class HostileAnswersTest : public ::testing::Test {
protected:
    HostileAnswersTest()
    {
        m_settings.checksumToken = "abcd123";
        m_settings.httpCredential = "Ab3dE5gH9k";
    }

    PickCodeAnswer fetch(const std::string& hostPort, std::chrono::milliseconds whole = 60s)
    {
        // The host is set anew on each call, because each scripted server has its own address. The
        // 30s limit is fixed here, while a test may shorten the bound on the whole fetch.
        m_settings.api115Host = hostPort;
        return FetchPickCodeInfo(m_session.get(), u"f8b8306197", m_settings, m_codePage, m_pointer,
                                 30s, whole);
    }

    Settings m_settings;
    CodePage m_codePage{"CP936"};
    RecordingPointer m_pointer;
    std::unique_ptr<net::HttpClient> m_session = net::OpenHttpSession(net::kProgramUserAgent);
};

TEST_F(HostileAnswersTest, PickCodeAnswers)
{
    const std::string endless(64 * 1024, ' ');
    const std::string answerUtf8 = "{\"FileName\":\"资料.rar\"}";
    // The same name as above in code-page bytes. 0xD7 opens a two-byte UTF-8 sequence and 0xCA
    // cannot continue it, so these bytes are not valid UTF-8. That is what can tell the two
    // answers apart when no charset is declared.
    const std::string answerGbk = "{\"FileName\":\"\xD7\xCA\xC1\xCF.rar\"}";
    // Built before the rows, since the first one puts this server's address into its Location
    // header, and kept until the loop is done.
    ScriptedHttpServer target(always({{ScriptedHttpServer::answer(200, "{\"State\":true}")}}));
    struct Row {
        const char* name;
        std::vector<ServerStep> steps;
        std::u16string text;
        net::HttpError error;
    };
    // The two oversized answers differ in when the size is known: one has no length and must be
    // counted as it arrives, the other announces 16777217 bytes, one more than 16 MiB. Both expect
    // an empty text although a "{" was sent, so a partial answer is dropped here.
    const Row rows[] = {
        {"a 302 to the answer",
         {{redirectTo("http://" + target.hostPort() + "/api?x=1")}},
         u"{\"State\":true}",
         net::HttpError::None},
        {"an endless answer",
         {{"HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n{"}, {endless, 0ms, false, true}},
         u"",
         net::HttpError::TooLarge},
        {"an answer announced over the bound",
         {{"HTTP/1.1 200 OK\r\nContent-Length: 16777217\r\n\r\n{"}, {endless, 0ms, false, true}},
         u"",
         net::HttpError::TooLarge},
        {"UTF-8 declared",
         {{ScriptedHttpServer::answer(200, answerUtf8,
                                      "Content-Type: application/json; charset=utf-8\r\n")}},
         u"{\"FileName\":\"资料.rar\"}",
         net::HttpError::None},
        {"UTF-8 undeclared",
         {{ScriptedHttpServer::answer(200, answerUtf8, "Content-Type: application/json\r\n")}},
         u"{\"FileName\":\"资料.rar\"}",
         net::HttpError::None},
        {"code page undeclared",
         {{ScriptedHttpServer::answer(200, answerGbk)}},
         u"{\"FileName\":\"资料.rar\"}",
         net::HttpError::None},
        {"GBK declared",
         {{ScriptedHttpServer::answer(200, answerGbk,
                                      "Content-Type: text/plain; charset=GBK\r\n")}},
         u"{\"FileName\":\"资料.rar\"}",
         net::HttpError::None},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ScriptedHttpServer server(always(row.steps));
        const PickCodeAnswer answer = fetch(server.hostPort());
        EXPECT_EQ(answer.text, row.text);
        EXPECT_EQ(answer.error, row.error);
    }
}

TEST_F(HostileAnswersTest, DrippingAnswerMeetsTheWholeBound)
{
    // One byte each 100 ms would need 10000 seconds for the announced length. Each byte arrives
    // well within 30s, so a limit on single reads would not end this; the bound of one second on
    // the whole fetch has to.
    ScriptedHttpServer server(
        always({{"HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n"}, {"{", 100ms, false, true}}));
    const PickCodeAnswer answer = fetch(server.hostPort(), 1s);
    EXPECT_EQ(answer.error, net::HttpError::Timeout);
    // Like any read that fails part-way: what came is the answer.
    EXPECT_LT(answer.text.size(), 100000u);
    // This also holds for an empty text, so the test does not demand that a byte arrived before
    // the timeout.
    EXPECT_EQ(answer.text.find_first_not_of(u'{'), std::u16string::npos);
}

TEST_F(HostileAnswersTest, MovedToHttps)
{
    // The order matters: the server and the trust entry are both built from this certificate and
    // are destroyed before it. The trust entry must exist before the fetch and outlast it.
    test::TestCertificate certificate;
    test::TlsAnswerServer secure(certificate, 200, "{\"State\":true,\"FileName\":\"资料\"}",
                                 "application/json; charset=utf-8");
    test::TrustedCertificate trusted(certificate);
    ScriptedHttpServer server(always({{redirectTo(secure.url("/api"))}}));
    const PickCodeAnswer answer = fetch(server.hostPort());
    EXPECT_EQ(answer.text, u"{\"State\":true,\"FileName\":\"资料\"}");
    EXPECT_EQ(answer.error, net::HttpError::None);
    // ASSERT, not EXPECT, because the next line indexes the first request.
    ASSERT_EQ(secure.seen().size(), 1u);
    EXPECT_EQ(secure.seen()[0].path, "/api");
}

// The server a redirect leads to asks for the credential: it gets it, and the server that
// sent the request on never does.
TEST_F(HostileAnswersTest, CredentialGoesToTheServerThatAsked)
{
    // The index tells this server's requests apart: the first is refused with a challenge, a later
    // one gets the answer.
    ScriptedHttpServer asking([](const std::string&, int index) {
        if (index == 0)
            return std::vector<ServerStep>{{ScriptedHttpServer::answer(
                401, "denied", "WWW-Authenticate: Basic realm=\"115\"\r\n")}};
        return std::vector<ServerStep>{{ScriptedHttpServer::answer(200, "{\"State\":true}")}};
    });
    // The asking server has to be built first, as its address goes into this redirect.
    ScriptedHttpServer first(always({{redirectTo("http://" + asking.hostPort() + "/api")}}));
    const PickCodeAnswer answer = fetch(first.hostPort());
    EXPECT_EQ(answer.text, u"{\"State\":true}");
    ASSERT_EQ(first.requests().size(), 1u);
    EXPECT_EQ(first.requests()[0].find("Authorization"), std::string::npos);
    const auto requests = asking.requests();
    // The first request comes without the credential and is refused, and the second repeats it
    // with the credential. A client that sent it unasked would fail here or on the next check.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].find("Authorization"), std::string::npos);
    // The leading line break makes the match start at a header line of its own.
    EXPECT_NE(requests[1].find("\r\nAuthorization: Basic "), std::string::npos);
    // Searching backwards from position 0 can match at the start alone, so this checks that the
    // retry kept the redirected path.
    EXPECT_EQ(requests[1].rfind("GET /api HTTP/1.1\r\n", 0), 0u);
}

TEST_F(HostileAnswersTest, NamiPages)
{
    const CodePage gbk("CP936");
    // The page is UTF-8, but it is served without a charset and fetched with CP936 as the code
    // page. The link is found just when the fetch recognises the encoding by itself.
    const std::string page =
        "<html><a href=javascript:AddLink('http://dl.example/f/a.rar');>米人专用链接</a></html>";
    ScriptedHttpServer target(
        always({{ScriptedHttpServer::answer(200, page, "Content-Type: text/html\r\n")}}));
    struct Row {
        const char* name;
        std::vector<ServerStep> steps;
        bool found;
    };
    // The endless page opens with a complete copy of the page, link included. Expecting no link
    // and an empty source shows that the oversized page is thrown away whole and not searched as
    // far as it came.
    const Row rows[] = {
        {"a 302 to the page", {{redirectTo("http://" + target.hostPort() + "/page")}}, true},
        {"an endless page",
         {{"HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + page},
          {std::string(64 * 1024, ' '), 0ms, false, true}},
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ScriptedHttpServer server(always(row.steps));
        const std::string link = "http://" + server.hostPort() + "/d/x";
        // The link is plain ASCII, so widening it byte by byte gives the right text.
        const std::u16string source =
            FetchNamiPage(m_session.get(), std::u16string(link.begin(), link.end()), gbk, 30s);
        EXPECT_EQ(ExtractNamiLink(source, gbk).text1.has_value(), row.found);
        if (!row.found) {
            EXPECT_EQ(source, u"");
        }
    }
}

} // namespace
} // namespace kolvenar
