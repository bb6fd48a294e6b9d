// SPDX-License-Identifier: MIT
#include "cli/netdiskcommands.h"

#include "cli/linereader.h"
#include "cli/netdiskfailure.h"
#include "cli/printabletext.h"
#include "cli/usageerror.h"
#include "platform/codepage.h"
#include "platform/httpclient.h"
#include "platform/mousepointer.h"
#include "platform/settings.h"
#include "resolvers/namiextract.h"
#include "resolvers/pickcoderequest.h"
#include "resolvers/resolve115.h"
#include "text/translate.h"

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

// When the service gives nothing usable (no address for the line).
constexpr const char16_t* k115Failed = KTR_NOOP(u"提取115地址失败，请稍候重试！");
constexpr std::u16string_view k115FailedBecause = KTR_NOOP(u"提取115地址失败：");
constexpr std::u16string_view kNamiFailedBecause = KTR_NOOP(u"提取纳米链接失败：");
// The title under which the window shows the reader's errors about an answer.
constexpr std::u16string_view kParseErrorTitle = KTR_NOOP(u"Kolvenar解析出错");

/// Terminal text is UTF-8 whatever code page the program talks to the services in, and
/// what the services send is made printable on the way.
class Terminal {
public:
    std::string text(std::u16string_view value) const { return Printable(value); }
    // The opposite direction: bytes from the arguments or standard input to UTF-16.
    std::u16string wide(std::string_view bytes) const { return m_utf8.toText(bytes); }

private:
    // Separate from the session's code page, which is the one handed to the service requests.
    CodePage m_utf8{"UTF-8"};
};

/// The reader's errors, one a line: the CR of their CR LF line ends goes.
std::u16string ErrorLines(std::u16string_view errors)
{
    // "a\r\nb\r\n" becomes "a\nb". Line ends at the end are dropped so that no blank lines close
    // the message; blank lines in the middle stay.
    std::u16string lines;
    for (const char16_t c : errors) {
        if (c != u'\r')
            lines.push_back(c);
    }
    while (!lines.empty() && lines.back() == u'\n')
        lines.pop_back();
    return lines;
}

// Returns the exit status 1, so a caller can report and leave in one statement. Wrong arguments go
// through UsageError instead.
int fail(std::ostream& err, const Terminal& terminal, std::u16string_view message)
{
    err << terminal.text(message) << '\n';
    return 1;
}

/// A line longer than this is no link or pick code; it is not read into memory.
constexpr size_t kMaxArgumentLine = size_t{1} << 20;

/// The one text a netdisk command works on: its argument, or with "-" the first
/// non-blank line of standard input (CR, LF and CR LF all end a line). Nothing when there
/// is no such line; `tooLong` is set when that line is longer than kMaxArgumentLine.
std::optional<std::string> ReadArgument(const std::string& arg, std::istream& in, bool& tooLong)
{
    tooLong = false;
    if (arg != kStandardInput)
        return arg;
    LineReader reader(in, kMaxArgumentLine);
    for (LineReader::Line line; reader.next(line);) {
        if (line.tooLong)
            tooLong = true;
        else if (line.text.find_first_not_of(" \t\v\f") != std::string_view::npos)
            return std::string(line.text);
    }
    return std::nullopt;
}

// What both commands need to talk to a service. It owns the client and the code page, which the
// fetch functions receive as a raw pointer and a reference, so it must outlive those calls.
struct Session {
    Settings settings;
    std::unique_ptr<CodePage> codePage;
    std::unique_ptr<net::HttpClient> client;
};

std::optional<Session> openSession(std::ostream& err, const Terminal& terminal)
{
    Session session;
    session.settings = LoadSettings(err);
    session.codePage = OpenCodePage(session.settings.codePage, err, "kolvenar-cli", SettingsPath());
    session.client = net::OpenHttpSession(net::kProgramUserAgent);
    if (!session.client || !net::LoadHttpStack()) {
        fail(err, terminal, KTR(u"初始化失败，程序可能无法正常工作！"));
        return std::nullopt;
    }
    return session;
}

} // namespace

