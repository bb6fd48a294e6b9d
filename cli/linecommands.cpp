// SPDX-License-Identifier: MIT
#include "cli/linecommands.h"

#include "cli/linereader.h"
#include "cli/linkscheme.h"
#include "cli/printabletext.h"
#include "cli/usageerror.h"
#include "core/conversionbytes.h"
#include "core/conversioncycle.h"
#include "handoff/originalbytes.h"
#include "platform/codepage.h"
#include "platform/settings.h"
#include "text/asciitext.h"
#include "text/translate.h"
#include "text/utf8.h"
#include "json/jsonwriter.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <istream>
#include <memory>
#include <ostream>

namespace kolvenar::cli {

namespace {

constexpr std::array<std::string_view, 4> kFormatNames = {"thunder", "flashget", "qqdl", "fs2you"};

/// Output is gathered and written in large pieces: a script may feed millions of links.
constexpr size_t kFlushSize = 1 << 20;

/// Output is one line per input, so a real address holding a line break cannot be written:
/// it would split its line and shift every later line against its input.
bool HasLineBreak(std::u16string_view text)
{
    // Not find_first_of, which searches the set once a character.
    unsigned found = 0;
    for (char16_t c : text)
        found |= static_cast<unsigned>(c == u'\r') | static_cast<unsigned>(c == u'\n');
    return found != 0;
}

constexpr const char* kLineBreakInAddress = KTR_NOOP("真实地址含有换行符");

class Runner {
public:
    Runner(const LineCommand& command, std::ostream& out, std::ostream& err,
           const CodePage& codePage)
        : m_command(command), m_out(out), m_err(err), m_codePage(codePage)
    {
        m_buffer.reserve(kFlushSize + 4096);
    }
    ~Runner() { flush(); }

    void handle(std::string_view line)
    {
        // decode and encode take a link's scheme in any case; convert, as the window does.
        const std::string_view input = m_command.kind == LineCommand::Kind::Convert
                                           ? line
                                           : LowerCaseLinkScheme(line, m_scheme);
        if ((m_command.kind == LineCommand::Kind::Decode && !m_command.uri &&
             decodeAsciiLink(input)) ||
            (m_command.kind == LineCommand::Kind::Convert && m_command.json &&
             convertAsciiLinkToJson(input))) {
            if (m_buffer.size() >= kFlushSize)
                flush();
            return;
        }
        m_text.clear();
        AppendUtf8(input, m_text);
        if (m_command.kind == LineCommand::Kind::Convert && !m_command.json && m_count > 0)
            m_buffer.push_back('\n'); // a blank line between the blocks
        ++m_count;
        const char* problem = nullptr;
        switch (m_command.kind) {
        case LineCommand::Kind::Decode:
            problem = decode();
            break;
        case LineCommand::Kind::Encode:
            problem = encode();
            break;
        case LineCommand::Kind::Convert:
            problem = convert();
            break;
        }
        if (problem) {
            if (m_command.json)
                appendJsonFailure(problem);
            else
                m_buffer.push_back('\n');
            flush();
            m_err << Fill(KTR("kolvenar-cli: %1：\"%2\"\n"), {problem, EchoInput(line)});
            m_failed = true;
        } else if (m_buffer.size() >= kFlushSize) {
            flush();
        }
    }

    /// An input refused before it was read as a link or address: it keeps its place in the
    /// output, and the message quotes `echo`.
    void refuse(const char* problem, const std::string& echo)
    {
        if (m_command.kind == LineCommand::Kind::Convert && !m_command.json && m_count > 0)
            m_buffer.push_back('\n');
        ++m_count;
        if (m_command.json) {
            m_buffer += "{\"input\":";
            AppendJsonString(std::string_view(echo), m_buffer);
            m_buffer += ",\"error\":";
            AppendJsonString(std::string_view(problem), m_buffer);
            m_buffer += "}\n";
        } else {
            m_buffer.push_back('\n');
        }
        flush();
        m_err << Fill(KTR("kolvenar-cli: %1：\"%2\"\n"), {problem, echo});
        m_failed = true;
    }

    bool failed() const { return m_failed; }

    void flush()
    {
        if (!m_buffer.empty())
            m_out.write(m_buffer.data(), static_cast<std::streamsize>(m_buffer.size()));
        m_buffer.clear();
    }

private:
    /// In JSON output a failed input still has its line, saying what failed, so that
    /// tools like jq keep the lines aligned with the input.
    void appendJsonFailure(const char* problem)
    {
        m_buffer += "{\"input\":";
        AppendJsonString(m_text, m_buffer);
        m_buffer += ",\"error\":";
        AppendJsonString(std::string_view(problem), m_buffer);
        m_buffer += "}\n";
    }

