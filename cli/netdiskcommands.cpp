// SPDX-License-Identifier: MIT
#include "cli/netdiskcommands.h"

#include "cli/usageerror.h"
#include "platform/codepage.h"
#include "platform/httpclient.h"
#include "platform/mousepointer.h"
#include "platform/settings.h"
#include "resolvers/namiextract.h"
#include "resolvers/pickcoderequest.h"
#include "resolvers/resolve115.h"

#include <istream>
#include <memory>
#include <ostream>

namespace kolvenar::cli {
namespace {

// The command line has no pointer to turn into an hourglass.
class NoPointer final : public MousePointer {
public:
    void showHourglass() override {}
    void showDefault() override {}
};

constexpr const char* kUsage =
    "  kolvenar-cli 115 [--line telecom|unicom|backup] [--verbose] 链接或提取码\n"
    "  kolvenar-cli nami 分享链接\n";

// When the service gives nothing usable (no answer, not JSON, no address for the line).
constexpr const char16_t* k115Failed = u"提取115地址失败，请稍候重试！";

/// Terminal text is UTF-8 whatever code page the program talks to the services in.
class Terminal {
public:
    std::string text(std::u16string_view value) const { return m_utf8.toBytes(value); }
    std::u16string wide(std::string_view bytes) const { return m_utf8.toText(bytes); }

private:
    CodePage m_utf8{"UTF-8"};
};

int fail(std::ostream& err, const Terminal& terminal, std::u16string_view message)
{
    err << terminal.text(message) << '\n';
    return 1;
}

/// The one text a netdisk command works on: its argument, or with "-" the first
/// non-blank line of standard input (trailing CR/LF removed).
std::optional<std::string> ReadArgument(const std::string& arg, std::istream& in)
{
    if (arg != kStandardInput)
        return arg;
    for (std::string line; std::getline(in, line);) {
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
            line.pop_back();
        if (line.find_first_not_of(" \t\v\f") != std::string::npos)
            return line;
    }
    return std::nullopt;
}

struct Session {
    Settings settings;
    std::unique_ptr<CodePage> codePage;
    std::unique_ptr<net::HttpClient> client;
};

std::optional<Session> openSession(std::ostream& err, const Terminal& terminal)
{
    Session session;
    session.settings = LoadSettings(err);
    session.codePage = OpenCodePage(session.settings.codePage, err, "kolvenar-cli");
    session.client = net::OpenHttpSession(net::kProgramUserAgent);
    if (!session.client) {
        fail(err, terminal, u"初始化失败，程序可能无法正常工作！");
        return std::nullopt;
    }
    return session;
}

int run115(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
           std::ostream& err)
{
    Line115 line = Line115::Telecom;
    bool verbose = false;
    std::optional<std::string> input;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--verbose") {
            verbose = true;
        } else if (arg == "--line" && i + 1 < args.size()) {
            const std::string& name = args[++i];
            if (name == "telecom")
                line = Line115::Telecom;
            else if (name == "unicom")
                line = Line115::Unicom;
            else if (name == "backup")
                line = Line115::Backup;
            else
                return UsageError(err,
                                  "未知的线路 \"" + name + "\"（可用 telecom、unicom、backup）");
        } else if (arg == "--line") {
            return UsageError(err, "--line 需要指定线路");
        } else if (arg.starts_with("-") && arg != kStandardInput) {
            return UsageError(err, "未知的选项 \"" + arg + "\"");
        } else if (input) {
            return UsageError(err, "115 只接受一个链接或提取码");
        } else {
            input = arg;
        }
    }
    if (!input)
        return UsageError(err, "115 需要一个链接或提取码");
    input = ReadArgument(*input, in);
    if (!input)
        return UsageError(err, "标准输入中没有链接或提取码");

    const Terminal terminal;
    std::optional<Session> session = openSession(err, terminal);
    if (!session)
        return 1;
    const std::u16string pickCode = ExtractPickCode(terminal.wide(*input), session->settings);
    if (pickCode.empty()) {
        const std::string sample = "http://" + session->settings.share115Host + "/file/f86b951f8f";
        return fail(err, terminal,
                    u"请输入提取码或者完整下载地址如:" +
                        std::u16string(sample.begin(), sample.end()));
    }

    NoPointer pointer;
    const std::u16string answer = RequestPickCodeInfo(
        session->client.get(), pickCode, session->settings, *session->codePage, pointer);
    const Resolution115 outcome = Resolve115Answer(answer, line);
    if (outcome.message)
        return fail(err, terminal, outcome.message->text);
    if (!outcome.resultBoxes || !outcome.text1 || outcome.text1->empty())
        return fail(err, terminal, k115Failed);
    if (verbose)
        out << terminal.text((*outcome.resultBoxes)[0]) << '\n'
            << terminal.text((*outcome.resultBoxes)[1]) << '\n';
    out << terminal.text(*outcome.text1) << '\n';
    return 0;
}

int runNami(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
            std::ostream& err)
{
    if (args.size() < 2)
        return UsageError(err, "nami 需要一个分享链接");
    if (args.size() > 2)
        return UsageError(err, "nami 只接受一个分享链接");
    const std::optional<std::string> argument = ReadArgument(args[1], in);
    if (!argument)
        return UsageError(err, "标准输入中没有分享链接");
    const Terminal terminal;
    std::optional<Session> session = openSession(err, terminal);
    if (!session)
        return 1;
    const std::u16string link = terminal.wide(*argument);
    if (!IsNamiShareLink(link, session->settings.namiHost))
        return fail(err, terminal, NamiInvalidLinkMessage().text);

    const std::u16string source = FetchNamiPage(session->client.get(), link, *session->codePage);
    const NamiExtraction outcome = ExtractNamiLink(source, *session->codePage);
    if (outcome.message)
        return fail(err, terminal, outcome.message->text);
    if (!outcome.text1 || outcome.text1->empty())
        return fail(err, terminal, NamiFailedMessage().text);
    out << terminal.text(*outcome.text1) << '\n';
    return 0;
}

} // namespace

std::optional<int> RunNetdiskCommand(const std::vector<std::string>& args, std::istream& in,
                                     std::ostream& out, std::ostream& err)
{
    if (args.empty())
        return std::nullopt;
    if (args[0] == "115")
        return run115(args, in, out, err);
    if (args[0] == "nami")
        return runNami(args, in, out, err);
    return std::nullopt;
}

const char* NetdiskUsage()
{
    return kUsage;
}

} // namespace kolvenar::cli
