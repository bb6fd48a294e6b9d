// SPDX-License-Identifier: MIT
#include "resolvers/answertext.h"

#include "text/utf8.h"

#include <gtest/gtest.h>

#include <random>

namespace kolvenar {
namespace {

// The check skips ASCII eight bytes a step: a bad sequence must be seen wherever it stands
// against those steps, and at the very end.
TEST(IsValidUtf8, WhereverTheSequenceStands)
{
    struct Row {
        const char* name;
        std::string sequence;
        bool valid;
    };
    // The valid and invalid rows meet at the limits: F4 8F BF BF is U+10FFFF, the last code point,
    // and F4 90 80 80 is the one after it. The overlong rows spell '/' (0x2F) in two, three and
    // four bytes.
    const Row rows[] = {
        {"two bytes", "\xC3\xA9", true},
        {"three bytes", "\xE8\xB5\x84", true},
        {"four bytes", "\xF0\x9F\x98\x80", true},
        {"largest", "\xF4\x8F\xBF\xBF", true},
        {"past U+10FFFF", "\xF4\x90\x80\x80", false},
        {"overlong two", "\xC0\xAF", false},
        {"overlong three", "\xE0\x80\xAF", false},
        {"overlong four", "\xF0\x80\x80\xAF", false},
        {"surrogate", "\xED\xA0\x80", false},
        {"stray continuation", "\x80", false},
        {"cut short", "\xE8\xB5", false},
        {"lead before ASCII", "\xE8z", false},
        {"byte FF", "\xFF", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Offsets 0 to 17 put the sequence at each place within an eight-byte step at least twice.
        // With 6 bytes before it, a four-byte sequence covers bytes 6 to 9 and so crosses the
        // boundary at 8. With nothing after it, a cut sequence meets the end of the input instead
        // of a 'b'.
        for (size_t before = 0; before < 18; ++before) {
            for (const size_t after : {size_t{0}, size_t{1}, size_t{7}, size_t{9}}) {
                SCOPED_TRACE(testing::Message() << before << " before, " << after << " after");
                const std::string bytes =
                    std::string(before, 'a') + row.sequence + std::string(after, 'b');
                EXPECT_EQ(IsValidUtf8(bytes), row.valid);
            }
        }
    }
    EXPECT_TRUE(IsValidUtf8(""));
    EXPECT_TRUE(IsValidUtf8(std::string(1000, 'a')));
}

// The two readers must accept and refuse the same input, so a change to the rules of one has to be
// made in the other.
TEST(IsValidUtf8, AgreesWithTheStrictReaderOnRandomBytes)
{
    std::mt19937 random(16);
    // The first piece is as long as one ASCII step, and the others shift what follows by one to
    // four bytes.
    const std::string pieces[] = {"abcdefgh", "x", "\xE8\xB5\x84", "\xC3\xA9", "\xF0\x9F\x98\x80"};
    for (int round = 0; round < 3000; ++round) {
        std::string bytes;
        for (int i = static_cast<int>(random() % 12); i > 0; --i) {
            // About one piece in six is a single random byte. It may be ASCII and harmless, or
            // break the sequence, so both verdicts occur.
            if (random() % 6 == 0)
                bytes.push_back(static_cast<char>(random() % 256));
            else
                bytes += pieces[random() % std::size(pieces)];
        }
        // Just the verdicts are compared; the decoded text is not looked at.
        std::u16string text;
        SCOPED_TRACE(testing::PrintToString(bytes));
        ASSERT_EQ(IsValidUtf8(bytes), AppendValidUtf8(bytes, text));
    }
}

} // namespace
} // namespace kolvenar
