// SPDX-License-Identifier: MIT
#include "cli/checkcommand.h"

#include "cli/linereader.h"
#include "cli/printabletext.h"
#include "cli/usageerror.h"
#include "core/linkcheckbatch.h"
#include "core/linkcodecs.h"
#include "handoff/originalbytes.h"
#include "platform/codepage.h"
#include "platform/httpclient.h"
#include "platform/settings.h"
#include "text/translate.h"
#include "text/utf8.h"
#include "json/jsonwriter.h"

#include <algorithm>
#include <istream>
#include <memory>
#include <ostream>

namespace kolvenar::cli {

namespace {

/// One input and what becomes of it.
struct Entry {
    // For a line over the limit this is only the text the reader handed over. It is echoed in the
    // message on the error stream and in the JSON "input".
    std::string input;
    std::u16string real;         // the real address as read
    std::size_t inputSize = 0;   // of a line too long to keep whole: its full size
    const char* error = nullptr; // why there is nothing to check
    // Empty until the batch reports on this entry. An entry with neither an error nor a result is
    // still waiting, and printing stops there.
    std::optional<LinkCheckResult> result;
};

/// The entry of one input: its real address and the form its server is asked in.
Entry Read(std::string input, const CodePage& codePage, std::vector<CheckTarget>& targets,
           std::vector<size_t>& entryOf, size_t index)
{
    // An entry that ends with an error adds nothing to targets or entryOf, so it is never asked
    // about. It still keeps its place among the lines printed.
    Entry entry;
    entry.input = std::move(input);
    std::u16string text;
    AppendUtf8(entry.input, text);
    const std::u16string_view trimmed = TrimWhiteSpace(text);
    PayloadText address;
    LinkFormat format;
    // A link is tried before a plain address, because only decoding a link tells which encoding
    // its address bytes were in. A typed address counts as UTF-8.
    if (RecognizeLink(trimmed, format)) {
        address = DecodeLinkRead(format, trimmed, codePage);
        if (!IsRealAddress(address.text)) {
            entry.error = KTR("无法从链接中提取真实地址");
            return entry;
        }
    } else if (IsRealAddress(trimmed)) {
        address.text = std::u16string(trimmed);
        address.encoding = TextEncoding::Utf8;
    } else {
        entry.error = KTR("既不是链接也不是地址");
        return entry;
    }
    entry.real = address.text;
    // The two vectors grow together, so target i belongs to entry entryOf[i]. With inputs good,
    // bad, good, entryOf is {0, 2} and the result of target 1 goes to entry 2.
    targets.push_back(
        {PercentEncodeAddress(address.text, address.encoding, codePage), address.encoding});
    entryOf.push_back(index);
    return entry;
}

// Turns results that come in any order into lines in input order. If entry 1 is finished before
// entry 0, the first call prints nothing and the next prints both.
class Printer {
public:
    Printer(std::vector<Entry>& entries, bool json, std::ostream& out, std::ostream& err)
        : m_entries(entries), m_json(json), m_out(out), m_err(err)
    {
    }

    /// Prints every entry from the first not yet printed up to the first without its result.
    void printReady()
    {
        // m_next outlives the call, so each call resumes where the last one stopped and no entry
        // is printed twice.
        for (; m_next < m_entries.size(); ++m_next) {
            const Entry& entry = m_entries[m_next];
            if (!entry.error && !entry.result)
                break;
            m_line.clear();
            if (m_json)
                appendJson(entry);
            else
                appendText(entry);
            m_out << m_line;
            // inputSize stays 0 except for lines over the limit, so the larger of the two is the
            // true length in either case.
            if (entry.error)
                m_err << Fill(KTR("kolvenar-cli: %1：\"%2\"\n"),
                              {entry.error, EchoInput(entry.input, std::max(entry.inputSize,
                                                                            entry.input.size()))});
            // The error is tested first because such an entry has no result to dereference. One
            // without either cannot get here, as the loop has stopped at it.
            if (entry.error || entry.result->state != LinkState::Ok)
                m_failed = true;
        }
        m_out.flush(); // a script may act on each line as it comes
    }

    bool failed() const { return m_failed; }

private:
    void appendText(const Entry& entry)
    {
        if (entry.error) {
            m_line.push_back('\n'); // the line stays, so the lines match the inputs
            return;
        }
        const LinkCheckResult& result = *entry.result;
        m_line += LinkStateText(result.state);
        m_line.push_back('\t');
        // A negative size means unknown. The field is then left empty but its tab is still
        // written, so the name stays the third column.
        if (result.size >= 0)
            m_line += std::to_string(result.size);
        m_line.push_back('\t');
        std::u16string name;
        AppendUtf8(result.name, name);
        AppendPrintable(name, m_line);
        m_line.push_back('\t');
        AppendPrintable(entry.real, m_line);
        m_line.push_back('\n');
    }

