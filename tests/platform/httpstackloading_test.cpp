// SPDX-License-Identifier: MIT
// libcurl and the libraries it needs are mapped by the first request, not at start-up
// nor when the session opens. A program of its own, so that nothing else in the process
// has made a request before.
#include "platform/httpclient.h"

#include "scriptedhttpserver.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

namespace kolvenar::net {
namespace {

bool Mapped(const std::string& library)
{
    std::ifstream maps("/proc/self/maps");
    std::stringstream text;
    text << maps.rdbuf();
    return text.str().find(library) != std::string::npos;
}

TEST(HttpStackLoading, FirstRequestsLoadLibcurlOnceFromAnyThread)
{
    using test::ScriptedHttpServer;
    ScriptedHttpServer server([](const std::string&, int) {
        return std::vector<test::ServerStep>{{ScriptedHttpServer::answer(200, "pong")}};
    });
    ASSERT_FALSE(Mapped("libcurl")) << "libcurl is linked or was loaded at start-up";
    const std::unique_ptr<HttpClient> session = OpenHttpSession(kProgramUserAgent);
    ASSERT_TRUE(session);
    EXPECT_FALSE(Mapped("libcurl")) << "opening the session loaded libcurl";

    // Several first requests at once: one of them loads and initialises the library,
    // the others wait for it and then run too.
    HttpRequest request;
    request.url = "http://" + server.hostPort() + "/ping";
    std::vector<HttpResponse> responses(4);
    std::vector<std::thread> workers;
    for (HttpResponse& response : responses)
        workers.emplace_back([&] { response = session->perform(request); });
    for (std::thread& worker : workers)
        worker.join();
    for (const HttpResponse& response : responses) {
        EXPECT_EQ(response.error, HttpError::None);
        EXPECT_EQ(response.status, 200);
        EXPECT_EQ(response.body, "pong");
    }
    EXPECT_TRUE(Mapped("libcurl.so.4"));
    EXPECT_TRUE(LoadHttpStack());
}

} // namespace
} // namespace kolvenar::net
