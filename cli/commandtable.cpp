// SPDX-License-Identifier: MIT
#include "cli/commandtable.h"

#include "cli/checkcommand.h"
#include "cli/extractcommand.h"
#include "cli/linecommands.h"
#include "cli/nativehostcommand.h"
#include "cli/netdiskcommands.h"
#include "cli/sendcommand.h"
#include "text/translate.h"

namespace kolvenar::cli {

namespace {

// The options of each command: a switch {"--name"}, an option with a value
// {"--name", KTR_NOOP("what the usage error says when the value is missing")}.
constexpr OptionRule kConvertOptions[] = {{"--json"}};
// Each set of options is a named array because a Command holds only a span over it. The array has
// to live as long as the table does.
constexpr OptionRule kDecodeOptions[] = {{"--uri"}};
// The parser accepts these three in any combination. Which of them exclude each other is checked
// by RunExtractCommand, which returns a usage error.
constexpr OptionRule kExtractOptions[] = {{"--links"}, {"--json"}, {"--uri"}};
// The second string makes this an option with a value, while --verbose with one string is a
// switch. The text is only marked for translation here; ParseCommandArguments passes it to Tr when
// "--line" is the last argument. Neither the rule nor the parser checks the value itself, so
// "--line=abc" gets through to the command.
constexpr OptionRule k115Options[] = {{"--line", KTR_NOOP("--line 需要指定线路")}, {"--verbose"}};
constexpr OptionRule kSendOptions[] = {{"--rpc", KTR_NOOP("--rpc 需要一个地址")}, {"--wait"}};
// The spelling must match the one RunCheckCommand passes to has(), since options are looked up by
// their text.
constexpr OptionRule kCheckOptions[] = {{"--json"}};
constexpr OptionRule kNativeHostOptions[] = {{"--install-user"}, {"--uninstall-user"}};

// Drives both dispatch and help: RunCommand finds a row by name, parses against its options and
// calls its run function, and HelpText is given the same rows. The order of the rows is visible to
// users in the usage lines. A row without options has an empty span, so "encode --json" is refused
// as an unknown option, while --help and -h still work because the parser handles them itself. A
// row without a group falls under Links. Every row must set run, because its default is null and
// RunCommand calls it without a test.
constexpr Command kCommands[] = {
    {
        .name = "decode",
        .usage = KTR_NOOP("decode [--uri] [链接...]"),
        .description = KTR_NOOP("输出每个链接中的真实地址；--uri 改为服务器所需的形式（中文按链接\n"
                                "内容原来的编码进行百分号编码）。"),
        .options = kDecodeOptions,
        .run = RunDecodeCommand,
    },
    {
        .name = "encode",
        .usage = KTR_NOOP("encode 格式 [地址...]"),
        .description =
            KTR_NOOP("输出每个地址（或链接中的真实地址）的指定格式链接；格式为\n"
                     "thunder（迅雷）、flashget（快车）、qqdl（旋风）或 fs2you（RayFile）。"),
        .run = RunEncodeCommand,
    },
    {
        .name = "convert",
        .usage = KTR_NOOP("convert [--json] [文本...]"),
        .description = KTR_NOOP("输出窗口五个地址框对每个链接或地址显示的内容：依次为 real、\n"
                                "thunder、flashget、qqdl、fs2you 五行（名称、制表符、内容），\n"
                                "各输入之间空一行；加 --json 则改为每个输入一行 JSON 对象。"),
        .options = kConvertOptions,
        .run = RunConvertCommand,
    },
    {
        .name = "extract",
        .usage = KTR_NOOP("extract [--links | --json | --uri] [文件...]"),
        .description =
            KTR_NOOP("找出文件（未给出或为 - 时为标准输入）中所有位置的链接和地址，\n"
                     "每个只取一次，按出现顺序逐行输出其真实地址；--links 改为输出链接\n"
                     "本身，--json 改为每个链接一行 JSON 对象（link、format、real），--uri\n"
                     "改为服务器所需的形式，可直接交给 aria2c -i -。\n"
                     "找到并解出至少一个链接时退出状态为 0，否则为 1。"),
        .options = kExtractOptions,
        .run = RunExtractCommand,
    },
    {
        .name = "115",
        .usage = KTR_NOOP("115 [--line telecom|unicom|backup] [--verbose] 链接或提取码"),
        .description = KTR_NOOP("从 115 网盘的分享链接或提取码取得下载地址，输出一行；--line 选择\n"
                                "线路：telecom（电信，默认）、unicom（联通）或 backup（备份）；\n"
                                "--verbose 在地址之前另输出文件名和校验值两行。取得地址时退出状态\n"
                                "为 0，否则为 1。"),
        .group = HelpGroup::Netdisk,
        .options = k115Options,
        .run = Run115Command,
    },
    {
        .name = "nami",
        .usage = KTR_NOOP("nami 分享链接"),
        .description =
            KTR_NOOP("从纳米盘的分享链接取得下载地址，输出一行。取得地址时退出状态为 0，\n"
                     "否则为 1。"),
        .group = HelpGroup::Netdisk,
        .run = RunNamiCommand,
    },
    {
        .name = "send",
        .usage = KTR_NOOP("send [--rpc 地址] [--wait] [链接或地址...]"),
        .description =
            KTR_NOOP("把每个链接中的真实地址（或地址本身）交给 aria2 下载，每个输入\n"
                     "输出一行 aria2 的任务编号（GID）。RPC 地址和密钥取自设置 aria2Rpc\n"
                     "和 aria2Secret，--rpc 另指 RPC 地址。地址中的中文按链接内容原来的\n"
                     "编码（代码页或 UTF-8；输入的地址为 UTF-8）进行百分号编码。全部被\n"
                     "aria2 接受时退出状态为 0，否则为 1；没有 RPC 地址为 2。--wait 等待\n"
                     "每个下载结束，有下载失败时输出 aria2 的错误并以状态 1 退出。"),
        .options = kSendOptions,
        .run = RunSendCommand,
    },
    {
        .name = "check",
        .usage = KTR_NOOP("check [--json] [链接或地址...]"),
        .description =
            KTR_NOOP("检查每个链接中的真实地址（或地址本身）能否下载，每个输入按输入顺序\n"
                     "输出一行：状态、大小、文件名、真实地址（以制表符分隔）；--json 改为\n"
                     "每个输入一行 JSON 对象。全部可下载时退出状态为 0，否则为 1。"),
        .options = kCheckOptions,
        .run = RunCheckCommand,
    },
    {
        .name = "native-host",
        .usage = "native-host [--install-user | --uninstall-user]",
        .description =
            KTR_NOOP("浏览器扩展的本机程序：由浏览器启动，把扩展发来的链接交给 Kolvenar\n"
                     "窗口（没有窗口时启动一个）。--install-user 为当前用户的 Chromium、\n"
                     "Google Chrome 和 Firefox 写入本机消息清单（未作为软件包安装时），\n"
                     "--uninstall-user 删除它们。"),
        .group = HelpGroup::Browser,
        .options = kNativeHostOptions,
        .run = RunNativeHostCommand,
    },
};

} // namespace

// The span points into the constant table, so it stays valid for the whole run and may be kept.
std::span<const Command> Commands()
{
    return kCommands;
}

// Compares the whole name exactly, with no abbreviations and no folding of case: "Check" or "chec"
// finds nothing. The pointer leads into the constant table and needs no release.
const Command* FindCommand(std::string_view name)
{
    // The first match wins, so a second row with the same name would never be reached.
    for (const Command& command : kCommands) {
        if (command.name == name)
            return &command;
    }
    // RunCommand reports this null as an unknown command, a usage error.
    return nullptr;
}

} // namespace kolvenar::cli
