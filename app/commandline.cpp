// SPDX-License-Identifier: MIT
#include "app/commandline.h"

namespace kolvenar {

// Walks the arguments once from left to right, past the program's name, and fills a CommandLine
// that starts out with its defaults. The first error ends the walk; what was set before it stays
// set, so callers check the error before they use the text.
CommandLine ParseCommandLine(const QStringList& arguments)
{
    CommandLine command;
    bool haveText = false;
    bool options = true;
    for (qsizetype i = 1; i < arguments.size() && command.error.isEmpty(); ++i) {
        const QString& argument = arguments[i];
        if (options && argument == u"--") {
            options = false;
        } else if (options && argument == u"--screenshot") {
            // The next argument is taken whatever it looks like: `--screenshot --help` names a
            // file called --help.
            if (i + 1 < arguments.size())
                command.screenshot = arguments[++i];
            else
                command.error = QStringLiteral("--screenshot 需要一个文件名");
        } else if (options && argument == u"--quit-after-first-frame") {
            command.quitAfterFirstFrame = true;
        } else if (options && (argument == u"--help" || argument == u"-h")) {
            command.help = true;
        } else if (options && argument == u"--print-boxes") {
            command.printBoxes = true;
        } else if (options && argument.startsWith(u'-')) {
            command.error = QStringLiteral("未知选项：") + argument;
        } else if (haveText) {
            command.error = QStringLiteral("只能给出一个链接或地址");
        } else if (argument.size() > kMaxHandedTextCharacters) {
            command.error =
                QStringLiteral("文本过长：最多 %1 个字符").arg(kMaxHandedTextCharacters);
        } else {
            command.text = argument;
            // An empty argument counts as the text too, which command.text alone could not show.
            haveText = true;
        }
    }
    return command;
}

} // namespace kolvenar
