// SPDX-License-Identifier: MIT
// The scanner of a text's bytes against the scanner of its UTF-16, which stays the
// reference: the same links and addresses, in the same order, on the shared table and on
// random mixed text in UTF-8, GBK and Big5 (bad bytes and characters cut in two among it).
#include "core/bytelinkscanner.h"

#include "core/linkfinder.h"
#include "text/utf8.h"
#include "platform/codepage.h"
#include "json/json.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>

namespace kolvenar {
namespace {

struct Found {
    std::u16string text;
    std::optional<LinkFormat> format;
    bool operator==(const Found&) const = default;
};

std::string Utf8(std::u16string_view text)
{
    std::string bytes;
    AppendUtf16(text, bytes);
    return bytes;
}

std::ostream& operator<<(std::ostream& out, const Found& found)
{
    return out << Utf8(found.text) << " (" << (found.format ? int(*found.format) : -1) << ")";
}

template <typename Scanner> std::vector<Found> Collect(Scanner& scanner)
{
    std::vector<Found> all;
    while (std::optional<FoundLinkView> found = scanner.next())
        all.push_back({std::u16string(found->text), found->format});
    return all;
}

/// What LinkScanner finds in the text `bytes` decode to, as extract reads them.
std::vector<Found> Reference(std::string_view bytes, const CodePage* codePage)
{
    std::u16string text;
    if (codePage)
        text = codePage->toText(bytes);
    else
        AppendUtf8(bytes, text);
    LinkScanner scanner(text);
    return Collect(scanner);
}

std::vector<Found> InBytes(std::string_view bytes, const CodePage* codePage)
{
    if (!codePage) {
        ByteLinkScanner scanner = ByteLinkScanner::Utf8(bytes);
        return Collect(scanner);
    }
    std::optional<ByteLinkScanner> scanner = ByteLinkScanner::InCodePage(bytes, *codePage);
    EXPECT_TRUE(scanner) << codePage->name();
    return scanner ? Collect(*scanner) : std::vector<Found>{};
}

struct Encoding {
    const char* name;
    const CodePage* codePage; // null: UTF-8
};

std::vector<Encoding> Encodings()
{
    static const CodePage gbk("CP936"), big5("CP950");
    return {{"UTF-8", nullptr}, {"GBK", &gbk}, {"Big5", &big5}};
}

std::string Bytes(std::u16string_view text, const CodePage* codePage)
{
    return codePage ? codePage->toBytes(text) : Utf8(text);
}

TEST(ByteLinkScanner, SharedTableInEachEncoding)
{
    std::ifstream in(std::string(KOLVENAR_TEST_DATA) + "/data/linkfinder-cases.json",
                     std::ios::binary);
    std::ostringstream file;
    file << in.rdbuf();
    std::u16string json;
    ASSERT_TRUE(AppendValidUtf8(file.str(), json));
    const JsonReadResult read = ReadJsonWithErrors(json);
    ASSERT_TRUE(read.document);
    const Collection* cases = read.document->dictionary()->Item(u"cases").collection();
    ASSERT_NE(cases, nullptr);
    for (const Encoding& encoding : Encodings()) {
        SCOPED_TRACE(encoding.name);
        for (const JsonValue& entry : *cases) {
            const Dictionary& row = *entry.dictionary();
            SCOPED_TRACE(Utf8(row.Item(u"name").text()));
            const std::string bytes = Bytes(row.Item(u"text").text(), encoding.codePage);
            EXPECT_EQ(InBytes(bytes, encoding.codePage), Reference(bytes, encoding.codePage));
        }
    }
}

// In GBK and Big5 an ASCII letter or "]" may be the second byte of a Chinese character: a
// match among the bytes counts only where a character starts.
TEST(ByteLinkScanner, SecondBytesOfCharactersAreNoAscii)
{
    static const CodePage gbk("CP936");
    struct Case {
        const char* name;
        std::string bytes;
        size_t links;
    } cases[] = {
        {"a scheme's first letter closing a character", "\x81http://a.example/", 0},
        {"a letter closing a character before a scheme",
         "\x81"
         "ahttp://a.example/",
         1},
        {"a ] closing a character at an address's end", "[http://a.example/\x81]", 1},
        {"a | closing a character in an ed2k link", "ed2k://|file|a\x81|/|b|/ x", 1},
        {"a : after a lead byte", "\x81:http://a.example/", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Found> reference = Reference(c.bytes, &gbk);
        EXPECT_EQ(reference.size(), c.links);
        EXPECT_EQ(InBytes(c.bytes, &gbk), reference);
    }
}

/// Text made of the pieces links, addresses and the prose around them are made of, so that
/// schemes, payloads and the places they end meet in every way.
std::u16string RandomText(std::mt19937& random, bool wide)
{
    static const std::u16string_view kPieces[] = {
        u"thunder://",
        u"Thunder://",
        u"FLASHGET://",
        u"flashget://",
        u"qqdl://",
        u"fs2you://",
        u"http://",
        u"HTTPS://",
        u"ftp://",
        u"sftp://",
        u"ed2k://",
        u"magnet:?",
        u"http:",
        u"QUFodHRwOi8v",
        u"YS5leGFtcGxl",
        u"LzEuemlw",
        u"WlpaThunder://",
        u"=",
        u"==",
        u"&",
        u"&amp;",
        u"/",
        u"|",
        u"|/",
        u"|file|",
        u"(",
        u")",
        u"[",
        u"]",
        u".",
        u",",
        u";",
        u":",
        u"!",
        u"?",
        u" ",
        u"\n",
        u"\t",
        u"\"",
        u"'",
        u"<",
        u">",
        u"a",
        u"Z",
        u"9",
        u"+",
        u"%20",
        u"下载",
        u"地址",
        u"：",
        u"，",
        u"。",
        u"（",
        u"）",
        u"「",
        u"」",
        u"\u00A0",
        u"\u3000",
        u"\uFEFF",
        u"\u007F",
        u"\u0085",
        u"é",
        u"高清",
        u"米人专用链接",
        u"\u2014",
        u"\uFF01",
    };
    std::uniform_int_distribution<size_t> piece(0, std::size(kPieces) - 1);
    std::uniform_int_distribution<int> count(0, 60);
    std::u16string text;
    for (int i = count(random); i > 0; --i) {
        text += kPieces[piece(random)];
        if (wide && random() % 16 == 0)
            text += u"\U0001F600"; // beyond the BMP: only UTF-8 has it
    }
    return text;
}

/// Bytes no text encodes to: stray and cut sequences, lead bytes before ASCII.
void SprinkleBadBytes(std::mt19937& random, std::string& bytes)
{
    static const std::string_view kBad[] = {"\x81",         "\xFE", "\xA1", "\xE4\xB8", "\xC0\xAF",
                                            "\xED\xA0\x80", "\xFF", "\x80", "\xF8"};
    for (int i = static_cast<int>(random() % 4); i > 0 && !bytes.empty(); --i) {
        const size_t at = random() % (bytes.size() + 1);
        bytes.insert(at, kBad[random() % std::size(kBad)]);
    }
}

TEST(ByteLinkScanner, RandomMixedText)
{
    const std::uint32_t seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    for (const Encoding& encoding : Encodings()) {
        SCOPED_TRACE(encoding.name);
        for (int round = 0; round < 1500; ++round) {
            std::string bytes = Bytes(RandomText(random, !encoding.codePage), encoding.codePage);
            if (round % 2)
                SprinkleBadBytes(random, bytes);
            const std::vector<Found> reference = Reference(bytes, encoding.codePage);
            const std::vector<Found> inBytes = InBytes(bytes, encoding.codePage);
            ASSERT_EQ(inBytes, reference) << "round " << round << ", bytes:\n" << bytes;
        }
    }
}

TEST(ByteLinkScanner, CodePagesItCannotRead)
{
    const CodePage utf8("UTF-8"), gb18030("GB18030");
    EXPECT_FALSE(ByteLinkScanner::InCodePage("http://a/", utf8));
    EXPECT_FALSE(ByteLinkScanner::InCodePage("http://a/", gb18030));
}

} // namespace
} // namespace kolvenar
