// SPDX-License-Identifier: MIT
#include "cli/clicommand.h"

#include "cli/checkcommand.h"
#include "cli/commandoptions.h"
#include "cli/extractcommand.h"
#include "cli/linecommands.h"
#include "cli/netdiskcommands.h"
#include "cli/sendcommand.h"
#include "cli/usage.h"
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
    return OpenCodePage(LoadSettings(err).codePage, err, "kolvenar-cli", SettingsPath());
}

} // namespace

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
    if (name == "decode") {
        command.kind = LineCommand::Kind::Decode;
    } else if (name == "encode") {
        command.kind = LineCommand::Kind::Encode;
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

    static constexpr OptionSpec kConvertOptions[] = {{"--json"}};
    static constexpr OptionSpec kDecodeOptions[] = {{"--uri"}};
    std::string problem;
    std::optional<CommandArguments> parsed = ParseCommandArguments(
        std::span(args).subspan(1),
        command.kind == LineCommand::Kind::Convert  ? std::span<const OptionSpec>(kConvertOptions)
        : command.kind == LineCommand::Kind::Decode ? std::span<const OptionSpec>(kDecodeOptions)
                                                    : std::span<const OptionSpec>(),
        problem);
    if (!parsed)
        return UsageError(err, problem);
    if (parsed->help) {
        out << Usage();
        return 0;
    }
    command.json = parsed->has("--json");
    command.uri = parsed->has("--uri");
    std::vector<std::string> inputs = std::move(parsed->operands);
    if (command.kind == LineCommand::Kind::Encode) {
        if (inputs.empty())
            return UsageError(err, "encode 需要指定格式");
        if (!ParseFormatName(inputs.front(), command.format))
            return UsageError(err, "未知的格式 \"" + inputs.front() + "\"");
        inputs.erase(inputs.begin());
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
