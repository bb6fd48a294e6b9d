// SPDX-License-Identifier: MIT
// kolvenar-cli in each language, chosen by the locale alone: no system locale is needed.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// Runs the built kolvenar-cli through a shell and checks its help, messages and exit status under
// different locales and settings. RunCli clears the inherited environment, adds the assignments a
// test gives it and returns the captured text with the exit status, so a result does not depend on
// the machine's own locale. A status of -1 means that the pipe did not open or that the shell did
// not exit normally. The tests compare first lines, whole lines or the whole text of that capture.
struct CliRun {
    std::string out;
    int status = -1;
};

/// The program under `env -i` plus `environment`: its standard error joined to the output, or
/// with `errorsOnly` the standard error alone.
CliRun RunCli(const std::string& environment, const std::string& arguments,
              const std::string& input = "", bool errorsOnly = false)
{
    // The input is printf's format: a backslash and n in it become a line feed, and a percent sign
    // or a single quote would need escaping. KOLVENAR_CONFIG stands before `environment`, so a
    // test can assign it again and env keeps the later value. Redirections apply from left to
    // right: `2>&1 >/dev/null` points standard error at the pipe first and only then drops
    // standard output.
    const std::string command = "printf '" + input +
                                "' | env -i KOLVENAR_CONFIG=" + KOLVENAR_TEST_CONFIG + " " +
                                environment + " " + KOLVENAR_BINARY_DIR + "/cli/kolvenar-cli " +
                                arguments + (errorsOnly ? " 2>&1 >/dev/null" : " 2>&1");
    CliRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return run;
    char chunk[4096];
    for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;)
        run.out.append(chunk, got);
    const int status = ::pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(CliLanguage, HelpAndAFailedDecodeFollowTheLocale)
{
    struct Row {
        const char* environment;
        const char* usage;      // the help's first line
        const char* decodeLine; // the first usage line
        const char* notALink;   // decode's complaint about a line that is no link
    };
    const Row rows[] = {
        {"LANG=en_US.UTF-8", "Usage:", "  kolvenar-cli decode [--uri] [LINK...]",
         "kolvenar-cli: neither a link nor an address: \"bogus\"\n"},
        {"LANG=zh_TW.UTF-8", "用法：", "  kolvenar-cli decode [--uri] [連結...]",
         "kolvenar-cli: 既不是連結也不是位址：\"bogus\"\n"},
        {"LANG=zh_HK.UTF-8", "用法：", "  kolvenar-cli decode [--uri] [連結...]",
         "kolvenar-cli: 既不是連結也不是位址：\"bogus\"\n"},
        {"LANG=zh_CN.UTF-8", "用法：", "  kolvenar-cli decode [--uri] [链接...]",
         "kolvenar-cli: 既不是链接也不是地址：\"bogus\"\n"},
        {"LANG=C.UTF-8", "用法：", "  kolvenar-cli decode [--uri] [链接...]",
         "kolvenar-cli: 既不是链接也不是地址：\"bogus\"\n"},
        {"", "用法：", "  kolvenar-cli decode [--uri] [链接...]",
         "kolvenar-cli: 既不是链接也不是地址：\"bogus\"\n"},
        {"LANGUAGE=en LANG=zh_CN.UTF-8", "Usage:", "  kolvenar-cli decode [--uri] [LINK...]",
         "kolvenar-cli: neither a link nor an address: \"bogus\"\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.environment);
        const CliRun help = RunCli(row.environment, "--help");
        EXPECT_EQ(help.status, 0);
        EXPECT_EQ(help.out.substr(0, help.out.find('\n')), row.usage);
        // The line feeds on both sides demand a whole line, not just its beginning.
        EXPECT_NE(help.out.find(std::string("\n") + row.decodeLine + "\n"), std::string::npos)
            << help.out;
        const CliRun decode = RunCli(row.environment, "decode", "bogus\\n", true);
        EXPECT_EQ(decode.status, 1);
        EXPECT_EQ(decode.out, row.notALink);
    }
}

TEST(CliLanguage, EnglishHelpHasNoChineseAndFitsTheTerminal)
{
    const CliRun help = RunCli("LANG=en_US.UTF-8", "--help");
    size_t start = 0;
    for (size_t end; (end = help.out.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = help.out.substr(start, end - start);
        SCOPED_TRACE(line);
        EXPECT_LE(line.size(), 80u);
        // Unsigned, because where char is signed the bytes of UTF-8 Chinese are negative and would
        // pass as less than 0x80.
        for (unsigned char c : line)
            EXPECT_LT(c, 0x80);
    }
}

TEST(CliLanguage, TheSettingWinsAndAnUnknownOneIsNamed)
{
    const std::string config = std::string(KOLVENAR_BINARY_DIR) + "/tests/cli/language.conf";
    for (const auto& [value, first] : {std::pair{"en", "Usage:"}, std::pair{"zh_TW", "用法："}}) {
        FILE* file = std::fopen(config.c_str(), "w");
        ASSERT_NE(file, nullptr);
        std::fprintf(file, "language=%s\n", value);
        // Closing writes out the buffered line, which the program must find when it starts next.
        std::fclose(file);
        const CliRun help = RunCli("LANG=zh_CN.UTF-8 KOLVENAR_CONFIG=" + config, "--help");
        EXPECT_EQ(help.out.substr(0, help.out.find('\n')), first) << value;
    }
    FILE* file = std::fopen(config.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fputs("language=fr\n", file);
    std::fclose(file);
    const CliRun help = RunCli("LANG=en_US.UTF-8 KOLVENAR_CONFIG=" + config, "--help");
    // The warning comes before the help, and in English: the ignored value leaves the choice to
    // LANG.
    EXPECT_EQ(help.out.substr(0, help.out.find('\n')),
              "kolvenar: unknown value \"fr\" of the setting language (use zh_CN, zh_TW or en), "
              "ignored");
    std::remove(config.c_str());
}

TEST(CliLanguage, AMissingCatalogueLeavesTheSimplifiedTexts)
{
    // English is asked for, but its texts cannot be found there; that is no failure, and the
    // status stays 0.
    const CliRun help = RunCli("LANG=en_US.UTF-8 KOLVENAR_LOCALEDIR=/nonexistent", "--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.substr(0, help.out.find('\n')), "用法：");
}

} // namespace
