// SPDX-License-Identifier: MIT
#include "cli/clicommand.h"

#include "scriptedhttpserver.h"
#include "tests/resolvers/fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace kolvenar::cli {
namespace {

using namespace std::chrono_literals;

using test::ScriptedHttpServer;
using test::ServerStep;

/// Points the settings at the test's server for the span of one test.
class ConfigFile {
public:
    // The old value is copied into a string here, before the body replaces the variable, because
    // setenv may invalidate the pointer that getenv returned. An unset variable is remembered as
    // an empty string.
    explicit ConfigFile(const std::string& host)
        : m_path(std::filesystem::temp_directory_path() /
                 ("kolvenar-netdisk-" + std::to_string(::getpid()) + ".conf")),
          m_previous(std::getenv("KOLVENAR_CONFIG") ? std::getenv("KOLVENAR_CONFIG") : "")
    {
        // The temporary stream ends with this statement, which flushes and closes the file before
        // the variable points at it.
        std::ofstream(m_path) << "[General]\nshare115Host=" << host << "\nshare115AltHost=" << host
                              << "\napi115Host=" << host << "\nnamiHost=" << host
                              << "\nchecksumToken=abcd123\ncodePage=CP936\n";
        setenv("KOLVENAR_CONFIG", m_path.c_str(), 1);
    }
    ~ConfigFile()
    {
        setenv("KOLVENAR_CONFIG", m_previous.c_str(), 1);
        std::filesystem::remove(m_path);
    }

private:
    // There is one name per process: two objects alive at once would write and remove the same
    // file, so a test keeps one at a time.
    std::filesystem::path m_path;
    std::string m_previous;
};

struct CommandRun {
    std::optional<int> status;
    std::string out;
    std::string err;
};

// Calls RunCli inside this process, with string streams for the standard ones. The environment is
// the test's own, so a ConfigFile must exist before the call if the command is to reach the test's
// server.
CommandRun run(const std::vector<std::string>& args, const std::string& input = "")
{
    std::istringstream in(input);
    std::ostringstream out;
    std::ostringstream err;
    CommandRun result;
    result.status = RunCli(args, in, out, err);
    result.out = out.str();
    result.err = err.str();
    return result;
}

TEST(NetdiskCommands, Resolves115Links)
{
    // Declared before the ConfigFile, which needs its address, and so destroyed after it.
    ScriptedHttpServer server(ScriptedHttpServer::answering(test::ReadFixture("answer-ok.json")));
    ConfigFile config(server.hostPort());
    const std::string link = "http://" + server.hostPort() + "/file/f8b8306197";
    struct Row {
        const char* name;
        std::vector<std::string> args;
        std::string out;
        std::string input = "";
    };
    // One answer serves all rows, so the --line option alone picks among its addresses. In the
    // standard input row the empty line and the line of spaces are passed over, the link is taken
    // without its CR, and `ignored` has no effect.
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
    // The last row gave a full link, so its request shows the code cut out of the link, next to
    // the checksumToken of the settings.
    EXPECT_NE(server.requests().back().find("pickcode=f8b8306197&checksum=abcd123"),
              std::string::npos);
}

TEST(NetdiskCommands, FailuresGoToStandardErrorWithStatusOne)
{
    ScriptedHttpServer refusing(
        ScriptedHttpServer::answering(test::ReadFixture("answer-refused.json")));
    ScriptedHttpServer notJson(ScriptedHttpServer::answering("<html>busy</html>"));
    struct Row {
        const char* name;
        std::string host;
        std::vector<std::string> args;
        std::string err;
    };
    const Row rows[] = {
        {"refusal", refusing.hostPort(), {"115", "f8b8306197"}, "出错信息：提取码不存在或已过期\n"},
        {"not JSON",
         notJson.hostPort(),
         {"115", "f8b8306197"},
         "提取115地址失败：应答不是 JSON 数据\n"},
        {"network failure",
         "127.0.0.1:9",
         {"115", "f8b8306197"},
         "提取115地址失败：无法连接服务器\n"},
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
        // Made anew for each row, since the host differs; its destructor restores the variable
        // before the next turn.
        ConfigFile config(row.host);
        const CommandRun result = run(row.args);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, row.err);
    }
}

