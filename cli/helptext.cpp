// SPDX-License-Identifier: MIT
#include "cli/helptext.h"
#include "text/translate.h"

#include <algorithm>

namespace kolvenar::cli {

namespace {

/// A paragraph's lines start at this column, its command's name before the first.
constexpr size_t kNameColumn = 9;

// The order in which the paragraphs appear. A command whose group is not listed here still gets
// its usage line but no paragraph, so a new HelpGroup has to be added.
constexpr HelpGroup kGroups[] = {HelpGroup::Links, HelpGroup::Netdisk, HelpGroup::Browser};

void AppendParagraph(const Command& command, std::string& help)
{
    help += command.name;
    const std::string_view description = Tr(command.description);
    // A name too long for its column stands on a line of its own.
    const bool nameApart = command.name.size() >= kNameColumn;
    // A name of 8 characters still fits, with one space after it; one of 9 goes apart, which also
    // keeps the unsigned subtraction below from wrapping.
    if (nameApart)
        help.push_back('\n');
    else
        help.append(kNameColumn - command.name.size(), ' ');
    // The test is <= so that an empty description still ends the name's line. "ab\ncd" gives end
    // 2, then start 3 and end 5; start 6 ends the loop.
    for (size_t start = 0; start <= description.size();) {
        const size_t end = std::min(description.find('\n', start), description.size());
        if (start > 0 || nameApart)
            help.append(kNameColumn, ' ');
        help += description.substr(start, end - start);
        help.push_back('\n');
        start = end + 1;
    }
}

} // namespace

std::string HelpText(std::span<const Command> commands)
{
    std::string help = KTR("用法：\n");
    for (const Command& command : commands) {
        help += "  kolvenar-cli ";
        help += Tr(command.usage);
        help.push_back('\n');
    }
    help += "  kolvenar-cli --help | --version\n"
            "\n";
    // One pass over the table for each group, so commands of a group keep their table order.
    for (HelpGroup group : kGroups) {
        for (const Command& command : commands) {
            if (command.group == group)
                AppendParagraph(command, help);
        }
    }
    help += "\n";
    // The line limit is written out in this text, so it must be changed along with kMaxLinkText.
    help += KTR("不给出链接、地址或文本参数时，从标准输入逐行读取（CR、LF 和 CR LF 都结束\n"
                "一行），跳过空行和只含空白的行，开头的 UTF-8 字节顺序标记不算在第一行内；\n"
                "参数 - 表示在该处读取标准输入（115 和 nami 只读取其第一个非空行）。超过\n"
                "1048576 个字符的行报告为行过长，不予转换。带值的选项写作 --选项 值 或\n"
                "--选项=值；-- 之后的参数都不是选项。链接以 thunder://、flashget://、qqdl://\n"
                "或 fs2you:// 开头（decode、encode 和 send 不区分大小写；convert 与窗口\n"
                "相同）；地址以 http://、https://、ftp://、ed2k:// 或 magnet:? 开头。输入和\n"
                "输出均为 UTF-8；链接内的字节采用设置中的代码页（codePage，默认 CP936）。\n"
                "转换失败的输入在输出中留一个空行（convert --json 则输出一个含 input 和\n"
                "error 的对象），并在标准错误上给出提示。\n");
    help += "\n";
    help += KTR("退出状态：0 全部转换成功，1 部分输入失败，2 用法错误。\n");
    return help;
}

} // namespace kolvenar::cli
