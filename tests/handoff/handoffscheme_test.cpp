// SPDX-License-Identifier: MIT
#include "handoff/handoffscheme.h"

#include "core/linkcodecs.h"
#include "platform/codepage.h"

#include <gtest/gtest.h>

#include <string>

namespace kolvenar {
namespace {

TEST(RefusesHandOff, PassesDownloadAddressesAndLinksOnly)
{
    const CodePage cp936("CP936");
    const std::u16string evil = u"evil://x/$(id)";
    const std::u16string thunderOfEvil = EncodeThunder(evil, cp936);
    struct Row {
        const char* name;
        std::u16string text;
        bool refused;
    };
    const Row rows[] = {
        {"http", u"http://a/b.zip", false},
        {"https", u"https://a/b.zip", false},
        {"ftp", u"ftp://a/b.zip", false},
        {"ed2k", u"ed2k://|file|a|1|0123|/", false},
        {"magnet", u"magnet:?xt=urn:btih:0123", false},
        {"scheme in capitals", u"HTTP://a/b.zip", false},
        {"thunder of http", EncodeThunder(u"http://a/b.zip", cp936), false},
        {"flashget of ftp", EncodeFlashGet(u"ftp://a/b.zip", cp936), false},
        {"qqdl of magnet", EncodeQQ(u"magnet:?xt=urn:btih:0123", cp936), false},
        {"fs2you of http", EncodeRayFile(u"http://a/b.zip", cp936), false},
        {"link that cannot be unwrapped", u"thunder://QUFa", false},
        {"no scheme: nothing to run", u"www.example.com/a.rar", false},
        {"empty", u"", false},
        {"another scheme", evil, true},
        {"file", u"file:///etc/passwd", true},
        {"javascript", u"javascript:alert(1)", true},
        {"white space in front", u"  " + evil, true},
        {"thunder wrapping another scheme", thunderOfEvil, true},
        {"THUNDER wrapping another scheme", u"THUNDER://" + thunderOfEvil.substr(10), true},
        {"thunder wrapping another scheme, white space around", u" " + thunderOfEvil + u"\n", true},
        {"qqdl wrapping flashget wrapping another scheme",
         EncodeQQ(EncodeFlashGet(evil, cp936), cp936), true},
        {"flashget wrapping another scheme", EncodeFlashGet(evil, cp936), true},
        {"qqdl wrapping another scheme", EncodeQQ(u"smb://host/share", cp936), true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(RefusesHandOff(row.text, cp936), row.refused);
    }
}

TEST(IsHandOffScheme, TheFiveAddressesAndTheFourLinks)
{
    for (const char* scheme :
         {"http", "https", "ftp", "ed2k", "magnet", "thunder", "flashget", "qqdl", "fs2you"})
        EXPECT_TRUE(IsHandOffScheme(scheme)) << scheme;
    for (const char* scheme : {"", "evil", "file", "smb", "https2", "HTTP", "mailto"})
        EXPECT_FALSE(IsHandOffScheme(scheme)) << scheme;
}

} // namespace
} // namespace kolvenar
