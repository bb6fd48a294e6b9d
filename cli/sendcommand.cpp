// SPDX-License-Identifier: MIT
#include "cli/sendcommand.h"

#include "cli/linereader.h"
#include "cli/linkscheme.h"
#include "cli/printabletext.h"
#include "cli/usageerror.h"
#include "core/filenames.h"
#include "handoff/aria2batch.h"
#include "handoff/aria2client.h"
#include "handoff/aria2follow.h"
#include "handoff/originalbytes.h"
#include "platform/codepage.h"
#include "platform/httpclient.h"
#include "platform/settings.h"
#include "text/translate.h"
#include "text/utf8.h"

#include <algorithm>
#include <chrono>
#include <istream>
#include <memory>
#include <ostream>
#include <thread>

namespace kolvenar::cli {

namespace {

/// Hands the inputs to aria2 in batches of one system.multicall each, over one kept
/// connection; prints a line per input, in the order given.
class Sender {
public:
    Sender(net::HttpClient& client, Aria2Endpoint endpoint, const CodePage& codePage,
           std::ostream& out, std::ostream& err)
        : m_client(client), m_endpoint(std::move(endpoint)), m_codePage(codePage), m_out(out),
          m_err(err)
    {
    }

    void send(std::string_view input)
    {
        if (m_gone) {
            ++m_unsent; // aria2 went away: counted for the message, not sent
            m_out << '\n';
            return;
        }
        std::u16string text;
        std::string scheme;
        AppendUtf8(LowerCaseLinkScheme(input, scheme), text); // a link's scheme in any case
        Aria2Download download = SendableDownload(text, m_codePage);
        if (download.uri.empty())
            return queueFailure(KTR("既不是链接也不是地址，或链接中没有真实地址"),
                                EchoInput(input));
        m_pending.push_back({EchoInput(input), {}, m_downloads.size()});
        m_downloads.push_back(std::move(download));
        if (m_downloads.size() >= kAria2AddsPerCall)
            flush();
    }

    /// Each line of `in` that is not blank.
    void sendLines(std::istream& in)
    {
        LineReader reader(in, MaxLinkLineBytes());
        for (LineReader::Line line; reader.next(line);) {
            if (line.tooLong || OverLinkLimit(line.text))
                queueFailure(Tr(kLineTooLong), EchoInput(line.text, line.size));
            else if (!IsBlank(line.text))
                send(line.text);
        }
    }

    /// Sends what is still queued and, once aria2 went away, says so once.
    void finish()
    {
        flush();
        if (m_gone) {
            m_failed = true;
            m_outcome.sent = m_sentBefore;
            m_outcome.total = m_sentBefore + m_unsent;
            printMessage(Aria2BatchEndText(m_outcome, m_endpoint.rpcUrl));
        }
    }

    /// With --wait: follows every download aria2 took until it ends; each failure is said.
    void wait()
    {
        std::chrono::steady_clock::time_point next = std::chrono::steady_clock::now();
        while (!m_follow.empty()) {
            std::this_thread::sleep_until(next);
            next += std::chrono::seconds(1);
            Aria2Result call;
            for (const Aria2Ended& ended : m_follow.poll(m_client, m_endpoint, call)) {
                if (ended.done)
                    continue;
                m_failed = true;
                printMessage(Fill(KTR("%1：%2"), {Aria2Follow::NoteText(ended), ended.gid}));
            }
            if (!call.accepted()) {
                m_failed = true;
                printMessage(
                    Aria2FailureText(call, m_endpoint.rpcUrl) +
                    Fill(KTR("无法得知 %1 个下载的结果。"), {std::to_string(m_follow.size())}));
                return;
            }
        }
    }

    bool failed() const { return m_failed; }
    void followDownloads() { m_wait = true; }

private:
    struct Pending {
        std::string echo;
        std::string why;                     // the input's failure, or empty
        size_t download = std::string::npos; // its index in m_downloads
    };

    void queueFailure(const std::string& why, std::string echo)
    {
        m_pending.push_back({std::move(echo), why, std::string::npos});
        // Nothing to ask aria2 about: printed at once unless addresses wait before it.
        if (m_downloads.empty())
            flush();
    }

