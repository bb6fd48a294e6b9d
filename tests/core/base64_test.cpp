// SPDX-License-Identifier: MIT
#include "core/base64.h"

#include "platform/codepage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace kolvenar {
namespace {

// Tests the encoder and the decoder with fixed rows, with a round trip over the lengths 0 to 299,
// and on random text against a slow decoder written straight from the rules. The text functions
// pass through the bytes of a code page, which is built once on first use and shared by the tests
// here, while the byte functions need none.
const CodePage& Cp936()
{
    static const CodePage codePage("CP936");
    return codePage;
}

TEST(Base64, EncodesRfc4648VectorsAndCodePageBytes)
{
    struct Row {
        std::u16string text;
        std::u16string base64;
    } rows[] = {
        {u"", u""},
        {u"f", u"Zg=="},
        {u"fo", u"Zm8="},
        {u"foo", u"Zm9v"},
        {u"foob", u"Zm9vYg=="},
        {u"fooba", u"Zm9vYmE="},
        {u"foobar", u"Zm9vYmFy"},
        {u"中文", u"1tDOxA=="},
        {u"http://x/下载.rar", u"aHR0cDovL3gvz8LU2C5yYXI="},
        {u"AAhttp://a/b.zipZZ", u"QUFodHRwOi8vYS9iLnppcFpa"},
        {u"\u0E01", u"Pw=="}, // not in CP936: "?"
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.base64.begin(), row.base64.end()));
        EXPECT_EQ(Base64Encode(row.text, Cp936()), row.base64);
        // The encoder has already put ? in place of this character, so decoding gives ? and the
        // row cannot round-trip.
        if (row.text != u"\u0E01") {
            EXPECT_EQ(Base64Decode(row.base64, Cp936()), row.text);
        }
    }
}

// The symbols before the first = decide the length, n * 3 / 4 bytes, so a lone symbol gives none.
// A foreign symbol takes part with the value 63: QU!D is 16, 20, 63, 3, which makes the bytes 41
// 4F C3, and the incomplete C3 becomes U+FFFD.
TEST(Base64, DecodesLeniently)
{
    struct Row {
        const char* name;
        std::u16string base64;
        std::u16string text;
    } rows[] = {
        {"empty", u"", u""},
        {"one symbol gives nothing", u"Q", u""},
        {"data ends at the first =", u"QUJD=junk", u"ABC"},
        {"= first", u"=QUJD", u""},
        {"= in the middle of a group", u"QUJDQ=JD", u"ABC"},
        {"remainder 1 drops the last symbol", u"QUJDQ", u"ABC"},
        {"remainder 2 gives one byte", u"QUJDQQ", u"ABCA"},
        {"remainder 3 gives two bytes", u"QUJDQUI", u"ABCAB"},
        {"out of alphabet counts 63", u"QU!D", u"AO\uFFFD"},
        {"white space counts 63", u"QU D", u"AO\uFFFD"},
        {"lone trailing slash", u"YS9i/", u"a/b"},
        {"non-ASCII goes in as its bytes", u"中QUJD", u"\uFFFD\uFFFD\x14$"},
        {"bytes invalid in the code page", u"/w==", u"\uFFFD"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Base64Decode(row.base64, Cp936()), row.text);
    }
}

TEST(Base64, ByteLevelMatchesOverAllLengths)
{
    std::string bytes;
    for (int i = 0; i < 300; ++i) {
        SCOPED_TRACE(i);
        const std::string encoded = Base64EncodeBytes(bytes);
        // Each started group of three bytes takes four symbols, so 4 bytes give 8.
        ASSERT_EQ(encoded.size(), (bytes.size() + 2) / 3 * 4);
        ASSERT_EQ(Base64DecodeBytes(encoded), bytes);
        // Unpadded, the same bytes come back too.
        const std::string unpadded = encoded.substr(0, encoded.find('='));
        ASSERT_EQ(Base64DecodeBytes(unpadded), bytes);
        // The step 37 is odd, so 256 pushes in a row produce every byte value once.
        bytes.push_back(static_cast<char>(i * 37 + 11));
    }
}

