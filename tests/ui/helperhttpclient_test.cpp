// SPDX-License-Identifier: MIT
// The client that makes each request in a helper process: the built program in its
// helper mode, against servers of the test's own on 127.0.0.1, and fake helpers (scripts)
// that answer what no helper would. Every helper is waited for before perform() returns,
// whatever became of the request.
#include "platform/net/helperhttpclient.h"

#include "platform/net/helperframes.h"
#include "scriptedhttpserver.h"
#include "tests/startup/updateserver.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <fstream>
#include <thread>

namespace kolvenar::net {
namespace {

using namespace std::chrono_literals;

// The build passes its binary directory in as a string literal, which joins with the rest of the
// path here. Tests that need a real exchange start this program; the others hand the client a
// system program or a script instead.
const std::string kProgram = KOLVENAR_BINARY_DIR "/app/kolvenar";

// The 20 s bound is longer than the 15 s the abort tests below allow, so a request that ran into
// its bound instead of being aborted fails their elapsed-time check.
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
    // With WNOHANG, waitpid gives 0 while a child still runs and a pid when it has just reaped
    // one; only -1 with ECHILD means there was none. A failing check may therefore itself reap the
    // child it found.
    return ::waitpid(-1, nullptr, WNOHANG) < 0 && errno == ECHILD;
}

TEST(HelperHttpClient, GivesTheHelpersErrorAndStatus)
{
    // One client makes all the requests of this test in turn, so it must stay usable after each
    // helper has ended and after error statuses.
    const std::unique_ptr<HttpClient> client = OpenHelperProcessClient(kProgram);
    for (const int status : {200, 404, 500}) {
        SCOPED_TRACE(status);
        UpdateServer server(status);
        const HttpResponse response = client->perform(Head(server.url()));
        EXPECT_EQ(response.error, HttpError::None);
        EXPECT_EQ(response.status, status);
        // Exactly one entry: the helper neither repeats the request nor turns HEAD into another
        // method, whatever the status.
        EXPECT_EQ(server.methods(), std::vector<std::string>{"HEAD"});
        EXPECT_TRUE(NoChildLeft());
    }
    // A bound port that does not listen refuses the connection.
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Value-initialised, so the port is 0 and bind picks a free one.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // Reads back the port that bind chose; it is in network byte order, hence the ntohs below.
    ASSERT_EQ(::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length), 0);
    // The socket stays open until perform() has returned. Closed sooner, its port could be taken
    // by another process that does listen.
    const HttpResponse refused = client->perform(
        Head("http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/update1.4.xml"));
    ::close(socket);
    EXPECT_EQ(refused.error, HttpError::ConnectFailed);
    // No answer came, so there is no status to give: 0, unlike the 404 and 500 above, which arrive
    // with HttpError::None.
    EXPECT_EQ(refused.status, 0);
}

TEST(HelperHttpClient, AHeldAnswerEndsAtItsBoundOrWhenAborted)
{
    const std::unique_ptr<HttpClient> client = OpenHelperProcessClient(kProgram);
    {
        UpdateServer silent(200, UpdateServer::Answer::Held);
        HttpRequest bounded = Head(silent.url());
        // Replaces the 20 s of Head(), so the held answer is given up after 300 ms and reported as
        // Timeout, which must stay distinct from the Aborted expected further down.
        bounded.totalTimeout = 300ms;
        EXPECT_EQ(client->perform(bounded).error, HttpError::Timeout);
        EXPECT_TRUE(NoChildLeft());
    }
    UpdateServer server(200, UpdateServer::Answer::Held);

    // Quitting ends the helper under way, and every later request before it starts.
    std::thread quitting([&] {
        // Aborting before the request has reached the server would also give Aborted, but without
        // a helper under way to end; waiting for the request rules that out.
        server.waitForRequest();
        client->abortTransfers();
    });
    const auto started = std::chrono::steady_clock::now();
    // perform() blocks this thread, so abortTransfers() has to work when called from another
    // thread in the middle of it.
    EXPECT_EQ(client->perform(Head(server.url())).error, HttpError::Aborted);
    // Joined before the remaining checks and before client and server go out of scope. The check
    // above is an EXPECT for the same reason: returning with the thread unjoined would terminate
    // the process.
    quitting.join();
    EXPECT_LT(std::chrono::steady_clock::now() - started, 15s) << "the bound ended it, not abort";
    EXPECT_TRUE(NoChildLeft());
    // The abort lasts: the same client refuses this request too, although the server is still
    // there. A test that needs a working client has to open another.
    EXPECT_EQ(client->perform(Head(server.url())).error, HttpError::Aborted);
}