    void flush()
    {
        Aria2BatchOutcome outcome;
        if (!m_downloads.empty()) {
            outcome = Aria2AddDownloads(m_client, m_endpoint, m_downloads, nullptr);
            if (outcome.end) {
                m_gone = true;
                m_outcome = outcome;
                m_unsent += outcome.total - outcome.sent;
            }
            m_sentBefore += outcome.sent;
        }
        for (Pending& pending : m_pending) {
            if (!pending.why.empty()) {
                printFailure(pending.why, pending.echo);
                continue;
            }
            const size_t i = pending.download;
            if (i >= outcome.sent) {
                m_out << '\n'; // not sent: said once, in finish()
                continue;
            }
            const std::string& gid = outcome.gids[i];
            if (gid.empty()) {
                const auto refused =
                    std::find_if(outcome.refused.begin(), outcome.refused.end(),
                                 [i](const auto& entry) { return entry.first == i; });
                printFailure(refused == outcome.refused.end()
                                 ? std::string()
                                 : Aria2FailureText(refused->second, m_endpoint.rpcUrl),
                             pending.echo);
                continue;
            }
            // A GID is 16 hexadecimal digits, checked when it was read.
            m_out << gid << '\n';
            if (m_wait)
                m_follow.add(gid, ShownName(m_downloads[i]));
        }
        m_out.flush(); // a script may act on each GID as it comes
        m_pending.clear();
        m_downloads.clear();
    }

    /// The name a message gives a download: the one aria2 saves it under.
    std::string ShownName(const Aria2Download& download) const
    {
        if (!download.name.empty())
            return download.name;
        std::string name = AddressFileName(download.uri, TextEncoding::Utf8, m_codePage);
        return name.empty() ? download.uri : name;
    }

    void printFailure(const std::string& why, const std::string& echo)
    {
        m_failed = true;
        m_out << '\n';
        // What a server answered can hold anything; it reaches the terminal printable.
        std::u16string text;
        AppendUtf8(why, text);
        m_err << Fill(KTR("kolvenar-cli: %1：\"%2\"\n"), {Printable(text), echo});
    }

    void printMessage(const std::string& why)
    {
        std::u16string text;
        AppendUtf8(why, text);
        m_err << "kolvenar-cli: " << Printable(text) << '\n';
    }

    net::HttpClient& m_client;
    const Aria2Endpoint m_endpoint;
    const CodePage& m_codePage;
    std::ostream& m_out;
    std::ostream& m_err;
    std::vector<Pending> m_pending;
    std::vector<Aria2Download> m_downloads;
    Aria2Follow m_follow;
    Aria2BatchOutcome m_outcome; // the call that found aria2 gone
    size_t m_sentBefore = 0;
    size_t m_unsent = 0;
    bool m_gone = false;
    bool m_wait = false;
    bool m_failed = false;
};

} // namespace

int RunSendCommand(CommandArguments arguments, CommandIo io)
{
    auto& [in, out, err] = io;
    const std::optional<std::string> rpc = arguments.value("--rpc");
    const std::vector<std::string>& inputs = arguments.operands;
    const Settings settings = LoadSettings(err);
    Aria2Endpoint endpoint{rpc.value_or(settings.aria2Rpc), settings.aria2Secret};
    if (endpoint.rpcUrl.empty())
        return UsageError(err,
                          KTR("没有 aria2 的 RPC 地址：请在设置中填写 aria2Rpc，或用 --rpc 指定"));
    const std::unique_ptr<CodePage> codePage =
        OpenCodePage(settings.codePage, err, "kolvenar-cli", SettingsPath());
    const std::unique_ptr<net::HttpClient> client = net::OpenHttpSession(net::kProgramUserAgent);
    if (!client || !net::LoadHttpStack()) {
        err << KTR("kolvenar-cli: 无法初始化网络\n");
        return 1;
    }

    Sender sender(*client, std::move(endpoint), *codePage, out, err);
    if (arguments.has("--wait"))
        sender.followDownloads();
    if (inputs.empty())
        sender.sendLines(in);
    for (const std::string& input : inputs) {
        if (input == kStandardInput)
            sender.sendLines(in);
        else
            sender.send(input);
    }
    sender.finish();
    sender.wait();
    return sender.failed() ? 1 : 0;
}

} // namespace kolvenar::cli
