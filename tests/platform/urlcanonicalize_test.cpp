// SPDX-License-Identifier: MIT
#include "platform/net/urlcanonicalize.h"

#include "platform/codepage.h"

#include <gtest/gtest.h>

namespace kolvenar {
namespace {

TEST(CanonicalizeUrl, EscapesAndUnescapes)
{
    const CodePage gbk("CP936");
    // The blank stands after 3009 characters, so a result cut to a fixed buffer shows up as a
    // mismatch. Escaping turns the 3015 characters into 3017.
    const std::u16string longPath = u"http://x/" + std::u16string(3000, u'a') + u" b.rar";
    struct Row {
        const char* name;
        std::u16string input;
        unsigned flags;
        std::u16string expected;
    };
    // A percent sign counts as an escape when two hex digits follow: "%20" stays, while the one in
    // "100%.rar" becomes "%25". Unescaping has to gather neighbouring bytes before decoding, since
    // %c4 and %e3 are each half of one GBK character. The last row gives its length, 12, because a
    // string built from the pointer alone would end at the NUL.
    const Row rows[] = {
        {"empty stays empty", u"", UrlEscapeUnsafe, u""},
        {"space escaped", u"http://x/a b.rar", UrlEscapeUnsafe, u"http://x/a%20b.rar"},
        {"existing escape kept", u"http://x/a%20b.rar", UrlEscapeUnsafe, u"http://x/a%20b.rar"},
        {"bare percent escaped", u"http://x/100%.rar", UrlEscapeUnsafe, u"http://x/100%25.rar"},
        {"unsafe set", u"http://x/<\"{|}\\^`>", UrlEscapeUnsafe,
         u"http://x/%3C%22%7B%7C%7D%5C%5E%60%3E"},
        {"query and fragment stay", u"http://x/?a=1&b=2#top", UrlEscapeUnsafe,
         u"http://x/?a=1&b=2#top"},
        {"unescape", u"http://x/a%20b.rar", UrlUnescape, u"http://x/a b.rar"},
        {"unescape lower-case hex", u"http://x/%c4%e3", UrlUnescape, u"http://x/你"},
        {"broken escapes stay", u"http://x/%2%zz%", UrlUnescape, u"http://x/%2%zz%"},
        {"no NUL from %00", u"http://x/a%00b", UrlUnescape, u"http://x/a%00b"},
        {"Chinese escaped in code-page bytes", u"http://x/中文.rar", UrlEscapeUnsafe,
         u"http://x/%D6%D0%CE%C4.rar"},
        {"long address, not lost", longPath, UrlEscapeUnsafe,
         u"http://x/" + std::u16string(3000, u'a') + u"%20b.rar"},
        {"NUL cannot be canonicalised", std::u16string(u"http://x/a\0b", 12), UrlEscapeUnsafe, u""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(CanonicalizeUrl(row.input, row.flags, gbk), row.expected);
    }
}

// The way back works for addresses that hold no escape yet. One with "%20" would be kept as it is
// by the first call and come back with a blank from the second.
TEST(CanonicalizeUrl, EscapeThenUnescapeGivesTheAddressBack)
{
    const CodePage gbk("CP936");
    for (const std::u16string address :
         {u"http://x/a b.rar", u"http://x/中文 资料/文件|1.rar", u"http://x/100%.rar"}) {
        // Narrowing the units garbles the Chinese ones, which is harmless in a trace label.
        SCOPED_TRACE(std::string(address.begin(), address.end()));
        const std::u16string escaped = CanonicalizeUrl(address, UrlEscapeUnsafe, gbk);
        // Without this check, a function that returned its input unchanged would pass the round
        // trip.
        EXPECT_EQ(escaped.find(u' '), std::u16string::npos);
        EXPECT_EQ(CanonicalizeUrl(escaped, UrlUnescape, gbk), address);
    }
}

} // namespace
} // namespace kolvenar
