// SPDX-License-Identifier: MIT
#include "aria2process.h"
#include "aria2testfiles.h"
#include "platform/httpclient.h"
#include "ui/aria2watcher.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <map>
#include <memory>

using namespace std::chrono_literals;
using kolvenar::test::Aria2Process;
using kolvenar::test::Aria2TestFiles;
using kolvenar::test::ScriptedHttpServer;
using kolvenar::test::ServerStep;

namespace kolvenar::testing {
namespace {

constexpr int kDownloadBoundMs = 60000;
constexpr auto kInterval = 50ms;

/// What the watcher said of one download.
struct Said {
    QString name;
    bool done = false;
    QString error;
    QString note;
};

std::map<std::string, Said> SaidByGid(const QSignalSpy& spy)
{
    std::map<std::string, Said> said;
    for (const QList<QVariant>& args : spy)
        said[args[0].toString().toStdString()] = {args[1].toString(), args[2].toBool(),
                                                  args[3].toString(), args[4].toString()};
    return said;
}

/// A real aria2c and a file server on 127.0.0.1 that serves some files and answers 404
/// for every other path.
class Aria2WatcherTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(aria2.running()) << aria2.problem(); }

    Aria2Endpoint endpoint() const { return {aria2.rpcUrl(), aria2.secret()}; }
    std::string add(Aria2Process& to, const std::string& uri)
    {
        const Aria2Result result = Aria2AddUri(*client, {to.rpcUrl(), to.secret()}, uri);
        EXPECT_TRUE(result.accepted()) << uri << ": " << result.detail;
        return result.gid;
    }
    /// An address on the file server that it never published.
    std::string missingUrl() const
    {
        const std::string served = files.url(files.all()[2]);
        return served.substr(0, served.find('/', 7)) + "/gone/missing.bin";
    }

    Aria2Process aria2{"watcher-s3cret"};
    Aria2TestFiles files;
    std::unique_ptr<net::HttpClient> client = net::OpenHttpSession("kolvenar-test");
};

TEST_F(Aria2WatcherTest, ReportsACompleteAndAFailedDownloadOnceEach)
{
    Aria2Watcher watcher(endpoint());
    watcher.setInterval(kInterval);
    QSignalSpy ended(&watcher, &Aria2Watcher::downloadEnded);
    const std::string done = add(aria2, files.url(files.all()[2]));
    const std::string failed = add(aria2, missingUrl());
    watcher.follow(done, "资料.bin");
    watcher.follow(failed, "missing.bin");
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended.size() >= 2; }, kDownloadBoundMs))
        << ended.size();

    std::string aria2Error;
    ASSERT_EQ(aria2.waitUntilDone(failed, &aria2Error), "error");
    ASSERT_FALSE(aria2Error.empty());
    const std::map<std::string, Said> said = SaidByGid(ended);
    ASSERT_EQ(said.size(), 2u);
    const Said& complete = said.at(done);
    EXPECT_TRUE(complete.done);
    EXPECT_EQ(complete.name, QStringLiteral("资料.bin"));
    EXPECT_TRUE(complete.error.isEmpty());
    EXPECT_EQ(complete.note, QStringLiteral("下载完成：资料.bin"));
    const Said& gone = said.at(failed);
    EXPECT_FALSE(gone.done);
    EXPECT_EQ(gone.error.toStdString(), aria2Error);
    EXPECT_EQ(gone.note.toStdString(), "下载失败：missing.bin（" + aria2Error + "）");

    // Ended downloads are let go: later polls say nothing more of them.
    QTest::qWait(static_cast<int>(kInterval.count()) * 10);
    EXPECT_EQ(ended.size(), 2);
}

// aria2 stopped while downloads are followed: the watcher lets them go without a word,
// whatever the number of polls, and ends cleanly.
TEST_F(Aria2WatcherTest, Aria2StoppedMidFollowEndsTheFollowQuietly)
{
    // A server that takes each download's request and never answers: they stay active.
    ScriptedHttpServer held(
        [](const std::string&, int) {
            return std::vector<ServerStep>{{"", 0ms, true}};
        },
        ScriptedHttpServer::Connections::Concurrent);
    auto watcher = std::make_unique<Aria2Watcher>(endpoint());
    watcher->setInterval(kInterval);
    QSignalSpy ended(watcher.get(), &Aria2Watcher::downloadEnded);
    for (const char* name : {"/held/a.bin", "/held/b.bin"})
        watcher->follow(add(aria2, "http://" + held.hostPort() + name), name);
    ASSERT_TRUE(QTest::qWaitFor([&] { return held.requests().size() == 2; }, kDownloadBoundMs));
    QTest::qWait(static_cast<int>(kInterval.count()) * 4); // a few polls while aria2 is there
    aria2.stop();
    QTest::qWait(static_cast<int>(kInterval.count()) * 20);
    EXPECT_EQ(ended.size(), 0) << "aria2 going away is no download's end";
    for (const auto& [gid, one] : SaidByGid(ended))
        ADD_FAILURE() << gid << ": " << one.note.toStdString();

    // A download followed after that is asked about again, and again let go quietly.
    watcher->follow("0123456789abcdef", "late.bin");
    QTest::qWait(static_cast<int>(kInterval.count()) * 10);
    EXPECT_EQ(ended.size(), 0);
    watcher.reset();
}

} // namespace
} // namespace kolvenar::testing