    /// The real address of a link or address; null and a reason when there is none.
    const char* realAddress(std::u16string& address)
    {
        LinkFormat format;
        if (RecognizeLink(m_text, format)) {
            address = DecodeLink(format, m_text, m_codePage);
            return address.empty() ? KTR("无法从链接中提取真实地址") : nullptr;
        }
        if (IsRealAddress(m_text)) {
            address = m_text;
            return nullptr;
        }
        return KTR("既不是链接也不是地址");
    }

    /// decode() of an ASCII link whose address is ASCII too, straight from the line's bytes
    /// to the output; false, nothing written, for every other input (and every failure),
    /// which then takes the text path.
    bool decodeAsciiLink(std::string_view input)
    {
        const size_t start = m_buffer.size();
        if (!AppendRealAddressOfAsciiLink(input, m_codePage, m_buffer))
            return false;
        const std::string_view address(m_buffer.data() + start, m_buffer.size() - start);
        // One scan finds that there is neither a line break nor anything to replace.
        if (MayHoldControl(address)) {
            // Two memchr passes: find_first_of would search the set once a character.
            if (address.find('\n') != std::string_view::npos ||
                address.find('\r') != std::string_view::npos) {
                m_buffer.resize(start);
                return false;
            }
            MakePrintable(m_buffer, start); // as AppendPrintable in decode()
        }
        m_buffer.push_back('\n');
        ++m_count;
        return true;
    }

    /// convert() of an ASCII link whose address is ASCII too into a JSON line, straight from
    /// the line's bytes. False, nothing written, for every other input (and every failure),
    /// which then takes the text path.
    bool convertAsciiLinkToJson(std::string_view input)
    {
        if (!ConvertAsciiLink(input, m_codePage, m_board))
            return false;
        m_buffer += "{\"real\":";
        AppendJsonString(std::string_view(m_board.text1), m_buffer);
        static constexpr std::array<std::string_view, 4> kKeys = {
            ",\"thunder\":", ",\"flashget\":", ",\"qqdl\":", ",\"fs2you\":"};
        for (size_t i = 0; i < kKeys.size(); ++i) {
            m_buffer += kKeys[i];
            const std::string& box = m_board.links[i];
            if (static_cast<LinkFormat>(i) == m_board.source) {
                AppendJsonString(std::string_view(box), m_buffer); // the line as it stands
                continue;
            }
            // A link is Base64 behind its prefix: nothing in it needs escaping.
            m_buffer.push_back('"');
            m_buffer += box;
            m_buffer.push_back('"');
        }
        m_buffer += "}\n";
        ++m_count;
        return true;
    }

    const char* decode()
    {
        if (m_command.uri) {
            // Percent-encoded in the bytes the link carried: ASCII, the form a server needs.
            std::u16string address;
            if (const char* problem = realAddress(address))
                return problem;
            const std::string wire = SendableAddress(m_text, m_codePage);
            if (wire.empty())
                return KTR("无法从链接中提取真实地址");
            if (wire.find_first_of("\r\n") != std::string::npos)
                return Tr(kLineBreakInAddress);
            AppendPrintable(std::u16string(wire.begin(), wire.end()), m_buffer);
            m_buffer.push_back('\n');
            return nullptr;
        }
        std::u16string address;
        if (const char* problem = realAddress(address))
            return problem;
        if (HasLineBreak(address))
            return Tr(kLineBreakInAddress);
        AppendPrintable(address, m_buffer);
        m_buffer.push_back('\n');
        return nullptr;
    }

    const char* encode()
    {
        LinkFormat source;
        std::u16string link;
        if (RecognizeLink(m_text, source)) {
            // A link's address goes on in the bytes the link carried, as in the window.
            LinksOfLink built = BuildLinksOfLink(source, m_text, m_codePage,
                                                 1u << static_cast<unsigned>(m_command.format));
            if (built.address.text.empty())
                return KTR("无法从链接中提取真实地址");
            link = std::move(built.links[static_cast<size_t>(m_command.format)]);
        } else {
            std::u16string address;
            if (const char* problem = realAddress(address))
                return problem;
            link = EncodeLink(m_command.format, address, m_codePage);
        }
        if (link.empty())
            return KTR("RayFile 链接只能包含 http:// 地址");
        AppendUtf16(link, m_buffer);
        m_buffer.push_back('\n');
        return nullptr;
    }

