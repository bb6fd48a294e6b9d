// SPDX-License-Identifier: MIT
#include "startup/startupchecks.h"

#include "startup/updateprobe.h"
#include "text/translate.h"

namespace kolvenar {

namespace {

Message UpdateFoundMessage()
{
    Message message;
    message.text = KTR(u"发现新版本，新版本支持更多的地址转换哦！");
    message.title = KTR(u"版本检测提示");
    message.icon = MessageIcon::Information;
    return message;
}

Message OfflineQuestion()
{
    Message message;
    message.text = KTR(u"您未连接互联网，Kolvenar检查更新失败，是否继续？");
    message.title = KTR(u"Kolvenar提示");
    message.icon = MessageIcon::Question;
    message.buttons = MessageButtons::YesNo;
    return message;
}

} // namespace

std::string UpdateFileAddress(std::string_view updateHost)
{
    return "http://" + std::string(updateHost) + "/soft/kolvenar/update1.4.xml";
}

NetworkCheck CheckNetwork(const Settings& settings, EchoProbeServices& probe, TcpProbe& tcp)
{
    // A default NetworkCheck goes on without asking for an update.
    if (!settings.startupChecks)
        return {};
    if (NetworkAnswers(probe.codePage.toText(settings.probeTarget), probe, tcp))
        return {true, true};
    return {probe.messages.show(OfflineQuestion()) == MessageAnswer::Yes, false};
}

UpdateReport CheckForUpdate(std::string_view updateHost, const HttpClientOpener& openHttpClient)
{
    std::unique_ptr<net::HttpClient> client;
    if (openHttpClient)
        client = openHttpClient();
    if (client && ProbeUpdateFile(*client, UpdateFileAddress(updateHost)))
        return {Tr(kUptishiUpdateFound), UpdateFoundMessage()};
    return {Tr(kUptishiNoUpdate), std::nullopt};
}

} // namespace kolvenar
