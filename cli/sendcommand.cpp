// SPDX-License-Identifier: MIT
#include "cli/sendcommand.h"

#include "cli/linereader.h"
#include "cli/linkscheme.h"
#include "cli/printabletext.h"
#include "cli/usageerror.h"
#include "text/utf8.h"
#include "handoff/aria2client.h"
#include "handoff/originalbytes.h"
#include "platform/codepage.h"
#include "platform/httpclient.h"
#include "platform/settings.h"

#include <istream>
#include <memory>
#include <ostream>

namespace kolvenar::cli {

namespace {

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
        std::u16string text;
        std::string scheme;
        AppendUtf8(LowerCaseLinkScheme(input, scheme), text); // a link's scheme in any case
        const std::string uri = SendableAddress(text, m_codePage);
        if (uri.empty())
            return fail("既不是链接也不是地址，或链接中没有真实地址", input);
        const Aria2Result result = Aria2AddUri(m_client, m_endpoint, uri);
        if (!result.accepted())
            return fail(Aria2FailureText(result, m_endpoint.rpcUrl), input);
        // A GID is 16 hexadecimal digits; whatever the server sent, it stays one line.
        m_out << Printable(std::u16string(result.gid.begin(), result.gid.end())) << '\n';
        m_out.flush(); // a script may act on each GID as it comes
    }

    /// Each line of `in` that is not blank.
    void sendLines(std::istream& in)
    {
        LineReader reader(in, MaxLinkLineBytes());
        for (LineReader::Line line; reader.next(line);) {
            if (line.tooLong || OverLinkLimit(line.text))
                failEchoed(kLineTooLong, EchoInput(line.text, line.size));
            else if (!IsBlank(line.text))
                send(line.text);
        }
    }

    bool failed() const { return m_failed; }

private:
    void fail(const std::string& why, std::string_view input) { failEchoed(why, EchoInput(input)); }

    void failEchoed(const std::string& why, const std::string& echo)
    {
        m_failed = true;
        m_out << '\n';
        m_out.flush();
        // What a server answered can hold anything; it reaches the terminal printable.
        std::u16string text;
        AppendUtf8(why, text);
        m_err << "kolvenar-cli: " << Printable(text) << "：\"" << echo << "\"\n";
    }

    net::HttpClient& m_client;
    const Aria2Endpoint m_endpoint;
    const CodePage& m_codePage;
    std::ostream& m_out;
    std::ostream& m_err;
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
        return UsageError(err, "没有 aria2 的 RPC 地址：请在设置中填写 aria2Rpc，或用 --rpc 指定");
    const std::unique_ptr<CodePage> codePage =
        OpenCodePage(settings.codePage, err, "kolvenar-cli", SettingsPath());
    const std::unique_ptr<net::HttpClient> client = net::OpenHttpSession(net::kProgramUserAgent);
    if (!client || !net::LoadHttpStack()) {
        err << "kolvenar-cli: 无法初始化网络\n";
        return 1;
    }

    Sender sender(*client, std::move(endpoint), *codePage, out, err);
    if (inputs.empty())
        sender.sendLines(in);
    for (const std::string& input : inputs) {
        if (input == kStandardInput)
            sender.sendLines(in);
        else
            sender.send(input);
    }
    return sender.failed() ? 1 : 0;
}

} // namespace kolvenar::cli
