// SPDX-License-Identifier: MIT
#include "cli/clicommand.h"

#include "cli/commandoptions.h"
#include "cli/commandtable.h"
#include "cli/helptext.h"
#include "cli/usageerror.h"
#include "text/translate.h"

#include <istream>
#include <ostream>

namespace kolvenar::cli {

namespace {

// Picks the command to run from the first argument. Help and version are answered directly;
// otherwise the name is looked up in the command table, the remaining arguments are parsed by that
// command's rules, and its function is called with the streams. RunCli wraps this and examines the
// streams afterwards, so a stream failure turns whatever status came back into 1.
constexpr const char* kVersion = "kolvenar-cli 1.3";

int RunCommand(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
               std::ostream& err)
{
    if (args.empty())
        return UsageError(err, KTR("缺少命令"));
    const std::string& name = args.front();
    if (name == "--help" || name == "-h" || name == "help") {
        out << HelpText(Commands());
        return 0;
    }
    if (name == "--version") {
        out << kVersion << '\n';
        return 0;
    }
    const Command* command = FindCommand(name);
    if (!command)
        return UsageError(err, Fill(KTR("未知的命令 \"%1\""), {name}));
    std::string problem;
    std::optional<CommandArguments> parsed =
        ParseCommandArguments(std::span(args).subspan(1), command->options, problem);
    if (!parsed)
        return UsageError(err, problem);
    // Looked at only after parsing succeeded, so an unknown option beside --help is still a usage
    // error.
    if (parsed->help) {
        out << HelpText(Commands());
        return 0;
    }
    return command->run(std::move(*parsed), CommandIo{in, out, err});
}

} // namespace

int RunCli(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
           std::ostream& err)
{
    int status = RunCommand(args, in, out, err);
    // A full disk, a closed pipe or a failed read must not pass for success, whatever the
    // command.
    if (in.bad()) {
        err << KTR("kolvenar-cli: 无法读取标准输入\n");
        status = 1;
    }
    // Buffered output may fail only when it is flushed, so the state is tested after that.
    if (!out.flush()) {
        err << KTR("kolvenar-cli: 无法写入输出\n");
        status = 1;
    }
    return status;
}

} // namespace kolvenar::cli
