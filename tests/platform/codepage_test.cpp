// SPDX-License-Identifier: MIT
#include "platform/codepage.h"

#include <gtest/gtest.h>

#include <random>
#include <thread>
#include <vector>

namespace kolvenar {
namespace {

TEST(CodePage, ConvertsBothWays)
{
    const CodePage cp("CP936");
    ASSERT_TRUE(cp.valid());
    struct Row {
        const char* name;
        std::u16string text;
        std::string bytes;
    } rows[] = {
        {"empty", u"", ""},
        {"ascii", u"http://a/b.zip", "http://a/b.zip"},
        {"chinese", u"中文", "\xD6\xD0\xCE\xC4"},
        {"mixed", u"http://x/下载.rar", "http://x/\xCF\xC2\xD4\xD8.rar"},
        {"fullwidth", u"（１）", "\xA3\xA8\xA3\xB1\xA3\xA9"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(cp.toBytes(row.text), row.bytes);
        EXPECT_EQ(cp.toText(row.bytes), row.text);
    }
}

TEST(CodePage, UnmappableCharactersBecomeQuestionMarks)
{
    const CodePage cp("CP936");
    struct Row {
        const char* name;
        std::u16string text;
        std::string bytes;
    } rows[] = {
        {"thai letter", u"a\u0E01b", "a?b"},
        {"emoji pair counts once", u"a\U0001F600b", "a?b"},
        {"lone high surrogate", std::u16string(u"a") + char16_t(0xD800) + u"b", "a?b"},
        {"lone surrogate at the end", std::u16string(u"a") + char16_t(0xD83D), "a?"},
        {"lone low surrogate", std::u16string(u"a") + char16_t(0xDC00) + u"中", "a?\xD6\xD0"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(cp.toBytes(row.text), row.bytes);
    }
}

TEST(CodePage, InvalidBytesBecomeReplacementCharacters)
{
    const CodePage cp("CP936");
    struct Row {
        const char* name;
        std::string bytes;
        std::u16string text;
    } rows[] = {
        {"lead byte at the end", "ab\xD6", u"ab\uFFFD"},
        {"lead byte before a space", "\xD6 a", u"\uFFFD a"},
        {"0xFF is never a lead", "\xFF\xD6\xD0", u"\uFFFD中"},
        {"two bytes that are never leads", "\xFF\xFF", u"\uFFFD\uFFFD"},
        {"0x80 is the euro sign", "\x80", u"\u20AC"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(cp.toText(row.bytes), row.text);
    }
}

TEST(CodePage, LongTextCrossesTheInnerBuffer)
{
    const CodePage cp("CP936");
    std::u16string text;
    for (int i = 0; i < 20000; ++i)
        text += (i % 7 == 0) ? u"a" : u"汉";
    const std::string bytes = cp.toBytes(text);
    EXPECT_EQ(cp.toText(bytes), text);
    std::string broken = bytes;
    broken[4095] = '\xFF';
    const std::u16string decoded = cp.toText(broken);
    EXPECT_NE(decoded.find(u'\uFFFD'), std::u16string::npos);
    EXPECT_EQ(decoded.substr(decoded.size() - 1000), text.substr(text.size() - 1000));
}

TEST(CodePage, OtherCodePagesAndUnknownNames)
{
    const CodePage utf8("UTF-8");
    EXPECT_TRUE(utf8.valid());
    EXPECT_EQ(utf8.toBytes(u"中"), "\xE4\xB8\xAD");

    const CodePage unknown("NO-SUCH-CODE-PAGE");
    EXPECT_FALSE(unknown.valid());
    EXPECT_EQ(unknown.name(), "NO-SUCH-CODE-PAGE");
    EXPECT_EQ(unknown.toBytes(u"a\u00E9中"), "a\xE9?");
    EXPECT_EQ(unknown.toText("a\xE9"), u"a\u00E9");
}

TEST(CodePage, SeveralThreadsConvertAtOnce)
{
    const CodePage cp("CP936");
    std::vector<std::thread> threads;
    std::vector<int> failures(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            std::mt19937 rng(t);
            for (int i = 0; i < 2000; ++i) {
                std::u16string text = u"http://h/";
                for (int k = 0; k < 8; ++k)
                    text.push_back(static_cast<char16_t>(0x4E00 + rng() % 0x1000));
                // every one of these is in GBK
                if (cp.toText(cp.toBytes(text)) != text)
                    ++failures[t];
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    for (int f : failures)
        EXPECT_EQ(f, 0);
}

} // namespace
} // namespace kolvenar
