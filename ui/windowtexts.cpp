// SPDX-License-Identifier: MIT
#include "ui/windowtexts.h"

#include "platform/settings.h"
#include "ui/appinfo.h"

#include <QCoreApplication>

using namespace Qt::Literals::StringLiterals;

namespace kolvenar::windowtexts {

namespace {

// Settings hold their texts as UTF-8 bytes; decoding them here keeps non-ASCII values intact.
QString FromSetting(const std::string& value)
{
    return QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size()));
}

} // namespace

QString Caption(const QString& current)
{
    // Appends to whatever it is given, so passing its own result back in would add the version
    // twice.
    return current + u' ' + VersionText();
}

QString TrayTip()
{
    return AppTitle() + u' ' + VersionText();
}

QString Share115Prefix(const Settings& settings)
{
    // The host goes in unchanged: a setting with its own scheme or a trailing slash would show it
    // twice.
    return u"http://"_s + FromSetting(settings.share115Host) + u"/file/"_s;
}

QString NamiPrefix(const Settings& settings)
{
    return u"http://"_s + FromSetting(settings.namiHost) + u"/d/"_s;
}

QString Text6Initial(const Settings& settings)
{
    // Built on the same prefix as the tip of Text6, so the sample and the tip name the same host.
    return Share115Prefix(settings) + u"f8b8306197"_s;
}

Tooltips MakeTooltips(const Settings& settings)
{
    // The hosts are copied into the texts now; after a change of settings the tips must be made
    // again.
    Tooltips tips;
    tips.text1 = QCoreApplication::translate(
        "WindowTexts", "你可以复制下载地址到此处，自动转换为适用各下载工具的链接。。。。");
    // The prefix is filled in after the translation lookup, so a translated text must keep its %1.
    tips.text6 = QCoreApplication::translate("WindowTexts", "请输入提取码或者完整下载地址如:%1")
                     .arg(Share115Prefix(settings) + u"f86b951f8f"_s);
    tips.text7 = QCoreApplication::translate("WindowTexts", "请输入纳米盘分享链接如:%1")
                     .arg(NamiPrefix(settings) + u"3b1......."_s);
    tips.copyBoxes = QCoreApplication::translate("WindowTexts", "双击复制到剪贴板...");
    return tips;
}

QString FeedbackPage(const Settings& settings)
{
    // Joined as plain text, so makerSite should not end in a slash.
    return FromSetting(settings.makerSite) + u"/kolvenar"_s;
}

Message AboutMessage(const Settings& settings)
{
    Message message;
    message.text =
        QCoreApplication::translate(
            "WindowTexts", "本下载地址自动转换工具为测试版本，后续逐步完善，更多问题，请访问%1  ")
            .arg(FromSetting(settings.makerSite))
            .toStdU16String();
    // The source text is the lookup key, outer spaces included; altering it here loses an existing
    // translation.
    message.title = QCoreApplication::translate("WindowTexts", " 关于Kolvenar ").toStdU16String();
    message.icon = MessageIcon::Exclamation;
    message.buttons = MessageButtons::Ok;
    message.systemModal = true;
    return message;
}

Message SessionFailedMessage()
{
    // Title and icon are left at the defaults of Message, and no settings are needed to build it.
    Message message;
    message.text = QCoreApplication::translate("WindowTexts", "初始化失败，程序可能无法正常工作！")
                       .toStdU16String();
    message.buttons = MessageButtons::Ok;
    return message;
}

} // namespace kolvenar::windowtexts
