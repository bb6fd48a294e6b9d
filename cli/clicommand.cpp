// SPDX-License-Identifier: MIT
#include "cli/clicommand.h"

#include "cli/linecommands.h"
#include "cli/netdiskcommands.h"
#include "platform/codepage.h"
#include "platform/settings.h"

#include <memory>
#include <ostream>

namespace kolvenar::cli {

namespace {

constexpr const char* kVersion = "kolvenar-cli 1.3";

int UsageError(std::ostream& err, const std::string& problem)
{
    err << "kolvenar-cli: " << problem << "\n\n" << Usage();
    return 2;
}

/// The code page of the settings, as the window uses it; CP936 when iconv lacks it.
std::unique_ptr<CodePage> SettingsCodePage(std::ostream& err)
{
    const Settings settings = LoadSettings(err);
    auto codePage = std::make_unique<CodePage>(settings.codePage);
    if (!codePage->valid()) {
        err << "kolvenar-cli: unknown code page \"" << settings.codePage << "\", using CP936\n";
        codePage = std::make_unique<CodePage>("CP936");
    }
    return codePage;
}

} // namespace

std::string Usage()
{
    std::string usage = "Usage:\n"
                        "  kolvenar-cli decode [LINK...]\n"
                        "  kolvenar-cli encode FORMAT [ADDRESS...]\n"
                        "  kolvenar-cli convert [--json] [TEXT...]\n";
    usage += NetdiskUsage();
    usage += "  kolvenar-cli --help | --version\n"
             "\n"
             "decode   prints the real address inside each link.\n"
             "encode   prints the FORMAT link of each address (or of the address inside a\n"
             "         link); FORMAT is thunder, flashget, qqdl or fs2you.\n"
             "convert  prints what the window's five boxes show for each link or address:\n"
             "         five lines real, thunder, flashget, qqdl and fs2you (name, tab, text),\n"
             "         a blank line between inputs; --json: one JSON object a line instead.\n"
             "\n"
             "Without LINK, ADDRESS or TEXT arguments, one is read from each line of standard\n"
             "input; blank lines are skipped. Links begin with thunder://, flashget://,\n"
             "qqdl:// or fs2you://; addresses with http://, https://, ftp://, ed2k:// or\n"
             "magnet:?. Input and output are UTF-8; the bytes inside the links are in the\n"
             "code page of the settings (codePage, CP936 by default). An input that fails\n"
             "gives an empty line in its place and a message on standard error.\n"
             "\n"
             "Exit status: 0 every input converted, 1 some input failed, 2 usage error.\n";
    return usage;
}

int RunCli(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
           std::ostream& err)
{
    if (args.empty())
        return UsageError(err, "no command given");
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
            return UsageError(err, "encode needs a FORMAT");
        if (!ParseFormatName(args[1], command.format))
            return UsageError(err, "unknown FORMAT \"" + args[1] + "\"");
        first = 2;
    } else if (name == "convert") {
        command.kind = LineCommand::Kind::Convert;
    } else if (std::optional<int> status = RunNetdiskCommand(args, out, err)) {
        return *status;
    } else {
        return UsageError(err, "unknown command \"" + name + "\"");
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
            return UsageError(err, "unknown option \"" + arg + "\"");
        } else {
            inputs.push_back(arg);
        }
    }
    const std::unique_ptr<CodePage> codePage = SettingsCodePage(err);
    return RunLineCommand(command, inputs, in, out, err, *codePage);
}

} // namespace kolvenar::cli
