// SPDX-License-Identifier: MIT
// Checks of addresses against servers on 127.0.0.1 of the tests' own making.
#include "core/linkcheck.h"
#include "core/linkcheckbatch.h"
#include "platform/codepage.h"
#include "platform/httpclient.h"

#include "../support/ftpserverprocess.h"
#include "../support/scriptedhttpserver.h"
#include "../support/tlsanswerserver.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <thread>

using namespace std::chrono_literals;
using kolvenar::test::ScriptedHttpServer;
using kolvenar::test::ServerStep;

namespace kolvenar {
namespace {

/// The head of an answer without a body (what a HEAD gets).
std::string Head(int status, const std::string& headers = {})
{
    return "HTTP/1.1 " + std::to_string(status) + " Status\r\n" + headers + "\r\n";
}

/// "HEAD /path" of a request.
std::string RequestLine(const std::string& request)
{
    // Finds the second space: in "HEAD /len.zip HTTP/1.1" that is position 13, which leaves "HEAD
    // /len.zip". Without a second space the whole request is returned.
    const size_t space = request.find(' ', request.find(' ') + 1);
    return request.substr(0, space);
}

// The framework builds a new fixture for each test, so every test gets its own HTTP session and no
// connection state carries over.
class LinkCheckTest : public ::testing::Test {
protected:
    // The bound covers the whole check of one address, redirects and a follow-up GET included. The
    // default is generous so that only tests about time run into it.
    LinkCheckResult check(const std::string& address, std::chrono::milliseconds bound = 15s)
    {
        LinkCheckOptions options;
        options.perAddress = bound;
        return CheckAddress(*m_client, {address}, m_codePage, options);
    }

