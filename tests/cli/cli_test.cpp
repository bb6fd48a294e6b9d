// SPDX-License-Identifier: MIT
// Runs the built kolvenar-cli as scripts do and checks its output and exit status.
#include "aria2process.h"
#include "aria2testfiles.h"
#include "scriptedhttpserver.h"

#include "core/base64.h"
#include "core/conversioncycle.h"
#include "core/linkcodecs.h"
#include "core/linkfinder.h"
#include "platform/codepage.h"
#include "text/utf8.h"
#include "json/jsonwriter.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Runs the built kolvenar-cli in child processes and checks exit status, output, messages and, in
// one test, peak memory. Cli::run does the work for the tests: it writes input and settings into a
// scratch folder, forks, redirects the standard streams, starts the program and collects an
// Outcome. Expected text is written out in tables, or computed by PlainExtract and
// ConvertedJsonLine from the program's own library functions for generated input. Netdisk tests
// point the settings at a scripted local server, and CliSend adds a running aria2 that the send
// tests talk to. A few tests use a shell pipeline where streams must be joined.
struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
    long peakKiB = 0; // the program's peak resident memory
};

/// Settings that send the 115 and Nami requests to `host` ("127.0.0.1:port").
std::string NetdiskSettings(const std::string& host)
{
    // The four host keys get the same value, so a request that falls back from the first 115 host
    // to the alternative still ends at the scripted server.
    return "[General]\nshare115Host=" + host + "\nshare115AltHost=" + host +
           "\napi115Host=" + host + "\nnamiHost=" + host + "\n";
}

// Reads in binary mode, so CR, LF and bytes that are no valid text come back unchanged. A file
// that can't be opened gives an empty string, which the comparison in the test then reports.
std::string ReadFile(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

class Cli : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and the test's name together keep folders apart when test processes run
        // side by side, and keep one test's leftovers from reaching the next test in the same
        // process.
        m_dir = fs::temp_directory_path() /
                ("kolvenar-cli-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    /// Runs the program with `args` and `input` on standard input. `config`, when
    /// given, replaces the settings file; `outPath` replaces the captured output and
    /// `inPath` the standard input.
    Outcome run(const std::vector<std::string>& args, const std::string& input = "",
                const std::string* config = nullptr, const char* outPath = nullptr,
                const char* inPath = nullptr)
    {
        // With `inPath` the child reads that file directly and `input` is ignored. This is how a
        // folder, or a file too large to hold in a string, becomes standard input.
        const fs::path in = inPath ? fs::path(inPath) : m_dir / "in", err = m_dir / "err";
        const fs::path out = outPath ? fs::path(outPath) : m_dir / "out";
        // The stream is a temporary and closes at the end of the statement, so its text is on disk
        // before fork. The same holds for the settings file below.
        if (!inPath)
            std::ofstream(in, std::ios::binary) << input;
        std::string configPath;
        if (config) {
            configPath = (m_dir / "kolvenar.conf").string();
            std::ofstream(configPath, std::ios::binary) << *config;
        }
        const std::string program = std::string(KOLVENAR_BINARY_DIR) + "/cli/kolvenar-cli";
        // What follows in the branch for pid 0 runs in the copy of the test process. Changes to
        // its descriptors and environment stay there, so one run can't influence the next.
        const pid_t pid = fork();
        if (pid == 0) {
            // The array order is the descriptor order: index 0 is input, 1 output, 2 errors.
            // O_TRUNC drops the text of an earlier run in the same test, which would otherwise
            // show behind a shorter new one.
            const int fds[3] = {open(in.c_str(), O_RDONLY),
                                open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600),
                                open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600)};
            for (int i = 0; i < 3; ++i)
                dup2(fds[i], i);
            // Without `config` the variable is left as the test process has it. Entries of
            // m_environment are set afterwards and overwrite, so a KOLVENAR_CONFIG given there
            // wins over `config`.
            if (config)
                setenv("KOLVENAR_CONFIG", configPath.c_str(), 1);
            for (const auto& [name, value] : m_environment)
                setenv(name.c_str(), value.c_str(), 1);
            // execv takes pointers to non-const characters, hence the casts. The pointers refer to
            // `program` and `args`, which live until the process image is replaced, and the list
            // must end in a null pointer.
            std::vector<char*> argv{const_cast<char*>(program.c_str())};
            for (const std::string& arg : args)
                argv.push_back(const_cast<char*>(arg.c_str()));
            argv.push_back(nullptr);
            execv(program.c_str(), argv.data());
            // execv returns only on failure. _exit then leaves at once, without the exit handlers
            // and buffered output copied from the test process; 127 is what a shell reports for a
            // command it can't find.
            _exit(127);
        }
        Outcome result;
        int status = 0;
        struct rusage usage {};
        // wait4 gives the resource use of this one child. Asking for the usage of all children
        // would return the largest peak so far, and a later, smaller run could not be told from an
        // earlier, larger one.
        wait4(pid, &status, 0, &usage);
        // A child ended by a signal has no exit status and is reported as -1, so a crash fails
        // checks for 0, 1 and 2 alike.
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        // Linux gives this peak in KiB, the unit the field's name promises.
        result.peakKiB = usage.ru_maxrss;
        // A replaced output is not read back: reading /dev/full, the usual replacement here, would
        // deliver zero bytes without end.
        result.out = outPath ? "" : ReadFile(out);
        result.err = ReadFile(err);
        return result;
    }

    fs::path m_dir;
    // Applied to each later run of the test until it is assigned again; the fixture is built anew
    // for each test, so nothing carries over.
    std::vector<std::pair<std::string, std::string>> m_environment; // for the program run
};

const std::string kThunder = "thunder://QUFodHRwOi8vYS9iLnppcFpa"; // http://a/b.zip