    /// What the window's boxes show after one tick with the input on the clipboard
    /// (a link) or typed into the real-address box (an address).
    const char* convert()
    {
        AddressBoard board;
        board.monitoring = true;
        LinkFormat format;
        if (RecognizeLink(m_text, format)) {
            RunConversionCycle(board, m_text, m_codePage);
            if (board.text1.empty())
                return KTR("无法从链接中提取真实地址");
        } else if (IsRealAddress(m_text)) {
            board.text1 = m_text;
            RunConversionCycle(board, u"", m_codePage);
        } else {
            return KTR("既不是链接也不是地址");
        }
        // JSON escapes a line break; the lines of a block cannot hold one.
        if (!m_command.json && HasLineBreak(board.text1))
            return Tr(kLineBreakInAddress);
        const std::u16string* boxes[] = {&board.text1, &board.text2, &board.text3, &board.text4,
                                         &board.text5};
        static constexpr std::array<std::string_view, 5> kNames = {"real", "thunder", "flashget",
                                                                   "qqdl", "fs2you"};
        if (m_command.json) {
            m_buffer.push_back('{');
            for (size_t i = 0; i < kNames.size(); ++i) {
                if (i > 0)
                    m_buffer.push_back(',');
                m_buffer.push_back('"');
                m_buffer += kNames[i];
                m_buffer += "\":";
                AppendJsonString(*boxes[i], m_buffer);
            }
            m_buffer += "}\n";
        } else {
            for (size_t i = 0; i < kNames.size(); ++i) {
                m_buffer += kNames[i];
                m_buffer.push_back('\t');
                AppendPrintable(*boxes[i], m_buffer);
                m_buffer.push_back('\n');
            }
        }
        return nullptr;
    }

    const LineCommand& m_command;
    std::ostream& m_out;
    std::ostream& m_err;
    const CodePage& m_codePage;
    std::string m_buffer;
    std::u16string m_text;
    AsciiAddressBoard m_board; // scratch of the byte path, kept for its capacity
    std::string m_scheme;      // a line with its link's scheme in lower case
    size_t m_count = 0;
    bool m_failed = false;
};

/// Feeds the lines of `in` to `runner`; a line over the link limit is refused unread.
void ReadLines(std::istream& in, Runner& runner)
{
    LineReader reader(in, MaxLinkLineBytes());
    for (LineReader::Line line; reader.next(line);) {
        if (line.tooLong || OverLinkLimit(line.text))
            runner.refuse(Tr(kLineTooLong), EchoInput(line.text, line.size));
        else if (!IsBlank(line.text))
            runner.handle(line.text);
    }
}

/// RunLineCommand in the code page of the settings, as the window uses it; CP936 when iconv
/// lacks it.
int RunInSettingsCodePage(const LineCommand& command, const std::vector<std::string>& inputs,
                          CommandIo io)
{
    const std::unique_ptr<CodePage> codePage =
        OpenCodePage(LoadSettings(io.err).codePage, io.err, "kolvenar-cli", SettingsPath());
    return RunLineCommand(command, inputs, io.in, io.out, io.err, *codePage);
}

} // namespace

int RunDecodeCommand(CommandArguments arguments, CommandIo io)
{
    return RunInSettingsCodePage({.kind = LineCommand::Kind::Decode, .uri = arguments.has("--uri")},
                                 arguments.operands, io);
}

int RunEncodeCommand(CommandArguments arguments, CommandIo io)
{
    LineCommand command{.kind = LineCommand::Kind::Encode};
    std::vector<std::string>& inputs = arguments.operands;
    if (inputs.empty())
        return UsageError(io.err, KTR("encode 需要指定格式"));
    if (!ParseFormatName(inputs.front(), command.format))
        return UsageError(io.err, Fill(KTR("未知的格式 \"%1\""), {inputs.front()}));
    inputs.erase(inputs.begin());
    return RunInSettingsCodePage(command, inputs, io);
}

int RunConvertCommand(CommandArguments arguments, CommandIo io)
{
    return RunInSettingsCodePage(
        {.kind = LineCommand::Kind::Convert, .json = arguments.has("--json")}, arguments.operands,
        io);
}

bool ParseFormatName(std::string_view name, LinkFormat& format)
{
    for (size_t i = 0; i < kFormatNames.size(); ++i) {
        if (name == kFormatNames[i]) {
            format = static_cast<LinkFormat>(i);
            return true;
        }
    }
    return false;
}

int RunLineCommand(const LineCommand& command, const std::vector<std::string>& inputs,
                   std::istream& in, std::ostream& out, std::ostream& err, const CodePage& codePage)
{
    Runner runner(command, out, err, codePage);
    if (inputs.empty()) {
        ReadLines(in, runner);
    } else {
        for (const std::string& input : inputs) {
            if (input == kStandardInput)
                ReadLines(in, runner);
            else
                runner.handle(input);
        }
    }
    runner.flush();
    // A failed write is reported once, by the caller.
    return runner.failed() || !out ? 1 : 0;
}

} // namespace kolvenar::cli
