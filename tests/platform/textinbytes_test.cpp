// SPDX-License-Identifier: MIT
#include "platform/textinbytes.h"

#include "platform/codepage.h"

#include <gtest/gtest.h>

#include <random>

namespace kolvenar {
namespace {

/// What the byte search must give: where the text's first occurrence begins in the decoded
/// bytes, as the count of bytes before it (the shortest prefix that decodes to the text before
/// it), or npos.
size_t offsetInText(const CodePage& codePage, std::string_view bytes, std::u16string_view text)
{
    // Decoding the whole page once gives the reference answer, which does not depend on the byte
    // search under test.
    const std::u16string decoded = codePage.toText(bytes);
    // This counts UTF-16 units, not bytes. For "head \xD7\xCA" and then the marker in CP936 it is
    // 6, while the offset to return is 7, because the pair takes two bytes and gives one unit.
    const size_t at = decoded.find(text);
    if (at == std::u16string::npos)
        return TextInBytes::npos;
    // Cuts are tried from the shortest up, and both halves must fit. In that example a cut after 6
    // bytes splits the pair: even if the half pair decoded to a sixth unit, the rest would begin
    // with 0xCA and not with the text. Each cut decodes its prefix anew, so the cost grows with
    // the square of the page length; keep test pages short.
    for (size_t prefix = 0; prefix <= bytes.size(); ++prefix) {
        if (codePage.toText(bytes.substr(0, prefix)).size() == at &&
            codePage.toText(bytes.substr(prefix)).starts_with(text))
            return prefix;
    }
    return TextInBytes::npos - 1; // no cut of the bytes gives it: a fault either way
}

// Prepare returns no value where searching the bytes could not be relied on to match a search of
// the decoded text. Callers have to check the optional before they use findIn.
TEST(TextInBytes, OnlyWhereTheCodePageAllowsIt)
{
    struct Row {
        const char* codePage;
        std::u16string text;
        bool prepared;
    };
    // The same two texts stand in accepted and refused rows, so the code page alone decides there:
    // the marker passes for CP936 and fails for GB18030, the link start passes for BIG5 and fails
    // for ISO-2022-JP. The later rows turn this round and use accepted code pages with texts that
    // are refused, the empty text among them.
    const Row rows[] = {
        {"UTF-8", u"');>米人专用链接</a>", true},
        {"CP936", u"');>米人专用链接</a>", true},
        {"BIG5", u"href=javascript:AddLink('", true},
        {"CP1252", u"href=javascript:AddLink('", true},
        {"GB18030", u"');>米人专用链接</a>", false},          // sequences of four bytes
        {"ISO-2022-JP", u"href=javascript:AddLink('", false}, // shift states
        {"UTF-8", u"a\uFFFDb", false},                        // any bad byte reads as U+FFFD
        {"CP936", u"a\uFFFDb", false},
        {"UTF-8",
         u"a\xD800"
         u"b",
         false}, // a lone surrogate
        {"UTF-8", u"", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.codePage);
        const CodePage codePage(row.codePage);
        // A code page that could not be opened might also make Prepare refuse, and the false rows
        // would then pass for the wrong reason.
        ASSERT_TRUE(codePage.valid());
        EXPECT_EQ(TextInBytes::Prepare(codePage, row.text).has_value(), row.prepared);
    }
}

// Rows carry no expected offset. The expected value comes from offsetInText, so a new row needs
// just a page and a text, and a row whose text is absent expects npos from both sides.
TEST(TextInBytes, FindsWhatTheDecodedTextHolds)
{
    const std::u16string marker = u"');>米人专用链接</a>";
    const std::u16string start = u"href=javascript:AddLink('";
    struct Row {
        const char* name;
        const char* codePage;
        std::u16string text;
        std::string bytes;
    };
    // Both markers are spelled as bytes, so these rows do not lean on toBytes. Six characters
    // between eight ASCII bytes make 20 bytes in GBK and 26 in UTF-8.
    const std::string gbkMarker = "');>\xC3\xD7\xC8\xCB\xD7\xA8\xD3\xC3\xC1\xB4\xBD\xD3</a>";
    const std::string utf8Marker = "');>\xE7\xB1\xB3\xE4\xBA\xBA\xE4\xB8\x93\xE7\x94\xA8\xE9\x93"
                                   "\xBE\xE6\x8E\xA5</a>";
    // In GBK and Big5 the letter 'h' (0x68) can be the second byte of a pair, so a plain byte
    // match may start inside a character. After 4001 bytes of 0xB0, 2000 pairs are closed and the
    // last 0xB0 takes the 'h', so the text is not there; after 4000 it is found at 4000. In the
    // row with two links the first 'h' is swallowed and the match begins at byte 30.
    const Row rows[] = {
        {"GBK: at the start", "CP936", marker, gbkMarker + "tail"},
        {"GBK: at the very end", "CP936", marker, "head \xD7\xCA" + gbkMarker},
        {"GBK: cut short", "CP936", marker, "head" + gbkMarker.substr(0, gbkMarker.size() - 1)},
        {"GBK: 'h' read as the trail of a pair, the next one counts", "CP936", start,
         "\x81"
         "href=javascript:AddLink('x \x81h"
         "href=javascript:AddLink('y"},
        {"GBK: only as a trail", "CP936", start,
         "\x81"
         "href=javascript:AddLink('x"},
        {"GBK: a lead refused with 'h' after it does not hide it", "CP936", start,
         "\xFF"
         "href=javascript:AddLink('x"},
        {"GBK: a lead at the end of a long run of pairs", "CP936", start,
         std::string(4001, '\xB0') + "href=javascript:AddLink('x"},
        {"GBK: an even run of leads", "CP936", start,
         std::string(4000, '\xB0') + "href=javascript:AddLink('x"},
        {"GBK: the page holds the UTF-8 bytes only", "CP936", marker, "a" + utf8Marker},
        {"UTF-8: after a cut sequence", "UTF-8", marker, "a\xE7\xB1" + utf8Marker},
        {"UTF-8: after stray continuation bytes", "UTF-8", marker, "\x80\xBF" + utf8Marker + "z"},
        {"UTF-8: the GBK bytes only", "UTF-8", marker, "a" + gbkMarker},
        {"Big5 lacks simplified characters", "BIG5", marker, "a" + gbkMarker + utf8Marker},
        {"Big5: 'h' as a trail", "BIG5", start,
         "\xA4"
         "href=javascript:AddLink('1 href=javascript:AddLink('2"},
        {"one byte a character", "CP1252", start, "\xE9href=javascript:AddLink('x"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const CodePage codePage(row.codePage);
        const std::optional<TextInBytes> search = TextInBytes::Prepare(codePage, row.text);
        // This holds for the Big5 row too: a text the code page cannot express is still accepted,
        // and the search then has to report npos.
        ASSERT_TRUE(search);
        EXPECT_EQ(search->findIn(row.bytes), offsetInText(codePage, row.bytes, row.text));
    }
}

TEST(TextInBytes, AgreesWithTheDecodedTextOnRandomBytes)
{
    // Pages put together from the text's bytes, pieces of them, lead bytes, stray bytes and
    // ASCII, so that matches stand on and off character starts.
    const std::u16string texts[] = {u"');>米人专用链接</a>", u"href=javascript:AddLink('"};
    // The seed is fixed and the numbers are taken with a plain remainder, so a failing page comes
    // back when the same build runs again.
    std::mt19937 random(20261224);
    for (const char* name : {"CP936", "UTF-8", "BIG5", "SHIFT_JIS", "CP1252"}) {
        SCOPED_TRACE(name);
        const CodePage codePage(name);
        for (const std::u16string& text : texts) {
            const std::optional<TextInBytes> search = TextInBytes::Prepare(codePage, text);
            ASSERT_TRUE(search);
            // Both texts contain ASCII, so this is not empty even where the code page lacks the
            // Chinese characters. The remainders by its size below depend on that.
            const std::string encoded = codePage.toBytes(text);
            for (int round = 0; round < 300; ++round) {
                std::string bytes;
                // From 0 to 11 pieces; with 0 the page is empty and both sides must give npos.
                const int pieces = static_cast<int>(random() % 12);
                for (int i = 0; i < pieces; ++i) {
                    switch (random() % 6) {
                    case 0:
                        bytes += encoded;
                        break;
                    case 1:
                        // The length stops one short of the full text, so this piece is always cut
                        // at the end. The next case cuts at the front and may add the whole text,
                        // when its start is 0.
                        bytes += encoded.substr(0, random() % encoded.size());
                        break;
                    case 2:
                        bytes += encoded.substr(random() % encoded.size());
                        break;
                    case 3:
                        bytes.push_back(static_cast<char>(0x80 + random() % 0x80));
                        break;
                    case 4:
                        // The two texts begin with a quote and an 'h'. After a lead byte the 'h'
                        // may be taken as its trail, while the quote (0x27) is below the trail
                        // bytes of these code pages.
                        bytes += "h '<>x";
                        break;
                    default:
                        // Up to four copies of one byte from 0xA1 to 0xFE. An odd run of lead
                        // bytes leaves one open to take the first byte of the next piece.
                        bytes.append(random() % 5, static_cast<char>(0xA1 + random() % 0x5E));
                        break;
                    }
                }
                SCOPED_TRACE(testing::PrintToString(bytes));
                ASSERT_EQ(search->findIn(bytes), offsetInText(codePage, bytes, text));
            }
        }
    }
}

} // namespace
} // namespace kolvenar
