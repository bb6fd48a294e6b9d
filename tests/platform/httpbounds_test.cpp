// SPDX-License-Identifier: MIT
// The bounds of one transfer against hostile servers: endless and dripping bodies,
// redirects (https included) and a transfer ended from another thread.
#include "platform/httpclient.h"

#include "scriptedhttpserver.h"
#include "tlsanswerserver.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

using namespace std::chrono_literals;
using kolvenar::test::ScriptedHttpServer;
using kolvenar::test::ServerStep;

namespace kolvenar::net {
namespace {

// The script looks at neither the request nor its number: every request gets the same steps. The
// steps are captured by value, so the script stays valid after the caller's vector is gone.
ScriptedHttpServer::Script always(std::vector<ServerStep> steps)
{
    return [steps](const std::string&, int) { return steps; };
}

// Per-phase bounds far beyond any test's span: only the bound under test can end it.
HttpRequest patientRequest(const std::string& url)
{
    HttpRequest request;
    request.url = url;
    request.connectTimeout = 60s;
    request.sendTimeout = 60s;
    request.receiveTimeout = 60s;
    return request;
}

// Content-Length: 0 makes the redirect a complete answer without a body, so a client that stops
// here ends normally and the rows that stop at a 302 expect an empty body.
std::string redirectTo(const std::string& location, int status = 302)
{
    return "HTTP/1.1 " + std::to_string(status) + " Moved\r\nLocation: " + location +
           "\r\nContent-Length: 0\r\n\r\n";
}

// GoogleTest builds a new fixture for each test, so each test has a session of its own. That
// matters for the abort test, whose client refuses every transfer afterwards.
class HttpBoundsTest : public ::testing::Test {
protected:
    std::unique_ptr<HttpClient> m_client = OpenHttpSession(kProgramUserAgent);
};

TEST_F(HttpBoundsTest, BodySizeBound)
{
    // 1 << 20 is 1048576 bytes, so the announced length of 1048577 in the table is one byte too
    // many.
    constexpr std::size_t kBound = 1 << 20;
    const std::string chunk(64 * 1024, 'x');
    // A chunk's size line is hexadecimal: 4000 announces the 0x4000 = 16384 bytes that follow.
    // Sixty-four such chunks make exactly the bound, and the next one passes it.
    const std::string chunked = "4000\r\n" + std::string(0x4000, 'y') + "\r\n";
    struct Row {
        const char* name;
        std::vector<ServerStep> steps;
        HttpError error;
        // Zero in the TooLarge rows: the part that arrived before the bound was passed is not
        // handed to the caller.
        std::size_t bodySize;
    };
    // The bound has to hold whether the length is unknown, chunked or announced. The last two rows
    // fix the edge: 1048576 bytes are accepted whole, 1048577 are refused.
    const Row rows[] = {
        {"endless body without a length",
         {{"HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n"}, {chunk, 0ms, false, true}},
         HttpError::TooLarge,
         0},
        {"endless chunked body",
         {{"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"}, {chunked, 0ms, false, true}},
         HttpError::TooLarge,
         0},
        {"announced length over the bound",
         {{"HTTP/1.1 200 OK\r\nContent-Length: 1048577\r\n\r\n"}, {chunk, 0ms, false, true}},
         HttpError::TooLarge,
         0},
        {"exactly the bound",
         {{ScriptedHttpServer::answer(200, std::string(kBound, 'z'))}},
         HttpError::None,
         kBound},
        {"one byte over, no length",
         {{"HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + std::string(kBound + 1, 'z')}},
         HttpError::TooLarge,
         0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ScriptedHttpServer server(always(row.steps));
        HttpRequest request = patientRequest("http://" + server.hostPort() + "/");
        request.maxBodyBytes = kBound;
        const HttpResponse response = m_client->perform(request);
        EXPECT_EQ(response.error, row.error);
        EXPECT_EQ(response.body.size(), row.bodySize);
        // The size alone would not show a buffer that grew past the bound and was cut back
        // afterwards. The capacity does, and it also asks that a body of exactly the bound be held
        // without spare room.
        EXPECT_LE(response.body.capacity(), kBound);
    }
}

TEST_F(HttpBoundsTest, DrippingBodyMeetsTheOverallBound)
{
    // One byte every 100 ms keeps every phase bound happy for ever.
    ScriptedHttpServer server(
        always({{"HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n"}, {"a", 100ms, false, true}}));
    HttpRequest request = patientRequest("http://" + server.hostPort() + "/");
    // At ten bytes a second the announced 100000 bytes would take 10000 s, so the overall bound is
    // what has to end this transfer.
    request.totalTimeout = 1s;
    const HttpResponse response = m_client->perform(request);
    EXPECT_EQ(response.error, HttpError::Timeout);
    // The status line came long before the time ran out, and the response keeps it beside the
    // error.
    EXPECT_EQ(response.status, 200);
}

TEST_F(HttpBoundsTest, AbortEndsAWaitingTransferAndRefusesNewOnes)
{
    // The server sends nothing back, and the 60 s bounds of the request keep a timeout from ending
    // the wait before the abort does.
    ScriptedHttpServer server(always({{"", 0ms, true}}));
    // The async policy is needed: a deferred call would not start before get(), and the loop below
    // would wait for a request that never comes.
    auto waiting = std::async(std::launch::async, [&] {
        return m_client->perform(patientRequest("http://" + server.hostPort() + "/"));
    });
    // Once the server holds the request, the transfer is asleep waiting for the answer.
    while (server.requests().empty())
        std::this_thread::sleep_for(5ms);
    m_client->abortTransfers();
    EXPECT_EQ(waiting.get().error, HttpError::Aborted);

    // The same client again, after the abort: the refusal lasts and is not limited to the transfer
    // that was running.
    const HttpResponse later =
        m_client->perform(patientRequest("http://" + server.hostPort() + "/"));
    EXPECT_EQ(later.error, HttpError::Aborted);
    // Still the one request from before, so the later transfer was refused without reaching the
    // server.
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(HttpBoundsTest, Redirects)
{
    test::TestCertificate certificate;
    test::TlsAnswerServer secure(certificate, 200, "{\"State\":true}");
    // Stays in scope for the whole table, since the https row needs it. HttpsChecksTheCertificate
    // shows what happens when a different certificate is trusted.
    test::TrustedCertificate trusted(certificate);
    ScriptedHttpServer target(always({{ScriptedHttpServer::answer(200, "moved here")}}));

    struct Row {
        const char* name;
        std::string location; // where the first server sends the client, "" for a loop
        int maxRedirects;
        HttpError error;
        // The status of the last answer received: 302 where the client stopped at a redirect,
        // whether by choice or with an error.
        long status;
        std::string body;
    };
    const Row rows[] = {
        {"302 to another server", "http://" + target.hostPort() + "/answer", 5, HttpError::None,
         200, "moved here"},
        {"http to https", secure.url("/answer"), 5, HttpError::None, 200, "{\"State\":true}"},
        {"not followed when not asked", secure.url("/answer"), 0, HttpError::None, 302, ""},
        {"a loop ends after five", "", 5, HttpError::TooManyRedirects, 302, ""},
        {"no other scheme", "ftp://127.0.0.1:9/x", 5, HttpError::InvalidUrl, 302, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ScriptedHttpServer first([&](const std::string& request, int) -> std::vector<ServerStep> {
            if (!row.location.empty())
                return {{redirectTo(row.location)}};
            // Takes the path out of the request line. For "GET /start HTTP/1.1" the text from
            // index 4 up to the space at index 10 is "/start".
            const std::string path = request.substr(4, request.find(' ', 4) - 4);
            // Each hop leads to a new path (/start, /startx, /startxx), so the count of redirects
            // has to end the loop; no address ever comes twice.
            return {{redirectTo(path + "x")}};
        });
        HttpRequest request = patientRequest("http://" + first.hostPort() + "/start");
        request.maxRedirects = row.maxRedirects;
        const HttpResponse response = m_client->perform(request);
        EXPECT_EQ(response.error, row.error);
        EXPECT_EQ(response.status, row.status);
        EXPECT_EQ(response.body, row.body);
        if (row.location.empty()) {
            // The first request and the five redirects that may be followed make six. The sixth
            // answer is a redirect again and gives TooManyRedirects.
            EXPECT_EQ(first.requests().size(), 6u);
        }
    }
}

TEST_F(HttpBoundsTest, HttpsChecksTheCertificate)
{
    test::TestCertificate certificate;
    test::TestCertificate stranger;
    test::TlsAnswerServer secure(certificate, 200, "secret");
    // A certificate is trusted here, but not the one the server shows, so the connection has to
    // fail on the comparison.
    test::TrustedCertificate trusted(stranger);
    HttpRequest request = patientRequest(secure.url("/answer"));
    const HttpResponse response = m_client->perform(request);
    EXPECT_EQ(response.error, HttpError::SecureConnectFailed);
    EXPECT_EQ(response.body, "");
    // The connection failed before any request was sent, so the server saw neither path nor
    // headers.
    EXPECT_TRUE(secure.seen().empty());
}

TEST_F(HttpBoundsTest, CredentialStaysWithTheHostThatWasAsked)
{
    test::TestCertificate certificate;
    test::TlsAnswerServer secure(certificate, 200, "ok");
    test::TrustedCertificate trusted(certificate);
    ScriptedHttpServer other(always({{ScriptedHttpServer::answer(200, "other")}}));
    struct Row {
        const char* name;
        std::string location;
    };
    // Both places differ from the first server in the port, and the second in the scheme as well.
    const Row rows[] = {
        {"another port", "http://" + other.hostPort() + "/x"},
        {"https on another port", secure.url("/x")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ScriptedHttpServer first(always({{redirectTo(row.location)}}));
        HttpRequest request = patientRequest("http://" + first.hostPort() + "/");
        request.maxRedirects = 5;
        request.serverCredential = HttpCredential{"Ab3dE5gH9k", "Ab3dE5gH9k"};
        const HttpResponse response = m_client->perform(request);
        EXPECT_EQ(response.error, HttpError::None);
        // One request only: the credential goes out with it at once and does not wait for the
        // server to ask. The check also guards the index below.
        ASSERT_EQ(first.requests().size(), 1u);
        // The leading line break makes this match a header of its own and not the same words
        // inside another value.
        EXPECT_NE(first.requests()[0].find("\r\nAuthorization: Basic "), std::string::npos);
    }
    // Checked after the loop, because both target servers outlive the rows and hold what each row
    // sent them.
    for (const std::string& seen : other.requests())
        EXPECT_EQ(seen.find("Authorization"), std::string::npos) << seen;
    ASSERT_EQ(secure.seen().size(), 1u);
    EXPECT_EQ(secure.seen()[0].authorization, "");
}

} // namespace
} // namespace kolvenar::net