// Each failure says what went wrong, in one readable piece of text: nothing a server sends
// reaches the terminal as a control character.
TEST(NetdiskCommands, FailuresSayWhatWentWrong)
{
    // One piece is 64 KiB, and the 16 MiB of the message take 256 of them. The answers that use it
    // carry no Content-Length, so the size can be found out only while reading.
    const std::string endless(64 * 1024, ' ');
    struct Row {
        const char* name;
        std::string command;
        std::vector<ServerStep> steps;
        std::string err;
    };
    const Row rows[] = {
        {"answer too large",
         "115",
         {{"HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n{"}, {endless, 0ms, false, true}},
         "提取115地址失败：应答过大（超过 16 MiB）\n"},
        {"refused with a status",
         "115",
         {{ScriptedHttpServer::answer(403, "<h1>Forbidden</h1>")}},
         "提取115地址失败：服务器拒绝了请求（状态 403）\n"},
        {"answer not readable",
         "115",
         {{ScriptedHttpServer::answer(200, "{\"State\":true,\"State\":1}")}},
         "提取115地址失败：应答无法读取：\nDuplicate key: State\n"},
        {"refusal with a number",
         "115",
         {{ScriptedHttpServer::answer(200, "{\"State\":false,\"Message\":404}")}},
         "出错信息：404\n"},
        {"refusal with escapes for the terminal",
         "115",
         {{ScriptedHttpServer::answer(
             200, "{\"State\":false,\"Message\":\"\\u001b]0;owned\\u0007a\\nb\\u009bc\"}")}},
         "出错信息：\xEF\xBF\xBD]0;owned\xEF\xBF\xBD"
         "a\xEF\xBF\xBD"
         "b\xEF\xBF\xBD"
         "c\n"},
        {"Nami refused with a status",
         "nami",
         {{ScriptedHttpServer::answer(500, "oops")}},
         "提取纳米链接失败：服务器拒绝了请求（状态 500）\n"},
        {"Nami page too large",
         "nami",
         {{"HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n<html>"}, {endless, 0ms, false, true}},
         "提取纳米链接失败：应答过大（超过 16 MiB）\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Capturing by reference works because the server ends with the same turn of the loop as
        // `row`.
        ScriptedHttpServer server([&](const std::string&, int) { return row.steps; });
        ConfigFile config(server.hostPort());
        const std::string argument =
            row.command == "nami" ? "http://" + server.hostPort() + "/d/abc" : "f8b8306197";
        const CommandRun result = run({row.command, argument});
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, row.err);
    }
}

// What a server sends for the output lines is printable too.
TEST(NetdiskCommands, ServerTextIsPrintable)
{
    ScriptedHttpServer server(ScriptedHttpServer::answering(
        "{\"State\":true,\"FileName\":\"a\\u001b[2Jb.rar\",\"Sha1\":\"1\\r\\n2\","
        "\"DownloadUrl\":[{\"Url\":\"http://x/\\u0085y\"}]}"));
    ConfigFile config(server.hostPort());
    const CommandRun result = run({"115", "--verbose", "f8b8306197"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "a\xEF\xBF\xBD[2Jb.rar\n1\xEF\xBF\xBD\xEF\xBF\xBD"
                          "2\nhttp://x/\xEF\xBF\xBDy\n");
}

// A first line that ends in CR alone is still only the first line; a line of megabytes is
// never a link.
TEST(NetdiskCommands, ArgumentLineFromStandardInput)
{
    ScriptedHttpServer server(ScriptedHttpServer::answering(test::ReadFixture("answer-ok.json")));
    ConfigFile config(server.hostPort());
    struct Row {
        const char* name;
        std::string input;
        int status;
        std::string out;
    };
    // A line of spaces counts as blank with CR ends too, so the code is the first line that
    // matters. The huge line is 3 MiB: it is skipped in favour of the next line, and alone it
    // leaves no argument, which is a usage error with status 2.
    const Row rows[] = {
        {"CR line ends", "\r  \rf8b8306197\rignored\r", 0, "http://tel.115.example/f/1.rar\n"},
        {"a huge line, then the code", std::string(3 << 20, 'x') + "\nf8b8306197\n", 0,
         "http://tel.115.example/f/1.rar\n"},
        {"only a huge line", std::string(3 << 20, 'x'), 2, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const CommandRun result = run({"115", "-"}, row.input);
        EXPECT_EQ(result.status, row.status);
        EXPECT_EQ(result.out, row.out);
    }
    // Only the first two rows reach the server; the third stops before any request. The & right
    // after the code shows that nothing of the line's end was sent along.
    EXPECT_EQ(server.requests().size(), 2u);
    for (const std::string& request : server.requests())
        EXPECT_NE(request.find("pickcode=f8b8306197&"), std::string::npos);
}

TEST(NetdiskCommands, ResolvesNamiLinks)
{
    ScriptedHttpServer server(
        ScriptedHttpServer::answering(test::ReadFixture("nami-page-gbk.html")));
    ConfigFile config(server.hostPort());
    const CommandRun result = run({"nami", "http://" + server.hostPort() + "/d/3b1f0c9e"});
    EXPECT_EQ(result.status, 0);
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
        // The input is nothing but blank lines, so the rows with "-" find no argument in it. No
        // ConfigFile is needed, because each row must fail before a request.
        const CommandRun result = run(args, "\n \n");
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_TRUE(result.err.starts_with("kolvenar-cli: ")) << result.err;
        // A single line feed means the message stands alone, with no help text after it.
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    }
    // A name the table does not hold reaches no command.
    const CommandRun other = run({"thunder", "x"});
    EXPECT_EQ(other.status, 2);
    EXPECT_EQ(other.out, "");
    EXPECT_TRUE(other.err.starts_with("kolvenar-cli: 未知的命令 \"thunder\"")) << other.err;
    EXPECT_EQ(run({}).status, 2);
}

} // namespace
} // namespace kolvenar::cli