TEST(HelperHttpClient, WhatIsNotAHelpersAnswerIsOtherAndBounded)
{
    // No line at all, an endless stream, a helper that is missing; and a method it does
    // not make, which starts no helper.
    for (const char* program : {"/bin/true", "/usr/bin/yes", "/nonexistent/kolvenar"}) {
        SCOPED_TRACE(program);
        const std::unique_ptr<HttpClient> client = OpenHelperProcessClient(program);
        // None of the three programs makes a request, so the address is never contacted. The
        // failure must be Other even for a program that cannot be started.
        EXPECT_EQ(client->perform(Head("http://127.0.0.1:9/")).error, HttpError::Other);
        EXPECT_TRUE(NoChildLeft());
    }
    UpdateServer server(200);
    HttpRequest put = Head(server.url());
    put.method = "PUT";
    // The temporary client lives to the end of the full expression, so it outlasts its perform()
    // call.
    EXPECT_EQ(OpenHelperProcessClient(kProgram)->perform(put).error, HttpError::Other);
    // The server is up and would have recorded a request, so an empty list shows that PUT was
    // refused before anything was sent.
    EXPECT_TRUE(server.methods().empty());
}

using test::ScriptedHttpServer;
using test::ServerStep;

// Takes over the 20 s total bound of Head(), which the tests below shorten where they need to.
HttpRequest Get(const std::string& url)
{
    HttpRequest request = Head(url);
    request.method = "GET";
    return request;
}

// Whole requests, as the netdisk buttons make them: the helper carries everything of the
// request there and everything of the answer back.
TEST(HelperHttpClient, MakesWholeRequestsAndGivesTheWholeAnswer)
{
    // The length is given because the string holds a zero byte: built from the bare literal it
    // would end after "a". The 12 counts the eleven bytes written and the literal's closing zero,
    // so the body also ends in a zero byte.
    const std::string binary("a\0b\r\n\xff body", 12);
    // One byte over the cap, the smallest body that must be refused.
    const std::string big(kMaxHelperBodyBytes + 1, 'x');
    // The handler reads binary and big by reference, so both are declared before the server and
    // outlive it.
    ScriptedHttpServer server([&](const std::string& request, int) {
        const auto answer = [](const std::string& bytes) {
            return std::vector<ServerStep>{{bytes}};
        };
        // The space after the path makes the prefix match this path alone and not a longer one
        // that starts the same way.
        if (request.starts_with("GET /moved "))
            return answer("HTTP/1.1 302 Found\r\nLocation: /file\r\nContent-Length: 0\r\n\r\n");
        if (request.starts_with("GET /missing "))
            return answer(ScriptedHttpServer::answer(404, "no such file"));
        if (request.starts_with("GET /big "))
            return answer(ScriptedHttpServer::answer(200, big));
        // Echoes the request's body: the 4 skips the blank line's two CR LF pairs. The row can
        // then compare the answer with what was posted, which checks the body in both directions.
        if (request.starts_with("POST /post "))
            return answer(ScriptedHttpServer::answer(
                200, request.substr(request.find("\r\n\r\n") + 4), "X-Echo: posted\r\n"));
        // The default answer, which /file gets, also after the redirect. The extra spaces around
        // X-Kept's value are there for the trimming check at the end.
        return answer(ScriptedHttpServer::answer(
            200, binary, "Content-Type: application/json; charset=gbk\r\nX-Kept:  value  \r\n"));
    });
    const std::string base = "http://" + server.hostPort();
    struct Row {
        const char* name;
        HttpRequest request;
        // For a row with an error, the status, body and effectiveUrl that follow are not compared.
        HttpError error;
        long status;
        std::string body;
        std::string effectiveUrl;
        std::string sentLine; // a line the server must have received
    };
    HttpRequest kept = Get(base + "/file");
    kept.keepHeaders = true;
    kept.headers = {"Accept: */*", "Connection: Keep-Alive"};
    // Expected on the wire as a Basic Authorization line: the base64 form of the name, a colon and
    // the password.
    kept.serverCredential = HttpCredential{"user", "secret"};
    HttpRequest post = Get(base + "/post");
    post.method = "POST";
    post.headers = {"Content-Type: application/x-www-form-urlencoded"};
    // The 18 bytes in front and 102400 of padding give Content-Length: 102418. The client has to
    // go on feeding the helper while it reads, since one write cannot place it all.
    post.body = "code=f8b8306197&x=" + std::string(100 * 1024, 'p'); // more than a pipe holds
    HttpRequest followed = Get(base + "/moved");
    // Only this request allows redirects. The plain Get() of the same address in the table gets
    // the 302 itself back, with its empty body and its own address.
    followed.maxRedirects = 3;
    HttpRequest bounded = Get(base + "/file");
    // The answer has 12 bytes, so a bound of 4 must give TooLarge and not a body cut to 4.
    bounded.maxBodyBytes = 4;
    const Row rows[] = {
        {"200 with a body and kept headers", kept, HttpError::None, 200, binary, base + "/file",
         "Authorization: Basic dXNlcjpzZWNyZXQ="},
        {"POST with a body", post, HttpError::None, 200, post.body, base + "/post",
         "Content-Length: " + std::to_string(post.body.size())},
        {"a redirect followed", followed, HttpError::None, 200, binary, base + "/file", ""},
        {"a redirect not followed", Get(base + "/moved"), HttpError::None, 302, "", base + "/moved",
         ""},
        {"404 with its body", Get(base + "/missing"), HttpError::None, 404, "no such file",
         base + "/missing", ""},
        {"over the request's bound", bounded, HttpError::TooLarge, 0, "", "", ""},
        {"over the helper's cap", Get(base + "/big"), HttpError::TooLarge, 0, "", "", ""},
    };
    const std::unique_ptr<HttpClient> client = OpenHelperProcessClient(kProgram);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Index of the first request this row will cause. A followed redirect causes two, and this
        // one is then the request for /moved.
        const std::size_t before = server.requests().size();
        const HttpResponse response = client->perform(row.request);
        EXPECT_TRUE(NoChildLeft());
        EXPECT_EQ(response.error, row.error);
        // An ASSERT, because the lines below index the list at before.
        ASSERT_GT(server.requests().size(), before);
        if (!row.sentLine.empty()) {
            // With the line end added, a length such as 102418 cannot match merely as the start of
            // a longer number.
            EXPECT_NE(server.requests()[before].find(row.sentLine + "\r\n"), std::string::npos)
                << server.requests()[before];
        }
        if (row.error != HttpError::None)
            continue;
        EXPECT_EQ(response.status, row.status);
        EXPECT_EQ(response.body, row.body);
        EXPECT_EQ(response.effectiveUrl, row.effectiveUrl);
    }
    const HttpResponse withHeaders = client->perform(kept);
    EXPECT_EQ(withHeaders.contentType, "application/json; charset=gbk");
    // Twelve, the zero bytes included.
    EXPECT_EQ(withHeaders.contentLength, static_cast<long long>(binary.size()));
    bool found = false;
    // The value was sent with two spaces on either side and must arrive without them.
    for (const HttpHeader& header : withHeaders.headers)
        found |= header.name == "X-Kept" && header.value == "value";
    EXPECT_TRUE(found);
}

