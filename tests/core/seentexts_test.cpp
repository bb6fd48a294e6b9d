// SPDX-License-Identifier: MIT
#include "core/seentexts.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

namespace kolvenar {
namespace {

TEST(SeenTexts, RemembersEachTextOnce)
{
    SeenTexts seen;
    EXPECT_TRUE(seen.insert(u""));
    EXPECT_FALSE(seen.insert(u""));
    EXPECT_TRUE(seen.insert(u"thunder://QUFh"));
    EXPECT_TRUE(seen.insert(u"thunder://QUFi")); // one character apart
    EXPECT_TRUE(seen.insert(u"thunder://QUF"));  // a prefix of both
    EXPECT_FALSE(seen.insert(u"thunder://QUFh"));
    EXPECT_TRUE(seen.insert(u"http://下载.example/文件"));
    EXPECT_FALSE(seen.insert(u"http://下载.example/文件"));
    EXPECT_EQ(seen.size(), 5u);

    // Through many growths of the index, every text stays found and new ones stay new.
    for (int i = 0; i < 100000; ++i) {
        const std::string n = std::to_string(i);
        EXPECT_TRUE(seen.insert(std::u16string(n.begin(), n.end()))) << i;
    }
    for (int i = 0; i < 100000; i += 7) {
        const std::string n = std::to_string(i);
        EXPECT_FALSE(seen.insert(std::u16string(n.begin(), n.end()))) << i;
    }
    EXPECT_EQ(seen.size(), 100005u);
}

// Texts are kept in buffers of bounded size: texts larger than one, and texts that end a
// buffer, are found as well as the rest.
TEST(SeenTexts, KeepsTextsLargerThanItsBuffers)
{
    SeenTexts seen;
    std::vector<std::u16string> texts;
    for (int i = 0; i < 12; ++i) {
        const size_t size = i % 3 == 0 ? (size_t(3) << 20) / 2 + i : size_t(700000) + i;
        texts.emplace_back(size, static_cast<char16_t>(u'a' + i));
        texts.back().back() = u'z';
        texts.push_back(u"small " + std::u16string(1, static_cast<char16_t>(u'a' + i)) + u"z");
    }
    for (const std::u16string& text : texts)
        EXPECT_TRUE(seen.insert(text));
    for (const std::u16string& text : texts) {
        EXPECT_FALSE(seen.insert(text));
        std::u16string other = text;
        other.back() = u'y';
        EXPECT_TRUE(seen.insert(other)); // the last unit counts
    }
    EXPECT_EQ(seen.size(), texts.size() * 2);
}

// The hash worked out ahead and the slot prefetched, as a caller with many texts does: the
// same answers as the plain insert and as a set, through the index's growths.
TEST(SeenTexts, HashedAheadAnswersAsThePlainInsert)
{
    std::mt19937 random(7);
    SeenTexts plain, ahead;
    std::set<std::u16string> reference;
    for (int i = 0; i < 50000; ++i) {
        // Short and long texts (the hash changes method past 32 units), beyond ASCII too.
        std::u16string text(random() % 3 == 0 ? 40 + random() % 20 : random() % 6, u'a');
        for (char16_t& c : text)
            c = random() % 4 == 0 ? static_cast<char16_t>(0x4E00 + random() % 4)
                                  : static_cast<char16_t>(u'a' + random() % 3);
        const std::uint32_t hash = SeenTexts::hashOf(text);
        ahead.prefetch(hash);
        const bool isNew = reference.insert(text).second;
        EXPECT_EQ(ahead.insert(text, hash), isNew) << i;
        EXPECT_EQ(plain.insert(text), isNew) << i;
    }
    EXPECT_EQ(ahead.size(), reference.size());
    EXPECT_EQ(plain.size(), reference.size());
}

} // namespace
} // namespace kolvenar