int Run115Command(CommandArguments arguments, CommandIo io)
{
    auto& [in, out, err] = io;
    Line115 line = Line115::Telecom;
    if (const std::optional<std::string> name = arguments.value("--line")) {
        if (*name == "telecom")
            line = Line115::Telecom;
        else if (*name == "unicom")
            line = Line115::Unicom;
        else if (*name == "backup")
            line = Line115::Backup;
        else
            return UsageError(
                err, Fill(KTR("未知的线路 \"%1\"（可用 telecom、unicom、backup）"), {*name}));
    }
    const bool verbose = arguments.has("--verbose");
    if (arguments.operands.size() > 1)
        return UsageError(err, KTR("115 只接受一个链接或提取码"));
    if (arguments.operands.empty())
        return UsageError(err, KTR("115 需要一个链接或提取码"));
    std::optional<std::string> input = arguments.operands.front();
    bool tooLong = false;
    input = ReadArgument(*input, in, tooLong);
    if (!input)
        return UsageError(err, tooLong ? KTR("标准输入中的行过长，不是链接或提取码")
                                       : KTR("标准输入中没有链接或提取码"));

    const Terminal terminal;
    std::optional<Session> session = openSession(err, terminal);
    if (!session)
        return 1;
    const std::u16string pickCode = ExtractPickCode(terminal.wide(*input), session->settings);
    if (pickCode.empty()) {
        const std::string sample = "http://" + session->settings.share115Host + "/file/f86b951f8f";
        return fail(err, terminal,
                    KTR(u"请输入提取码或者完整下载地址如:") +
                        std::u16string(sample.begin(), sample.end()));
    }

    NoPointer pointer;
    const PickCodeAnswer answer = FetchPickCodeInfo(session->client.get(), pickCode,
                                                    session->settings, *session->codePage, pointer);
    if (const std::optional<std::u16string> failure = TransferFailure(answer))
        return fail(err, terminal, Tr(k115FailedBecause) + *failure);
    const Resolution115 outcome = Resolve115Answer(answer.text, line);
    if (outcome.message && outcome.message->title == Tr(kParseErrorTitle)) {
        // The reader's errors follow, one a line, each made printable on its own.
        err << terminal.text(Tr(k115FailedBecause) + KTR(u"应答无法读取：")) << '\n';
        const std::u16string lines = ErrorLines(outcome.message->text);
        for (size_t start = 0; start < lines.size();) {
            const size_t end = std::min(lines.find(u'\n', start), lines.size());
            err << terminal.text(std::u16string_view(lines).substr(start, end - start)) << '\n';
            start = end + 1;
        }
        return 1;
    }
    if (outcome.message)
        return fail(err, terminal, outcome.message->text);
    if (!outcome.resultBoxes) {
        const std::optional<std::u16string> refusal = RefusalByStatus(answer);
        return fail(err, terminal,
                    Tr(k115FailedBecause) + refusal.value_or(KTR(u"应答不是 JSON 数据")));
    }
    if (!outcome.text1 || outcome.text1->empty())
        return fail(err, terminal, Tr(k115Failed));
    if (verbose)
        out << terminal.text((*outcome.resultBoxes)[0]) << '\n'
            << terminal.text((*outcome.resultBoxes)[1]) << '\n';
    out << terminal.text(*outcome.text1) << '\n';
    return 0;
}

int RunNamiCommand(CommandArguments arguments, CommandIo io)
{
    auto& [in, out, err] = io;
    if (arguments.operands.empty())
        return UsageError(err, KTR("nami 需要一个分享链接"));
    if (arguments.operands.size() > 1)
        return UsageError(err, KTR("nami 只接受一个分享链接"));
    bool tooLong = false;
    const std::optional<std::string> argument =
        ReadArgument(arguments.operands.front(), in, tooLong);
    if (!argument)
        return UsageError(err, tooLong ? KTR("标准输入中的行过长，不是分享链接")
                                       : KTR("标准输入中没有分享链接"));
    const Terminal terminal;
    std::optional<Session> session = openSession(err, terminal);
    if (!session)
        return 1;
    const std::u16string link = terminal.wide(*argument);
    if (!IsNamiShareLink(link, session->settings.namiHost))
        return fail(err, terminal, NamiInvalidLinkMessage().text);

    const NamiPageAnswer fetched =
        FetchNamiPageAnswer(session->client.get(), link, *session->codePage);
    const NetdiskAnswer& page = fetched.answer;
    if (const std::optional<std::u16string> failure = TransferFailure(page))
        return fail(err, terminal, Tr(kNamiFailedBecause) + *failure);
    const NamiExtraction outcome = ExtractNamiLink(fetched.page, *session->codePage);
    if (outcome.message) {
        if (const std::optional<std::u16string> refusal = RefusalByStatus(page))
            return fail(err, terminal, Tr(kNamiFailedBecause) + *refusal);
        return fail(err, terminal, outcome.message->text);
    }
    if (!outcome.text1 || outcome.text1->empty())
        return fail(err, terminal, NamiFailedMessage().text);
    out << terminal.text(*outcome.text1) << '\n';
    return 0;
}

} // namespace kolvenar::cli
