// SPDX-License-Identifier: MIT
// The update request against servers of the test's own on 127.0.0.1.
#include "startup/updateprobe.h"

#include <atomic>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "tests/fakes/startupfakes.h"
#include "updateserver.h"

namespace kolvenar {
namespace {

using namespace std::chrono_literals;

constexpr const char* kUserAgent = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.3)";

/// A TCP socket on 127.0.0.1, bound to a free port; listening only when asked. A bound
/// socket that does not listen refuses every connection; one that listens but never
/// accepts leaves every request unanswered.
class LocalPort {
public:
    // The port is stored only when every step has succeeded, so port() returning 0 means the
    // set-up failed; the caller has to check that before building a URL.
    explicit LocalPort(bool listening)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_fd >= 0 && ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            (!listening || ::listen(m_fd, 4) == 0) &&
            ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            m_port = ntohs(address.sin_port);
    }
    ~LocalPort()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int port() const { return m_port; }

private:
    // Held open for the whole life of the object, also when not listening: while it is bound the
    // port stays taken and keeps refusing.
    int m_fd = -1;
    int m_port = 0;
};

TEST(ProbeUpdateFile, TrueOnlyForStatusTwoHundred)
{
    const auto client = net::OpenHttpSession(kUserAgent);
    ASSERT_NE(client, nullptr);
    struct Row {
        int status;
        bool expected;
    };
    for (const Row row :
         {Row{200, true}, Row{404, false}, Row{204, false}, Row{500, false}, Row{301, false}}) {
        SCOPED_TRACE(row.status);
        UpdateServer server(row.status);
        EXPECT_EQ(ProbeUpdateFile(*client, server.url()), row.expected);
        // One entry exactly: the probe neither repeats the request nor falls back to GET after a
        // status it does not accept.
        EXPECT_EQ(server.methods(), std::vector<std::string>{"HEAD"});
    }
}

TEST(ProbeUpdateFile, MissingFileIsNotFound)
{
    const auto client = net::OpenHttpSession(kUserAgent);
    ASSERT_NE(client, nullptr);
    UpdateServer server(200);
    // Cuts the five characters "4.xml" and appends "3.xml", so update1.4.xml becomes
    // update1.3.xml, a path the server has no handler for.
    const std::string elsewhere = server.url().substr(0, server.url().size() - 5) + "3.xml";
    EXPECT_FALSE(ProbeUpdateFile(*client, elsewhere));
}

TEST(ProbeUpdateFile, RequestThatCannotCompleteIsNotFound)
{
    const auto client = net::OpenHttpSession(kUserAgent);
    ASSERT_NE(client, nullptr);
    struct Row {
        const char* name;
        bool listening;
    };
    for (const Row row : {Row{"connection refused", false}, Row{"never answers", true}}) {
        // The listening socket has its connections completed by the kernel although nobody accepts
        // them, so that row waits for a reply until the 300 ms are over; the other fails while
        // connecting.
        SCOPED_TRACE(row.name);
        const LocalPort port(row.listening);
        ASSERT_NE(port.port(), 0);
        const std::string url =
            "http://127.0.0.1:" + std::to_string(port.port()) + UpdateServer::kPath;
        EXPECT_FALSE(ProbeUpdateFile(*client, url, 300ms));
    }
    EXPECT_FALSE(ProbeUpdateFile(*client, "not a url at all", 300ms));
}

TEST(ProbeUpdateFile, WholeRequestIsBoundedByTenSeconds)
{
    test::FakeHttpClient client;
    client.response.status = 200;
    // No limit is passed, so the request recorded below carries the probe's default ones.
    EXPECT_TRUE(ProbeUpdateFile(client, "http://127.0.0.1:9/soft/kolvenar/update1.4.xml"));
    ASSERT_EQ(client.requests.size(), 1U);
    const net::HttpRequest& request = client.requests[0];
    EXPECT_EQ(request.method, "HEAD");
    EXPECT_EQ(request.url, "http://127.0.0.1:9/soft/kolvenar/update1.4.xml");
    EXPECT_GT(request.totalTimeout.count(), 0);
    EXPECT_LE(request.totalTimeout, 10s);
    EXPECT_LE(request.connectTimeout, 10s);
    EXPECT_LE(request.receiveTimeout, 10s);

    // The status is still 200 from above: a transport error has to win over it.
    client.response.error = net::HttpError::Timeout;
    EXPECT_FALSE(ProbeUpdateFile(client, "http://127.0.0.1:9/"));
}

// The update file moved (to another server, as to https today): the HEAD follows it, up to
// five times.
TEST(ProbeUpdateFile, FollowsRedirects)
{
    const auto client = net::OpenHttpSession(kUserAgent);
    ASSERT_NE(client, nullptr);
    UpdateServer target(200);
    httplib::Server mover;
    // Path /hop/N takes N + 1 redirects to reach the target. From /hop/4 the steps are 3, 2, 1, 0
    // and the target, five in all; /hop/5 needs a sixth and fails.
    mover.Get(R"(/hop/(\d+))", [&](const httplib::Request& request, httplib::Response& response) {
        const int left = std::stoi(request.matches[1]);
        response.set_redirect(left == 0 ? target.url() : "/hop/" + std::to_string(left - 1));
    });
    const int port = mover.bind_to_any_port("127.0.0.1");
    // Until the join below, use only EXPECT: an ASSERT that returned early would destroy a
    // joinable thread, which terminates the process.
    std::thread serving([&] { mover.listen_after_bind(); });
    while (!mover.is_running())
        std::this_thread::sleep_for(1ms);
    const std::string base = "http://127.0.0.1:" + std::to_string(port) + "/hop/";

    EXPECT_TRUE(ProbeUpdateFile(*client, base + "0"));
    EXPECT_TRUE(ProbeUpdateFile(*client, base + "4"));
    EXPECT_FALSE(ProbeUpdateFile(*client, base + "5"));
    // Two entries, from /hop/0 and /hop/4; the chain from /hop/5 is given up before it reaches the
    // target. They also show that HEAD stays HEAD across redirects.
    EXPECT_EQ(target.methods(), (std::vector<std::string>{"HEAD", "HEAD"}));
    // Must come before the join, since the serving thread returns only once the server has been
    // stopped.
    mover.stop();
    serving.join();
}

} // namespace
} // namespace kolvenar
