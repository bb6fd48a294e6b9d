// SPDX-License-Identifier: MIT
#include "cli/netdiskcommands.h"

#include "fixtures.h"
#include "scriptedhttpserver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace kolvenar::cli {
namespace {

using test::ScriptedHttpServer;
using test::ServerStep;

/// Points the settings at the test's server for the span of one test.
class ConfigFile {
public:
    // Remembers the variable before replacing it; the check for null is needed because a
    // std::string can't be built from a null pointer. The process id keeps test processes running
    // side by side off each other's file, but two objects alive in one process would share it.
    explicit ConfigFile(const std::string& host)
        : m_path(std::filesystem::temp_directory_path() /
                 ("kolvenar-netdisk-" + std::to_string(::getpid()) + ".conf")),
          m_previous(std::getenv("KOLVENAR_CONFIG") ? std::getenv("KOLVENAR_CONFIG") : "")
    {
        // The stream is a temporary, destroyed at the end of the statement, so the file is written
        // out and closed before the variable points at it. Every host setting gets the same
        // server, which lets one object serve both commands.
        std::ofstream(m_path) << "[General]\nshare115Host=" << host << "\nshare115AltHost=" << host
                              << "\napi115Host=" << host << "\nnamiHost=" << host
                              << "\nchecksumToken=abcd123\ncodePage=CP936\n";
        setenv("KOLVENAR_CONFIG", m_path.c_str(), 1);
    }
    // Runs when a test leaves early through a failed ASSERT too, so the next test does not read
    // this one's settings.
    ~ConfigFile()
    {
        setenv("KOLVENAR_CONFIG", m_previous.c_str(), 1);
        std::filesystem::remove(m_path);
    }

private:
    std::filesystem::path m_path;
    std::string m_previous;
};

// An unset status means that the command was not one RunNetdiskCommand handles, which differs from
// the usage error 2.
struct CommandRun {
    std::optional<int> status;
    std::string out;
    std::string err;
};

CommandRun run(const std::vector<std::string>& args, const std::string& input = "")
{
    std::istringstream in(input);
    std::ostringstream out;
    std::ostringstream err;
    CommandRun result;
    result.status = RunNetdiskCommand(args, in, out, err);
    result.out = out.str();
    result.err = err.str();
    return result;
}

// The script is called after this function has returned, so it holds the body by value. It gives
// the same answer to every request.
ScriptedHttpServer::Script serving(std::string body)
{
    return [body](const std::string&, int) {
        return std::vector<ServerStep>{{ScriptedHttpServer::answer(200, body)}};
    };
}

TEST(NetdiskCommands, Resolves115Links)
{
    ScriptedHttpServer server(serving(test::ReadFixture("answer-ok.json")));
    ConfigFile config(server.hostPort());
    const std::string link = "http://" + server.hostPort() + "/file/f8b8306197";
    struct Row {
        const char* name;
        std::vector<std::string> args;
        std::string out;
        std::string input = "";
    };
    // A full link and a bare code are both accepted. For "-" the lines "\r\n" and "  \n" are
    // skipped as blank, the link loses its line end, and "ignored" is not used. With --verbose the
    // file name and hash come before the address, one to a line.
    const Row rows[] = {
        {"telecom by default", {"115", link}, "http://tel.115.example/f/1.rar\n"},
        {"\"-\": the first non-blank line of standard input",
         {"115", "--line", "unicom", "-"},
         "http://uni.115.example/f/1.rar\n",
         "\r\n  \n" + link + "\r\nignored\n"},
        {"unicom", {"115", "--line", "unicom", "f8b8306197"}, "http://uni.115.example/f/1.rar\n"},
        {"backup, verbose",
         {"115", "--verbose", "--line", "backup", link},
         "工具包.rar\n2FD4E1C67A2D28FCED849EE1BB76E7391B93EB12\nhttp://bak.115.example/f/1.rar\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const CommandRun result = run(row.args, row.input);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.out, row.out);
        EXPECT_EQ(result.err, "");
    }
    // The last row passed a full link, so this shows that the code was cut out of it before the
    // request was made. The checksum comes from the settings file.
    EXPECT_NE(server.requests().back().find("pickcode=f8b8306197&checksum=abcd123"),
              std::string::npos);
}

TEST(NetdiskCommands, FailuresGoToStandardErrorWithStatusOne)
{
    ScriptedHttpServer refusing(serving(test::ReadFixture("answer-refused.json")));
    ScriptedHttpServer notJson(serving("<html>busy</html>"));
    struct Row {
        const char* name;
        std::string host;
        std::vector<std::string> args;
        std::string err;
    };
    const Row rows[] = {
        {"refusal", refusing.hostPort(), {"115", "f8b8306197"}, "出错信息：提取码不存在或已过期\n"},
        {"not JSON", notJson.hostPort(), {"115", "f8b8306197"}, "提取115地址失败，请稍候重试！\n"},
        {"network failure",
         "127.0.0.1:9",
         {"115", "f8b8306197"},
         "提取115地址失败，请稍候重试！\n"},
        {"only the prefix",
         "127.0.0.1:9",
         {"115", "http://127.0.0.1:9/file/"},
         "请输入提取码或者完整下载地址如:http://127.0.0.1:9/file/f86b951f8f\n"},
        {"not a Nami link",
         "127.0.0.1:9",
         {"nami", "http://127.0.0.1:9/x/abc"},
         "请正确输入纳米盘分享链接，否则无法正确提取真实的下载地址！\n"},
        {"Nami page without a link",
         notJson.hostPort(),
         {"nami", "http://" + notJson.hostPort() + "/d/abc"},
         "提取纳米链接失败，请稍候重试！\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ConfigFile config(row.host);
        const CommandRun result = run(row.args);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, row.err);
    }
}

TEST(NetdiskCommands, ResolvesNamiLinks)
{
    ScriptedHttpServer server(serving(test::ReadFixture("nami-page-gbk.html")));
    ConfigFile config(server.hostPort());
    const CommandRun result = run({"nami", "http://" + server.hostPort() + "/d/3b1f0c9e"});
    EXPECT_EQ(result.status, 0);
    // The address comes out unescaped and in UTF-8, whatever encoding the page had.
    EXPECT_EQ(result.out, "http://dl.nami.example/f/资料 合集.rar\n");
}

TEST(NetdiskCommands, UsageAndOtherCommands)
{
    // The one-line texts of each usage error are checked through the built program.
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"115"},
                                               {"115", "--line", "mobile", "abc"},
                                               {"115", "--line"},
                                               {"115", "a", "b"},
                                               {"115", "-"},
                                               {"nami"},
                                               {"nami", "a", "b"},
                                               {"nami", "-"}}) {
        SCOPED_TRACE(args.back());
        // The input holds blank lines alone, so the rows with "-" find no argument and count as
        // usage errors like the others.
        const CommandRun result = run(args, "\n \n");
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_TRUE(result.err.starts_with("kolvenar-cli: ")) << result.err;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    }
    // An unknown or absent command gives no status at all, so the caller can tell it from a usage
    // error and handle it elsewhere.
    EXPECT_EQ(run({"thunder", "x"}).status, std::nullopt);
    EXPECT_EQ(run({}).status, std::nullopt);
}

} // namespace
} // namespace kolvenar::cli