// A silent server: the request's bound ends it; a cancel flag or quitting mid-body ends it
// at once, the helper killed.
TEST(HelperHttpClient, ASilentServerTimesOutAndAbortEndsARequestMidBody)
{
    // Promises 100000 bytes but sends 10 of them, so no request here can end by its answer being
    // complete.
    ScriptedHttpServer server(
        [](const std::string&, int) {
            return std::vector<ServerStep>{
                {"HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\npart of it"}, {"", {}, true}};
        },
        ScriptedHttpServer::Connections::Concurrent);
    const std::unique_ptr<HttpClient> client = OpenHelperProcessClient(kProgram);
    HttpRequest silent = Get("http://" + server.hostPort() + "/file");
    // The total bound of 20 s is replaced by zero and the separate bounds are set instead.
    // Connecting and sending succeed at once; it is the 300 ms for receiving that is short against
    // a server gone silent.
    silent.totalTimeout = 0ms;
    silent.connectTimeout = silent.sendTimeout = 5s;
    silent.receiveTimeout = 300ms;
    EXPECT_EQ(client->perform(silent).error, HttpError::Timeout);
    EXPECT_TRUE(NoChildLeft());

    // The count covers all requests since the server started, so it depends on the order of the
    // perform() calls: 1 was the timed-out one, 2 is the cancelled one, 3 the aborted one. It
    // gives up after about 10 s, below the 15 s limit of the checks.
    const auto waitForRequest = [&](std::size_t count) {
        for (int waited = 0; server.requests().size() < count && waited < 1000; ++waited)
            std::this_thread::sleep_for(10ms);
        std::this_thread::sleep_for(100ms); // the helper is reading the body now
    };
    HttpRequest called = Get("http://" + server.hostPort() + "/file");
    // Shared and atomic, because the other thread sets it while perform() is running with the
    // request that refers to it.
    const auto cancel = std::make_shared<std::atomic<bool>>(false);
    called.cancel = cancel;
    std::thread callingOff([&] {
        waitForRequest(2);
        cancel->store(true);
    });
    auto started = std::chrono::steady_clock::now();
    // The flag belongs to this one request. Ending through abortTransfers() is tested last, since
    // after it the client makes no further request.
    EXPECT_EQ(client->perform(called).error, HttpError::Aborted);
    callingOff.join();
    EXPECT_LT(std::chrono::steady_clock::now() - started, 15s) << "the bound ended it";
    EXPECT_TRUE(NoChildLeft());

    std::thread quitting([&] {
        waitForRequest(3);
        client->abortTransfers();
    });
    // Restarted, so the time of the cancelled request does not count towards this one.
    started = std::chrono::steady_clock::now();
    EXPECT_EQ(client->perform(Get("http://" + server.hostPort() + "/file")).error,
              HttpError::Aborted);
    quitting.join();
    EXPECT_LT(std::chrono::steady_clock::now() - started, 15s) << "the bound ended it";
    EXPECT_TRUE(NoChildLeft());
}

