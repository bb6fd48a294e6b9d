// SPDX-License-Identifier: MIT
#include "text/utf8.h"
#include "text/utf8sequence.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace kolvenar {
namespace {

// Checks the UTF-8 and UTF-16 conversions with fixed tables first and random input after.
// AppendUtf8 is lenient, replacing bad bytes and returning false; AppendValidUtf8 is strict and
// adds nothing on bad input; AppendUtf16 writes the other way. The random tests compare these with
// each other, and with a simple loop over ReadUtf8Sequence that serves as the reference.
TEST(Utf8, ConvertsBothWays)
{
    struct Row {
        const char* name;
        std::string bytes;
        std::u16string text;
        bool valid;
    } rows[] = {
        {"empty", "", u"", true},
        {"ascii", "http://a/b", u"http://a/b", true},
        {"chinese", "\xE4\xB8\xAD\xE6\x96\x87", u"中文", true},
        {"four bytes", "a\xF0\x9F\x98\x80", u"a\U0001F600", true},
        {"long ascii then chinese", std::string(40, 'x') + "\xE4\xB8\xAD",
         std::u16string(40, u'x') + u"中", true},
        {"stray continuation", "a\x80z", u"a\uFFFDz", false},
        {"truncated at the end", "a\xE4\xB8", u"a\uFFFD\uFFFD", false},
        {"overlong", "\xC0\xAF", u"\uFFFD\uFFFD", false},
        {"surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD", false},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD", false},
        {"bad byte after sixteen ascii", std::string(16, 'y') + "\xFF",
         std::u16string(16, u'y') + u"\uFFFD", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Starting with a character already in place shows that the functions append and don't
        // overwrite; the "<" below does the same for the writer.
        std::u16string text = u">";
        EXPECT_EQ(AppendUtf8(row.bytes, text), row.valid);
        EXPECT_EQ(text, u">" + row.text);

        std::u16string strict = u">";
        EXPECT_EQ(AppendValidUtf8(row.bytes, strict), row.valid);
        EXPECT_EQ(strict, row.valid ? u">" + row.text : u">"); // untouched when invalid

        if (row.valid) {
            std::string bytes = "<";
            AppendUtf16(row.text, bytes);
            EXPECT_EQ(bytes, "<" + row.bytes);
        }
    }
}

// A surrogate without its partner can't be encoded. By default it's written as U+FFFD, and with
// LoneSurrogate::QuestionMark as a single ?.
TEST(Utf8, LoneSurrogatesHaveNoUtf8Form)
{
    // Only the lone unit is replaced: after D800 the "b" is still written. The last row shows that
    // a U+FFFD already in the text isn't taken for a lone surrogate, so it stays EF BF BD in both
    // modes.
    struct Row {
        const char* name;
        std::u16string text;
        std::string replaced;
        std::string questioned;
    } rows[] = {
        {"lone high", std::u16string(u"a") + char16_t(0xD800) + u"b",
         "a\xEF\xBF\xBD"
         "b",
         "a?b"},
        {"lone low", std::u16string(1, char16_t(0xDC00)) + u"中", "\xEF\xBF\xBD\xE4\xB8\xAD",
         "?\xE4\xB8\xAD"},
        {"high at the end", std::u16string(u"中") + char16_t(0xD83D), "\xE4\xB8\xAD\xEF\xBF\xBD",
         "\xE4\xB8\xAD?"},
        {"a real U+FFFD stays", u"\uFFFD", "\xEF\xBF\xBD", "\xEF\xBF\xBD"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string replaced, questioned;
        AppendUtf16(row.text, replaced);
        AppendUtf16(row.text, questioned, LoneSurrogate::QuestionMark);
        EXPECT_EQ(replaced, row.replaced);
        EXPECT_EQ(questioned, row.questioned);
    }
}

TEST(Utf8, RoundTripsRandomText)
{
    // Valid text of every width survives both ways; the strict reader agrees with the
    // lenient one on random bytes.
    std::mt19937 rng(5);
    for (int round = 0; round < 2000; ++round) {
        std::u16string text;
        // A minimum and not an exact length: the last step may add a pair or a run of up to 20
        // units and so pass it.
        const size_t size = rng() % 80;
        while (text.size() < size) {
            const unsigned kind = rng() % 5;
            if (kind == 0) {
                text.push_back(static_cast<char16_t>(rng() % 0x80));
            } else if (kind == 4) {
                // A run of ASCII, which the writer copies eight units a step.
                for (size_t k = 1 + rng() % 20; k > 0; --k)
                    text.push_back(static_cast<char16_t>(rng() % 0x80));
            } else if (kind == 1) {
                // Gives 0x80 to 0x7FF, the range that takes two bytes.
                text.push_back(static_cast<char16_t>(0x80 + rng() % 0x780));
            } else if (kind == 2) {
                // Gives 0x800 to 0xFFFF, the three-byte range. Surrogates fall inside it and
                // wouldn't survive the round trip alone, so they're swapped for 中.
                const auto c = static_cast<char16_t>(0x800 + rng() % 0xF800);
                text.push_back(c >= 0xD800 && c < 0xE000 ? u'中' : c);
            } else {
                // A high unit followed by a low one makes a character above U+FFFF, which takes
                // four bytes.
                text.push_back(static_cast<char16_t>(0xD800 + rng() % 0x400));
                text.push_back(static_cast<char16_t>(0xDC00 + rng() % 0x400));
            }
        }
        std::string bytes;
        AppendUtf16(text, bytes);
        std::u16string back;
        ASSERT_TRUE(AppendValidUtf8(bytes, back));
        ASSERT_EQ(back, text);

        // Up to three bytes are overwritten at random places. The result may still be valid, for
        // instance when one ASCII byte replaces another, so the expected validity comes from the
        // lenient reader and isn't assumed.
        std::string noise = bytes;
        for (size_t k = 0; k < 3 && !noise.empty(); ++k)
            noise[rng() % noise.size()] = static_cast<char>(rng() % 256);
        std::u16string lenient, strict;
        const bool valid = AppendUtf8(noise, lenient);
        ASSERT_EQ(AppendValidUtf8(noise, strict), valid);
        if (valid) {
            // Compared only when valid, because on bad input the strict reader leaves its text
            // empty while the lenient one holds replacements.
            ASSERT_EQ(strict, lenient);
        }
    }
}

// The reader against the plain one, a sequence at a time, on bytes that are mostly
// three-byte sequences (Chinese), among them the ones that only look like one.
TEST(Utf8, ReadsRandomBytesAsThePlainReader)
{
    // The first four pieces are valid three-byte sequences and must stay in front, since the draw
    // below favours those indexes. Joined pieces can form new sequences: E4 B8 followed by 80 is
    // valid, so validity can't be told from the pieces alone.
    const std::vector<std::string> pieces = {"\xE4\xB8\xAD",
                                             "\xEF\xBC\x8C",
                                             "\xE0\xA0\x80",
                                             "\xEF\xBF\xBF", // U+4E2D ... U+FFFF
                                             "\xE0\x80\x80",
                                             "\xE0\x9F\xBF", // overlong
                                             "\xED\xA0\x80",
                                             "\xED\xBF\xBF",
                                             "\xED\x9F\xBF", // surrogates; U+D7FF
                                             "\xE4\xB8",
                                             "\xE4",
                                             "\xE4\x41\x80",
                                             "\xE4\xB8\x41", // cut short
                                             "\xC3\xA9",
                                             "\xF0\x9F\x98\x80",
                                             "\x80",
                                             "\xFF",
                                             "a",
                                             "http://a/b ",
                                             "0123456789abcdef"};
    // The fixed seed gives the same numbers on each run, so the round printed by a failure can be
    // reached again.
    std::mt19937 rng(11);
    for (int round = 0; round < 3000; ++round) {
        std::string bytes;
        // Up to 39 pieces. About three draws in four take one of the first four, and the rest take
        // any of the twenty.
        for (size_t k = rng() % 40; k > 0; --k)
            bytes += pieces[rng() % 4 == 0 ? rng() % pieces.size() : rng() % 4];
        std::u16string plain;
        bool plainValid = true;
        for (size_t i = 0; i < bytes.size();) {
            const auto* p = reinterpret_cast<const unsigned char*>(bytes.data()) + i;
            if (*p < 0x80) {
                plain.push_back(*p);
                ++i;
                continue;
            }
            const Utf8Sequence s = ReadUtf8Sequence(p, bytes.size() - i);
            // Length 0 means that no valid sequence starts here. Moving on by one byte gives each
            // bad byte its own U+FFFD and lets reading resume early: E4 B8 41 becomes two
            // replacements and "A".
            if (s.length == 0) {
                plain.push_back(u'\uFFFD');
                plainValid = false;
                ++i;
            } else if (s.value >= 0x10000) {
                // Splits a value above U+FFFF into a surrogate pair. For U+1F600 the rest is
                // 0xF600: its upper bits give 0x3D and so D83D, its lower ten bits 0x200 and so
                // DE00.
                plain.push_back(static_cast<char16_t>(0xD800 + ((s.value - 0x10000) >> 10)));
                plain.push_back(static_cast<char16_t>(0xDC00 + ((s.value - 0x10000) & 0x3FF)));
                i += s.length;
            } else {
                plain.push_back(static_cast<char16_t>(s.value));
                i += s.length;
            }
        }
        // The leading character must survive in front of the decoded text, whether or not the
        // bytes are valid.
        std::u16string text = u"前";
        const bool valid = AppendUtf8(bytes, text);
        ASSERT_EQ(text, u"前" + plain) << round;
        ASSERT_EQ(valid, plainValid) << round;
        std::u16string strict;
        ASSERT_EQ(AppendValidUtf8(bytes, strict), plainValid) << round;
        if (plainValid) {
            ASSERT_EQ(strict, plain) << round;
        }
    }
}

} // namespace
} // namespace kolvenar
