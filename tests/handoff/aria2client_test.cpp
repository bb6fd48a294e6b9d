// SPDX-License-Identifier: MIT
#include "handoff/aria2client.h"
#include "handoff/originalbytes.h"

#include "aria2process.h"
#include "aria2testfiles.h"
#include "core/linkcodecs.h"
#include "platform/codepage.h"
#include "platform/httpclient.h"
#include "platform/settings.h"

#include <gtest/gtest.h>

namespace kolvenar {
namespace {

using test::Aria2Process;
using test::Aria2TestFiles;

class Aria2ClientTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(aria2.running()) << aria2.problem(); }

    Aria2Endpoint endpoint() const { return {aria2.rpcUrl(), aria2.secret()}; }

    Aria2Process aria2{"s3cret-for-tests"};
    Aria2TestFiles files;
    CodePage cp936{"CP936"};
    std::unique_ptr<net::HttpClient> client = net::OpenHttpSession(net::kProgramUserAgent);
};

// The server published its files under GBK and UTF-8 names; each link carries its
// address in one of them, and aria2 must ask for exactly those files and save them under
// their names as the user reads them.
TEST_F(Aria2ClientTest, LinksReachAria2AndItDownloadsTheServedBytes)
{
    for (const Aria2TestFiles::File& file : files.all()) {
        SCOPED_TRACE(file.name);
        const std::string uri = SendableAddress(file.link, cp936);
        EXPECT_EQ(uri, files.url(file)) << "the server's own bytes, percent-encoded";
        const Aria2Download download = SendableDownload(file.link, cp936);
        EXPECT_EQ(download.uri, uri);
        const Aria2Result result = Aria2AddUri(*client, endpoint(), download);
        ASSERT_EQ(result.status, Aria2Status::Accepted) << Aria2FailureText(result, "");
        ASSERT_EQ(result.gid.size(), 16u) << result.gid;
        std::string error;
        ASSERT_EQ(aria2.waitUntilDone(result.gid, &error), "complete") << error;
        const std::string saved = Aria2TestFiles::Read(aria2.downloadDir() / file.savedName);
        EXPECT_TRUE(saved == file.body)
            << "saved " << saved.size() << " bytes of " << file.body.size() << "; the folder holds "
            << Aria2TestFiles::List(aria2.downloadDir());
    }
    EXPECT_EQ(files.notFound(), 0) << "aria2 asked for a name the server never published";
}

TEST_F(Aria2ClientTest, WrongSecretAndStoppedAria2GiveTheirMessages)
{
    const std::string uri = files.url(files.all().front());
    const Aria2Result wrong = Aria2AddUri(*client, {aria2.rpcUrl(), "not-the-secret"}, uri);
    EXPECT_EQ(wrong.status, Aria2Status::Unauthorized);
    EXPECT_NE(Aria2FailureText(wrong, aria2.rpcUrl()).find("RPC 密钥不对"), std::string::npos);

    // No secret at all is not a wrong one: the message says which setting to set, and where.
    const Aria2Result none = Aria2AddUri(*client, {aria2.rpcUrl(), ""}, uri);
    EXPECT_FALSE(none.accepted()) << "aria2 wants its secret";
    const std::string noneText = Aria2FailureText(none, aria2.rpcUrl());
    EXPECT_EQ(noneText.find("密钥不对"), std::string::npos) << noneText;
    EXPECT_NE(noneText.find("没有设置密钥"), std::string::npos) << noneText;
    EXPECT_NE(noneText.find("aria2Secret"), std::string::npos) << noneText;
    EXPECT_NE(noneText.find(SettingsPath().string()), std::string::npos) << noneText;

    // aria2's own error text reaches the user.
    const Aria2Result bad = Aria2AddUri(*client, endpoint(), "nonsense:/x");
    EXPECT_EQ(bad.status, Aria2Status::Rejected);
    EXPECT_FALSE(bad.detail.empty());

    aria2.stop();
    const Aria2Result stopped = Aria2AddUri(*client, endpoint(), uri);
    EXPECT_EQ(stopped.status, Aria2Status::NotReachable);
    EXPECT_NE(Aria2FailureText(stopped, aria2.rpcUrl()).find("无法连接 aria2"), std::string::npos);
}

} // namespace
} // namespace kolvenar
