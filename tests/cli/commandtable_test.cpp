// SPDX-License-Identifier: MIT
#include "cli/commandoptions.h"
#include "cli/commandtable.h"
#include "cli/helptext.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>

namespace kolvenar::cli {
namespace {

// Checks the command table, the help made from it and the parser of command arguments by direct
// calls, without starting the program. The real table is walked to see that lookup, usage lines
// and options agree, while a small made-up table shows the order and columns of the help. The last
// test feeds argument lists through two option rules and looks at operands, switches, values and
// messages. The comparison with help.txt is byte for byte, so a change to the help needs the same
// change in that file.
TEST(CommandTable, HelpIsMadeFromTheTableAsItWasWritten)
{
    // The help as it stood written by hand before it was made from the table, with the
    // options and the native host added since.
    std::ifstream file(KOLVENAR_TEST_DATA "/data/help.txt", std::ios::binary);
    ASSERT_TRUE(file.is_open());
    const std::string written{std::istreambuf_iterator<char>(file), {}};
    EXPECT_EQ(HelpText(Commands()), written);
}

TEST(CommandTable, EveryCommandIsFoundByItsNameAndRuns)
{
    std::set<std::string_view> names;
    for (const Command& command : Commands()) {
        SCOPED_TRACE(std::string(command.name));
        EXPECT_TRUE(names.insert(command.name).second) << "named twice";
        // The addresses are compared: lookup must return the table's own entry, not an equal copy
        // of it.
        EXPECT_EQ(FindCommand(command.name), &command);
        EXPECT_TRUE(command.usage.starts_with(std::string(command.name) + ' '));
        EXPECT_NE(command.run, nullptr);
        for (const OptionRule& option : command.options) {
            EXPECT_TRUE(option.name.starts_with("--")) << option.name;
            // An option has a message for a missing value exactly when it takes one; either
            // without the other fails.
            EXPECT_EQ(option.takesValue, !option.missingValue.empty()) << option.name;
        }
    }
    EXPECT_EQ(FindCommand("frobnicate"), nullptr);
    EXPECT_EQ(FindCommand(""), nullptr);
}

int RunNothing(CommandArguments, CommandIo)
{
    return 0;
}

TEST(CommandTable, ParagraphsGoByGroupAndUsageLinesByTable)
{
    // The second entry leaves out .group and so gets the default one, whose paragraphs come before
    // those of Netdisk. Usage lines keep the table's order, while longername is described first.
    constexpr Command kTable[] = {
        {.name = "fetch",
         .usage = "fetch 链接",
         .description = "甲。\n乙。",
         .group = HelpGroup::Netdisk,
         .run = RunNothing},
        {.name = "longername", .usage = "longername", .description = "丙。", .run = RunNothing},
    };
    // Descriptions start after nine characters: fetch is padded with four spaces, while the ten
    // letters of longername do not fit, so its text begins on the next line.
    const std::string help = HelpText(kTable);
    EXPECT_TRUE(help.starts_with("用法：\n"
                                 "  kolvenar-cli fetch 链接\n"
                                 "  kolvenar-cli longername\n"
                                 "  kolvenar-cli --help | --version\n"
                                 "\n"
                                 // A name too long for the column stands apart.
                                 "longername\n"
                                 "         丙。\n"
                                 "fetch    甲。\n"
                                 "         乙。\n"
                                 "\n"))
        << help;
}

TEST(CommandOptions, EveryCommandReadsItsArgumentsOneWay)
{
    // --rpc carries a message for a missing value and takes a value; --json carries none and is a
    // plain switch.
    static constexpr OptionRule kRules[] = {{"--json"}, {"--rpc", "--rpc 需要一个地址"}};
    struct Row {
        const char* name;
        std::vector<std::string> args;
        std::vector<std::string> operands;
        bool json;
        std::optional<std::string> rpc;
        const char* problem; // null when the arguments are good
    } rows[] = {
        {"operands only", {"a", "b"}, {"a", "b"}, false, {}, nullptr},
        {"value apart", {"--rpc", "http://h/", "a"}, {"a"}, false, "http://h/", nullptr},
        {"value joined", {"--rpc=http://h/?a=b"}, {}, false, "http://h/?a=b", nullptr},
        {"empty value", {"--rpc="}, {}, false, "", nullptr},
        {"the last value wins", {"--rpc", "x", "--rpc=y"}, {}, false, "y", nullptr},
        {"value that looks like an option", {"--rpc", "--json"}, {}, false, "--json", nullptr},
        {"switch among operands", {"a", "--json", "b"}, {"a", "b"}, true, {}, nullptr},
        {"-- ends the options", {"--", "--json", "-x"}, {"--json", "-x"}, false, {}, nullptr},
        {"- is standard input", {"-", "--json"}, {"-"}, true, {}, nullptr},
        {"unknown option", {"--bogus=1"}, {}, false, {}, "未知的选项 \"--bogus\""},
        {"short option", {"-j"}, {}, false, {}, "未知的选项 \"-j\""},
        {"switch given a value", {"--json=yes"}, {}, false, {}, "选项 --json 不带值"},
        {"value missing", {"a", "--rpc"}, {}, false, {}, "--rpc 需要一个地址"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string problem;
        const std::optional<CommandArguments> parsed =
            ParseCommandArguments(row.args, kRules, problem);
        if (row.problem) {
            EXPECT_FALSE(parsed);
            EXPECT_EQ(problem, row.problem);
            continue;
        }
        ASSERT_TRUE(parsed) << problem;
        EXPECT_EQ(parsed->operands, row.operands);
        EXPECT_EQ(parsed->has("--json"), row.json);
        // An empty value is not an absent one: `--rpc=` gives an empty string, no --rpc at all
        // gives an empty optional.
        EXPECT_EQ(parsed->value("--rpc"), row.rpc);
        EXPECT_FALSE(parsed->help);
    }
    std::string problem;
    // Asking for help is a successful parse with a flag set, even after an operand.
    for (const char* help : {"--help", "-h"}) {
        const std::vector<std::string> args = {"a", help};
        EXPECT_TRUE(ParseCommandArguments(args, kRules, problem)->help) << help;
    }
}

} // namespace
} // namespace kolvenar::cli
