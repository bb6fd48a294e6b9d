// SPDX-License-Identifier: MIT
#include "handoff/originalbytes.h"

#include "core/linkcodecs.h"
#include "platform/codepage.h"

#include <gtest/gtest.h>

namespace kolvenar {
namespace {

TEST(PercentEncodeAddress, NonAsciiGoesAsTheBytesItWasReadIn)
{
    const CodePage cp936("CP936");
    constexpr TextEncoding kUtf8 = TextEncoding::Utf8;
    constexpr TextEncoding kCodePage = TextEncoding::CodePage;
    struct Row {
        const char* name;
        std::u16string address;
        TextEncoding encoding;
        std::string sent;
    };
    const Row rows[] = {
        {"ASCII unchanged", u"http://a/b c?d=%zz&e=1#f", kCodePage, "http://a/b c?d=%zz&e=1#f"},
        {"existing escapes unchanged", u"http://a/%E4%B8%8B.rar", kUtf8, "http://a/%E4%B8%8B.rar"},
        {"code page", u"http://x/下载.rar", kCodePage, "http://x/%CF%C2%D4%D8.rar"},
        {"UTF-8", u"http://x/下载.rar", kUtf8, "http://x/%E4%B8%8B%E8%BD%BD.rar"},
        {"mixed with an escape", u"ftp://x/%20下/a", kCodePage, "ftp://x/%20%CF%C2/a"},
        {"query and fragment too", u"http://x/?n=文#件", kUtf8, "http://x/?n=%E6%96%87#%E4%BB%B6"},
        {"full-width and Latin letters", u"http://x/Ａé", kCodePage, "http://x/%A3%C1%A8%A6"},
        {"character the code page lacks goes as UTF-8", u"http://x/\u0E01下", kCodePage,
         "http://x/%E0%B8%81%CF%C2"},
        {"surrogate pair as one character", u"http://x/\U0001F600", kUtf8, "http://x/%F0%9F%98%80"},
        {"surrogate pair the code page lacks", u"http://x/\U0001F600", kCodePage,
         "http://x/%F0%9F%98%80"},
        {"lone surrogate", u"http://x/\xD800z", kUtf8, "http://x/%EF%BF%BDz"},
        {"empty", u"", kUtf8, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(PercentEncodeAddress(row.address, row.encoding, cp936), row.sent);
    }
}

} // namespace
} // namespace kolvenar

namespace kolvenar {
namespace {

TEST(SendableAddress, LinksInTheirPayloadsEncodingAddressesInUtf8)
{
    const CodePage cp936("CP936");
    struct Row {
        const char* name;
        std::u16string input;
        std::string sent;
    };
    const Row rows[] = {
        {"GBK Thunder link", EncodeThunder(u"http://x/下载.rar", cp936),
         "http://x/%CF%C2%D4%D8.rar"},
        {"nested in a QQ link, white space around",
         u" " + EncodeQQ(EncodeFlashGet(u"http://x/下", cp936), cp936) + u"\r\n",
         "http://x/%CF%C2"},
        {"typed address", u"\u3000http://x/下载.rar", "http://x/%E4%B8%8B%E8%BD%BD.rar"},
        {"magnet", u"magnet:?xt=urn:btih:1&dn=电影", "magnet:?xt=urn:btih:1&dn=%E7%94%B5%E5%BD%B1"},
        {"link that cannot be unwrapped", u"thunder://QUFa", ""},
        {"link of something that is no address", EncodeQQ(u"not an address", cp936), ""},
        {"neither", u"www.example.com/a", ""},
        {"empty", u"", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(SendableAddress(row.input, cp936), row.sent);
    }
}

} // namespace
} // namespace kolvenar
