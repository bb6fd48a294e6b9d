// SPDX-License-Identifier: MIT
#include "platform/codepage.h"

#include "text/utf8.h"
#include "platform/bytetable.h"

#include <gtest/gtest.h>

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <random>
#include <sstream>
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
        {"a language tag is dropped, as iconv does", u"a\U000E004Ab", "ab"},
        {"lone high surrogate", std::u16string(u"a") + char16_t(0xD800) + u"b", "a?b"},
        {"lone surrogate at the end", std::u16string(u"a") + char16_t(0xD83D), "a?"},
        {"lone low surrogate", std::u16string(u"a") + char16_t(0xDC00) + u"中", "a?\xD6\xD0"},
        {"a long run of them among others",
         u"中" + std::u16string(100000, u'\u0E01') + u"\U0001F600b中",
         "\xD6\xD0" + std::string(100001, '?') + "b\xD6\xD0"},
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

/// The plain way: iconv through a small buffer, one U+FFFD (or "?") per unit it refuses,
/// as the conversions are specified. The code page's one-call and UTF-8 paths must agree.
class PlainIconv {
public:
    PlainIconv(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~PlainIconv() { iconv_close(m_cd); }

    std::string run(std::string_view in, size_t unit, std::string_view replacement) const
    {
        std::string out;
        char* src = const_cast<char*>(in.data());
        size_t left = in.size();
        while (left > 0) {
            char buffer[16];
            char* dst = buffer;
            size_t room = sizeof buffer;
            const size_t rc = iconv(m_cd, &src, &left, &dst, &room);
            const int error = errno;
            out.append(buffer, static_cast<size_t>(dst - buffer));
            if (rc != static_cast<size_t>(-1) || error == E2BIG)
                continue;
            iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
            size_t skip = unit;
            if (unit == 2 && left >= 4) { // a surrogate pair is one character
                char16_t first, second;
                std::memcpy(&first, src, 2);
                std::memcpy(&second, src + 2, 2);
                if (first >= 0xD800 && first < 0xDC00 && second >= 0xDC00 && second < 0xE000)
                    skip = 4;
            }
            out.append(replacement);
            src += std::min(skip, left);
            left -= std::min(skip, left);
        }
        return out;
    }

private:
    iconv_t m_cd;
};

TEST(CodePage, AgreesWithPlainIconvOnRandomInput)
{
    // Bytes and characters drawn so that valid sequences, stray bytes, surrogates and
    // characters the code page lacks all occur; lengths well past any inner buffer.
    std::mt19937 rng(11);
    const auto randomBytes = [&rng](size_t size) {
        std::string bytes;
        while (bytes.size() < size) {
            switch (rng() % 5) {
            case 0:
                bytes.push_back(static_cast<char>('a' + rng() % 26));
                break;
            case 4: // a run of ASCII, which the tables read sixteen bytes a step
                for (size_t k = 1 + rng() % 40; k > 0 && bytes.size() < size; --k)
                    bytes.push_back(static_cast<char>(rng() % 0x80));
                break;
            case 1: // a GBK-like pair
                bytes.push_back(static_cast<char>(0x81 + rng() % 0x7E));
                bytes.push_back(static_cast<char>(0x40 + rng() % 0xBF));
                break;
            case 2: // a UTF-8-like sequence, sometimes broken
                bytes.push_back(static_cast<char>(0xC2 + rng() % 0x33));
                bytes.push_back(static_cast<char>(0x80 + rng() % 0x40));
                if (rng() % 2)
                    bytes.push_back(static_cast<char>(0x80 + rng() % 0x40));
                break;
            default:
                bytes.push_back(static_cast<char>(rng() % 256));
            }
        }
        return bytes;
    };
    const auto randomText = [&rng](size_t size) {
        std::u16string text;
        while (text.size() < size) {
            switch (rng() % 5) {
            case 0:
                text.push_back(static_cast<char16_t>('a' + rng() % 26));
                break;
            case 1:
                text.push_back(static_cast<char16_t>(0x4E00 + rng() % 0x5200));
                break;
            case 2: // surrogates, paired or lone
                text.push_back(static_cast<char16_t>(0xD800 + rng() % 0x800));
                break;
            case 3:
                text.push_back(static_cast<char16_t>(0x80 + rng() % 0x2000));
                break;
            default:
                text.push_back(static_cast<char16_t>(rng() % 0x10000));
            }
        }
        return text;
    };
    // CP936, Big5, Shift_JIS, EUC-KR and CP1252 decode through tables read from iconv;
    // GB18030 (four-byte sequences) through iconv itself.
    for (const char* name :
         {"CP936", "GB18030", "BIG5", "SHIFT_JIS", "EUC-KR", "CP1252", "UTF-8", "ISO-8859-1"}) {
        SCOPED_TRACE(name);
        const CodePage cp(name);
        ASSERT_TRUE(cp.valid());
        const PlainIconv decoder("UTF-16LE", name);
        const PlainIconv encoder(name, "UTF-16LE");
        int readAsUtf8 = 0;
        for (size_t size : {1, 2, 3, 17, 300, 5000, 70000}) {
            SCOPED_TRACE(size);
            for (int round = 0; round < 3; ++round) {
                const std::string bytes = randomBytes(size);
                const std::string units = decoder.run(bytes, 1, std::string_view("\xFD\xFF", 2));
                std::u16string expected(units.size() / 2, u'\0');
                std::memcpy(expected.data(), units.data(), units.size());
                ASSERT_EQ(cp.toText(bytes), expected);
                // Straight into UTF-8, where the tables read the code page.
                std::string utf8 = "x";
                if (cp.appendTextAsUtf8(bytes, utf8)) {
                    std::string expectedUtf8 = "x";
                    AppendUtf16(expected, expectedUtf8);
                    ASSERT_EQ(utf8, expectedUtf8);
                    ++readAsUtf8;
                } else {
                    ASSERT_EQ(utf8, "x");
                }

                const std::u16string text = randomText(size);
                const std::string little(reinterpret_cast<const char*>(text.data()),
                                         text.size() * 2);
                ASSERT_EQ(cp.toBytes(text), encoder.run(little, 2, "?"));
            }
        }
        // The tables read all but GB18030 (four bytes), and UTF-8 has its own reader.
        const std::string_view without[] = {"GB18030", "UTF-8"};
        EXPECT_EQ(readAsUtf8 > 0,
                  std::find(std::begin(without), std::end(without), name) == std::end(without));
    }
}

TEST(CodePage, CharactersOfFourBytesGrowTheOutput)
{
    // GB18030 writes these in four bytes each, twice the room a character is first given.
    const CodePage cp("GB18030");
    std::u16string text;
    for (int i = 0; i < 5000; ++i)
        text += i % 3 ? u"\u00A5" : u"\U0001F600";
    const std::string bytes = cp.toBytes(text);
    EXPECT_EQ(bytes.size(), 5000u * 4);
    EXPECT_EQ(cp.toText(bytes), text);
}

TEST(ByteTable, ReadOnlyForCodePagesOfOneAndTwoBytes)
{
    struct Row {
        const char* name;
        bool table;
    } rows[] = {
        {"CP936", true},  {"BIG5", true},     {"SHIFT_JIS", true}, {"EUC-KR", true},
        {"CP1252", true}, {"GB18030", false}, {"UTF-7", false},    {"ISO-2022-CN", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const iconv_t cd = iconv_open("WCHAR_T", row.name);
        ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
        EXPECT_EQ(ByteTable::Read(cd) != nullptr, row.table);
        iconv_close(cd);
    }
}

} // namespace
} // namespace kolvenar

