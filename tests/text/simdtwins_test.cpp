// SPDX-License-Identifier: MIT
// Each kernel of text/simd/ gives what its plain twin gives, on a table of edge cases and on
// random inputs; the build's choice (the names without a namespace) gives it too. Built with
// -DKOLVENAR_SIMD=OFF, only the plain twins and the choice are compared.
#include "text/simd/asciirun.h"
#include "text/simd/unitscan.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace kolvenar {
namespace {

struct UnitCase {
    const char* name;
    std::u16string text;
};

// Stops at every place of a vector step: first, middle, last unit, just past one step.
std::vector<UnitCase> UnitCases()
{
    std::vector<UnitCase> cases = {
        {"empty", u""},
        {"one space", u" "},
        {"spaces only", std::u16string(40, u' ')},
        {"quote first", u"\"abcdefghijklmnop"},
        {"apostrophe in the middle", u"abcd'efghijklmnop"},
        {"backslash at the end of a step", u"abcdefg\\hijklmnop"},
        {"control after two steps", std::u16string(16, u'a') + u"\x01" + u"zz"},
        {"unit from 0x8000", std::u16string(9, u'a') + u"\x8000" + u"b"},
        {"Chinese", u"中文链接地址转换工具测试用例一二三"},
        {"high units near blank", u"\xFF20\x0120\x2000 abcdefgh"},
    };
    for (std::size_t n : {7u, 8u, 9u, 15u, 16u, 17u, 31u, 33u}) {
        cases.push_back({"spaces then x", std::u16string(n, u' ') + u"x"});
        cases.push_back({"letters then quote", std::u16string(n, u'k') + u"\""});
    }
    return cases;
}

std::u16string RandomUnits(std::mt19937& random, std::size_t size)
{
    // Mostly the units the scans stop at or pass, so stops fall everywhere.
    static const char16_t pool[] = {u' ', u'a', u'"',   u'\'',  u'\\',  u'\t', 0x7F,
                                    0x80, 0xFF, 0x4E2D, 0x8000, 0xFFFF, u'z',  u' '};
    std::uniform_int_distribution<std::size_t> pick(0, std::size(pool) - 1);
    std::uniform_int_distribution<int> plainRun(0, 3);
    std::u16string text;
    while (text.size() < size)
        text.push_back(plainRun(random) == 0 ? pool[pick(random)] : u'a');
    return text;
}

void ExpectScansAgree(const std::u16string& text)
{
    const char16_t* p = text.data();
    const std::size_t n = text.size();
    std::vector<std::uint32_t> values(text.begin(), text.end());
    for (std::size_t pos = 0; pos <= n; pos += (n > 64 ? 5 : 1)) {
        SCOPED_TRACE(pos);
        const std::size_t spaces = textscan::plain::SkipSpaces(p, pos, n);
        const std::size_t key = textscan::plain::FindKeyStop(p, pos, n);
        const std::size_t str = textscan::plain::FindStringStop(p, pos, n, u'"');
        const std::size_t eq = textscan::plain::FindEqual32(values.data(), pos, n, u'a');
        EXPECT_EQ(textscan::SkipSpaces(p, pos, n), spaces);
        EXPECT_EQ(textscan::FindKeyStop(p, pos, n), key);
        EXPECT_EQ(textscan::FindStringStop(p, pos, n, u'"'), str);
        EXPECT_EQ(textscan::FindEqual32(values.data(), pos, n, u'a'), eq);
#if KOLVENAR_SIMD_SSE2
        EXPECT_EQ(textscan::sse2::SkipSpaces(p, pos, n), spaces);
        EXPECT_EQ(textscan::sse2::FindKeyStop(p, pos, n), key);
        EXPECT_EQ(textscan::sse2::FindStringStop(p, pos, n, u'"'), str);
        EXPECT_EQ(textscan::sse2::FindEqual32(values.data(), pos, n, u'a'), eq);
#endif
    }
}

void ExpectAsciiRunsAgree(const std::u16string& units)
{
    // The bytes: each unit's low byte, so runs of ASCII end where the units' do.
    std::string bytes;
    for (char16_t c : units)
        bytes.push_back(static_cast<char>(c < 0x80 ? c : 0x80 | (c & 0x7F)));
    bytes.resize(bytes.size() + 16, 'a'); // room for a whole step at every position
    for (std::size_t pos = 0; pos + 16 <= bytes.size(); ++pos) {
        SCOPED_TRACE(pos);
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + pos);
        const unsigned run = asciirun::plain::Run16(p);
        EXPECT_EQ(AsciiRun16(p), run);
#if KOLVENAR_SIMD_SSE2
        EXPECT_EQ(asciirun::sse2::Run16(p), run);
#endif
    }
    const std::size_t n = units.size();
    std::string plainOut(n, '\0');
    const std::size_t copied = asciirun::plain::CopyBlocks(units.data(), n, plainOut.data());
    EXPECT_EQ(copied % 8, 0u);
    for (std::size_t i = 0; i < copied; ++i)
        ASSERT_EQ(static_cast<unsigned char>(plainOut[i]), units[i]) << i;
    std::string chosenOut(n, '\0');
    EXPECT_EQ(CopyAsciiBlocks(units.data(), n, chosenOut.data()), copied);
    EXPECT_EQ(chosenOut, plainOut);
#if KOLVENAR_SIMD_SSE2
    std::string fastOut(n, '\0');
    EXPECT_EQ(asciirun::sse2::CopyBlocks(units.data(), n, fastOut.data()), copied);
    EXPECT_EQ(fastOut, plainOut);
#endif
}

TEST(SimdTwins, UnitScansOnTheTable)
{
    for (const UnitCase& c : UnitCases()) {
        SCOPED_TRACE(c.name);
        ExpectScansAgree(c.text);
    }
}

TEST(SimdTwins, AsciiRunsOnTheTable)
{
    for (const UnitCase& c : UnitCases()) {
        SCOPED_TRACE(c.name);
        ExpectAsciiRunsAgree(c.text);
    }
}

TEST(SimdTwins, RandomInputs)
{
    std::mt19937 random(20240601); // fixed: a failure can be run again
    std::uniform_int_distribution<std::size_t> length(0, 80);
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        const std::u16string text = RandomUnits(random, length(random));
        ExpectScansAgree(text);
        ExpectAsciiRunsAgree(text);
    }
}

TEST(SimdTwins, PlainTwinsFindWhatTheyShould)
{
    const std::u16string text = u"   ab\"c\\d";
    EXPECT_EQ(textscan::plain::SkipSpaces(text.data(), 0, text.size()), 3u);
    EXPECT_EQ(textscan::plain::FindKeyStop(text.data(), 3, text.size()), 5u);
    EXPECT_EQ(textscan::plain::FindStringStop(text.data(), 6, text.size(), u'"'), 7u);
    const std::u16string ascii = std::u16string(16, u'x') + u"中" + std::u16string(7, u'y');
    std::string out(ascii.size(), '\0');
    EXPECT_EQ(asciirun::plain::CopyBlocks(ascii.data(), ascii.size(), out.data()), 16u);
    const unsigned char bytes[16] = {'a', 'b', 'c', 0xE4, 'd'};
    EXPECT_EQ(asciirun::plain::Run16(bytes), 3u);
}

} // namespace
} // namespace kolvenar