/// A fake helper: a script that reads its request (or not) and answers `answer`'s bytes.
class FakeHelpers {
public:
    // Returns the path to hand to OpenHelperProcessClient. The name becomes the file name and a
    // comment line in the script, so it must hold no slash or line break, and a repeated name
    // overwrites the earlier helper.
    std::string make(const std::string& name, const std::string& answer, const char* body)
    {
        const std::string script =
            m_dir.filePath(QString::fromStdString(name + ".sh")).toStdString();
        // The answer gets a file of its own, as it may hold zero bytes that shell text cannot
        // carry. The unnamed stream closes at the end of the statement, so the file is complete
        // before a helper reads it.
        std::ofstream(script + ".bin", std::ios::binary) << answer; // "$0.bin" to the script
        // Closing this stream at once matters too: Linux refuses to execute a file that is still
        // open for writing.
        std::ofstream(script) << "#!/bin/sh\n"
                              << "# " << name << "\n"
                              << body << "\n";
        ::chmod(script.c_str(), 0755);
        return script;
    }

private:
    // Deletes the scripts when destroyed, so the object must outlive each perform() that uses one.
    QTemporaryDir m_dir;
};

// What a helper must never answer: each is a clear error, never a crash or an allocation
// of the size it claims, and no helper is left behind.
TEST(HelperHttpClient, AFakeHelpersMalformedAnswerIsAClearError)
{
    HttpResponse good;
    good.status = 200;
    good.body = "abc";
    good.effectiveUrl = "http://127.0.0.1:9/";
    // The sound frame from which the damaged ones below are made, each differing in one respect.
    const std::string frame = EncodeHelperResponse(good);
    std::string hugeBody = frame;
    // The frame ends in the 4 length bytes and the 3 bytes of "abc", so the length starts 7 from
    // the end. The new bytes contain no zero, so the C string carries all four.
    hugeBody.replace(hugeBody.size() - 7, 4, "\xf0\xff\xff\x7f"); // the body's length
    std::string hugeText = frame;
    // Offset 23, which has to follow any change to the order or width of the fields in front of
    // it. All bits set claims about 4 GiB.
    hugeText.replace(6 + 1 + 8 + 8, 4, "\xff\xff\xff\xff"); // the content type's length
    struct Row {
        const char* name;
        std::string answer;
        const char* body;
        HttpError error;
    };
    // Reads the request to its end before answering, so it also depends on the client closing its
    // side. The quotes are needed because the row names put spaces in the path, and exec leaves no
    // shell with a child of its own.
    const char* answering = "cat >/dev/null; exec cat \"$0\".bin";
    // The endless stream is expected to give Other, so its content or size has to end it; only the
    // helper that sleeps past the bound is a Timeout.
    const Row rows[] = {
        {"well-formed", frame, answering, HttpError::None},
        {"garbage", "HTTP/1.1 200 OK\r\n\r\nnot a frame", answering, HttpError::Other},
        {"truncated", frame.substr(0, frame.size() - 1), answering, HttpError::Other},
        {"cut in its header", frame.substr(0, 10), answering, HttpError::Other},
        {"trailing bytes", frame + "x", answering, HttpError::Other},
        {"a huge body length", hugeBody, answering, HttpError::Other},
        {"a huge text length", hugeText, answering, HttpError::Other},
        {"nothing", "", "exit 0", HttpError::Other},
        {"an endless stream", "", "exec cat /dev/zero", HttpError::Other},
        {"gone before it read the request", "", "exec true", HttpError::Other},
        {"silent and not reading", "", "exec sleep 30", HttpError::Timeout},
    };
    FakeHelpers helpers;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::unique_ptr<HttpClient> client =
            OpenHelperProcessClient(helpers.make(row.name, row.answer, row.body));
        HttpRequest request = Get("http://127.0.0.1:9/");
        request.method = "POST";
        // A helper that does not read leaves the client with a full pipe, and one that has exited
        // leaves it with a broken one; the write must neither hang past the bound nor kill this
        // process.
        request.body = std::string(1024 * 1024, 'b'); // more than the helper's input holds
        request.totalTimeout = 300ms;
        const HttpResponse response = client->perform(request);
        EXPECT_EQ(response.error, row.error);
        EXPECT_TRUE(NoChildLeft());
        if (row.error == HttpError::None) {
            EXPECT_EQ(response.body, "abc");
        }
    }
    // Within the cap but over the request's own bound.
    HttpRequest bounded = Get("http://127.0.0.1:9/");
    // The frame is sound but its body has 3 bytes. A real helper would have kept to the bound and
    // answered TooLarge, so a longer body counts as a malformed answer: Other.
    bounded.maxBodyBytes = 2;
    EXPECT_EQ(OpenHelperProcessClient(helpers.make("over the bound", frame, answering))
                  ->perform(bounded)
                  .error,
              HttpError::Other);
    EXPECT_TRUE(NoChildLeft());
}

