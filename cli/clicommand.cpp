// SPDX-License-Identifier: MIT
#include "cli/clicommand.h"

#include "cli/checkcommand.h"
#include "cli/extractcommand.h"
#include "cli/linecommands.h"
#include "cli/netdiskcommands.h"
#include "cli/sendcommand.h"
#include "cli/usageerror.h"
#include "platform/codepage.h"
#include "platform/settings.h"

#include <memory>
#include <ostream>

namespace kolvenar::cli {

namespace {

constexpr const char* kVersion = "kolvenar-cli 1.3";

/// The code page of the settings, as the window uses it; CP936 when iconv lacks it.
std::unique_ptr<CodePage> SettingsCodePage(std::ostream& err)
{
    return OpenCodePage(LoadSettings(err).codePage, err, "kolvenar-cli");
}

} // namespace

std::string Usage()
{
    std::string usage = "用法：\n"
                        "  kolvenar-cli decode [链接...]\n"
                        "  kolvenar-cli encode 格式 [地址...]\n"
                        "  kolvenar-cli convert [--json] [文本...]\n";
    usage += ExtractUsage();
    usage += NetdiskUsage();
    usage += SendUsage();
    usage += CheckUsage();
    usage += "  kolvenar-cli --help | --version\n"
             "\n"
             "decode   输出每个链接中的真实地址。\n"
             "encode   输出每个地址（或链接中的真实地址）的指定格式链接；格式为\n"
             "         thunder（迅雷）、flashget（快车）、qqdl（旋风）或 fs2you（RayFile）。\n"
             "convert  输出窗口五个地址框对每个链接或地址显示的内容：依次为 real、\n"
             "         thunder、flashget、qqdl、fs2you 五行（名称、制表符、内容），\n"
             "         各输入之间空一行；加 --json 则改为每个输入一行 JSON 对象。\n"
             "extract  找出文件（未给出或为 - 时为标准输入）中所有位置的链接和地址，\n"
             "         每个只取一次，按出现顺序逐行输出其真实地址；--links 改为输出链接\n"
             "         本身，--json 改为每个链接一行 JSON 对象（link、format、real）。\n"
             "         找到并解出至少一个链接时退出状态为 0，否则为 1。\n"
             "send     把每个链接中的真实地址（或地址本身）交给 aria2 下载，每个输入\n"
             "         输出一行 aria2 的任务编号（GID）。RPC 地址和密钥取自设置 aria2Rpc\n"
             "         和 aria2Secret，--rpc 另指 RPC 地址。地址中的中文按链接内容原来的\n"
             "         编码（代码页或 UTF-8；输入的地址为 UTF-8）进行百分号编码。全部被\n"
             "         aria2 接受时退出状态为 0，否则为 1；没有 RPC 地址为 2。\n"
             "check    检查每个链接中的真实地址（或地址本身）能否下载，每个输入按输入顺序\n"
             "         输出一行：状态、大小、文件名、真实地址（以制表符分隔）；--json 改为\n"
             "         每个输入一行 JSON 对象。全部可下载时退出状态为 0，否则为 1。\n"
             "\n"
             "不给出链接、地址或文本参数时，从标准输入逐行读取，跳过空行；参数 - 表示\n"
             "在该处读取标准输入（115 和 nami 读取其第一行）。链接以 thunder://、\n"
             "flashget://、qqdl:// 或 fs2you:// 开头；地址以 http://、https://、ftp://、\n"
             "ed2k:// 或 magnet:? 开头。输入和输出均为 UTF-8；链接内的字节采用设置中的\n"
             "代码页（codePage，默认 CP936）。转换失败的输入在输出中留一个空行（convert\n"
             "--json 则输出一个含 input 和 error 的对象），并在标准错误上给出提示。\n"
             "\n"
             "退出状态：0 全部转换成功，1 部分输入失败，2 用法错误。\n";
    return usage;
}

namespace {

int RunCommand(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
               std::ostream& err)
{
    if (args.empty())
        return UsageError(err, "缺少命令");
    const std::string& name = args.front();
    if (name == "--help" || name == "-h" || name == "help") {
        out << Usage();
        return 0;
    }
    if (name == "--version") {
        out << kVersion << '\n';
        return 0;
    }

    LineCommand command;
    size_t first = 1;
    if (name == "decode") {
        command.kind = LineCommand::Kind::Decode;
    } else if (name == "encode") {
        command.kind = LineCommand::Kind::Encode;
        if (args.size() < 2)
            return UsageError(err, "encode 需要指定格式");
        if (!ParseFormatName(args[1], command.format))
            return UsageError(err, "未知的格式 \"" + args[1] + "\"");
        first = 2;
    } else if (name == "convert") {
        command.kind = LineCommand::Kind::Convert;
    } else if (std::optional<int> status = RunExtractCommand(args, in, out, err)) {
        return *status;
    } else if (std::optional<int> status = RunNetdiskCommand(args, in, out, err)) {
        return *status;
    } else if (std::optional<int> status = RunSendCommand(args, in, out, err)) {
        return *status;
    } else if (std::optional<int> status = RunCheckCommand(args, in, out, err)) {
        return *status;
    } else {
        return UsageError(err, "未知的命令 \"" + name + "\"");
    }

    std::vector<std::string> inputs;
    bool options = true;
    for (size_t i = first; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (options && arg == "--") {
            options = false;
        } else if (options && arg == "--json" && command.kind == LineCommand::Kind::Convert) {
            command.json = true;
        } else if (options && (arg == "--help" || arg == "-h")) {
            out << Usage();
            return 0;
        } else if (options && arg.starts_with("--")) {
            return UsageError(err, "未知的选项 \"" + arg + "\"");
        } else {
            inputs.push_back(arg);
        }
    }
    const std::unique_ptr<CodePage> codePage = SettingsCodePage(err);
    return RunLineCommand(command, inputs, in, out, err, *codePage);
}

} // namespace

int RunCli(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
           std::ostream& err)
{
    int status = RunCommand(args, in, out, err);
    // A full disk, a closed pipe or a failed read must not pass for success, whatever the
    // command.
    if (in.bad()) {
        err << "kolvenar-cli: 无法读取标准输入\n";
        status = 1;
    }
    if (!out.flush()) {
        err << "kolvenar-cli: 无法写入输出\n";
        status = 1;
    }
    return status;
}

} // namespace kolvenar::cli
