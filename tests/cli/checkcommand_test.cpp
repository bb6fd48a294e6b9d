// SPDX-License-Identifier: MIT
// kolvenar-cli check, run as a script runs it, against servers on 127.0.0.1.
#include "scriptedhttpserver.h"

#include "core/linkcodecs.h"
#include "platform/codepage.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace std::chrono_literals;
using kolvenar::test::ScriptedHttpServer;
using kolvenar::test::ServerStep;

namespace {

namespace fs = std::filesystem;

// Runs the built command-line program's check command in a child process and compares its exit
// status, standard output and standard error with text the tests spell out. The fixture owns a
// scratch folder: a run writes the input there, forks, points the three standard streams at files
// in it, waits for the child and reads its output back. Runs reuse the same file names, so they
// have to follow one another. Head builds the response heads for a scripted local server, so
// expected sizes, states and final addresses come from the answers scripted in the test itself.
struct Outcome {
    // Stays at -1 when the child ended by a signal; a real exit status lies between 0 and 255, so
    // the two can't be confused.
    int status = -1;
    std::string out;
    std::string err;
};

// Binary mode keeps CR and LF as written. A file that is missing or empty gives an empty string,
// not an error.
std::string ReadFile(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

class CliCheck : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path() / ("kolvenar-check-" + std::to_string(::getpid()));
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    Outcome run(const std::vector<std::string>& args, const std::string& input = "")
    {
        const fs::path in = m_dir / "in", out = m_dir / "out", err = m_dir / "err";
        // The temporary stream closes at the end of this statement, so the input is complete on
        // disk before the child opens it.
        std::ofstream(in, std::ios::binary) << input;
        const std::string program = std::string(KOLVENAR_BINARY_DIR) + "/cli/kolvenar-cli";
        const pid_t pid = fork();
        if (pid == 0) {
            const int fds[3] = {open(in.c_str(), O_RDONLY),
                                open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600),
                                open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600)};
            for (int i = 0; i < 3; ++i)
                dup2(fds[i], i);
            std::vector<char*> argv{const_cast<char*>(program.c_str())};
            for (const std::string& arg : args)
                argv.push_back(const_cast<char*>(arg.c_str()));
            argv.push_back(nullptr);
            execv(program.c_str(), argv.data());
            // Reached when execv fails. _exit ends the forked copy without running the test
            // process's exit handlers or flushing its buffers a second time.
            _exit(127);
        }
        Outcome result;
        int status = 0;
        waitpid(pid, &status, 0);
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.out = ReadFile(out);
        result.err = ReadFile(err);
        return result;
    }

    fs::path m_dir;
};

// `headers` must end its lines with CR LF; the CR LF added here is then the blank line that closes
// the head. No body follows, as the answer is to a HEAD request.
std::string Head(int status, const std::string& headers)
{
    return "HTTP/1.1 " + std::to_string(status) + " Status\r\n" + headers + "\r\n";
}

TEST_F(CliCheck, OneLinePerInputInInputOrder)
{
    ScriptedHttpServer server(
        [](const std::string& request, int) -> std::vector<ServerStep> {
            // The first address answers last: its line still comes first.
            if (request.starts_with("HEAD /slow.zip "))
                return {{"", 300ms}, {Head(200, "Content-Length: 10\r\n")}};
            if (request.starts_with("HEAD /%B2%E2%CA%D4.zip "))
                return {{Head(200, "Content-Length: 4\r\nAccept-Ranges: bytes\r\n")}};
            return {{Head(404, "Content-Length: 0\r\n")}};
        },
        ScriptedHttpServer::Connections::Concurrent);
    const std::string base = "http://" + server.hostPort();
    // In this code page 测试 is the bytes B2 E2 CA D4, which is the escaped path the server is
    // scripted to know; a request in UTF-8 bytes would get the 404.
    const kolvenar::CodePage gbk("CP936");
    // A link carrying its address in GBK bytes: the server is asked in those bytes.
    std::u16string address;
    for (char c : base)
        address.push_back(static_cast<char16_t>(c));
    address += u"/测试.zip";
    const std::u16string link16 = kolvenar::EncodeLink(kolvenar::LinkFormat::Thunder, address, gbk);
    const std::string link(link16.begin(), link16.end());

    const Outcome text = run({"check", base + "/slow.zip", link, "nonsense", base + "/gone.bin"});
    EXPECT_EQ(text.status, 1);
    // The tab-separated columns are state, size, name and address. "nonsense" leaves an empty
    // line, so output line n still belongs to input n, and it and the 404 make the status 1.
    EXPECT_EQ(text.out, "可下载\t10\tslow.zip\t" + base + "/slow.zip\n" + "可下载\t4\t测试.zip\t" +
                            base + "/测试.zip\n" + "\n" + "已失效\t\tgone.bin\t" + base +
                            "/gone.bin\n");
    EXPECT_EQ(text.err, "kolvenar-cli: 既不是链接也不是地址：\"nonsense\"\n");

    // The blank second line of this input yields no object: four lines go in and three objects
    // come out.
    const Outcome json =
        run({"check", "--json", "-"}, link + "\r\n\nnonsense\n" + base + "/gone.bin\n");
    EXPECT_EQ(json.status, 1);
    EXPECT_EQ(
        json.out,
        "{\"input\":\"" + link + "\",\"real\":\"" + base +
            "/测试.zip\",\"state\":\"ok\",\"http\":200,\"size\":4,\"name\":\"测试.zip\","
            "\"type\":null,\"resumable\":true,\"final\":\"" +
            base +
            "/%B2%E2%CA%D4.zip\"}\n"
            "{\"input\":\"nonsense\",\"error\":\"既不是链接也不是地址\",\"state\":\"unknown\","
            "\"http\":null,\"size\":null,\"name\":null,\"type\":null,\"resumable\":false,"
            "\"final\":null}\n"
            "{\"input\":\"" +
            base + "/gone.bin\",\"real\":\"" + base +
            "/gone.bin\",\"state\":\"gone\",\"http\":404,\"size\":null,\"name\":\"gone.bin\","
            "\"type\":null,\"resumable\":false,\"final\":\"" +
            base + "/gone.bin\"}\n");

    // Standard input as the other line commands read it: a byte-order mark before the first
    // line is skipped, and a line over the link limit is refused without being gathered.
    const Outcome lines =
        run({"check"}, "\xEF\xBB\xBF" + base + "/gone.bin\n" + std::string(3 << 20, 'a') + "\n" +
                           base + "/slow.zip\n");
    EXPECT_EQ(lines.status, 1);
    EXPECT_EQ(lines.out, "已失效\t\tgone.bin\t" + base + "/gone.bin\n\n" +
                             "可下载\t10\tslow.zip\t" + base + "/slow.zip\n");
    EXPECT_NE(lines.err.find("行过长"), std::string::npos) << lines.err.substr(0, 300);
    EXPECT_LT(lines.err.size(), 4096u);

    // Status 0 shows that a magnet address, which the server is not asked about, does not count as
    // a failure.
    EXPECT_EQ(run({"check", base + "/slow.zip", link, "magnet:?xt=urn:btih:abc"}).status, 0);
    const Outcome usage = run({"check", "--bogus"});
    EXPECT_EQ(usage.status, 2);
    EXPECT_EQ(usage.out, "");
}

} // namespace
