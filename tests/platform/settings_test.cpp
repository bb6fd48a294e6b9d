// SPDX-License-Identifier: MIT
#include "platform/settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <unistd.h>
#include <vector>

namespace kolvenar {
namespace {

namespace fs = std::filesystem;

/// Sets (or unsets) an environment variable for the life of the object.
class ScopedEnv {
public:
    // A null value removes the variable, while "" sets it to the empty text; the path tests need
    // both. Only the pointer to the name is kept, so the name must outlive the object, as a
    // literal does.
    ScopedEnv(const char* name, const char* value) : m_name(name)
    {
        // Copied into a string before the change, since setenv may invalidate the pointer that
        // getenv returned.
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    // Puts back the earlier state, including the state of not being set at all, so one block's
    // variables do not leak into the next.
    ~ScopedEnv()
    {
        if (m_old)
            setenv(m_name, m_old->c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    const char* m_name;
    // Empty when the variable was not set, which differs from a variable set to the empty text.
    std::optional<std::string> m_old;
};

// Gives each test a folder of its own, so that the settings files it writes meet nobody else's.
class SettingsFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test programs running side by side apart, the test's name keeps the
        // tests of one program apart.
        m_dir = fs::temp_directory_path() /
                ("kolvenar-settings-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was killed may have left a folder under the same name.
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }
    // Creates missing parent folders and returns the full path, ready for KOLVENAR_CONFIG.
    fs::path write(const fs::path& relative, const std::string& text)
    {
        const fs::path path = m_dir / relative;
        fs::create_directories(path.parent_path());
        // The unnamed stream closes at the end of the statement, so the text is on disk before a
        // test loads it. Binary mode keeps the bytes as given.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    fs::path m_dir;
};

// An empty text is no mistake: the result equals a default Settings and nothing is warned about.
TEST(ParseSettings, DefaultsWhenEmpty)
{
    std::ostringstream warnings;
    const Settings s = ParseSettings("", warnings);
    const Settings defaults;
    EXPECT_EQ(s.share115Host, defaults.share115Host);
    EXPECT_EQ(s.codePage, "CP936");
    EXPECT_TRUE(s.checksumToken.empty());
    EXPECT_TRUE(s.httpCredential.empty());
    EXPECT_TRUE(s.aria2Rpc.empty()) << "no aria2 unless the user names one";
    EXPECT_TRUE(s.aria2Secret.empty());
    EXPECT_FALSE(s.updateHost.empty());
    EXPECT_EQ(warnings.str(), "");
}

// One text mixes what a hand-edited file may hold: a byte-order mark, both comment signs, CRLF and
// LF endings, blanks and a tab around values, an empty line, and a last line without a newline.
TEST(ParseSettings, ReadsEveryKeyWithSectionsCommentsAndSpaces)
{
    std::ostringstream warnings;
    const Settings s = ParseSettings("\xEF\xBB\xBF; comment\r\n"
                                     "# another\n"
                                     "[General]\n"
                                     "  share115Host = 127.0.0.1:8080  \r\n"
                                     "share115AltHost=127.0.0.2\n"
                                     "api115Host=\t127.0.0.3:81\n"
                                     "checksumToken=abc=def\n"
                                     "httpCredential=0123456789\n"
                                     "namiHost=127.0.0.4:82\n"
                                     "probeTarget=127.0.0.1\n"
                                     "\n"
                                     "updateHost=127.0.0.5:83\n"
                                     "makerSite=http://127.0.0.1:9/\n"
                                     "codePage=GB18030\n"
                                     "aria2Rpc=http://127.0.0.1:6800/jsonrpc\n"
                                     "aria2Secret=s e=cret",
                                     warnings);
    EXPECT_EQ(warnings.str(), "");
    EXPECT_EQ(s.share115Host, "127.0.0.1:8080");
    EXPECT_EQ(s.share115AltHost, "127.0.0.2");
    EXPECT_EQ(s.api115Host, "127.0.0.3:81");
    EXPECT_EQ(s.checksumToken, "abc=def"); // only the first "=" separates
    EXPECT_EQ(s.httpCredential, "0123456789");
    EXPECT_EQ(s.namiHost, "127.0.0.4:82");
    EXPECT_EQ(s.probeTarget, "127.0.0.1");
    EXPECT_EQ(s.updateHost, "127.0.0.5:83");
    EXPECT_EQ(s.makerSite, "http://127.0.0.1:9/");
    EXPECT_EQ(s.codePage, "GB18030");
    EXPECT_EQ(s.aria2Rpc, "http://127.0.0.1:6800/jsonrpc");
    // Only the outer blanks are trimmed; the space and the second "=" inside the value stay.
    EXPECT_EQ(s.aria2Secret, "s e=cret");
}

// Each row pairs one bad line with one good one. The bad line costs a warning and nothing else,
// and the warning may quote a key but not what follows the "=", nor a line that has no key.
TEST(ParseSettings, BadLinesAreSkippedWithWarningsThatHideSecrets)
{
    struct Row {
        const char* name;
        const char* text;
        // A part the warning must contain; line numbers count from 1.
        const char* warningPart;
    } rows[] = {
        {"no equals sign", "checksumToken s3cr3tX\nnamiHost=127.0.0.1:1\n", "第 1 行不是 键=值"},
        {"no key", "= s3cr3tX\nnamiHost=127.0.0.1:1\n", "第 1 行"},
        {"aria2 secret without equals sign", "aria2Secret s3cr3tX\nnamiHost=127.0.0.1:1\n",
         "第 1 行不是 键=值"},
        {"unknown key", "passw0rd=s3cr3tX\nnamiHost=127.0.0.1:1\n", "未知的键 \"passw0rd\""},
        {"empty host", "namiHost=127.0.0.1:1\nshare115Host=\n", "第 2 行：share115Host 为空"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::ostringstream warnings;
        const Settings s = ParseSettings(row.text, warnings);
        EXPECT_EQ(s.namiHost, "127.0.0.1:1"); // the good line still counts
        // In the last row the host is given but empty, and the default stays in force.
        EXPECT_EQ(s.share115Host, Settings{}.share115Host);
        EXPECT_NE(warnings.str().find(row.warningPart), std::string::npos) << warnings.str();
        // "s3cr3tX" stands in the first four rows where a user's secret could stand, so it must
        // not turn up in the output.
        EXPECT_EQ(warnings.str().find("s3cr3tX"), std::string::npos) << warnings.str();
    }
}

// The switch is on by default and takes several spellings in upper or lower case. A value it does
// not know, or an empty one, brings a warning and leaves it on. Of a repeated key the last line
// counts: false and then yes gives on.
TEST(ParseSettings, StartupChecksSwitch)
{
    struct Row {
        const char* text;
        bool on;
        // Whether the warning about true or false is expected.
        bool warned;
    } rows[] = {
        {"", true, false},
        {"startupChecks=false", false, false},
        {"startupChecks = Off", false, false},
        {"startupChecks=0", false, false},
        {"startupChecks=no", false, false},
        {"startupChecks=TRUE", true, false},
        {"startupChecks=false\nstartupChecks=yes", true, false},
        {"startupChecks=1", true, false},
        {"startupChecks=never", true, true},
        {"startupChecks=", true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        std::ostringstream warnings;
        EXPECT_EQ(ParseSettings(row.text, warnings).startupChecks, row.on);
        // Compared as two truth values, so a warning that appears without need fails the row as
        // well as one that is missing.
        EXPECT_EQ(warnings.str().find("startupChecks 应为 true 或 false") != std::string::npos,
                  row.warned)
            << warnings.str();
    }
}

// KOLVENAR_CONFIG names the file itself, while XDG_CONFIG_HOME and HOME name folders to which the
// program's own path is added.
TEST_F(SettingsFiles, PathFollowsConfigThenXdgThenHome)
{
    {
        // Both are set, so the result shows which one wins.
        ScopedEnv config("KOLVENAR_CONFIG", "/some/where.conf");
        ScopedEnv xdg("XDG_CONFIG_HOME", "/xdg");
        EXPECT_EQ(SettingsPath(), fs::path("/some/where.conf"));
    }
    {
        ScopedEnv config("KOLVENAR_CONFIG", nullptr);
        ScopedEnv xdg("XDG_CONFIG_HOME", "/xdg");
        EXPECT_EQ(SettingsPath(), fs::path("/xdg/kolvenar/kolvenar.conf"));
    }
    {
        // An empty KOLVENAR_CONFIG counts as not set, and a relative XDG_CONFIG_HOME is passed
        // over, which leaves HOME.
        ScopedEnv config("KOLVENAR_CONFIG", "");
        ScopedEnv xdg("XDG_CONFIG_HOME", "relative/ignored");
        ScopedEnv home("HOME", "/home/u");
        EXPECT_EQ(SettingsPath(), fs::path("/home/u/.config/kolvenar/kolvenar.conf"));
    }
}

TEST_F(SettingsFiles, LoadReadsTheFileOrFallsBackToDefaults)
{
    // Shared by the first two blocks; neither may write to it.
    std::ostringstream warnings;
    {
        ScopedEnv config("KOLVENAR_CONFIG", nullptr);
        ScopedEnv xdg("XDG_CONFIG_HOME", m_dir.c_str());
        write("kolvenar/kolvenar.conf", "namiHost=127.0.0.1:7000\n");
        EXPECT_EQ(LoadSettings(warnings).namiHost, "127.0.0.1:7000");
    }
    {
        // The file from the block above still lies in the XDG folder. The named file replaces it
        // and is not merged with it, so namiHost is back at its default.
        const fs::path path = write("override.conf", "[General]\nupdateHost=127.0.0.1:7001\n");
        ScopedEnv config("KOLVENAR_CONFIG", path.c_str());
        ScopedEnv xdg("XDG_CONFIG_HOME", m_dir.c_str());
        const Settings s = LoadSettings(warnings);
        EXPECT_EQ(s.updateHost, "127.0.0.1:7001");
        EXPECT_EQ(s.namiHost, Settings{}.namiHost);
    }
    EXPECT_EQ(warnings.str(), "");
    {
        // A missing file where none was named is normal.
        ScopedEnv config("KOLVENAR_CONFIG", nullptr);
        // The temporary path lives until the end of this statement, which is enough, because
        // setenv copies the value.
        ScopedEnv xdg("XDG_CONFIG_HOME", (m_dir / "nothing-here").c_str());
        EXPECT_EQ(LoadSettings(warnings).namiHost, Settings{}.namiHost);
        EXPECT_EQ(warnings.str(), "");
    }
    {
        // The path exists, so this is not the case of a missing file: it brings a warning of its
        // own and the defaults.
        ScopedEnv config("KOLVENAR_CONFIG", m_dir.c_str()); // a directory
        EXPECT_EQ(LoadSettings(warnings).namiHost, Settings{}.namiHost);
        EXPECT_NE(warnings.str().find("不是普通文件"), std::string::npos);
    }
}

// Counts the places where the text occurs. The search goes on one byte after each hit, so hits
// that overlap count separately.
std::size_t Count(const std::string& text, std::string_view what)
{
    std::size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

// A file of endless mistakes gives a hundred warnings and one more that says the rest is left.
TEST(ParseSettings, WarningsStopAfterAHundred)
{
    struct Row {
        const char* name;
        int badLines;
        std::size_t warnings;
        // Whether the closing warning is expected, the one that says the rest was left out.
        bool closing;
        // Whether the good line after the bad ones still counts; it shows if parsing really
        // stopped.
        bool laterKeyRead;
    };
    // The limit lies between the first two rows. With 100 bad lines there are 100 warnings and the
    // good line is read. With 101 there are still 100, then the closing one, and the good line is
    // not reached.
    const Row rows[] = {
        {"a hundred", 100, 100, false, true},
        {"one more", 101, 100, true, false},
        {"a hundred thousand", 100000, 100, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string text;
        for (int i = 0; i < row.badLines; ++i)
            text += "no equals sign\n";
        // Put last, so that it is read only if the parser gets past all the bad lines.
        text += "namiHost=127.0.0.1:7000\n";
        std::ostringstream warnings;
        const Settings settings = ParseSettings(text, warnings);
        EXPECT_EQ(Count(warnings.str(), "不是 键=值 的形式"), row.warnings);
        EXPECT_EQ(Count(warnings.str(), "设置文件的警告超过 100 条，其余部分已跳过\n"),
                  row.closing ? 1u : 0u);
        EXPECT_EQ(settings.namiHost == "127.0.0.1:7000", row.laterKeyRead);
    }
}

// Files around the size limit are read up to the limit, with a warning once they exceed it; links
// that lead in a circle fall back to the defaults.
TEST_F(SettingsFiles, LargeFilesAndLinkLoops)
{
    const std::string head = "namiHost=127.0.0.1:7000\n";
    const std::string tail = "updateHost=127.0.0.1:7001\n";
    const std::string comment = "; " + std::string(98, 'x') + "\n"; // 101 bytes
    // Builds a text of exactly `size` bytes: the head, as many 101-byte comments as fit, then one
    // line of semicolons for the rest. For 1048550 bytes that is 24 + 10381 * 101 + 45. At least
    // one byte must remain for the last newline.
    const auto padded = [&](std::size_t size) {
        std::string text = head;
        while (text.size() + comment.size() <= size)
            text += comment;
        text += std::string(size - text.size() - 1, ';') + "\n";
        return text;
    };
    struct Row {
        const char* name;
        std::string text;
        bool tailRead;
        bool warned;
    };
    // In the first row the 26-byte tail ends exactly at the limit. In the second it ends one byte
    // later, so the first 1 MiB holds all of the tail but its newline. The key must not count even
    // so: a line that was cut is dropped whole, since its value could be incomplete.
    const Row rows[] = {
        {"exactly 1 MiB", padded(kMaxSettingsBytes - tail.size()) + tail, true, false},
        {"one byte over", padded(kMaxSettingsBytes - tail.size() + 1) + tail, false, true},
        {"64 MiB", padded(64 << 20) + tail, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const fs::path path = write("big.conf", row.text);
        ScopedEnv config("KOLVENAR_CONFIG", path.c_str());
        std::ostringstream warnings;
        const Settings settings = LoadSettings(warnings);
        // The head lies within the limit in each row, so an oversized file still gives its first
        // settings.
        EXPECT_EQ(settings.namiHost, "127.0.0.1:7000");
        EXPECT_EQ(settings.updateHost == "127.0.0.1:7001", row.tailRead);
        EXPECT_EQ(warnings.str(), row.warned ? "kolvenar: 设置文件 " + path.string() +
                                                   " 超过 1 MiB，只读取了前 1 MiB\n"
                                             : "");
    }

    // Each link names the other, so opening either fails without ever reaching a file.
    fs::create_symlink(m_dir / "loop-b.conf", m_dir / "loop-a.conf");
    fs::create_symlink(m_dir / "loop-a.conf", m_dir / "loop-b.conf");
    ScopedEnv config("KOLVENAR_CONFIG", (m_dir / "loop-a.conf").c_str());
    std::ostringstream warnings;
    EXPECT_EQ(LoadSettings(warnings).namiHost, Settings{}.namiHost);
    // Compared whole: one warning that names the path, and nothing besides.
    EXPECT_EQ(warnings.str(), "kolvenar: 无法读取设置文件 " + (m_dir / "loop-a.conf").string() +
                                  "，使用默认设置\n");
}

// A file the user named and that is not there is a mistake worth one warning, however often a
// program reads its settings.
TEST_F(SettingsFiles, ANamedFileThatIsMissingIsReportedOnce)
{
    const fs::path missing = m_dir / "missing.conf";
    ScopedEnv config("KOLVENAR_CONFIG", missing.c_str());
    // One stream collects the output of all three loads, so a repeated warning would make the
    // comparison below fail.
    std::ostringstream warnings;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(LoadSettings(warnings).namiHost, Settings{}.namiHost);
    EXPECT_EQ(warnings.str(), "kolvenar: KOLVENAR_CONFIG 所指的设置文件 " + missing.string() +
                                  " 不存在，使用默认设置\n");
}

// What a warning quotes from the file (a key's name, the file's own path) reaches the terminal
// as any outside text does: no control character, cut to a line a reader can take in; and
// each warning names the file it is about.
TEST_F(SettingsFiles, WarningsQuoteTheFilePrintablyAndNameIt)
{
    // Long enough that a warning quoting it in full would flood the terminal.
    const std::string hugeKey(100000, 'k');
    // The escape character stands in the file's name and in the first key, the bell in the key
    // too. The four lines are two unknown keys, a line without "=", and a good one.
    const fs::path path = write("odd\x1b[2Jname.conf", "\x1b]0;owned\x07=1\n" + hugeKey +
                                                           "=2\nbadline\nnamiHost=127.0.0.1:1\n");
    ScopedEnv config("KOLVENAR_CONFIG", path.c_str());
    std::ostringstream warnings;
    EXPECT_EQ(LoadSettings(warnings).namiHost, "127.0.0.1:1");
    const std::string text = warnings.str();
    // The escape character is replaced by U+FFFD (bytes EF BF BD), and the printable "[2J" after
    // it stays.
    const std::string file = "设置文件 " + (m_dir / "odd\xEF\xBF\xBD[2Jname.conf").string() + " ";
    EXPECT_EQ(text.find('\x1b'), std::string::npos) << text;
    EXPECT_EQ(text.find('\x07'), std::string::npos) << text;
    std::istringstream lines(text);
    std::vector<std::string> all;
    for (std::string line; std::getline(lines, line);)
        all.push_back(line);
    // One warning for each of the three bad lines; the checks below use these positions.
    ASSERT_EQ(all.size(), 3u) << text;
    EXPECT_EQ(all[0], "kolvenar: " + file +
                          "第 1 行：未知的键 \"\xEF\xBF\xBD]0;owned\xEF\xBF\xBD\"，已忽略");
    EXPECT_NE(all[1].find("kolvenar: " + file + "第 2 行：未知的键 \"kkk"), std::string::npos);
    // The cut key ends in an ellipsis and its full length, so a reader knows that something was
    // left out.
    EXPECT_NE(all[1].find("…（共 100000 字节）"), std::string::npos);
    // Bounds the whole line, file name and wording included, not just the quoted key.
    EXPECT_LT(all[1].size(), 600u);
    EXPECT_EQ(all[2], "kolvenar: " + file + "第 3 行不是 键=值 的形式，已跳过");
}

// Ties the shipped example to the parser: a key missing from the example fails here, and so does a
// line in it that the parser would complain about.
TEST(SettingsExample, DocumentsEveryKeyAndParsesCleanly)
{
    // The example is found from the test data folder, two levels up.
    std::ifstream file(std::string(KOLVENAR_TEST_DATA) + "/../../resources/kolvenar.conf.example");
    ASSERT_TRUE(file);
    std::ostringstream text;
    text << file.rdbuf();
    for (const char* key : {"share115Host", "share115AltHost", "api115Host", "checksumToken",
                            "httpCredential", "namiHost", "probeTarget", "updateHost", "makerSite",
                            "codePage", "startupChecks", "aria2Rpc", "aria2Secret"}) {
        SCOPED_TRACE(key);
        // A commented-out line is enough, since the name is only searched for as text.
        EXPECT_NE(text.str().find(key), std::string::npos);
    }
    std::ostringstream warnings;
    // Only the warnings matter here; the parsed values are dropped.
    ParseSettings(text.str(), warnings);
    EXPECT_EQ(warnings.str(), "");
}

} // namespace
} // namespace kolvenar
