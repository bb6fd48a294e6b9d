// SPDX-License-Identifier: MIT
#include "core/base64.h"

#include "platform/codepage.h"

#include <gtest/gtest.h>

namespace kolvenar {
namespace {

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
        if (row.text != u"\u0E01") {
            EXPECT_EQ(Base64Decode(row.base64, Cp936()), row.text);
        }
    }
}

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
        ASSERT_EQ(encoded.size(), (bytes.size() + 2) / 3 * 4);
        ASSERT_EQ(Base64DecodeBytes(encoded), bytes);
        // Unpadded, the same bytes come back too.
        const std::string unpadded = encoded.substr(0, encoded.find('='));
        ASSERT_EQ(Base64DecodeBytes(unpadded), bytes);
        bytes.push_back(static_cast<char>(i * 37 + 11));
    }
}

} // namespace
} // namespace kolvenar