// An input gives one output line, empty when it fails, so a script can pair input and output by
// position. Blank lines don't count as input: in the second row five lines go in, one is empty and
// one holds just spaces, and three addresses come out.
TEST_F(Cli, DecodeKeepsLinesAlignedAndReportsFailures)
{
    struct Row {
        const char* name;
        std::vector<std::string> args;
        std::string input;
        int status;
        std::string out;
        // Texts that must occur somewhere in standard error. An empty list is a stronger demand:
        // standard error must then be empty.
        std::vector<std::string> errParts;
    } rows[] = {
        {"arguments",
         {"decode", kThunder, "qqdl://aHR0cDovL2EvYi56aXA="},
         "",
         0,
         "http://a/b.zip\nhttp://a/b.zip\n",
         {}},
        {"standard input, CR/LF and blank lines",
         {"decode"},
         kThunder + "\r\n\n   \nfs2you://YS9i/\n" + kThunder,
         0,
         "http://a/b.zip\nhttp://a/b\nhttp://a/b.zip\n",
         {}},
        {"failures leave empty lines",
         {"decode"},
         "bogus\n" + kThunder + "\nthunder://QUFa\n",
         1,
         "\nhttp://a/b.zip\n\n",
         {"kolvenar-cli: 既不是链接也不是地址：\"bogus\"\n",
          "kolvenar-cli: 无法从链接中提取真实地址：\"thunder://QUFa\"\n"}},
        {"chinese out as UTF-8",
         {"decode", "qqdl://aHR0cDovL3gvz8LU2C5yYXI="},
         "",
         0,
         "http://x/下载.rar\n",
         {}},
        {"an address is its own real address", {"decode", "ftp://a/b"}, "", 0, "ftp://a/b\n", {}},
        {"\"-\" reads standard input where it stands",
         {"decode", "ftp://first", "-", "ftp://last"},
         kThunder + "\n",
         0,
         "ftp://first\nhttp://a/b.zip\nftp://last\n",
         {}},
        {"an address holding a line break would split its line",
         {"decode", "qqdl://aHR0cDovL2EKYg==", kThunder}, // http://a LF b
         "",
         1,
         "\nhttp://a/b.zip\n",
         {"kolvenar-cli: 真实地址含有换行符：\"qqdl://aHR0cDovL2EKYg==\"\n"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Outcome r = run(row.args, row.input);
        EXPECT_EQ(r.status, row.status);
        EXPECT_EQ(r.out, row.out);
        for (const std::string& part : row.errParts)
            EXPECT_NE(r.err.find(part), std::string::npos) << r.err;
        if (row.errParts.empty()) {
            EXPECT_EQ(r.err, "");
        }
    }
}

// The format is the first argument and the rest are addresses or links. A link is first taken back
// to its address, so encoding kThunder as qqdl gives the link of the address inside it. One input
// that the format can't hold, such as an ftp address for fs2you, leaves an empty line and makes
// the status 1, while the others are still printed.
TEST_F(Cli, EncodeEachFormat)
{
    struct Row {
        std::vector<std::string> args;
        int status;
        std::string out;
        std::string err;
    } rows[] = {
        {{"encode", "thunder", "http://a/b.zip"}, 0, kThunder + "\n", ""},
        {{"encode", "flashget", "http://a/b"},
         0,
         "flashget://W0ZMQVNIR0VUXWh0dHA6Ly9hL2JbRkxBU0hHRVRd&\n",
         ""},
        {{"encode", "qqdl", "http://x/下载.rar"}, 0, "qqdl://aHR0cDovL3gvz8LU2C5yYXI=\n", ""},
        {{"encode", "fs2you", "http://a/b", "ftp://a/b"},
         1,
         "fs2you://YS9i/\n\n",
         "kolvenar-cli: RayFile 链接只能包含 http:// 地址：\"ftp://a/b\"\n"},
        {{"encode", "qqdl", kThunder}, 0, "qqdl://aHR0cDovL2EvYi56aXA=\n", ""},
        {{"encode", "thunder", "not an address"},
         1,
         "\n",
         "kolvenar-cli: 既不是链接也不是地址：\"not an address\"\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.args.back());
        const Outcome r = run(row.args);
        EXPECT_EQ(r.status, row.status) << r.err;
        EXPECT_EQ(r.out, row.out);
        EXPECT_EQ(r.err, row.err);
    }
}

// A link's address goes on in the bytes the link carried, whichever encoding they were read
// in: encode and convert (text and JSON) build their links from them.
TEST_F(Cli, LinksOfALinkCarryItsBytes)
{
    using kolvenar::Base64EncodeBytes;
    struct Row {
        const char* name;
        std::string address; // as bytes
        std::string real;    // as printed
    } rows[] = {
        {"UTF-8", "http://x/\xE4\xB8\x8B\xE8\xBD\xBD.rar", "http://x/下载.rar"},
        {"GBK", "http://x/\xCF\xC2\xD4\xD8.rar", "http://x/下载.rar"},
        {"ASCII", "http://x/a.rar", "http://x/a.rar"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The links are built from raw bytes, without a code page, so the expected text holds
        // exactly the bytes of `address`. If the program decoded to text and encoded again in
        // CP936, the UTF-8 row would come out with different links.
        const std::string thunder = "thunder://" + Base64EncodeBytes("AA" + row.address + "ZZ");
        const std::string qq = "qqdl://" + Base64EncodeBytes(row.address);
        const std::string flashGet =
            "flashget://" + Base64EncodeBytes("[FLASHGET]" + row.address + "[FLASHGET]") + "&";
        const std::string rayFile = "fs2you://" + Base64EncodeBytes(row.address.substr(7)) + "/";
        const Outcome encoded = run({"encode", "qqdl", thunder});
        EXPECT_EQ(encoded.status, 0) << encoded.err;
        EXPECT_EQ(encoded.out, qq + "\n");
        // The second input is a thunder link wrapped in a qqdl link. Both layers have to come off
        // before encoding, so both inputs end in the same thunder link.
        const Outcome nested =
            run({"encode", "thunder", qq, "qqdl://" + Base64EncodeBytes(thunder)});
        EXPECT_EQ(nested.out, thunder + "\n" + thunder + "\n");
        const Outcome text = run({"convert", thunder});
        EXPECT_EQ(text.out, "real\t" + row.real + "\nthunder\t" + thunder + "\nflashget\t" +
                                flashGet + "\nqqdl\t" + qq + "\nfs2you\t" + rayFile + "\n");
        // The two input links differ in format but hold the same address bytes, so the same object
        // is expected twice.
        const Outcome json = run({"convert", "--json"}, rayFile + "\n" + flashGet + "\n");
        EXPECT_EQ(json.out, "{\"real\":\"" + row.real + "\",\"thunder\":\"" + thunder +
                                "\",\"flashget\":\"" + flashGet + "\",\"qqdl\":\"" + qq +
                                "\",\"fs2you\":\"" + rayFile + "\"}\n" + "{\"real\":\"" + row.real +
                                "\",\"thunder\":\"" + thunder + "\",\"flashget\":\"" + flashGet +
                                "\",\"qqdl\":\"" + qq + "\",\"fs2you\":\"" + rayFile + "\"}\n");
    }
}

// decode, encode and send take the four link schemes in any case, as extract finds them;
// convert shows what the window shows, which reads "thunder://" and "Thunder://" only.
TEST_F(Cli, LinkSchemesInAnyCase)
{
    // The last link of the first row starts with a space, which is trimmed before the scheme is
    // looked at. The third row is the exception to the rule: convert refuses the capitals that
    // decode and encode accept, and answers with an error object and status 1.
    struct Row {
        std::vector<std::string> args;
        int status;
        std::string out;
    } rows[] = {
        {{"decode", "THUNDER://QUFodHRwOi8vYS9iLnppcFpa", "QqDl://aHR0cDovL2EvYi56aXA=",
          "FLASHGET://W0ZMQVNIR0VUXWh0dHA6Ly9hL2JbRkxBU0hHRVRd&", " FS2YOU://YS9i/"},
         0,
         "http://a/b.zip\nhttp://a/b.zip\nhttp://a/b\nhttp://a/b\n"},
        {{"encode", "qqdl", "THUNDER://QUFodHRwOi8vYS9iLnppcFpa"},
         0,
         "qqdl://aHR0cDovL2EvYi56aXA=\n"},
        {{"convert", "--json", "THUNDER://QUFodHRwOi8vYS9iLnppcFpa"},
         1,
         "{\"input\":\"THUNDER://QUFodHRwOi8vYS9iLnppcFpa\",\"error\":\"既不是链接也不是地址\"}\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::PrintToString(row.args));
        const Outcome r = run(row.args);
        EXPECT_EQ(r.status, row.status) << r.err;
        EXPECT_EQ(r.out, row.out);
    }
    // Piped in, and to send, which then tries aria2 (none is there) instead of refusing it.
    EXPECT_EQ(run({"decode"}, "THUNDER://QUFodHRwOi8vYS9iLnppcFpa\n").out, "http://a/b.zip\n");
    // The connection message is the proof here: the program gets as far as calling aria2 only
    // after it has accepted the link in capitals. Nothing is expected to listen on port 9 of the
    // local machine.
    const Outcome sent =
        run({"send", "--rpc=http://127.0.0.1:9/jsonrpc", "THUNDER://QUFodHRwOi8vYS9iLnppcFpa"});
    EXPECT_EQ(sent.status, 1);
    EXPECT_NE(sent.err.find("无法连接 aria2"), std::string::npos) << sent.err;
}

TEST_F(Cli, ConvertPrintsTheFiveBoxes)
{
    const Outcome text = run({"convert", "qqdl://aHR0cDovL2EvYi56aXA=", "bogus", "ftp://a/b"});
    EXPECT_EQ(text.status, 1);
    // A blank line separates the blocks of two inputs, and a failing input's block is itself one
    // empty line. The three line breaks in a row are therefore separator, empty block for "bogus",
    // separator. The last block's fs2you box stays empty because that format takes http addresses
    // alone.
    EXPECT_EQ(text.out, "real\thttp://a/b.zip\n"
                        "thunder\tthunder://QUFodHRwOi8vYS9iLnppcFpa\n"
                        "flashget\tflashget://W0ZMQVNIR0VUXWh0dHA6Ly9hL2IuemlwW0ZMQVNIR0VUXQ==&\n"
                        "qqdl\tqqdl://aHR0cDovL2EvYi56aXA=\n"
                        "fs2you\tfs2you://YS9iLnppcA==/\n"
                        "\n"
                        "\n"
                        "\n"
                        "real\tftp://a/b\n"
                        "thunder\tthunder://QUFmdHA6Ly9hL2JaWg==\n"
                        "flashget\tflashget://W0ZMQVNIR0VUXWZ0cDovL2EvYltGTEFTSEdFVF0=&\n"
                        "qqdl\tqqdl://ZnRwOi8vYS9i\n"
                        "fs2you\t\n");
    EXPECT_EQ(text.err, "kolvenar-cli: 既不是链接也不是地址：\"bogus\"\n");

    const Outcome json = run({"convert", "--json"}, "http://a/\"b\"\nbogus\n");
    EXPECT_EQ(json.status, 1);
    // JSON has one object to a line and no separators. The quotes are escaped in the "real" value,
    // while the links carry them inside their Base64 and need no escaping. The failing line keeps
    // its place as an object with "input" and "error".
    EXPECT_EQ(json.out, "{\"real\":\"http://a/\\\"b\\\"\","
                        "\"thunder\":\"thunder://QUFodHRwOi8vYS8iYiJaWg==\","
                        "\"flashget\":\"flashget://W0ZMQVNIR0VUXWh0dHA6Ly9hLyJiIltGTEFTSEdFVF0=&\","
                        "\"qqdl\":\"qqdl://aHR0cDovL2EvImIi\","
                        "\"fs2you\":\"fs2you://YS8iYiI=/\"}\n"
                        "{\"input\":\"bogus\",\"error\":\"既不是链接也不是地址\"}\n");

    // The real line of a block must stay one line; JSON escapes the line break instead.
    const Outcome broken = run({"convert", "qqdl://aHR0cDovL2EKYg=="});
    EXPECT_EQ(broken.status, 1);
    EXPECT_EQ(broken.out, "\n");
    EXPECT_EQ(broken.err, "kolvenar-cli: 真实地址含有换行符：\"qqdl://aHR0cDovL2EKYg==\"\n");
    // The same link that fails in text form succeeds as JSON, so the line break is a matter of the
    // output form and not of decoding.
    EXPECT_EQ(run({"convert", "--json", "qqdl://aHR0cDovL2EKYg=="}).status, 0);
}

TEST_F(Cli, UsageHelpAndVersion)
{
    // Kept for the whole test: the table below compares the output of each other way of asking for
    // help with this text.
    const Outcome help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    EXPECT_TRUE(help.out.starts_with("用法：\n")) << help.out;
    for (const char* line :
         {"  kolvenar-cli decode [--uri] [链接...]\n", "  kolvenar-cli encode 格式 [地址...]\n",
          "  kolvenar-cli convert [--json] [文本...]\n",
          "  kolvenar-cli 115 [--line telecom|unicom|backup] [--verbose] 链接或提取码\n",
          "  kolvenar-cli nami 分享链接\n", "  kolvenar-cli --help | --version\n",
          "  kolvenar-cli extract [--links | --json | --uri] [文件...]\n",
          "  kolvenar-cli send [--rpc 地址] [--wait] [链接或地址...]\n"})
        EXPECT_NE(help.out.find(line), std::string::npos) << line;
    // Every command is described, and what "-" reads is said as the program does it.
    for (const char* part :
         {"\ndecode   ", "\nencode   ", "\nconvert  ", "\nextract  ", "\nsend     ", "\n115      ",
          "\nnami     ", "115 和 nami 只读取其第一个非空行", "--选项=值"})
        EXPECT_NE(help.out.find(part), std::string::npos) << part;

    struct Row {
        std::vector<std::string> args;
        int status;
        // An empty problem marks a row that asks for help and must print the full help with
        // nothing on standard error. Otherwise standard output must stay empty, so that a script
        // never takes a usage message for a result.
        std::string problem; // what the one line on standard error says; none for help
    } rows[] = {
        {{}, 2, "缺少命令"},
        {{"frobnicate"}, 2, "未知的命令 \"frobnicate\""},
        {{"encode"}, 2, "encode 需要指定格式"},
        {{"encode", "ed2k", "http://a"}, 2, "未知的格式 \"ed2k\""},
        {{"decode", "--bogus"}, 2, "未知的选项 \"--bogus\""},
        {{"decode", "--json"}, 2, "未知的选项 \"--json\""},
        {{"115"}, 2, "115 需要一个链接或提取码"},
        {{"115", "--line", "mobile", "abc"},
         2,
         "未知的线路 \"mobile\"（可用 telecom、unicom、backup）"},
        {{"115", "--line"}, 2, "--line 需要指定线路"},
        {{"115", "a", "b"}, 2, "115 只接受一个链接或提取码"},
        {{"115", "--bogus", "a"}, 2, "未知的选项 \"--bogus\""},
        {{"nami"}, 2, "nami 需要一个分享链接"},
        {{"nami", "a", "b"}, 2, "nami 只接受一个分享链接"},
        {{"-h"}, 0, ""},
        {{"help"}, 0, ""},
        {{"convert", "--json", "--help"}, 0, ""},
        {{"extract", "--links", "--json"}, 2, "--links 与 --json 不能同时使用"},
        {{"extract", "--bogus"}, 2, "未知的选项 \"--bogus\""},
        {{"extract", "--help"}, 0, ""},
        // Every option that takes a value takes it as "--opt value" or "--opt=value".
        {{"115", "--line=mobile", "abc"},
         2,
         "未知的线路 \"mobile\"（可用 telecom、unicom、backup）"},
        {{"115", "--line="}, 2, "未知的线路 \"\"（可用 telecom、unicom、backup）"},
        {{"115", "--verbose=yes", "abc"}, 2, "选项 --verbose 不带值"},
        {{"convert", "--json=yes"}, 2, "选项 --json 不带值"},
        {{"send", "--bogus=1"}, 2, "未知的选项 \"--bogus\""},
        {{"send", "--rpc"}, 2, "--rpc 需要一个地址"},
        {{"115", "--help"}, 0, ""},
        {{"nami", "--help"}, 0, ""},
        {{"send", "-h"}, 0, ""},
        {{"encode", "--help"}, 0, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.args.empty() ? "(none)" : row.args.back());
        const Outcome r = run(row.args);
        EXPECT_EQ(r.status, row.status);
        if (row.problem.empty()) {
            EXPECT_EQ(r.out, help.out);
            EXPECT_EQ(r.err, "");
        } else {
            EXPECT_EQ(r.out, "");
            // Compared as a whole, so a usage error is exactly one line: the program's name, the
            // problem and the hint at --help.
            EXPECT_EQ(r.err,
                      "kolvenar-cli: " + row.problem + "（运行 kolvenar-cli --help 查看用法）\n");
        }
    }
    EXPECT_EQ(run({"--version"}).out, "kolvenar-cli 1.3\n");
    // "--" ends the options: what follows is input, even if it looks like one.
    const Outcome r = run({"decode", "--", "--json"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "\n");
}

TEST_F(Cli, HelpIsChineseApartFromTheNamesScriptsUse)
{
    // Every Latin word of the help is a name typed on the command line or seen in the
    // input and output; a sentence left in English shows up as words outside this list.
    const std::set<std::string> names = {
        "kolvenar", "cli", "decode", "encode", "convert", "json", "JSON", "help", "version", "line",
        "telecom", "unicom", "backup", "verbose", "nami", "real", "thunder", "flashget", "qqdl",
        "fs2you", "RayFile", "http", "https", "ftp", "ed2k", "magnet", "UTF", "codePage", "CP936",
        "input", "error", "extract", "links", "link", "format", "check",
        // The line ends of the input.
        "CR", "LF",
        // aria2's own names: its settings, its option and its download ids.
        "send", "rpc", "aria2", "aria2Rpc", "aria2Secret", "RPC", "GID", "wait",
        // The server's form of an address, and the aria2 pipe it feeds.
        "uri", "aria2c", "i",
        // The browser extension's host, its options and the browsers it serves.
        "native", "host", "install", "uninstall", "user", "Kolvenar", "Chromium", "Google",
        "Chrome", "Firefox"};
    const std::string help = run({"--help"}).out;
    std::set<std::string> strangers;
    std::string word;
    // Runs one step past the end and supplies a space there, so that a word standing at the very
    // end of the help is closed and checked like the others.
    for (size_t i = 0; i <= help.size(); ++i) {
        // The cast to unsigned char is needed because isalnum is undefined for negative values.
        // Bytes of Chinese characters are not alphanumeric in the C locale, so they end a word
        // just as spaces do.
        const auto c = i < help.size() ? static_cast<unsigned char>(help[i]) : ' ';
        if (std::isalnum(c)) {
            word.push_back(static_cast<char>(c));
            continue;
        }
        // Pure numbers are skipped, so 115 needs no entry in the list. Mixed words stay whole:
        // fs2you is looked up as it stands, while "UTF-8" falls into UTF, which is listed, and 8,
        // which is skipped.
        const bool hasLetter =
            std::any_of(word.begin(), word.end(), [](char l) { return std::isalpha(l); });
        if (hasLetter && !names.contains(word))
            strangers.insert(word);
        word.clear();
    }
    EXPECT_TRUE(strangers.empty()) << ::testing::PrintToString(strangers);
}

TEST_F(Cli, CodePageComesFromTheSettings)
{
    // The setting changes the bytes that go into a link: 下 takes three bytes in UTF-8 and two in
    // CP936, so this link differs from the ones the default code page gives.
    const std::string utf8 = "codePage=UTF-8\n";
    EXPECT_EQ(run({"encode", "qqdl", "http://x/下"}, "", &utf8).out, "qqdl://aHR0cDovL3gv5LiL\n");
    // Two separate problems in one file: a code page that doesn't exist and, on the second line,
    // text without an equals sign. Each gets its own message, and the command still succeeds with
    // CP936.
    const std::string unknown = "codePage=NO-SUCH-PAGE\nbadline\n";
    const Outcome r = run({"encode", "qqdl", "http://x/下载.rar"}, "", &unknown);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "qqdl://aHR0cDovL3gvz8LU2C5yYXI=\n"); // CP936 after all
    const std::string file = (m_dir / "kolvenar.conf").string();
    EXPECT_NE(r.err.find("kolvenar-cli: 未知的代码页 \"NO-SUCH-PAGE\"（设置文件 " + file +
                         "），改用 CP936\n"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("设置文件 " + file + " 第 2 行"), std::string::npos) << r.err;

    // A code page's name is outside text: it reaches the terminal printable and cut.
    const std::string hostile = "codePage=\x1b]0;owned\x07" + std::string(100000, 'p') + "\n";
    const Outcome odd = run({"decode", kThunder}, "", &hostile);
    EXPECT_EQ(odd.status, 0);
    EXPECT_EQ(odd.err.find('\x1b'), std::string::npos);
    EXPECT_NE(odd.err.find("kolvenar-cli: 未知的代码页 \"\xEF\xBF\xBD]0;owned\xEF\xBF\xBDppp"),
              std::string::npos)
        << odd.err;
    EXPECT_LT(odd.err.size(), 1000u);

    // A settings file that the environment names and that is missing is reported once.
    m_environment = {{"KOLVENAR_CONFIG", (m_dir / "missing.conf").string()}};
    const Outcome missing = run({"send", "--rpc", "http://127.0.0.1:9/jsonrpc"}, "");
    EXPECT_EQ(missing.err, "kolvenar: KOLVENAR_CONFIG 所指的设置文件 " +
                               (m_dir / "missing.conf").string() + " 不存在，使用默认设置\n");
}

TEST_F(Cli, OutputThatCannotBeWrittenIsAFailure)
{
    // Writing to /dev/full fails as on a disk without space. The link itself decodes, as other
    // tests show, so status 1 can come just from the output.
    const Outcome r = run({"decode", kThunder}, "", nullptr, "/dev/full");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "kolvenar-cli: 无法写入输出\n");
}

TEST_F(Cli, ManyLinesThroughStandardInput)
{
    std::string input;
    std::string expected;
    // One line in three ends in CR LF and the others in LF alone; the expected output is the same
    // for both.
    for (int i = 0; i < 50000; ++i) {
        input += kThunder + (i % 3 ? "\n" : "\r\n");
        expected += "http://a/b.zip\n";
    }
    const Outcome r = run({"decode"}, input);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, expected);
}

// Links of a download page, as the window's batch view finds them.
const std::string kThunder2 = "thunder://QUFodHRwOi8vYS9jLnppcFpa"; // http://a/c.zip
// Written without padding: the 31 framed bytes take 42 Base64 characters, and convert would put ==
// before the closing &. The tests that use it therefore also check that an unpadded link is read.
const std::string kFlashGet =
    "flashget://W0ZMQVNIR0VUXWh0dHA6Ly9hL2JjW0ZMQVNIR0VUXQ&"; // http://a/bc

TEST_F(Cli, ExtractFindsEveryLinkInTextAndFiles)
{
    std::ofstream(m_dir / "a.txt", std::ios::binary) << "第一集：" << kThunder << "\n";
    std::ofstream(m_dir / "b.txt", std::ios::binary) << kThunder << " " << kThunder2 << "\r";
    const std::string a = (m_dir / "a.txt").string(), b = (m_dir / "b.txt").string();
    const std::string page = std::string(KOLVENAR_TEST_DATA) + "/../core/data/downloads-gbk.html";
    // What the rows establish: addresses are printed once across the inputs, in the order the
    // arguments are given, while --links compares the link text, so kThunder and its plain address
    // both appear. A link that can't be decoded is named once and leaves status 0 as long as
    // another address was printed. Status 1 means that nothing was found or decoded, or that a
    // file couldn't be read, even when other files gave addresses.
    struct Row {
        const char* name;
        std::vector<std::string> args;
        std::string input;
        int status;
        std::string out;
        std::string err;
    } rows[] = {
        {"links inside text, several a line, in capitals, CR line ends",
         {"extract"},
         "下载地址：" + kThunder + "（第1集）" + kFlashGet + "18\rTHUNDER://" +
             kThunder2.substr(10) + "\r镜像：http://m.example/a?x=1&amp;y=2。",
         0,
         "http://a/b.zip\nhttp://a/bc\nhttp://a/c.zip\nhttp://m.example/a?x=1&y=2\n",
         ""},
        {"the same file through two links is fetched once",
         {"extract"},
         kThunder + " qqdl://aHR0cDovL2EvYi56aXA= http://a/b.zip",
         0,
         "http://a/b.zip\n",
         ""},
        {"--links",
         {"extract", "--links"},
         kThunder + "\n" + kThunder + " thunder://QUFa http://a/b.zip",
         0,
         kThunder + "\nthunder://QUFa\nhttp://a/b.zip\n",
         ""},
        {"--json",
         {"extract", "--json"},
         "thunder://QUFa " + kFlashGet + " ftp://a/\"x\"",
         0,
         "{\"link\":\"thunder://QUFa\",\"format\":\"thunder\",\"real\":null}\n"
         "{\"link\":\"" +
             kFlashGet +
             "\",\"format\":\"flashget\",\"real\":\"http://a/bc\"}\n"
             "{\"link\":\"ftp://a/\",\"format\":\"real\",\"real\":\"ftp://a/\"}\n",
         ""},
        {"files and standard input in order, duplicates across them once",
         {"extract", b, "-", a},
         "http://first.example/",
         0,
         "http://a/b.zip\nhttp://a/c.zip\nhttp://first.example/\n",
         ""},
        {"a GBK page is read in the code page",
         {"extract", page},
         "",
         0,
         "http://www.example.cn/css/down.css\n"
         "http://dl.example.cn/潜伏/潜伏第01集.rmvb\n"
         "http://dl.example.cn/潜伏/潜伏第02集.rmvb\n"
         "http://dl.example.cn/潜伏/潜伏第03集.rmvb\n"
         "ed2k://|file|潜伏第01集.rmvb|367001600|5B4C1E6FA0A3B3D2C1E0F9A8B7C6D5E4|/\n"
         "http://dl.example.cn/潜伏/潜伏第04集.rmvb\n"
         "http://dl.example.cn/潜伏/潜伏第05集.rmvb\n",
         ""},
        {"a page that is UTF-8 but for its last word is read in the code page",
         {"extract"},
         "http://a.example/x（高清） 尾\xFF",
         0,
         "http://a.example/x锛堥珮娓咃級\n",
         ""},
        {"a link that cannot be decoded is named",
         {"extract"},
         "thunder://QUFa " + kThunder + " thunder://QUFa",
         0,
         "http://a/b.zip\n",
         "kolvenar-cli: 无法从链接中提取真实地址：\"thunder://QUFa\"\n"},
        {"nothing decoded",
         {"extract"},
         "thunder://QUFa",
         1,
         "",
         "kolvenar-cli: 无法从链接中提取真实地址：\"thunder://QUFa\"\n"},
        {"no link at all", {"extract", "--links"}, "支持 thunder:// 链接", 1, "", ""},
        {"a file that cannot be read",
         {"extract", (m_dir / "missing").string(), a},
         "",
         1,
         "http://a/b.zip\n",
         "kolvenar-cli: 无法读取 \"" + (m_dir / "missing").string() + "\"：文件不存在\n"},
        {"a folder",
         {"extract", m_dir.string()},
         "",
         1,
         "",
         "kolvenar-cli: 无法读取 \"" + m_dir.string() + "\"：这是一个目录\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Outcome r = run(row.args, row.input);
        EXPECT_EQ(r.status, row.status);
        EXPECT_EQ(r.out, row.out);
        EXPECT_EQ(r.err, row.err);
    }
}

TEST_F(Cli, ExtractReadsLinksAcrossItsReadingBlocks)
{
    // Several megabytes, so links straddle the blocks input is read in; separators vary
    // between white space and Chinese punctuation.
    const char* separators[] = {" ", "\n", "，", "\r\n", "、"};
    std::string input, expected;
    // The growing number and the five separators of different byte lengths keep shifting where a
    // link starts, so block ends fall at many different points: inside a scheme, a number or a
    // multi-byte separator. Each address occurs once, so duplicate removal must not drop one.
    for (int i = 0; i < 100000; ++i) {
        const std::string address = "http://a.example/" + std::to_string(i) + ".zip";
        input += address + separators[i % 5];
        expected += address + "\n";
    }
    const Outcome r = run({"extract"}, input);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, expected);
}

// Many links, more than are checked against the printed ones at a time: every address
// once, in order, and each message for a link that cannot be decoded between the addresses
// found before and after it.
TEST_F(Cli, ExtractPrintsEachAddressOnceAmongItsMessages)
{
    // A fixed seed, and mt19937 gives the same sequence for it on each platform, so a failure can
    // be repeated.
    std::mt19937 random(20261224);
    const char* separators[] = {" ", "\n", "，", "（高清）", "\r\n下载："};
    std::string input, expected;
    std::set<std::string> printed, failed;
    for (int i = 0; i < 6000; ++i) {
        // A pool small enough for duplicates near and far, some addresses beyond ASCII.
        const int n = static_cast<int>(random() % 2500);
        std::string address = "http://a.example/" + std::to_string(n);
        if (n % 7 == 0)
            address += "/第" + std::to_string(n) + "集.mkv";
        std::string link;
        bool decodes = true;
        // One case in six is a plain address, one a thunder link and two are qqdl links; the
        // remaining two land in default, so about a third of the links don't decode.
        switch (random() % 6) {
        case 0:
            link = address;
            break;
        case 1:
            link = "thunder://" + kolvenar::Base64EncodeBytes("AA" + address + "ZZ");
            break;
        case 2:
        case 3:
            link = "qqdl://" + kolvenar::Base64EncodeBytes(address);
            break;
        default:
            // A control character in the address: refused, and named once.
            link = "qqdl://" + kolvenar::Base64EncodeBytes(address + "\x01");
            decodes = false;
            break;
        }
        input += link + separators[random() % 5];
        if (!decodes) {
            // Two sets, because the keys differ: a failure is remembered by its link text, a
            // success by its address. An address that comes first plain and later inside a thunder
            // link is thus printed once.
            if (failed.insert(link).second)
                expected += "kolvenar-cli: 无法从链接中提取真实地址：\"" + link + "\"\n";
        } else if (printed.insert(address).second) {
            expected += address + "\n";
        }
    }
    const fs::path in = m_dir / "in", both = m_dir / "both";
    std::ofstream(in, std::ios::binary) << input;
    const std::string program = std::string(KOLVENAR_BINARY_DIR) + "/cli/kolvenar-cli";
    // run() captures the two streams in separate files and would lose their relative order. Here
    // 2>&1 sends both into one file, so a message must stand exactly between the addresses found
    // before and after it. Status 0 is expected although many links fail.
    const std::string command =
        "'" + program + "' extract < '" + in.string() + "' > '" + both.string() + "' 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    EXPECT_EQ(ReadFile(both), expected);
}

/// What extract prints for the addresses of `files` read the plain way: each file's text
/// decoded whole (UTF-8 unless it is not, then the code page), scanned as UTF-16, each link
/// decoded by RealAddressOf and each address printed once. Also counts the links that do
/// not decode, each named once.
std::string PlainExtract(const std::vector<std::string>& files, const kolvenar::CodePage& codePage,
                         size_t& failedLinks)
{
    // Declared outside the loop over the files, so an address or a failing link that comes back in
    // a later file is not counted again, in line with extract given several files.
    std::set<std::u16string> printed, failed;
    std::string out;
    for (const std::string& bytes : files) {
        std::u16string text;
        // The choice is made for a whole file: a single byte that breaks UTF-8, even at the end,
        // makes the entire text be read in the code page.
        if (!kolvenar::IsValidUtf8(bytes))
            text = codePage.toText(bytes);
        else
            kolvenar::AppendUtf8(bytes, text);
        // The scanner and the links it finds refer to `text`, which therefore must stay unchanged
        // while the loop runs. The failed and printed sets keep their own strings because `text`
        // ends with each file.
        kolvenar::LinkScanner scanner(text);
        while (std::optional<kolvenar::FoundLinkView> found = scanner.next()) {
            const std::u16string address =
                kolvenar::RealAddressOf(found->text, found->format, codePage);
            if (address.empty())
                failed.insert(std::u16string(found->text));
            else if (printed.insert(address).second)
                kolvenar::AppendUtf16(address, out), out += '\n';
        }
    }
    failedLinks = failed.size();
    return out;
}

// Addresses are taken from the bytes where they are ASCII and as text where not: the same
// output as the plain way on random pages in UTF-8, GBK and Big5 of links that decode to ASCII,
// Chinese, control characters, "&amp;" and other links, duplicated near and far.
TEST_F(Cli, ExtractFromBytesPrintsWhatThePlainWayPrints)
{
    // A new seed each time widens what is covered over many runs. The trace prints it on failure;
    // putting that number here repeats the same pages.
    const std::uint32_t seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    using kolvenar::LinkFormat;
    // The first five entries are address beginnings and must stay in front, since the loop below
    // draws the start of an address from indexes 0 to 4. The pieces added after it may be any
    // entry, including another beginning or a whole link.
    const std::u16string_view kAddressPieces[] = {
        u"http://a.example/",
        u"https://b.example/",
        u"ftp://c.example/",
        u"magnet:?xt=1",
        u"ed2k://|file|a|1|/",
        u"1",
        u"2.zip",
        u"&amp;",
        u"&",
        u"(",
        u")",
        u".",
        u"第1集",
        u"\u0001",
        u"\u007F",
        u" ",
        u"é",
        u"thunder://QUFodHRwOi8vZC5leGFtcGxlL1pa",
        u"qqdl://aHR0cDovL2UuZXhhbXBsZS8=",
    };
    const std::u16string_view kProse[] = {u" ", u"\n", u"，", u"下载：", u"（高清）", u"=",
                                          u"&", u"/",  u"a",  u"\"",     u"\r\n"};
    const struct {
        const char* name;
        const char* codePage; // the setting, which links are encoded in
        bool inCodePage;      // the pages too, else UTF-8
    } kEncodings[] = {{"UTF-8", "CP936", false}, {"GBK", "CP936", true}, {"Big5", "CP950", true}};
    // The first encoding mixes two: the pages are UTF-8 while the links in them carry CP936 bytes.
    // In the other two, page and links share one code page.
    for (const auto& encoding : kEncodings) {
        SCOPED_TRACE(encoding.name);
        const kolvenar::CodePage codePage(encoding.codePage);
        const std::string config = std::string("codePage=") + encoding.codePage + "\n";
        std::vector<std::string> files;
        std::vector<std::string> args = {"extract"};
        std::vector<std::u16string> pool;
        for (int f = 0; f < 40; ++f) {
            std::u16string text;
            for (int i = static_cast<int>(random() % 200); i > 0; --i) {
                std::u16string address;
                // Once the pool has entries, about one link in three repeats an earlier address.
                // The pool lasts over the 40 files of an encoding, so repeats occur across files
                // too, often in another link format.
                if (!pool.empty() && random() % 3 == 0) {
                    address = pool[random() % pool.size()];
                } else {
                    address = kAddressPieces[random() % 5];
                    for (int k = static_cast<int>(random() % 5); k > 0; --k)
                        address += kAddressPieces[random() % std::size(kAddressPieces)];
                    pool.push_back(address);
                }
                // Values 0 to 3 are cast to the link formats and 4 stands for the bare address.
                // The cast relies on the enumerators of the four link formats having exactly the
                // values 0 to 3.
                const auto format = random() % 5;
                text += format == 4 ? address
                                    : kolvenar::EncodeLink(static_cast<LinkFormat>(format), address,
                                                           codePage);
                text += kProse[random() % std::size(kProse)];
            }
            std::string bytes;
            if (encoding.inCodePage)
                bytes = codePage.toBytes(text);
            else
                kolvenar::AppendUtf16(text, bytes);
            // One page in eight, on average, gets a stray byte at a random place. FF can't occur
            // in UTF-8, so a page written in UTF-8 is then read in the code page, by PlainExtract
            // and the program alike.
            if (random() % 8 == 0 && !bytes.empty())
                bytes.insert(random() % bytes.size(), "\xFF"); // neither UTF-8 nor a character
            const fs::path path = m_dir / ("page" + std::to_string(f));
            std::ofstream(path, std::ios::binary) << bytes;
            args.push_back(path.string());
            files.push_back(std::move(bytes));
        }
        size_t failedLinks = 0;
        const std::string expected = PlainExtract(files, codePage, failedLinks);
        const Outcome r = run(args, "", &config);
        EXPECT_EQ(r.out, expected);
        // Counts line ends in standard error: one message line for each distinct link that failed,
        // and nothing else.
        EXPECT_EQ(static_cast<size_t>(std::count(r.err.begin(), r.err.end(), '\n')), failedLinks);
    }
}

} // namespace

// Nothing an input holds reaches the terminal as a control character, and a failing input is
// echoed at a readable length.
TEST_F(Cli, OutputAndMessagesArePrintable)
{
    const std::string replacement = "\xEF\xBF\xBD";
    // In the last row the bytes C2 9B are one control character, U+009B, and give one replacement,
    // as the bell before them does. The literal is split before "1" because the compiler would
    // otherwise read the digit as part of the hex escape.
    struct Row {
        const char* name;
        std::vector<std::string> args;
        std::string input;
        int status;
        std::string out;
        std::string err;
    } rows[] = {
        {"an escape sequence in a real address",
         {"decode", "qqdl://aHR0cDovL2EvG1szMW1i"},
         "",
         0,
         "http://a/" + replacement + "[31mb\n",
         ""},
        {"DEL in a real address",
         {"decode", "qqdl://aHR0cDovL2Evf2I="},
         "",
         0,
         "http://a/" + replacement + "b\n",
         ""},
        {"the boxes of convert",
         {"convert", "qqdl://aHR0cDovL2EvG1szMW1i"},
         "",
         0,
         "real\thttp://a/" + replacement + "[31mb\n",
         ""},
        {"an echoed input",
         {"decode"},
         "bogus\x1b]0;x\x07\xC2\x9B"
         "1\n",
         1,
         "\n",
         "kolvenar-cli: 既不是链接也不是地址：\"bogus" + replacement + "]0;x" + replacement +
             replacement + "1\"\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Outcome r = run(row.args, row.input);
        EXPECT_EQ(r.status, row.status);
        // Compares the beginning alone, so the convert row can list its "real" line without the
        // four link lines that follow.
        EXPECT_EQ(r.out.substr(0, row.out.size()), row.out);
        EXPECT_EQ(r.err, row.err);
    }

    // 1 << 20 is 1,048,576 characters, exactly the longest line accepted, so it is read in full
    // and refused as neither link nor address. The message quotes the first 120 characters and
    // gives the size in bytes, which keeps it under 400 bytes.
    const Outcome huge = run({"decode"}, std::string(1 << 20, 'x') + "\n");
    EXPECT_EQ(huge.status, 1);
    EXPECT_LT(huge.err.size(), 400u);
    EXPECT_NE(huge.err.find(std::string(120, 'x') + "…（共 1048576 字节）\"\n"), std::string::npos)
        << huge.err;
}

/// The JSON line of `convert --json` for one line, spelled out from the window's conversion
/// cycle and the JSON writer: what the program gives for any line through its text path.
std::string ConvertedJsonLine(const std::string& line, const kolvenar::CodePage& cp)
{
    using namespace kolvenar;
    std::u16string text;
    AppendUtf8(line, text);
    AddressBoard board;
    // Set before the cycle runs, as the window's board would have it while it watches for links.
    board.monitoring = true;
    LinkFormat format;
    const char* problem = nullptr;
    // Three ways through: a recognised link is handed to the cycle, which fills the boxes, and an
    // empty text1 afterwards means that it held no address. A real address is put into text1 first
    // and the cycle runs with empty text to derive the links from it. Anything else never reaches
    // the cycle.
    if (RecognizeLink(text, format)) {
        RunConversionCycle(board, text, cp);
        if (board.text1.empty())
            problem = "无法从链接中提取真实地址";
    } else if (IsRealAddress(text)) {
        board.text1 = text;
        RunConversionCycle(board, u"", cp);
    } else {
        problem = "既不是链接也不是地址";
    }
    std::string out;
    // A failing line gives an object with just "input" and "error"; the boxes are not printed,
    // whatever the cycle left in them.
    if (problem) {
        out = "{\"input\":";
        AppendJsonString(text, out);
        out += ",\"error\":";
        AppendJsonString(std::string_view(problem), out);
        return out + "}\n";
    }
    // The order here is the order of the keys in the output and must match the program's, since
    // the lines are compared as text.
    const std::pair<const char*, const std::u16string*> boxes[] = {{"real", &board.text1},
                                                                   {"thunder", &board.text2},
                                                                   {"flashget", &board.text3},
                                                                   {"qqdl", &board.text4},
                                                                   {"fs2you", &board.text5}};
    out = "{";
    for (const auto& [name, box] : boxes) {
        // Just after the opening brace the string has length 1, so the first box gets no comma
        // before it.
        if (out.size() > 1)
            out += ",";
        out += std::string("\"") + name + "\":";
        AppendJsonString(*box, out);
    }
    return out + "}\n";
}

TEST_F(Cli, ConvertJsonOfEveryKindOfLineAsTheWindowShowsIt)
{
    // Lines of links are converted straight from their bytes; every line must come out as the
    // window's boxes show it: links of ASCII and Chinese addresses (in the code page, in
    // UTF-8, with bytes it refuses), http and ftp, quotes, backslashes and control characters
    // to escape, nested links, white space around (also beyond ASCII), frames too short,
    // real addresses and noise; in a table-read code page, UTF-8 and one read through iconv.
    using namespace kolvenar;
    // The fixed seed is shared by the three code pages, and the generator runs on between them, so
    // each page sees different lines while the test as a whole can be repeated.
    std::mt19937 rng(1612);
    const LinkFormat formats[] = {LinkFormat::Thunder, LinkFormat::FlashGet, LinkFormat::QQ,
                                  LinkFormat::RayFile};
    const std::u16string pieces[] = {u"a",  u"Z",    u"9",    u"/",  u"%20",   u"\"", u"\\",
                                     u"\t", u"\x01", u"\x7F", u"下", u"载",    u"集", u"€",
                                     u"&",  u"=",    u"|",    u"é",  u"\u3000"};
    for (const char* name : {"CP936", "UTF-8", "GB18030"}) {
        SCOPED_TRACE(name);
        const CodePage cp(name);
        const CodePage utf8("UTF-8");
        std::string input;
        std::string expected;
        for (int i = 0; i < 3000; ++i) {
            std::u16string address = rng() % 3 ? u"http://dl.example.cn/" : u"ftp://a/";
            for (size_t k = rng() % 12; k > 0; --k)
                address += pieces[rng() % std::size(pieces)];
            const LinkFormat format = formats[rng() % 4];
            std::u16string line;
            switch (rng() % 8) {
            case 0:
                line = address; // a real address, no link
                break;
            case 1: // bytes the code page refuses
                line = u"qqdl://" + Base64Encode(u"http://a/", cp) + u"gICA";
                break;
            case 2:
                // A link inside a link; the two formats are drawn separately and may be the same.
                line = EncodeLink(format, EncodeLink(formats[rng() % 4], address, cp), cp);
                break;
            case 3:
                line = u"thunder://QUFaWg=="; // an empty address
                break;
            default:
                // About one link in four is written in UTF-8 whatever the code page under test, so
                // the program has to notice that the bytes are not in its own code page.
                line = EncodeLink(format, address, rng() % 4 ? cp : utf8);
                break;
            }
            // EncodeLink can return nothing, for instance for an ftp address as fs2you. An empty
            // line gives no output, while ConvertedJsonLine would still add one to the expected
            // text, and the comparison would be out of step from there on.
            if (line.empty())
                line = u"fs2you://YQ==/";
            // The ideographic space U+3000 takes three bytes in UTF-8, so trimming must handle
            // more than ASCII spaces.
            if (rng() % 6 == 0)
                line = (rng() % 2 ? u"  " : u"\u3000") + line + u" \t";
            std::string bytes;
            AppendUtf16(line, bytes);
            input += bytes + "\n";
            expected += ConvertedJsonLine(bytes, cp);
        }
        const std::string config = std::string("codePage=") + name + "\n";
        const Outcome r = run({"convert", "--json"}, input, &config);
        EXPECT_EQ(r.status, 1); // some lines are no links
        // Line by line, so a difference shows where it is.
        std::istringstream got(r.out), want(expected);
        std::string gotLine, wantLine;
        for (int n = 1; std::getline(want, wantLine); ++n) {
            ASSERT_TRUE(std::getline(got, gotLine)) << "line " << n << " missing";
            ASSERT_EQ(gotLine, wantLine) << "line " << n;
        }
        // The loop ends with the last expected line, so a surplus in the output would go unseen
        // without this check.
        EXPECT_FALSE(std::getline(got, gotLine)) << "more lines than inputs";
    }
}

TEST_F(Cli, EveryKindOfLineEnd)
{
    const std::string real = "http://a/b.zip\n";
    std::string many;
    std::string manyOut;
    // Enough CR-ended lines to cross the program's reading blocks.
    for (int i = 0; i < 40000; ++i) {
        many += kThunder + "\r";
        manyOut += real;
    }
    // In the mixed row CR LF counts as one end, and the lone CR and the LF CR pair after it each
    // add an empty line that is skipped: three links go in and three addresses come out. No row
    // may produce an error message, so an empty line is not treated as a bad input.
    struct Row {
        const char* name;
        std::string input;
        std::string out;
    } rows[] = {
        {"LF", kThunder + "\n" + kThunder + "\n", real + real},
        {"CR LF", kThunder + "\r\n" + kThunder + "\r\n", real + real},
        {"CR alone", kThunder + "\r" + kThunder + "\r" + kThunder, real + real + real},
        {"mixed", kThunder + "\r\n\r" + kThunder + "\n\r" + kThunder + "\r", real + real + real},
        {"CR alone across reading blocks", many, manyOut},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Outcome r = run({"decode"}, row.input);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, row.out);
        EXPECT_EQ(r.err, "");
    }
}

// A line of standard input longer than the window takes (1 Mi characters) is refused as
// too long, quoted cut, and keeps its place; the lines after it are read as usual.
TEST_F(Cli, LinesOverTheLinkLimitAreRefused)
{
    const size_t limit = size_t{1} << 20;
    const std::string huge = "thunder://" + std::string(3 << 20, 'Q'); // 3 MiB
    const std::string message = "kolvenar-cli: 行过长（超过 1048576 个字符），不是链接或地址：\"";
    const std::string hugeEcho = "thunder://" + std::string(110, 'Q') + "…（共 " +
                                 std::to_string(huge.size()) + " 字节）\"\n";
    const std::string within = "http://a/" + std::string(limit - 9, 'x'); // just the limit
    const std::string over = within + "x";
    // About 1.2 million bytes, above the limit's number, but just 400,009 characters, so this line
    // must pass. A program that counted bytes would refuse it.
    const std::string chinese = "http://a/" + [] {
        std::string text;
        for (int i = 0; i < 400000; ++i)
            text += "下"; // 1.2 MB, 400,009 characters
        return text;
    }();
    struct Row {
        const char* name;
        std::vector<std::string> args;
        std::string input;
        std::string out;
        std::string err;
    } rows[] = {
        {"decode",
         {"decode"},
         huge + "\n" + kThunder + "\n",
         "\nhttp://a/b.zip\n",
         message + hugeEcho},
        {"encode",
         {"encode", "qqdl"},
         kThunder + "\r\n" + huge + "\r\n" + kThunder,
         "qqdl://aHR0cDovL2EvYi56aXA=\n\nqqdl://aHR0cDovL2EvYi56aXA=\n",
         message + hugeEcho},
        {"convert --json",
         {"convert", "--json"},
         huge + "\n" + "ftp://a/b\n",
         "{\"input\":\"" + hugeEcho.substr(0, hugeEcho.size() - 2) +
             "\",\"error\":\"行过长（超过 1048576 个字符），不是链接或地址\"}\n"
             "{\"real\":\"ftp://a/b\",\"thunder\":\"thunder://QUFmdHA6Ly9hL2JaWg==\","
             "\"flashget\":\"flashget://W0ZMQVNIR0VUXWZ0cDovL2EvYltGTEFTSEdFVF0=&\","
             "\"qqdl\":\"qqdl://ZnRwOi8vYS9i\",\"fs2you\":\"\"}\n",
         message + hugeEcho},
        {"just the limit and one over",
         {"decode"},
         within + "\n" + over + "\n",
         within + "\n\n",
         message + "http://a/" + std::string(111, 'x') + "…（共 " + std::to_string(over.size()) +
             " 字节）\"\n"},
        {"characters, not bytes, count", {"decode"}, chinese + "\n", chinese + "\n", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Outcome r = run(row.args, row.input);
        // The rows need no status of their own: in this table a message means that a line was
        // refused, which makes the status 1.
        EXPECT_EQ(r.status, row.err.empty() ? 0 : 1);
        // EXPECT_EQ would print both strings on failure, which are over a megabyte in some rows;
        // this form shows the first 300 bytes.
        EXPECT_TRUE(r.out == row.out) << r.out.substr(0, 300);
        EXPECT_EQ(r.err, row.err);
    }

    // send refuses it too and goes on with the next line (here, to an aria2 that is not there,
    // which is said once, with how many addresses were not sent).
    const Outcome sent =
        run({"send", "--rpc", "http://127.0.0.1:9/jsonrpc"}, huge + "\nftp://a/b\n");
    EXPECT_EQ(sent.status, 1);
    EXPECT_EQ(sent.out, "\n\n");
    EXPECT_TRUE(sent.err.starts_with(message + hugeEcho)) << sent.err;
    EXPECT_NE(sent.err.find("已发送 0 个地址，1 个未发送。"), std::string::npos) << sent.err;
}

// A line is not gathered past the limit: a 256 MiB line costs no more memory than a short one.
TEST_F(Cli, ALongLineIsNotHeldInMemory)
{
    const fs::path input = m_dir / "long-line";
    {
        // The block closes the file before the program reads it. Writing 256 pieces of 1 MiB keeps
        // the long line out of the test's own memory as well.
        std::ofstream file(input, std::ios::binary);
        const std::string chunk(1 << 20, 'Q');
        file << "thunder://";
        for (int i = 0; i < 256; ++i)
            file << chunk;
        file << "\n" << kThunder << "\n";
    }
    // Measures what the program needs for an ordinary line. The long run is compared with this
    // figure, since the base size of the process differs between builds and systems.
    const Outcome shortLine = run({"decode"}, kThunder + "\n");
    const Outcome r = run({"decode"}, "", nullptr, nullptr, input.c_str());
    fs::remove(input);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "\nhttp://a/b.zip\n");
    EXPECT_NE(r.err.find("行过长"), std::string::npos);
    // The limit's three bytes a character, the reading block and room to spare; the line
    // itself would be 256 MiB and more.
    EXPECT_LT(r.peakKiB, shortLine.peakKiB + 64 * 1024) << shortLine.peakKiB;
}

// A full disk or an unreadable standard input is a failure with a message, whatever the
// command.
TEST_F(Cli, InputAndOutputErrorsFail)
{
    // The root folder can be opened for reading but not read, so redirection succeeds and the
    // program meets the error itself at its first read. /dev/full does the same for writing.
    struct Row {
        const char* name;
        std::vector<std::string> args;
        const char* outPath;
        const char* inPath;
        std::string err;
    } rows[] = {
        {"--help to a full disk", {"--help"}, "/dev/full", nullptr, "kolvenar-cli: 无法写入输出\n"},
        {"--version to a full disk",
         {"--version"},
         "/dev/full",
         nullptr,
         "kolvenar-cli: 无法写入输出\n"},
        {"decode from a folder", {"decode"}, nullptr, "/", "kolvenar-cli: 无法读取标准输入\n"},
        {"convert from a folder",
         {"convert", "-"},
         nullptr,
         "/",
         "kolvenar-cli: 无法读取标准输入\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Outcome r = run(row.args, "", nullptr, row.outPath, row.inPath);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, row.err);
    }
}

// The 115 command's line, named either way, picks the address of that line.
TEST_F(Cli, OptionValuesEitherWay)
{
    // The addresses stand in the order telecom, unicom, backup, and their host letters t, u and b
    // show which one the program picked.
    const std::string answer = "{\"State\":true,\"DownloadUrl\":[{\"Url\":\"http://t/1\"},"
                               "{\"Url\":\"http://u/1\"},{\"Url\":\"http://b/1\"}]}";
    kolvenar::test::ScriptedHttpServer server(
        kolvenar::test::ScriptedHttpServer::answering(answer));
    const std::string config = NetdiskSettings(server.hostPort());
    // The option may stand before or after the code. Given twice, its last value counts: unicom
    // followed by backup gives the backup address. "--" ends the options and is not taken for the
    // code.
    struct Row {
        std::vector<std::string> args;
        std::string out;
    } rows[] = {
        {{"115", "--line", "unicom", "f8b8306197"}, "http://u/1\n"},
        {{"115", "--line=unicom", "f8b8306197"}, "http://u/1\n"},
        {{"115", "f8b8306197", "--line=backup"}, "http://b/1\n"},
        {{"115", "--line=unicom", "--line", "backup", "f8b8306197"}, "http://b/1\n"},
        {{"115", "--line=telecom", "--", "f8b8306197"}, "http://t/1\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::PrintToString(row.args));
        const Outcome r = run(row.args, "", &config);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, row.out);
    }
}

// A list saved by a Windows editor begins with a byte-order mark: the first line is read
// without it, by every command that reads standard input.
TEST_F(Cli, AByteOrderMarkBeforeTheFirstLineIsSkipped)
{
    const std::string bom = "\xEF\xBB\xBF";
    // In the second row "-" comes after another argument, so the mark stands at the start of
    // standard input but not at the start of the work. In the last row extract prints one line
    // because both links hold the same address.
    struct Row {
        std::vector<std::string> args;
        std::string out;
    } rows[] = {
        {{"decode"}, "http://a/b.zip\nhttp://a/b.zip\n"},
        {{"decode", "ftp://a", "-"}, "ftp://a\nhttp://a/b.zip\nhttp://a/b.zip\n"},
        {{"encode", "qqdl"}, "qqdl://aHR0cDovL2EvYi56aXA=\nqqdl://aHR0cDovL2EvYi56aXA=\n"},
        {{"extract"}, "http://a/b.zip\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::PrintToString(row.args));
        const Outcome r = run(row.args, bom + kThunder + "\r\n" + kThunder + "\r\n");
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, row.out);
        EXPECT_EQ(r.err, "");
    }
    const Outcome converted = run({"convert", "--json"}, bom + "ftp://a/b\n");
    EXPECT_EQ(converted.status, 0) << converted.err;
    EXPECT_TRUE(converted.out.starts_with("{\"real\":\"ftp://a/b\"")) << converted.out;

    const std::string answer = "{\"State\":true,\"DownloadUrl\":[{\"Url\":\"http://t/1\"}]}";
    kolvenar::test::ScriptedHttpServer server(
        kolvenar::test::ScriptedHttpServer::answering(answer));
    const std::string config = NetdiskSettings(server.hostPort());
    // Once the mark is removed the first line is empty, so the 115 command has to go on to the
    // second line for its code. If the mark stayed, the first line would look like input.
    const Outcome resolved = run({"115", "-"}, bom + "\r\nf8b8306197\r\n", &config);
    EXPECT_EQ(resolved.status, 0) << resolved.err;
    EXPECT_EQ(resolved.out, "http://t/1\n");
    // ASSERT, because the checks below index the first request and would read past the end if none
    // had arrived.
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_NE(server.requests()[0].find("f8b8306197"), std::string::npos);
    EXPECT_EQ(server.requests()[0].find("\xEF\xBB\xBF"), std::string::npos);
}

TEST_F(Cli, NetdiskAnswersToAFullDiskFail)
{
    const std::string answer =
        "{\"State\":true,\"DownloadUrl\":[{\"Url\":\"http://tel.115.example/f/1.rar\"}]}";
    const std::string page =
        "<a href=javascript:AddLink('http://dl.example/f/a.rar');>米人专用链接</a>";
    // One server plays both sites and tells them apart by the path: the nami page lies under /d/,
    // and other requests get the 115 answer. The handler holds references to `answer` and `page`,
    // which are declared before the server and so outlive it.
    kolvenar::test::ScriptedHttpServer server([&](const std::string& request, int) {
        const bool nami = request.starts_with("GET /d/");
        return std::vector<kolvenar::test::ServerStep>{
            {kolvenar::test::ScriptedHttpServer::answer(200, nami ? page : answer)}};
    });
    const std::string host = server.hostPort();
    const std::string config = NetdiskSettings(host);
    struct Row {
        const char* name;
        std::vector<std::string> args;
        std::string out;
    } rows[] = {
        {"115", {"115", "f8b8306197"}, "http://tel.115.example/f/1.rar\n"},
        {"nami", {"nami", "http://" + host + "/d/abc"}, "http://dl.example/f/a.rar\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The same command first runs with normal output. This shows that the server's answer is
        // good, so the failure in the second run comes from writing and not from the request.
        const Outcome written = run(row.args, "", &config);
        EXPECT_EQ(written.status, 0);
        EXPECT_EQ(written.out, row.out);
        const Outcome full = run(row.args, "", &config, "/dev/full");
        EXPECT_EQ(full.status, 1);
        EXPECT_EQ(full.err, "kolvenar-cli: 无法写入输出\n");
    }
}

// The HTTP stack (libcurl, its TLS library and the rest) is loaded by the first request:
// the codec commands never map it. The dynamic loader lists what it loads (LD_DEBUG).
TEST_F(Cli, OnlyRequestsLoadLibcurl)
{
    const std::string page =
        "<a href=javascript:AddLink('http://dl.example/f/a.rar');>米人专用链接</a>";
    kolvenar::test::ScriptedHttpServer server(kolvenar::test::ScriptedHttpServer::answering(page));
    const std::string config = "[General]\nnamiHost=" + server.hostPort() + "\n";
    // The loader writes its list to standard error, so in this test the messages can be searched
    // but not compared as a whole.
    m_environment = {{"LD_DEBUG", "libs"}};

    const Outcome decoded = run({"decode"}, kThunder + "\n");
    EXPECT_EQ(decoded.status, 0);
    EXPECT_EQ(decoded.out, "http://a/b.zip\n");
    // Guards the next check: if the loader had written no list, libcurl would be absent from it
    // for the wrong reason.
    ASSERT_NE(decoded.err.find("calling init"), std::string::npos) << "no list of the loader";
    EXPECT_EQ(decoded.err.find("libcurl"), std::string::npos) << decoded.err;

    const Outcome resolved = run({"nami", "http://" + server.hostPort() + "/d/abc"}, "", &config);
    EXPECT_EQ(resolved.status, 0) << resolved.err;
    EXPECT_EQ(resolved.out, "http://dl.example/f/a.rar\n");
    EXPECT_NE(resolved.err.find("libcurl.so.4"), std::string::npos);
}

// Where libcurl cannot be loaded (another file stands in its place), the commands that
// need it say so and fail; the others work.
TEST_F(Cli, WithoutAUsableLibcurlRequestsFailClearly)
{
    const fs::path empty = m_dir / "empty", other = m_dir / "other";
    fs::create_directories(empty);
    fs::create_directories(other);
    std::ofstream(empty / "libcurl.so.4") << ""; // not a library at all
    // The C library is a convenient choice: it loads without trouble, so the program gets past
    // loading and fails at looking up libcurl's functions. The file in `empty` fails one step
    // earlier, at loading. dladdr finds the library's path from the address of getpid and returns
    // 0 when it can't.
    Dl_info libc{};                              // a library without libcurl's functions
    ASSERT_NE(dladdr(reinterpret_cast<void*>(&::getpid), &libc), 0);
    fs::create_symlink(libc.dli_fname, other / "libcurl.so.4");
    const std::string config = "[General]\naria2Rpc=http://127.0.0.1:9/jsonrpc\n";
    struct Row {
        const char* name;
        std::vector<std::string> args;
        std::string err;
    } rows[] = {
        {"115", {"115", "f8b8306197"}, "初始化失败，程序可能无法正常工作！"},
        {"nami", {"nami", "http://127.0.0.1:9/d/abc"}, "初始化失败，程序可能无法正常工作！"},
        {"send", {"send", "http://a/b.zip"}, "kolvenar-cli: 无法初始化网络\n"},
    };
    for (const fs::path& folder : {empty, other}) {
        SCOPED_TRACE(folder.filename().string());
        m_environment = {{"LD_LIBRARY_PATH", folder.string()}};
        for (const Row& row : rows) {
            SCOPED_TRACE(row.name);
            const Outcome failed = run(row.args, "", &config);
            EXPECT_EQ(failed.status, 1);
            EXPECT_EQ(failed.out, "");
            EXPECT_NE(failed.err.find(row.err), std::string::npos) << failed.err;
        }
        // Run with the same environment as the failing commands, to show that decoding doesn't
        // depend on libcurl.
        const Outcome decoded = run({"decode"}, kThunder + "\n");
        EXPECT_EQ(decoded.status, 0);
        EXPECT_EQ(decoded.out, "http://a/b.zip\n");
    }
}

TEST_F(Cli, ExtractFeedsAria2EveryFileOfAPage)
{
    if (std::system("command -v aria2c > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "aria2c is not installed";
    // The answer's body names the path that was asked for, so a downloaded file shows by its
    // content which request filled it.
    kolvenar::test::ScriptedHttpServer server([](const std::string& request, int) {
        // Cuts the path out of the request line, between its first and second space: "GET
        // /files/0.bin HTTP/1.1" gives "/files/0.bin".
        const size_t start = request.find(' ') + 1;
        const std::string path = request.substr(start, request.find(' ', start) - start);
        return std::vector<kolvenar::test::ServerStep>{
            {kolvenar::test::ScriptedHttpServer::answer(200, "content of " + path)}};
    });
    // A page offering five files, one through each format and one plain, the first twice.
    const char* formats[] = {"thunder", "flashget", "qqdl", "fs2you", nullptr};
    std::string page = "<html><body><ul>\n", first;
    for (int i = 0; i < 5; ++i) {
        const std::string url =
            "http://" + server.hostPort() + "/files/" + std::to_string(i) + ".bin";
        std::string link = url;
        if (formats[i]) {
            link = run({"encode", formats[i], url}).out;
            // Removes the line break that encode prints after the link. The command must have
            // succeeded with output, since pop_back on an empty string is undefined.
            link.pop_back();
        }
        if (i == 0)
            first = link;
        page += "<li>第" + std::to_string(i + 1) + "集：<a href=\"" + link + "\">下载</a></li>\n";
    }
    page += "</ul><p>推荐用迅雷：" + first + "</p></body></html>\n";
    const fs::path pagePath = m_dir / "page.html", downloads = m_dir / "downloads";
    std::ofstream(pagePath, std::ios::binary) << page;

    const std::string program = std::string(KOLVENAR_BINARY_DIR) + "/cli/kolvenar-cli";
    // --no-conf, --no-netrc and the empty proxy keep the user's own settings out, -s1 and -x1
    // fetch a file over one connection, and -i - takes the addresses from the pipe. The shell
    // returns the status of the last command, so the check on it speaks for aria2c; extract is
    // judged by the files.
    const std::string pipeline = "'" + program + "' extract '" + pagePath.string() +
                                 "' | aria2c --no-conf -q -j1 -s1 -x1 "
                                 "--enable-dht=false --enable-dht6=false --async-dns=false "
                                 "--all-proxy= --no-netrc=true -d '" +
                                 downloads.string() + "' -i -";
    ASSERT_EQ(std::system(pipeline.c_str()), 0) << pipeline;
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const std::string name = std::to_string(i) + ".bin";
        EXPECT_EQ(ReadFile(downloads / name), "content of /files/" + name);
    }
    // The page names its first file twice. Five requests show that extract printed the address
    // once and that no file was fetched in parts.
    EXPECT_EQ(server.requests().size(), 5u) << "each file once";
}

namespace kolvenar {
namespace {

using test::Aria2Process;
using test::Aria2TestFiles;

// Writes one, two or three bytes by the size of the value. 下 is U+4E0B and gives E4 B8 8B: its top
// four bits go into the first byte and six bits into each of the others. Code units are taken
// singly, so characters outside the BMP, which need two, must not be passed.
std::string Utf8(const std::u16string& text)
{
    std::string bytes;
    for (char16_t c : text) {
        // The links and addresses of the test files: ASCII and characters of the BMP.
        if (c < 0x80) {
            bytes.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            bytes.push_back(static_cast<char>(0xC0 | (c >> 6)));
            bytes.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            bytes.push_back(static_cast<char>(0xE0 | (c >> 12)));
            bytes.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            bytes.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return bytes;
}

// A line break ends a line and doesn't start another, so "a\n\n" gives two entries, "a" and an
// empty one. Empty lines count because send prints one for an input it couldn't send.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Adds an aria2 process and a set of served files to the fixture. They are members, so each test
// starts its own process and one test may stop it without harm to the next. A failed start ends
// the test in SetUp, before its body runs; the scratch folder is still removed.
class CliSend : public Cli {
protected:
    void SetUp() override
    {
        Cli::SetUp();
        ASSERT_TRUE(aria2.running()) << aria2.problem();
    }

    // The code page is fixed to CP936 so that the links of the test files decode in any
    // environment. `rpc` may be empty, which stands for settings that name no aria2.
    std::string config(const std::string& secret, const std::string& rpc) const
    {
        return "codePage=CP936\naria2Rpc=" + rpc + "\naria2Secret=" + secret + "\n";
    }

    Aria2Process aria2{"cli-s3cret"};
    Aria2TestFiles files;
};

TEST_F(CliSend, EachInputGivesItsGidAndAria2DownloadsTheFiles)
{
    const std::vector<Aria2TestFiles::File>& all = files.all();
    // Both values are read from the running process, so the settings fit the aria2 of this very
    // test.
    const std::string settings = config(aria2.secret(), aria2.rpcUrl());
    // Arguments, with a bad input between the links, then standard input through "-".
    const Outcome sent = run({"send", Utf8(all[0].link), "bogus", "-", Utf8(all[1].link)},
                             "\r\n" + Utf8(all[2].link) + "\r\n\n", &settings);
    EXPECT_EQ(sent.status, 1);
    const std::vector<std::string> lines = Lines(sent.out);
    ASSERT_EQ(lines.size(), 4u) << sent.out << sent.err;
    EXPECT_EQ(lines[1], "") << "the bad input keeps its line";
    EXPECT_EQ(sent.err, "kolvenar-cli: 既不是链接也不是地址，或链接中没有真实地址：\"bogus\"\n");
    const std::pair<size_t, const Aria2TestFiles::File*> downloads[] = {
        {0, &all[0]}, {2, &all[2]}, {3, &all[1]}};
    for (const auto& [line, file] : downloads) {
        SCOPED_TRACE(file->name);
        // aria2 names a download by a GID of 16 hexadecimal digits. The length is checked first
        // because the line is then used to ask aria2 about that download.
        ASSERT_EQ(lines[line].size(), 16u) << lines[line];
        std::string error;
        ASSERT_EQ(aria2.waitUntilDone(lines[line], &error), "complete") << error;
        EXPECT_TRUE(Aria2TestFiles::Read(aria2.downloadDir() / file->savedName) == file->body);
    }
    // Zero shows that the names reached the server in the bytes it published; a name in another
    // encoding would have been answered with a 404.
    EXPECT_EQ(files.notFound(), 0);

    // All accepted: status 0; --rpc names the address when the settings have none.
    const std::string noRpc = config(aria2.secret(), "");
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"send", "--rpc", aria2.rpcUrl(), Utf8(all[0].link)},
          std::vector<std::string>{"send", "--rpc=" + aria2.rpcUrl(), Utf8(all[0].link)}}) {
        SCOPED_TRACE(args[1]);
        const Outcome one = run(args, "", &noRpc);
        EXPECT_EQ(one.status, 0) << one.err;
        EXPECT_EQ(Lines(one.out).size(), 1u);
        EXPECT_EQ(one.err, "");
    }
}

TEST_F(CliSend, WrongSecretStoppedAria2AndNoAddressSayWhatWentWrong)
{
    const std::string link = Utf8(files.all()[0].link);
    const std::string wrongSecret = config("not-the-s3cret", aria2.rpcUrl());
    const Outcome wrong = run({"send", link, link}, "", &wrongSecret);
    EXPECT_EQ(wrong.status, 1);
    EXPECT_EQ(wrong.out, "\n\n");
    EXPECT_NE(wrong.err.find("RPC 密钥不对"), std::string::npos) << wrong.err;
    // Both the configured value and the process's own contain this piece of text, so one search
    // covers the two.
    EXPECT_EQ(wrong.err.find("s3cret"), std::string::npos) << "the secret is never shown";

    const std::string noRpc = config(aria2.secret(), "");
    const Outcome missing = run({"send", link}, "", &noRpc);
    // Status 2 with no output: a missing address is a usage error found before an input is
    // handled. A failed connection, further below, gives status 1 and an empty line for the input.
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.out, "");
    EXPECT_NE(missing.err.find("aria2Rpc"), std::string::npos);

    const Outcome usage = run({"send", "--rpc"}, "", &noRpc);
    EXPECT_EQ(usage.status, 2);

    // The address is still known after the process has stopped, so the settings can point at a
    // port where aria2 no longer listens.
    aria2.stop();
    const std::string settings = config(aria2.secret(), aria2.rpcUrl());
    const Outcome stopped = run({"send", link}, "", &settings);
    EXPECT_EQ(stopped.status, 1);
    EXPECT_EQ(stopped.out, "\n");
    EXPECT_NE(stopped.err.find("无法连接 aria2（" + aria2.rpcUrl() + "）"), std::string::npos)
        << stopped.err;
}

} // namespace
} // namespace kolvenar

namespace kolvenar {
namespace {

// Adds nothing to CliSend; the name of its own puts the tests below into a suite that can be
// selected or left out separately.
class CliAria2Pipes : public CliSend {};

// A GBK page's links carry GBK names: extract --uri hands aria2c the bytes the server
// published, so every file arrives.
TEST_F(CliAria2Pipes, ExtractUriOfAGbkPageFeedsAria2c)
{
    std::string page = "<html><body>\n";
    for (const Aria2TestFiles::File& file : files.all())
        page += "<a href=\"" + Utf8(file.link) + "\">下载</a>\n";
    const fs::path pagePath = m_dir / "page.html", downloads = m_dir / "downloads";
    std::ofstream(pagePath, std::ios::binary) << page;
    const std::string settings = config(aria2.secret(), aria2.rpcUrl());
    const Outcome uris = run({"extract", "--uri", pagePath.string()}, "", &settings);
    // ASSERT, since the list would be incomplete after a failure and the aria2c run below would
    // say nothing useful.
    ASSERT_EQ(uris.status, 0) << uris.err;
    for (const Aria2TestFiles::File& file : files.all())
        EXPECT_NE(uris.out.find(files.url(file) + "\n"), std::string::npos) << uris.out;

    // The list goes through a file here and not straight through a pipe, so that its content can
    // be checked before aria2c uses it.
    const fs::path list = m_dir / "uris.txt";
    std::ofstream(list, std::ios::binary) << uris.out;
    const std::string pipeline = "aria2c --no-conf -q -j1 -s1 -x1 --enable-dht=false "
                                 "--enable-dht6=false --async-dns=false --all-proxy= "
                                 "--no-netrc=true -d '" +
                                 downloads.string() + "' -i - < '" + list.string() + "'";
    ASSERT_EQ(std::system(pipeline.c_str()), 0) << pipeline;
    EXPECT_EQ(files.notFound(), 0) << "aria2c asked for a name the server never published";

    // decode --uri gives the same form, line by line.
    const Outcome decoded = run({"decode", "--uri", Utf8(files.all()[0].link)}, "", &settings);
    EXPECT_EQ(decoded.out, files.url(files.all()[0]) + "\n");
}

// send --wait: 0 when every file arrived (under its Chinese name), 1 with aria2's error
// for a 404.
TEST_F(CliAria2Pipes, SendWaitReportsEachFailureWithAria2sError)
{
    const std::string settings = config(aria2.secret(), aria2.rpcUrl());
    std::vector<std::string> args = {"send", "--wait"};
    for (const Aria2TestFiles::File& file : files.all())
        args.push_back(Utf8(file.link));
    // With --wait the command returns after the downloads have ended, so the files can be read
    // right away, without the waiting the earlier send test does for itself.
    const Outcome done = run(args, "", &settings);
    EXPECT_EQ(done.status, 0) << done.err;
    for (const Aria2TestFiles::File& file : files.all())
        EXPECT_TRUE(Aria2TestFiles::Read(aria2.downloadDir() / file.savedName) == file.body)
            << file.name << ": " << Aria2TestFiles::List(aria2.downloadDir());

    // Adding a suffix to a published address gives one that the server doesn't know, while host,
    // port and folder stay valid; the failure is therefore a 404 and not a connection error.
    const std::string missing = files.url(files.all()[0]) + "-gone.bin";
    const Outcome failed = run({"send", "--wait", missing}, "", &settings);
    EXPECT_EQ(failed.status, 1);
    EXPECT_NE(failed.err.find("下载失败："), std::string::npos) << failed.err;
    // aria2's errorMessage for a 404.
    EXPECT_NE(failed.err.find("-gone.bin（Resource not found）"), std::string::npos) << failed.err;
}

// 10,000 addresses go in multicalls (paused: nothing is downloaded); aria2 killed while a
// batch is under way is said once, with the counts, and fails.
TEST_F(CliAria2Pipes, TenThousandLinksAndAria2GoneMidBatch)
{
    // A second aria2 besides the fixture's, started with downloads paused. The addresses below
    // name a port where nothing is expected to listen, which doesn't matter as long as they stay
    // paused.
    Aria2Process paused{"cli-many", {"--pause=true", "--max-download-result=20000"}};
    ASSERT_TRUE(paused.running()) << paused.problem();
    std::string input;
    for (int i = 0; i < 10000; ++i)
        input += "http://127.0.0.1:9/file" + std::to_string(i) + ".bin\n";
    const std::string settings = config(paused.secret(), paused.rpcUrl());
    const Outcome all = run({"send"}, input, &settings);
    EXPECT_EQ(all.status, 0) << all.err.substr(0, 500);
    const std::vector<std::string> lines = Lines(all.out);
    ASSERT_EQ(lines.size(), 10000u);
    for (const std::string& line : lines)
        ASSERT_EQ(line.size(), 16u) << line;

    // Stopped from another thread as soon as it has answered some.
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        paused.stop();
    });
    std::string many;
    // 50 times 10,000 gives 500,000 addresses, enough that sending is still going on when aria2
    // stops after a tenth of a second.
    for (int i = 0; i < 50; ++i)
        many += input;
    const Outcome gone = run({"send"}, many, &settings);
    // Joined before the checks: destroying a thread that is still joinable would end the whole
    // test process.
    stopper.join();
    EXPECT_EQ(gone.status, 1);
    size_t messages = 0;
    // Counts how often the program's prefix appears in standard error. One means that the loss of
    // aria2 is reported once and not again for each batch or address that follows.
    for (size_t at = gone.err.find("kolvenar-cli:"); at != std::string::npos;
         at = gone.err.find("kolvenar-cli:", at + 1))
        ++messages;
    EXPECT_EQ(messages, 1u) << gone.err.substr(0, 1000);
    EXPECT_NE(gone.err.find("个未发送。"), std::string::npos) << gone.err.substr(0, 1000);
    // Inputs sent before the stop have their GID and the others an empty line, so the output still
    // matches the input line by line after aria2 is gone.
    EXPECT_EQ(Lines(gone.out).size(), 500000u) << "a line for every input";
}

} // namespace
} // namespace kolvenar
