// SPDX-License-Identifier: MIT
#include "cli/usage.h"

namespace kolvenar::cli {

// Builds the Chinese help text for the command line as one string: first a synopsis line per
// command, then a paragraph on each, then the rules for input, output and exit status. It takes no
// input and keeps no state, so each call builds the same text afresh. Limits and defaults such as
// 1048576 and CP936 are written out as plain text, so a change to the behaviour has to be repeated
// here by hand.
std::string Usage()
{
    // Adjacent literals join with nothing between them, so each output line needs its own \n.
    std::string usage = "用法：\n"
                        "  kolvenar-cli decode [--uri] [链接...]\n"
                        "  kolvenar-cli encode 格式 [地址...]\n"
                        "  kolvenar-cli convert [--json] [文本...]\n";
    // Appending continues right after the previous newline; a piece that lost its final \n would
    // run into this one.
    usage += "  kolvenar-cli extract [--links | --json | --uri] [文件...]\n"
             "  kolvenar-cli 115 [--line telecom|unicom|backup] [--verbose] 链接或提取码\n"
             "  kolvenar-cli nami 分享链接\n"
             "  kolvenar-cli send [--rpc 地址] [--wait] [链接或地址...]\n"
             "  kolvenar-cli check [--json] [链接或地址...]\n";
    // The synopsis ends here and the descriptions follow in another order, with 115 and nami last,
    // so a new command needs an entry in both. Names are padded to nine columns, as in "decode"
    // plus three spaces, and continuation lines indent by nine.
    usage += "  kolvenar-cli --help | --version\n"
             "\n"
             "decode   输出每个链接中的真实地址；--uri 改为服务器所需的形式（中文按链接\n"
             "         内容原来的编码进行百分号编码）。\n"
             "encode   输出每个地址（或链接中的真实地址）的指定格式链接；格式为\n"
             "         thunder（迅雷）、flashget（快车）、qqdl（旋风）或 fs2you（RayFile）。\n"
             "convert  输出窗口五个地址框对每个链接或地址显示的内容：依次为 real、\n"
             "         thunder、flashget、qqdl、fs2you 五行（名称、制表符、内容），\n"
             "         各输入之间空一行；加 --json 则改为每个输入一行 JSON 对象。\n"
             "extract  找出文件（未给出或为 - 时为标准输入）中所有位置的链接和地址，\n"
             "         每个只取一次，按出现顺序逐行输出其真实地址；--links 改为输出链接\n"
             "         本身，--json 改为每个链接一行 JSON 对象（link、format、real），--uri\n"
             "         改为服务器所需的形式，可直接交给 aria2c -i -。\n"
             "         找到并解出至少一个链接时退出状态为 0，否则为 1。\n"
             "send     把每个链接中的真实地址（或地址本身）交给 aria2 下载，每个输入\n"
             "         输出一行 aria2 的任务编号（GID）。RPC 地址和密钥取自设置 aria2Rpc\n"
             "         和 aria2Secret，--rpc 另指 RPC 地址。地址中的中文按链接内容原来的\n"
             "         编码（代码页或 UTF-8；输入的地址为 UTF-8）进行百分号编码。全部被\n"
             "         aria2 接受时退出状态为 0，否则为 1；没有 RPC 地址为 2。--wait 等待\n"
             "         每个下载结束，有下载失败时输出 aria2 的错误并以状态 1 退出。\n"
             "check    检查每个链接中的真实地址（或地址本身）能否下载，每个输入按输入顺序\n"
             "         输出一行：状态、大小、文件名、真实地址（以制表符分隔）；--json 改为\n"
             "         每个输入一行 JSON 对象。全部可下载时退出状态为 0，否则为 1。\n"
             "115      从 115 网盘的分享链接或提取码取得下载地址，输出一行；--line 选择\n"
             "         线路：telecom（电信，默认）、unicom（联通）或 backup（备份）；\n"
             "         --verbose 在地址之前另输出文件名和校验值两行。取得地址时退出状态\n"
             "         为 0，否则为 1。\n"
             "nami     从纳米盘的分享链接取得下载地址，输出一行。取得地址时退出状态为 0，\n"
             "         否则为 1。\n"
             "\n"
             "不给出链接、地址或文本参数时，从标准输入逐行读取（CR、LF 和 CR LF 都结束\n"
             "一行），跳过空行和只含空白的行，开头的 UTF-8 字节顺序标记不算在第一行内；\n"
             "参数 - 表示在该处读取标准输入（115 和 nami 只读取其第一个非空行）。超过\n"
             "1048576 个字符的行报告为行过长，不予转换。带值的选项写作 --选项 值 或\n"
             "--选项=值；-- 之后的参数都不是选项。链接以 thunder://、flashget://、qqdl://\n"
             "或 fs2you:// 开头（decode、encode 和 send 不区分大小写；convert 与窗口\n"
             "相同）；地址以 http://、https://、ftp://、ed2k:// 或 magnet:? 开头。输入和\n"
             "输出均为 UTF-8；链接内的字节采用设置中的代码页（codePage，默认 CP936）。\n"
             "转换失败的输入在输出中留一个空行（convert --json 则输出一个含 input 和\n"
             "error 的对象），并在标准错误上给出提示。\n"
             "\n"
             "退出状态：0 全部转换成功，1 部分输入失败，2 用法错误。\n";
    // The text already ends in a newline.
    return usage;
}

} // namespace kolvenar::cli
