// SPDX-License-Identifier: MIT
#include "json/json.h"
#include "json/jsonerrortext.h"
#include "text/keyedhash.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <set>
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

// The process's key of the hash, for the message of a test whose result depends on it: with the
// key, a failure can be replayed.
std::string ProcessKeyText()
{
    char text[80];
    std::snprintf(text, sizeof text, "process hash key: k0=0x%016llx k1=0x%016llx",
                  static_cast<unsigned long long>(ProcessTextHashKey().k0),
                  static_cast<unsigned long long>(ProcessTextHashKey().k1));
    return text;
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

    SCOPED_TRACE(ProcessKeyText());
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

// Short keys that a sum of their pairs of units cannot tell apart: the same eight pairs in 2^14
// orders. A hash that gave every pair the same multiplier would send them all to one slot.
//
// The bound follows from what the hash promises for any two different keys, whatever they are:
// under a random key they collide (all 32 bits) with probability 2^-32. Of the n(n-1)/2 pairs of
// n = 2^14 keys, about 2^27 * 2^-32 = 1/32 are expected to collide; by Markov's inequality, a
// quarter of all pairs or more collide with probability at most 4 * 2^-32, under one run in a
// billion, while the hash of one multiplier makes every pair collide. How the index's probes
// then fall depends on more than pairs (linear probing needs more independence than the hash
// promises for such structured keys), so the number of lookup steps is not bounded here: a bound
// of it failed about one run in 1500.
TEST(JsonHash, ShortKeysOfTheSamePairsInOtherOrdersSpread)
{
    SCOPED_TRACE(ProcessKeyText());
    std::u16string pairs[8];
    for (int i = 0; i < 8; ++i)
        pairs[i] = {char16_t(u'a' + i), char16_t(u'A' + i)};
    int order[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    std::vector<std::u16string> keys;
    while (keys.size() < (1u << 14)) {
        std::u16string key;
        for (int i : order)
            key += pairs[i];
        keys.push_back(std::move(key));
        std::next_permutation(std::begin(order), std::end(order));
    }
    std::u16string text = u"{";
    for (const std::u16string& key : keys)
        text += u"\"" + key + u"\":1,";
    text.back() = u'}';

    const JsonReadResult read = ReadJsonWithErrors(text);
    ASSERT_TRUE(read.document);
    EXPECT_EQ(read.errors, u"");
    const Dictionary* dictionary = read.document->dictionary();
    ASSERT_EQ(dictionary->count(), keys.size());
    // The pairs of keys of one hash value, counted from the runs of equal values.
    std::vector<std::uint32_t> hashes;
    for (const std::u16string& key : keys)
        hashes.push_back(HashTextKey(key));
    std::sort(hashes.begin(), hashes.end());
    std::uint64_t collidingPairs = 0;
    for (std::size_t i = 0, j = 0; i < hashes.size(); i = j) {
        while (j < hashes.size() && hashes[j] == hashes[i])
            ++j;
        collidingPairs += std::uint64_t(j - i) * (j - i - 1) / 2;
    }
    const std::uint64_t allPairs = std::uint64_t(keys.size()) * (keys.size() - 1) / 2;
    EXPECT_LT(collidingPairs, allPairs / 4);
    for (std::size_t i = 0; i < keys.size(); i += 101)
        EXPECT_TRUE(dictionary->contains(keys[i]));
}

// The length is part of a short key's hash: a key and the same key followed by U+0000 units
// (which add nothing to a sum of products) differ under every key of the hash.
TEST(JsonHash, LengthCountsInShortKeys)
{
    const std::u16string_view keys[] = {
        std::u16string_view(u"", 0),     std::u16string_view(u"\0", 1),
        std::u16string_view(u"\0\0", 2), std::u16string_view(u"a", 1),
        std::u16string_view(u"a\0", 2),  std::u16string_view(u"a\0\0\0", 4)};
    for (std::uint64_t seed = 1; seed <= 8; ++seed) {
        const TextHashKey hashKey(seed, seed * 0x9e3779b97f4a7c15ull);
        std::set<std::uint32_t> hashes;
        for (const std::u16string_view key : keys)
            hashes.insert(HashTextKey(key, hashKey));
        EXPECT_EQ(hashes.size(), std::size(keys)) << seed;
    }
}

// The hash is keyed: another key gives other values, and the process's key is neither zero nor
// changing between calls.
TEST(JsonHash, KeyChangesTheValues)
{
    const TextHashKey first{1, 2};
    const TextHashKey second{3, 4};
    // Short keys and one past the short-key limit, which takes SipHash.
    const std::u16string_view names[] = {
        u"",          u"state",        u"data",
        u"file_name", u"\u6587\u4ef6", u"profile_background_image_url_https"};
    int differing = 0;
    for (const std::u16string_view name : names) {
        SCOPED_TRACE(std::string(name.begin(), name.end()));
        EXPECT_EQ(HashTextKey(name, first), HashTextKey(name, first));
        differing += HashTextKey(name, first) != HashTextKey(name, second);
        EXPECT_EQ(HashTextKey(name), HashTextKey(name, ProcessTextHashKey()));
    }
    EXPECT_EQ(differing, 6);
    EXPECT_FALSE(ProcessTextHashKey().k0 == 0 && ProcessTextHashKey().k1 == 0);
}

} // namespace
} // namespace kolvenar