namespace kolvenar {
namespace {

// A code page that does not keep ASCII as it is would turn every link into garbage: it is
// refused with a warning, like an unknown one.
TEST(OpenCodePage, RefusesWhatIsNotAsciiCompatible)
{
    struct Row {
        const char* name;
        bool kept;
    };
    const Row rows[] = {
        {"CP936", true},      {"UTF-8", true},      {"GB18030", true}, {"BIG5", true},
        {"CP1252", true},     {"ISO-8859-1", true}, {"CP932", true},   {"UTF-16", false},
        {"UTF-16LE", false},  {"UTF-16BE", false},  {"UTF-32", false}, {"UCS-2", false},
        {"EBCDIC-US", false}, {"IBM037", false},    {"UTF-7", false},  {"NO-SUCH-PAGE", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::ostringstream warnings;
        const std::unique_ptr<CodePage> page = OpenCodePage(row.name, warnings, "kolvenar");
        EXPECT_EQ(page->name(), row.kept ? row.name : "CP936");
        EXPECT_EQ(warnings.str().empty(), row.kept) << warnings.str();
        // Whatever was asked for, a link's ASCII goes through unchanged.
        EXPECT_EQ(page->toBytes(u"thunder://QUFodHRw+/="), "thunder://QUFodHRw+/=");
        EXPECT_EQ(page->toText("http://a/b~c"), u"http://a/b~c");
    }
    std::ostringstream warnings;
    OpenCodePage("UTF-16", warnings, "kolvenar-cli");
    EXPECT_EQ(warnings.str(), "kolvenar-cli: 代码页 \"UTF-16\" 与 ASCII 不兼容，改用 CP936\n");
}

} // namespace
} // namespace kolvenar
