// SPDX-License-Identifier: MIT
#include "core/payloadtext.h"

#include "text/utf8.h"
#include "platform/codepage.h"

#include <gtest/gtest.h>

namespace kolvenar {
namespace {

// Checks how bytes of undeclared encoding become UTF-16, and how the UTF-8 functions below that
// treat bad input. Validity alone doesn't settle the choice: C3 A9 is é in the strict decoding
// test, yet as a payload it's read through the code page as 茅. Bytes that fit neither encoding are
// reported as CodePage, with replacement characters.
TEST(PayloadText, ChoosesBetweenUtf8AndTheCodePage)
{
    const CodePage cp("CP936");
    constexpr TextEncoding kUtf8 = TextEncoding::Utf8;
    constexpr TextEncoding kCodePage = TextEncoding::CodePage;
    struct Row {
        const char* name;
        std::string bytes;
        std::u16string text;
        TextEncoding encoding; // the reading taken
    } rows[] = {
        {"ascii", "http://a/b", u"http://a/b", kUtf8},
        {"utf-8 chinese", "\xE4\xB8\xAD\xE6\x96\x87", u"中文", kUtf8},
        {"utf-8 name with spaces", "\xE5\x91\xA8 - \xE7\xA8\xBB.mp3", u"周 - 稻.mp3", kUtf8},
        // GBK text that happens to be valid UTF-8: Hebrew and Greek letters there.
        {"gbk that forms utf-8", "\xD6\xD0\xCE\xC4", u"中文", kCodePage},
        {"one gbk character that forms utf-8", "x/\xC3\xA9.rar", u"x/茅.rar", kCodePage},
        {"gbk that is not utf-8", "\xCF\xC2\xD4\xD8", u"下载", kCodePage},
        {"neither", "\xFF\xFE", u"\uFFFD\uFFFD", kCodePage},
        {"utf-8 outside gbk", "\xE0\xB8\x81", u"\u0E01", kUtf8},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Both entry points must give the same text; ReadPayload also tells which encoding was
        // chosen.
        EXPECT_EQ(ReadPayloadText(row.bytes, cp), row.text);
        const PayloadText read = ReadPayload(row.bytes, cp);
        EXPECT_EQ(read.text, row.text);
        EXPECT_EQ(read.encoding, row.encoding);
    }
}

TEST(Utf8, StrictDecodingAndLossyEncoding)
{
    // Each bad byte gives its own U+FFFD, not one for the whole sequence: ED A0 80 yields three,
    // and "a" followed by the cut E4 B8 yields "a" and two.
    struct Row {
        const char* name;
        std::string bytes;
        bool valid;
        std::u16string text;
    } rows[] = {
        {"ascii", "ab", true, u"ab"},
        {"two to four bytes", "\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80", true, u"é中\U0001F600"},
        {"overlong", "\xC0\xAF", false, u"\uFFFD\uFFFD"},
        {"overlong three bytes", "\xE0\x80\xAF", false, u"\uFFFD\uFFFD\uFFFD"},
        {"surrogate", "\xED\xA0\x80", false, u"\uFFFD\uFFFD\uFFFD"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", false, u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"truncated", "a\xE4\xB8", false, u"a\uFFFD\uFFFD"},
        {"stray continuation",
         "\x80"
         "a",
         false, u"\uFFFDa"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::u16string text;
        EXPECT_EQ(AppendUtf8(row.bytes, text), row.valid);
        EXPECT_EQ(text, row.text);
        EXPECT_EQ(DecodeUtf8(row.bytes).has_value(), row.valid);
        // Invalid rows can't be written back to the same bytes, since each U+FFFD would be written
        // as EF BF BD.
        if (row.valid) {
            std::string back;
            AppendUtf16(text, back);
            EXPECT_EQ(back, row.bytes);
        }
    }
    std::string bytes;
    // A low surrogate before a high one is no pair, so each is replaced by itself: 1 + 3 + 3 = 7
    // bytes.
    AppendUtf16(std::u16string(u"a") + char16_t(0xDC00) + char16_t(0xD800), bytes);
    EXPECT_EQ(bytes, "a\xEF\xBF\xBD\xEF\xBF\xBD");
}

} // namespace
} // namespace kolvenar