    // Needed for file names that a server sends as raw GBK bytes; the batches below borrow it
    // together with the client.
    const CodePage m_codePage{"CP936"};
    std::unique_ptr<net::HttpClient> m_client = net::OpenHttpSession(net::kProgramUserAgent);
};

TEST_F(LinkCheckTest, AnswersOfEveryKind)
{
    // Its length must match the size expected in the "range ignored" row, where the server sends
    // everything and the size is known only at the end of the body.
    const std::string bigBody(300000, 'z');
    // The name is in raw GBK bytes without any charset label, while the row for /gbk expects it
    // back in UTF-8.
    const std::string gbkDisposition =
        "Content-Disposition: attachment; filename=\"\xB2\xE2\xCA\xD4.zip\"\r\n";
    // Keyed by method and path, so a HEAD and the GET that follows it can be answered differently.
    // A request not listed here gets a 404.
    const std::map<std::string, std::vector<ServerStep>> answers = {
        {"HEAD /len.zip",
         {{Head(200, "Content-Length: 1234\r\nContent-Type: application/zip\r\n")}}},
        {"HEAD /nolen.bin", {{Head(200, "Connection: close\r\n")}}},
        {"GET /nolen.bin",
         {{ScriptedHttpServer::answer(206, "x", "Content-Range: bytes 0-0/5000\r\n")}}},
        {"HEAD /norange.bin", {{Head(200, "Connection: close\r\n")}}},
        {"GET /norange.bin", {{ScriptedHttpServer::answer(200, bigBody)}}},
        {"HEAD /refused.bin", {{Head(405, "Content-Length: 0\r\nAllow: GET\r\n")}}},
        {"GET /refused.bin",
         {{ScriptedHttpServer::answer(
             206, "x", "Content-Range: bytes 0-0/77\r\nContent-Type: text/plain\r\n")}}},
        {"HEAD /ranges.iso", {{Head(200, "Content-Length: 10\r\nAccept-Ranges: bytes\r\n")}}},
        {"HEAD /gone404", {{Head(404, "Content-Length: 9\r\n")}}},
        {"HEAD /gone410", {{Head(410, "Content-Length: 0\r\n")}}},
        {"HEAD /denied", {{Head(403, "Content-Length: 0\r\n")}}},
        {"HEAD /broken", {{Head(500, "Content-Length: 0\r\n")}}},
        {"HEAD /r1", {{Head(302, "Location: /r2\r\nContent-Length: 0\r\n")}}},
        {"HEAD /r2", {{Head(301, "Location: /dir/final.tar\r\nContent-Length: 0\r\n")}}},
        {"HEAD /dir/final.tar", {{Head(200, "Content-Length: 7\r\n")}}},
        {"HEAD /loop", {{Head(302, "Location: /loop\r\nContent-Length: 0\r\n")}}},
        {"HEAD /utf8",
         {{Head(200, "Content-Length: 3\r\nContent-Disposition: attachment; filename=\"x.zip\"; "
                     "filename*=UTF-8''%E6%B5%8B%E8%AF%95.zip\r\n")}}},
        {"HEAD /gbk", {{Head(200, "Content-Length: 4\r\n" + gbkDisposition)}}},
        {"HEAD /hugeline", {{Head(200, "X-Huge: " + std::string(200000, 'h') + "\r\n")}}},
        {"HEAD /manylines",
         {{Head(200,
                [] {
                    std::string lines;
                    // Many short lines, each of at most 75 characters but together about 149,000.
                    // This tests the bound on the headers as a whole, where /hugeline tests a
                    // single long line.
                    for (int i = 0; i < 2000; ++i)
                        lines +=
                            "X-Line-" + std::to_string(i) + ": " + std::string(60, 'v') + "\r\n";
                    return lines;
                }())}}},
    };
    // The handler refers to the table instead of copying it, so the table has to be declared first
    // and outlive the server.
    ScriptedHttpServer server([&](const std::string& request, int) {
        const auto found = answers.find(RequestLine(request));
        return found != answers.end()
                   ? found->second
                   : std::vector<ServerStep>{{ScriptedHttpServer::answer(404, "")}};
    });
    const std::string base = "http://" + server.hostPort();
    struct Row {
        const char* name;
        std::string path;
        LinkState state;
        // The status of the last answer received: 206 when the range GET settled the matter, 302
        // when a redirect loop was given up, 200 when the headers were abandoned.
        long http;
        // -1 means unknown. For /nolen.bin the size is the 5000 after the slash of "bytes
        // 0-0/5000", not the single byte sent. An error page's length does not count: /gone404
        // announces 9 and still yields -1.
        long long size;
        // Taken from Content-Disposition if there is one, with filename* preferred over filename,
        // otherwise from the last part of the final address: /r1 ends up as "final.tar".
        std::string fileName;
        // True after a 206 or with Accept-Ranges: bytes. A plain 200 proves nothing about ranges.
        bool resumable;
        std::string finalPath;
        std::string type;
    };
    const Row rows[] = {
        {"200 with length", "/len.zip", LinkState::Ok, 200, 1234, "len.zip", false, "/len.zip",
         "application/zip"},
        {"200 without length: range GET", "/nolen.bin", LinkState::Ok, 206, 5000, "nolen.bin", true,
         "/nolen.bin", ""},
        {"range ignored: the GET ends at the body", "/norange.bin", LinkState::Ok, 200, 300000,
         "norange.bin", false, "/norange.bin", ""},
        {"HEAD refused: range GET", "/refused.bin", LinkState::Ok, 206, 77, "refused.bin", true,
         "/refused.bin", "text/plain"},
        {"Accept-Ranges", "/ranges.iso", LinkState::Ok, 200, 10, "ranges.iso", true, "/ranges.iso",
         ""},
        {"404", "/gone404", LinkState::Gone, 404, -1, "gone404", false, "/gone404", ""},
        {"410", "/gone410", LinkState::Gone, 410, -1, "gone410", false, "/gone410", ""},
        {"403", "/denied", LinkState::Denied, 403, -1, "denied", false, "/denied", ""},
        {"500", "/broken", LinkState::ServerError, 500, -1, "broken", false, "/broken", ""},
        {"redirect chain", "/r1", LinkState::Ok, 200, 7, "final.tar", false, "/dir/final.tar", ""},
        {"redirect loop", "/loop", LinkState::Unknown, 302, -1, "loop", false, "/loop", ""},
        {"Content-Disposition filename* in UTF-8", "/utf8", LinkState::Ok, 200, 3, "测试.zip",
         false, "/utf8", ""},
        {"Content-Disposition filename in GBK", "/gbk", LinkState::Ok, 200, 4, "测试.zip", false,
         "/gbk", ""},
        {"huge header line", "/hugeline", LinkState::Unknown, 200, -1, "hugeline", false,
         "/hugeline", ""},
        {"headers past the bound", "/manylines", LinkState::Unknown, 200, -1, "manylines", false,
         "/manylines", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const LinkCheckResult result = check(base + row.path);
        EXPECT_EQ(result.state, row.state);
        EXPECT_EQ(result.http, row.http);
        EXPECT_EQ(result.size, row.size);
        EXPECT_EQ(result.name, row.fileName);
        EXPECT_EQ(result.resumable, row.resumable);
        EXPECT_EQ(result.finalAddress, base + row.finalPath);
        EXPECT_EQ(result.type, row.type);
        EXPECT_FALSE(result.cancelled);
    }
    // The range GET asked for the first byte only.
    bool sawRange = false;
    // The server has recorded the requests of all rows by now, so the follow-up requests can be
    // examined together.
    for (const std::string& request : server.requests()) {
        if (request.starts_with("GET /nolen.bin")) {
            EXPECT_NE(request.find("\r\nRange: bytes=0-0\r\n"), std::string::npos);
            sawRange = true;
        }
        // A file whose HEAD told its length is not asked for again.
        EXPECT_FALSE(request.starts_with("GET /len.zip"));
    }
    // Without this the check of the Range header would pass unnoticed if no such GET had been
    // made.
    EXPECT_TRUE(sawRange);
}

TEST_F(LinkCheckTest, SilentAndDrippingServersEndWithinTheAddressTime)
{
    ScriptedHttpServer silent([](const std::string&, int) {
        return std::vector<ServerStep>{{"", 0ms, true}};
    });
    // A status line followed by one more header line every 50 ms, so the header block never ends
    // although data keeps arriving.
    ScriptedHttpServer drip([](const std::string&, int) {
        return std::vector<ServerStep>{{"HTTP/1.1 200 OK\r\n", 0ms},
                                       {"X-Drip: 1\r\n", 50ms, false, true}};
    });
    for (const ScriptedHttpServer* server : {&silent, &drip}) {
        // About eight drips fit into 400 ms. A limit that restarted with each received line would
        // never expire here; only one over the whole check does.
        const LinkCheckResult result = check("http://" + server->hostPort() + "/f", 400ms);
        EXPECT_EQ(result.state, LinkState::Timeout);
    }
    // Nothing is expected to listen on this port, so the connection is refused. That has to be
    // told apart from a server that is merely slow.
    EXPECT_EQ(check("http://127.0.0.1:9/f").state, LinkState::Unreachable);
}

TEST_F(LinkCheckTest, RedirectToHttpsWithTheServersCertificateChecked)
{
    const test::TestCertificate certificate;
    // The six bytes of the body are the size expected below.
    test::TlsAnswerServer secure(certificate, 200, "secret");
    ScriptedHttpServer plain([&](const std::string&, int) {
        return std::vector<ServerStep>{
            {Head(302, "Location: " + secure.url("/file.bin") + "\r\nContent-Length: 0\r\n")}};
    });
    const std::string address = "http://" + plain.hostPort() + "/go";
    {
        // The certificate is trusted only while this object lives. The end of the block withdraws
        // that, and the same address must then fail.
        const test::TrustedCertificate trusted(certificate);
        const LinkCheckResult result = check(address);
        EXPECT_EQ(result.state, LinkState::Ok);
        EXPECT_EQ(result.size, 6);
        EXPECT_EQ(result.finalAddress, secure.url("/file.bin"));
        // The name follows the redirect: "file.bin" from the final address, not "go" from the one
        // asked for.
        EXPECT_EQ(result.name, "file.bin");
    }
    // Not trusted: no connection is made to it.
    EXPECT_EQ(check(address).state, LinkState::Unreachable);
}

TEST_F(LinkCheckTest, FtpAsksTheSizeAndTransfersNothing)
{
    const test::FtpServerProcess ftp;
    ftp.addFile("a.bin", 3000);
    LinkCheckResult found = check(ftp.url("/a.bin"));
    EXPECT_EQ(found.state, LinkState::Ok);
    EXPECT_EQ(found.size, 3000);
    EXPECT_EQ(found.name, "a.bin");
    // There is no HTTP status for FTP, so the field stays 0 even on success.
    EXPECT_EQ(found.http, 0);
    // A file missing on an FTP server is reported like an HTTP 404.
    EXPECT_EQ(check(ftp.url("/missing.bin")).state, LinkState::Gone);
}

TEST_F(LinkCheckTest, Ed2kAndMagnetNeedNoNetwork)
{
    // Their results come from the address: a client that fails every request changes nothing.
    class NoNetwork final : public net::HttpClient {
    public:
        net::HttpResponse perform(const net::HttpRequest&) override
        {
            // Counted because a check that tried the network and ignored the failure would still
            // give the right states.
            ++calls;
            net::HttpResponse response;
            response.error = net::HttpError::ConnectFailed;
            return response;
        }
        int calls = 0;
    } client;
    // Name and size are fields of the link itself: the 10 after a.avi is the expected size.
    const LinkCheckResult ed2k = CheckAddress(
        client, {"ed2k://|file|a.avi|10|0123456789ABCDEF0123456789ABCDEF|/"}, m_codePage, {});
    EXPECT_EQ(ed2k.state, LinkState::Ok);
    EXPECT_EQ(ed2k.size, 10);
    const LinkCheckResult magnet =
        CheckAddress(client, {"magnet:?xt=urn:btih:abc&dn=b.mkv&xl=20"}, m_codePage, {});
    EXPECT_EQ(magnet.state, LinkState::Ok);
    EXPECT_EQ(magnet.name, "b.mkv");
    EXPECT_EQ(client.calls, 0);
}

TEST_F(LinkCheckTest, BatchOnOneSlowHostKeepsTwoConnections)
{
    // The 20 ms pause before each answer makes requests overlap. The server must also accept them
    // concurrently, or it would hold the peak at one by itself and the limit would go untested.
    ScriptedHttpServer server(
        [](const std::string&, int) {
            return std::vector<ServerStep>{{"", 20ms}, {Head(200, "Content-Length: 5\r\n")}};
        },
        ScriptedHttpServer::Connections::Concurrent);
    std::vector<CheckTarget> targets;
    for (int i = 0; i < 100; ++i)
        targets.push_back({"http://" + server.hostPort() + "/f" + std::to_string(i)});
    LinkCheckBatch batch(*m_client, m_codePage);
    // Sized before the run, so each report goes to the slot of its target whatever the order in
    // which checks finish.
    std::vector<int> calls(targets.size(), 0);
    std::vector<LinkCheckResult> results(targets.size());
    batch.run(targets, [&](size_t index, const LinkCheckResult& result) {
        ++calls[index];
        results[index] = result;
    });
    for (size_t i = 0; i < targets.size(); ++i) {
        SCOPED_TRACE(i);
        // Exactly one report per target: none lost and none repeated.
        EXPECT_EQ(calls[i], 1);
        EXPECT_EQ(results[i].state, LinkState::Ok);
        // The name is derived from the address, so this also proves that each result was reported
        // under the right index.
        EXPECT_EQ(results[i].name, "f" + std::to_string(i));
    }
    // One request each: the HEAD told the length, so no GET followed.
    EXPECT_EQ(server.requests().size(), 100u);
    EXPECT_LE(server.peakRequestsInProgress(), 2);
    EXPECT_GE(server.peakRequestsInProgress(), 1);
}

TEST_F(LinkCheckTest, BatchOverManyHostsKeepsEightChecks)
{
    // Ten hosts, each allowed two: the batch as a whole still holds at most eight.
    std::atomic<int> inProgress{0};
    // Declared before the servers, whose handlers count in both variables, so they are destroyed
    // after the servers.
    std::atomic<int> peak{0};
    std::vector<std::unique_ptr<ScriptedHttpServer>> servers;
    std::vector<CheckTarget> targets;
    for (int s = 0; s < 10; ++s) {
        servers.push_back(std::make_unique<ScriptedHttpServer>(
            [&](const std::string&, int) {
                const int now = ++inProgress;
                // Raises the peak without a lock. A failed exchange reloads seen, and the loop
                // ends once the peak is at least now, so a smaller value can't overwrite a larger
                // one set by another handler.
                for (int seen = peak; now > seen && !peak.compare_exchange_weak(seen, now);) {
                }
                // Holds the request open long enough for others to arrive; instant answers would
                // seldom overlap.
                std::this_thread::sleep_for(20ms);
                --inProgress; // before the answer goes: the client cannot be faster
                return std::vector<ServerStep>{{Head(200, "Content-Length: 1\r\n")}};
            },
            ScriptedHttpServer::Connections::Concurrent));
        // The same address four times per host, forty targets in all. Repeats are not merged: the
        // count of reports below must reach forty.
        for (int i = 0; i < 4; ++i)
            targets.push_back({"http://" + servers.back()->hostPort() + "/x"});
    }
    LinkCheckBatch batch(*m_client, m_codePage);
    size_t done = 0;
    batch.run(targets, [&](size_t, const LinkCheckResult& result) {
        EXPECT_EQ(result.state, LinkState::Ok);
        ++done;
    });
    EXPECT_EQ(done, targets.size());
    // Two connections on each of ten hosts would allow twenty, so staying within eight shows the
    // limit on the whole batch.
    EXPECT_LE(peak.load(), 8);
    for (const auto& server : servers)
        EXPECT_LE(server->peakRequestsInProgress(), 2);
}

TEST_F(LinkCheckTest, BatchIsCalledOffAtOnce)
{
    ScriptedHttpServer server([](const std::string&, int) {
        return std::vector<ServerStep>{{"", 0ms, true}};
    });
    std::vector<CheckTarget> targets;
    for (int i = 0; i < 10; ++i)
        targets.push_back({"http://" + server.hostPort() + "/f"});
    LinkCheckOptions options;
    options.perAddress = 600s; // only the call-off can end these
    LinkCheckBatch batch(*m_client, m_codePage, options);
    // run() blocks the test's own thread, so the call-off has to come from another. It waits for
    // the first request, so that one check is surely under way when it strikes.
    std::thread caller([&] {
        while (server.requests().empty())
            std::this_thread::sleep_for(5ms);
        batch.cancel();
    });
    size_t cancelled = 0;
    batch.run(targets, [&](size_t, const LinkCheckResult& result) {
        // A check called off says nothing about the address, so it is neither Timeout nor
        // Unreachable.
        EXPECT_EQ(result.state, LinkState::Unknown);
        // The flag separates this Unknown from others, such as a redirect loop, where it stays
        // false.
        cancelled += result.cancelled ? 1 : 0;
    });
    // A std::thread must be joined before it is destroyed, or the program terminates. It also uses
    // the batch and the server, which have to outlive it.
    caller.join();
    // Targets that never started are reported as cancelled too, so a caller can count on one
    // report for each.
    EXPECT_EQ(cancelled, targets.size());
    EXPECT_LE(server.requests().size(), 1u); // one connection at a time: the rest never began
}

} // namespace
} // namespace kolvenar