    void appendJson(const Entry& entry)
    {
        m_line += "{\"input\":";
        AppendJsonString(std::string_view(entry.input), m_line);
        if (entry.error) {
            m_line += ",\"error\":";
            AppendJsonString(std::string_view(entry.error), m_line);
            // The keys of a successful object are all here except "real", so a reader can look up
            // "state" or "size" without first testing for "error".
            m_line += ",\"state\":\"unknown\",\"http\":null,\"size\":null,\"name\":null,"
                      "\"type\":null,\"resumable\":false,\"final\":null}\n";
            return;
        }
        const LinkCheckResult& result = *entry.result;
        m_line += ",\"real\":";
        AppendJsonString(std::u16string_view(entry.real), m_line);
        m_line += ",\"state\":\"";
        m_line += LinkStateKey(result.state);
        m_line += "\",\"http\":";
        // Zero or less stands for no HTTP status and becomes null. For the size below, 0 is a real
        // value and only a negative one becomes null.
        m_line += result.http > 0 ? std::to_string(result.http) : "null";
        m_line += ",\"size\":";
        m_line += result.size >= 0 ? std::to_string(result.size) : "null";
        m_line += ",\"name\":";
        appendStringOrNull(result.name);
        m_line += ",\"type\":";
        appendStringOrNull(result.type);
        m_line += ",\"resumable\":";
        m_line += result.resumable ? "true" : "false";
        m_line += ",\"final\":";
        AppendJsonString(std::string_view(result.finalAddress), m_line);
        m_line += "}\n";
    }

    // Used for the name and the type, where an empty string means not known. The final address is
    // written as a string even when empty.
    void appendStringOrNull(const std::string& text)
    {
        if (text.empty())
            m_line += "null";
        else
            AppendJsonString(std::string_view(text), m_line);
    }

    // A reference, because results are filled in after the printer is built. The vector must not
    // be replaced meanwhile, and m_next counts on entries keeping their positions.
    std::vector<Entry>& m_entries;
    const bool m_json;
    std::ostream& m_out;
    std::ostream& m_err;
    std::string m_line;
    size_t m_next = 0;
    bool m_failed = false;
};

} // namespace

int RunCheckCommand(CommandArguments arguments, CommandIo io)
{
    auto& [in, out, err] = io;
    const bool json = arguments.has("--json");
    std::vector<std::string>& inputs = arguments.operands;
    const Settings settings = LoadSettings(err);
    const std::unique_ptr<CodePage> codePage = OpenCodePage(settings.codePage, err, "kolvenar-cli");

    // Every input is read first: the checks run at once, the lines come in input order.
    std::vector<Entry> entries;
    std::vector<CheckTarget> targets;
    std::vector<size_t> entryOf;
    const auto add = [&](std::string input) {
        // The size is taken before push_back runs, so it is the index the new entry is about to
        // get.
        entries.push_back(Read(std::move(input), *codePage, targets, entryOf, entries.size()));
    };
    // Blank lines make no entry and so no output line. An overlong line makes an entry with an
    // error at once, without going through Read.
    const auto addLines = [&] {
        LineReader reader(in, MaxLinkLineBytes());
        for (LineReader::Line line; reader.next(line);) {
            if (line.tooLong || OverLinkLimit(line.text)) {
                Entry& entry = entries.emplace_back();
                entry.input = line.text;
                entry.inputSize = line.size;
                entry.error = Tr(kLineTooLong);
            } else if (!IsBlank(line.text)) {
                add(std::string(line.text));
            }
        }
    };
    if (inputs.empty())
        addLines();
    // A "-" among the operands is replaced by the lines of standard input at that place, so their
    // output stands between that of its neighbours.
    for (std::string& input : inputs) {
        if (input == kStandardInput)
            addLines();
        else
            add(std::move(input));
    }

    // Opened before anything is printed, so a failure here gives a single message and no result
    // lines.
    const std::unique_ptr<net::HttpClient> client = net::OpenHttpSession(net::kProgramUserAgent);
    if (!client) {
        err << KTR("kolvenar-cli: 无法初始化网络\n");
        return 1;
    }
    Printer printer(entries, json, out, err);
    LinkCheckBatch batch(*client, *codePage);
    // The index counts targets, not entries. The result must be stored before printReady runs, or
    // the entry would still look unfinished.
    batch.run(targets, [&](size_t index, const LinkCheckResult& result) {
        entries[entryOf[index]].result = result;
        printer.printReady();
    });
    // When no input gave a target, there is no result to trigger printing, and this call writes
    // the error entries.
    printer.printReady();
    return printer.failed() ? 1 : 0;
}

} // namespace kolvenar::cli
