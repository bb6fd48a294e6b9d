// SPDX-License-Identifier: MIT
#include "json/json.h"
#include "json/jsonerrortext.h"
#include "json/jsonhash.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace kolvenar {
namespace {

// A multiply-xorshift mix of four code units at a time, seeded: the kind of key hash that a
// text can defeat whatever the seed.
std::uint64_t MultiplyXorshift(std::u16string_view key, std::uint64_t seed)
{
    constexpr std::uint64_t kMultiplier = 0xbf58476d1ce4e5b9ull;
    std::uint64_t hash = seed ^ key.size();
    for (std::size_t at = 0; at + 4 <= key.size(); at += 4) {
        const std::uint64_t word = std::uint64_t(key[at]) | std::uint64_t(key[at + 1]) << 16 |
                                   std::uint64_t(key[at + 2]) << 32 |
                                   std::uint64_t(key[at + 3]) << 48;
        hash = (hash ^ word) * kMultiplier;
        hash ^= hash >> 31;
    }
    return hash;
}

// 2^blocks keys of 8 * blocks units that such a mix sends to one value under every seed: in each
// 8-unit block, flipping the top bit of unit 3 (bit 63 of the first word, which the multiply
// keeps and the shift copies to bit 32) and bits 0 of unit 6 and 15 of unit 7 (the same two bits
// of the second word) leaves the state unchanged.
std::vector<std::u16string> CollidingKeys(unsigned blocks)
{
    std::vector<std::u16string> keys;
    for (std::uint32_t pattern = 0; pattern < (1u << blocks); ++pattern) {
        std::u16string key(8 * blocks, u'a');
        for (unsigned block = 0; block < blocks; ++block) {
            if (((pattern >> block) & 1) == 0)
                continue;
            key[8 * block + 3] ^= 0x8000;
            key[8 * block + 6] ^= 0x0001;
            key[8 * block + 7] ^= 0x8000;
        }
        keys.push_back(std::move(key));
    }
    return keys;
}

TEST(JsonHash, CollidingKeysReadInLinearTime)
{
    const std::vector<std::u16string> keys = CollidingKeys(14);
    // The keys really are the attack: one value under a fixed seed and under any other.
    for (const std::uint64_t seed : {0x9e3779b97f4a7c15ull, 0x0123456789abcdefull}) {
        for (const std::u16string& key : keys)
            ASSERT_EQ(MultiplyXorshift(key, seed), MultiplyXorshift(keys.front(), seed));
    }
    std::u16string text = u"{";
    for (const std::u16string& key : keys)
        text += u"\"" + key + u"\":1,";
    text.back() = u'}';

    const std::optional<JsonDocument> document = ReadJson(text);
    ASSERT_TRUE(document);
    EXPECT_EQ(JsonErrors(), u"");
    const Dictionary* dictionary = document->dictionary();
    ASSERT_NE(dictionary, nullptr);
    ASSERT_EQ(dictionary->count(), keys.size());
    // One slot per key, give or take: a hash that the keys defeat would need about 134 million.
    EXPECT_LT(dictionary->lookupSteps(), 3 * keys.size());
    for (std::size_t i = 0; i < keys.size(); i += 997)
        EXPECT_TRUE(dictionary->contains(keys[i]));
    EXPECT_FALSE(dictionary->contains(std::u16string(8 * 14, u'b')));
}

// The hash is keyed: another key gives other values, and the process's key is neither zero nor
// changing between calls.
TEST(JsonHash, KeyChangesTheValues)
{
    const JsonHashKey first{1, 2};
    const JsonHashKey second{3, 4};
    const std::u16string_view names[] = {u"", u"state", u"data", u"file_name", u"\u6587\u4ef6"};
    int differing = 0;
    for (const std::u16string_view name : names) {
        SCOPED_TRACE(std::string(name.begin(), name.end()));
        EXPECT_EQ(HashJsonKey(name, first), HashJsonKey(name, first));
        differing += HashJsonKey(name, first) != HashJsonKey(name, second);
        EXPECT_EQ(HashJsonKey(name), HashJsonKey(name, ProcessJsonHashKey()));
    }
    EXPECT_EQ(differing, 5);
    EXPECT_FALSE(ProcessJsonHashKey().k0 == 0 && ProcessJsonHashKey().k1 == 0);
}

} // namespace
} // namespace kolvenar
