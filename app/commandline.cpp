// SPDX-License-Identifier: MIT
#include "app/commandline.h"

#include "ui/appinfo.h"

#include <QCoreApplication>

namespace kolvenar {

// Turns the start arguments into a CommandLine and builds the texts printed for help and version.
// Parsing is a single pass that stops at the first error: fields set before it keep their values,
// and later arguments go unread. RawArguments can feed the same parser before Qt has removed its
// own options, which then come back as unknown options in error.
CommandLine ParseCommandLine(const QStringList& arguments)
{
    CommandLine command;
    // A flag of its own, because an empty argument also counts as the text: "" followed by x is an
    // error.
    bool haveText = false;
    bool options = true;
    for (qsizetype i = 1; i < arguments.size() && command.error.isEmpty(); ++i) {
        const QString& argument = arguments[i];
        if (options && argument == u"--") {
            // Only the first "--" is dropped; a second one becomes the text.
            options = false;
        } else if (options && argument == u"--screenshot") {
            // The next argument is taken unseen, so "--screenshot --help" names a file "--help"
            // and leaves help false.
            if (i + 1 < arguments.size())
                command.screenshot = arguments[++i];
            else
                command.error =
                    QCoreApplication::translate("CommandLine", "--screenshot 需要一个文件名");
        } else if (options && argument == u"--quit-after-first-frame") {
            command.quitAfterFirstFrame = true;
        } else if (options && (argument == u"--help" || argument == u"-h")) {
            command.help = true;
        } else if (options && argument == u"--version") {
            command.version = true;
        } else if (options && argument == u"--minimized") {
            command.minimized = true;
        } else if (options && argument == u"--print-boxes") {
            command.printBoxes = true;
        } else if (options && argument.startsWith(u'-')) {
            // A lone "-" ends here too.
            command.error =
                QCoreApplication::translate("CommandLine", "未知选项：%1").arg(argument);
        } else if (haveText) {
            command.error = QCoreApplication::translate("CommandLine", "只能给出一个链接或地址");
        } else if (argument.size() > kMaxHandedTextCharacters) {
            // The size counts UTF-16 units: 1048576 pass, 1048577 do not.
            command.error = QCoreApplication::translate("CommandLine", "文本过长：最多 %1 个字符")
                                .arg(kMaxHandedTextCharacters);
        } else {
            command.text = argument;
            haveText = true;
        }
    }
    return command;
}

QStringList RawArguments(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

QString HelpText()
{
    return QCoreApplication::translate(
        "CommandLine", "用法：kolvenar [链接或地址]\n"
                       "把迅雷、快车、旋风、RayFile 链接或真实地址放进窗口并立即转换；"
                       "程序已在运行时，交给正在运行的窗口。\n"
                       "  --minimized  启动时最小化到托盘（没有托盘时最小化窗口）\n"
                       "  --help       显示本帮助\n"
                       "  --version    显示版本\n");
}

QString VersionLine()
{
    return AppTitle() + u' ' + VersionText() + u'\n';
}

} // namespace kolvenar