// Cut anywhere, a frame is refused; whole, it gives back what went in.
TEST(HelperFrames, ATruncatedFrameIsRefusedAtEveryByte)
{
    HttpRequest request = Get("http://127.0.0.1:9/a?b");
    request.method = "POST";
    request.headers = {"Accept: */*", "X: y"};
    // Three bytes with a zero in the middle; the explicit length keeps the "q".
    request.body = std::string("p\0q", 3);
    // Only the proxy's credential is set, so that decoding must keep apart which of the two was
    // given.
    request.proxyCredential = HttpCredential{"u", "p"};
    request.keepHeaders = true;
    request.maxRedirects = 5;
    const std::optional<std::string> requestFrame = EncodeHelperRequest(request);
    ASSERT_TRUE(requestFrame);
    const std::optional<HttpRequest> decoded = DecodeHelperRequest(*requestFrame);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->url, request.url);
    EXPECT_EQ(decoded->headers, request.headers);
    EXPECT_EQ(decoded->body, request.body);
    EXPECT_EQ(decoded->totalTimeout, request.totalTimeout);
    // The request sets no bound of its own, and the helper's side is expected to see the cap.
    EXPECT_EQ(decoded->maxBodyBytes, kMaxHelperBodyBytes);
    EXPECT_EQ(decoded->maxRedirects, 5);
    EXPECT_TRUE(decoded->keepHeaders && decoded->proxyCredential && !decoded->serverCredential);
    EXPECT_EQ(decoded->proxyCredential->password, "p");
    // Starts at the empty frame and stops one byte short of the whole one, which was accepted
    // above.
    for (std::size_t size = 0; size < requestFrame->size(); ++size)
        EXPECT_FALSE(DecodeHelperRequest(std::string_view(*requestFrame).substr(0, size))) << size;

    HttpResponse response;
    response.status = 404;
    // A negative length must come back as -1 and not as a large unsigned number.
    response.contentLength = -1;
    response.headers = {{"A", "b"}, {"Content-Type", "text/plain"}};
    response.body = "body";
    const std::string responseFrame = EncodeHelperResponse(response);
    // The bound of 4 equals the body's length and is still accepted; 3 is refused below. A copy is
    // passed, so responseFrame stays whole for the cuts that follow.
    const std::optional<HttpResponse> back = DecodeHelperResponse(std::string(responseFrame), 4);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->status, 404);
    EXPECT_EQ(back->contentLength, -1);
    EXPECT_EQ(back->headers.size(), 2u);
    EXPECT_EQ(back->body, "body");
    EXPECT_FALSE(DecodeHelperResponse(std::string(responseFrame), 3)); // over the bound
    for (std::size_t size = 0; size < responseFrame.size(); ++size)
        EXPECT_FALSE(DecodeHelperResponse(responseFrame.substr(0, size), 4)) << size;
    // A request over a cap is not sent.
    request.url.assign(kMaxHelperUrlBytes + 1, 'u');
    // The address is one byte over its cap, so encoding gives no frame at all instead of a
    // shortened address.
    EXPECT_FALSE(EncodeHelperRequest(request));
}

} // namespace
} // namespace kolvenar::net