/// The decoding rules word for word: search the alphabet, position - 1 AND 63.
std::string ReferenceDecode(std::string_view text)
{
    static const std::string_view alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const size_t equals = text.find('=');
    const size_t n = equals == std::string_view::npos ? text.size() : equals;
    std::string out(n * 3 / 4, '\0');
    for (size_t k = 0; k + 1 <= n; k += 4) {
        unsigned v = 0;
        for (size_t j = k; j < k + 4; ++j) {
            // A symbol that is not found gives npos + 1, which wraps to 0, and 0 - 1 masked to six
            // bits is 63. Places past the end of the text count 0 instead.
            const unsigned position = j >= text.size() ? 0 : alphabet.find(text[j]) + 1;
            v = v << 6 | (j >= text.size() ? 0 : (position - 1) & 63);
        }
        for (size_t b = 0; b < 3; ++b) {
            // The last group is written only up to the output size: 6 symbols give 4 bytes, so the
            // second group writes just one. What was read from the = onwards touches only the
            // bytes left out here.
            if (k / 4 * 3 + b < out.size())
                out[k / 4 * 3 + b] = static_cast<char>(v >> (16 - 8 * b));
        }
    }
    return out;
}

TEST(Base64, MatchesTheRulesOnRandomText)
{
    std::mt19937 rng(42);
    for (int round = 0; round < 3000; ++round) {
        const size_t length = rng() % 120;
        // Mostly alphabet symbols, with a sprinkling of anything else (also "=").
        std::string bytes;
        for (size_t i = 0; i < length; ++i) {
            const unsigned pick = rng() % 16;
            bytes.push_back(
                pick == 0 ? static_cast<char>(1 + rng() % 255)
                : pick == 1
                    ? static_cast<char>(1 + rng() % 127)
                    : "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"[rng() %
                                                                                         64]);
        }
        // A = cuts the data short, so every third round is freed of them to test decoding at full
        // length.
        if (round % 3 == 0)
            std::replace(bytes.begin(), bytes.end(), '=', 'A');
        SCOPED_TRACE(bytes);
        const std::string expected = ReferenceDecode(bytes);
        ASSERT_EQ(Base64DecodeBytes(bytes), expected);
        // Appended, with the verdict on the symbols and the bytes that lines of links take.
        const std::string_view data = std::string_view(bytes).substr(0, bytes.find('='));
        // The x already there shows that decoded bytes are appended, and that a refused text
        // leaves the target as it was.
        std::string appended = "x";
        const DecodedBytes verdict = AppendBase64Decoded(bytes, appended);
        if (std::any_of(data.begin(), data.end(), [](char c) { return c & 0x80; })) {
            ASSERT_EQ(verdict, DecodedBytes::SymbolsBeyondAscii);
            ASSERT_EQ(appended, "x");
        } else {
            const bool beyond =
                std::any_of(expected.begin(), expected.end(), [](char c) { return c & 0x80; });
            ASSERT_EQ(verdict, beyond ? DecodedBytes::BeyondAscii : DecodedBytes::Ascii);
            ASSERT_EQ(appended, "x" + expected);
        }
        // The same through text: ASCII text takes the direct path, other text its bytes.
        std::string ascii = bytes;
        // Clearing the top bit can leave 0, as for 0x80; such a character becomes A, so the text
        // holds no null.
        for (char& c : ascii)
            c = static_cast<char>(c & 0x7F ? c & 0x7F : 'A');
        const std::u16string text(ascii.begin(), ascii.end());
        ASSERT_EQ(Base64DecodeText(text, Cp936()), ReferenceDecode(ascii));
        ASSERT_EQ(Base64Decode(text, Cp936()), Cp936().toText(ReferenceDecode(ascii)));
    }
}

} // namespace
} // namespace kolvenar
