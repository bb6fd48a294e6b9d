// SPDX-License-Identifier: MIT
#include "startup/startupchecks.h"

#include "startup/updateprobe.h"

namespace kolvenar {

namespace {

Message UpdateFoundMessage()
{
    Message message;
    message.text = u"发现新版本，新版本支持更多的地址转换哦！";
    message.title = u"版本检测提示";
    message.icon = MessageIcon::Information;
    return message;
}

Message OfflineQuestion()
{
    Message message;
    message.text = u"您未连接互联网，Kolvenar检查更新失败，是否继续？";
    message.title = u"Kolvenar提示";
    message.icon = MessageIcon::Question;
    message.buttons = MessageButtons::YesNo;
    return message;
}

} // namespace

std::string UpdateFileAddress(std::string_view updateHost)
{
    return "http://" + std::string(updateHost) + "/soft/kolvenar/update1.4.xml";
}

StartupOutcome RunStartupChecks(const Settings& settings, StartupServices& services)
{
    EchoReply reply;
    SendEchoProbe(services.probe.codePage.toText(settings.probeTarget), reply, services.probe);

    StartupOutcome outcome;
    if (reply.status != ipstatus::Success) {
        outcome.goOn = services.probe.messages.show(OfflineQuestion()) == MessageAnswer::Yes;
        return outcome;
    }

    std::unique_ptr<net::HttpClient> client;
    if (services.openHttpClient)
        client = services.openHttpClient();
    const bool found = client && ProbeUpdateFile(*client, UpdateFileAddress(settings.updateHost));
    if (found) {
        outcome.uptishi = std::u16string(kUptishiUpdateFound);
        services.probe.messages.show(UpdateFoundMessage());
    } else {
        outcome.uptishi = std::u16string(kUptishiNoUpdate);
    }
    return outcome;
}

} // namespace kolvenar
