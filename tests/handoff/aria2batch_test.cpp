// SPDX-License-Identifier: MIT
#include "handoff/aria2batch.h"

#include "aria2process.h"
#include "platform/httpclient.h"

#include <gtest/gtest.h>

namespace kolvenar {
namespace {

TEST(Aria2Batch, ARejectedAddressIsSkippedAFailureForAllEndsTheList)
{
    test::Aria2Process aria2("batch-secret");
    ASSERT_TRUE(aria2.running()) << aria2.problem();
    const std::unique_ptr<net::HttpClient> client = net::OpenHttpSession(net::kProgramUserAgent);
    const Aria2Endpoint endpoint{aria2.rpcUrl(), aria2.secret()};
    // Nothing listens on port 9 of 127.0.0.1: aria2 fails these downloads, but takes them.
    const std::vector<std::string> uris = {"http://127.0.0.1:9/a", "nonsense:/x",
                                           "http://127.0.0.1:9/b"};

    const Aria2BatchOutcome all = Aria2AddUris(*client, endpoint, uris, nullptr);
    EXPECT_EQ(all.sent, 3u);
    EXPECT_EQ(all.accepted, 2u);
    ASSERT_TRUE(all.failure);
    EXPECT_EQ(all.failure->status, Aria2Status::Rejected);
    EXPECT_FALSE(all.stopped);

    size_t calls = 0;
    // One address a call: the progress runs after each.
    const Aria2BatchOutcome stopped = Aria2AddUris(
        *client, endpoint, uris,
        [&](size_t sent) {
            EXPECT_EQ(sent, ++calls);
            return false;
        },
        1);
    EXPECT_EQ(stopped.sent, 1u);
    EXPECT_TRUE(stopped.stopped);
    EXPECT_FALSE(stopped.failure);

    const Aria2BatchOutcome refused =
        Aria2AddUris(*client, {aria2.rpcUrl(), "wrong"}, uris, [](size_t) { return true; });
    EXPECT_EQ(refused.sent, 0u) << "the secret would be refused for every address";
    ASSERT_TRUE(refused.end);
    ASSERT_TRUE(refused.failure);
    EXPECT_EQ(refused.failure->status, Aria2Status::Unauthorized);

    for (Aria2Status status : {Aria2Status::Accepted, Aria2Status::Rejected})
        EXPECT_FALSE(EndsAria2Batch(status));
    for (Aria2Status status :
         {Aria2Status::InvalidRpc, Aria2Status::NotReachable, Aria2Status::Timeout,
          Aria2Status::Unauthorized, Aria2Status::BadAnswer, Aria2Status::Aborted})
        EXPECT_TRUE(EndsAria2Batch(status));
}

} // namespace
} // namespace kolvenar
