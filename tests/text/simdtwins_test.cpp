// SPDX-License-Identifier: MIT
// Each kernel of text/simd/ gives what its plain twin gives, on a table of edge cases and on
// random inputs; the build's choice (the names without a namespace) gives it too. Built with
// -DKOLVENAR_SIMD=OFF, only the plain twins and the choice are compared.
#include "text/simd/asciirun.h"
#include "text/simd/base64decode.h"
#include "text/simd/base64run.h"
#include "text/simd/controlscan.h"
#include "text/simd/digitblock.h"
#include "text/simd/plainascii.h"
#include "text/simd/symbolrun.h"
#include "text/simd/unitscan.h"
#include "text/simd/widemultiply.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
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
    // A 16-byte register holds eight units, and the places follow from that: the backslash stands
    // at index 7, the control at 16. Units from 0x8000 are negative to SSE2's signed 16-bit
    // compares. In the last case 0xFF20 and 0x0120 have 0x20 as their low byte and 0x2000 has it
    // as its high byte, which a compare of bytes instead of whole units would take for a space.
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
    // One below, at and one above eight and sixteen, then 31 and 33 around 32, so the stop falls
    // into full steps as well as into the rest behind them.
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
    // pos may equal n, the empty range. Above 64 units the starts go by 5, which shares no factor
    // with 8 or 16, so they still fall on every offset of a step: 0, 5, 10, 15, 20 are 0, 5, 2, 7,
    // 4 modulo 8.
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
    // A unit from 0x80 on keeps its low seven bits and gets the top bit set: 0x4E2D becomes 0xAD.
    // Cut to its low byte it would be 0x2D, an ASCII character, and the run would not end there.
    for (char16_t c : units)
        bytes.push_back(static_cast<char>(c < 0x80 ? c : 0x80 | (c & 0x7F)));
    bytes.resize(bytes.size() + 16, 'a'); // room for a whole step at every position
    // Run16 is given sixteen bytes from p. Thanks to the padding pos reaches units.size(), and
    // even an empty text gives one block.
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
    // The whole buffers are compared, not just the copied part, so a write behind the stop that
    // the plain twin does not make shows up against the zeros.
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
    // Agreement alone would not notice twins that are wrong in the same way, so the plain ones are
    // held to answers worked out by hand. The results are positions in the text, not distances
    // from the start: from 6, at the c, the backslash at 7 stops the string scan just as a quote
    // would.
    const std::u16string text = u"   ab\"c\\d";
    EXPECT_EQ(textscan::plain::SkipSpaces(text.data(), 0, text.size()), 3u);
    EXPECT_EQ(textscan::plain::FindKeyStop(text.data(), 3, text.size()), 5u);
    EXPECT_EQ(textscan::plain::FindStringStop(text.data(), 6, text.size(), u'"'), 7u);
    // These 24 units are three blocks of eight; the third starts with the Chinese character, so
    // only 16 are copied.
    const std::u16string ascii = std::u16string(16, u'x') + u"中" + std::u16string(7, u'y');
    std::string out(ascii.size(), '\0');
    EXPECT_EQ(asciirun::plain::CopyBlocks(ascii.data(), ascii.size(), out.data()), 16u);
    const unsigned char bytes[16] = {'a', 'b', 'c', 0xE4, 'd'};
    EXPECT_EQ(asciirun::plain::Run16(bytes), 3u);
}

// ---- The kernels of the codecs, the JSON writer and reader, the code pages and the printable
// text. Each is run on every cut of each input: from every offset within a vector step (and one
// step more), every length, each cut copied to a buffer of exactly its size, so a kernel that
// reads past its end shows under the address sanitizer.

template <typename Char, typename Check>
void ForEachCut(const std::basic_string<Char>& text, Check check)
{
    // Starts go from 0 to 33, past a 32-byte step. A text of 70 units makes 1853 cuts (71 lengths
    // from 0, 70 from 1, down to 38 from 33), so longer inputs quickly cost time. At length 0 the
    // vector is empty and data() may be null; a kernel must accept that with n = 0.
    const std::size_t n = text.size();
    for (std::size_t from = 0; from <= n && from < 34; ++from) {
        for (std::size_t length = 0; from + length <= n; ++length) {
            SCOPED_TRACE(testing::Message() << "from " << from << ", length " << length);
            const std::vector<Char> cut(text.begin() + from, text.begin() + from + length);
            check(cut.data(), length);
        }
    }
}

template <typename Char>
std::basic_string<Char> RandomFrom(std::mt19937& random, const std::vector<char16_t>& pool,
                                   std::size_t size, char16_t usual)
{
    std::uniform_int_distribution<std::size_t> pick(0, pool.size() - 1);
    std::uniform_int_distribution<int> odd(0, 5);
    std::basic_string<Char> text;
    while (text.size() < size)
        text.push_back(static_cast<Char>(odd(random) == 0 ? pool[pick(random)] : usual));
    return text;
}

// Units the kernels must tell apart: around every bound they test, and beyond a byte.
const std::vector<char16_t> kEdgeUnits = {
    0x00, 0x09, 0x1F, 0x20, u'"', 0x26, 0x27, u'*',  u'+',  u',',   u'.',   u'/',   u'0',
    u'9', 0x3A, u'=', u'@', u'A', u'Z', u'[', u'\\', u'`',  u'a',   u'z',   u'{',   0x7E,
    0x7F, 0x80, 0x9F, 0xA0, 0xC2, 0xFF, 0xDA, 0xFA,  0x100, 0x4E2D, 0x7FFF, 0x8000, 0xFFFF};

// The Base64 decoders: the build's choice decodes some whole blocks (all where the processor has
// SSSE3) exactly as the plain twin decodes them.
template <typename Unit> void ExpectBase64BlocksAgree(const Unit* in, std::size_t n)
{
    // Sixteen symbols become twelve bytes: n = 40 reads 32 and moves plainDst on by 24. The buffer
    // has n zeroed places, more than the output needs, so whole buffers can be compared and stray
    // writes show.
    std::vector<char> plainOut(n);
    char* plainDst = plainOut.data();
    std::uint32_t plainHigh = 0;
    const std::size_t plainDone = base64decode::plain::DecodeBlocks(in, n, plainDst, plainHigh);
    ASSERT_EQ(plainDone, n / 16 * 16);
    ASSERT_EQ(plainDst - plainOut.data(), static_cast<std::ptrdiff_t>(plainDone / 4 * 3));

    std::vector<char> chosenOut(n);
    char* chosenDst = chosenOut.data();
    std::uint32_t chosenHigh = 0;
    const std::size_t done = DecodeBase64Blocks(in, n, chosenDst, chosenHigh);
    ASSERT_EQ(done % 16, 0u);
    ASSERT_LE(done, plainDone);
    ASSERT_EQ(chosenDst - chosenOut.data(), static_cast<std::ptrdiff_t>(done / 4 * 3));
    // The build's choice may stop before the plain twin, so the expected bytes and flag are made
    // again from the first `done` units alone; a unit that sets the flag in a later block must not
    // count here.
    std::vector<char> prefixOut(n);
    char* prefixDst = prefixOut.data();
    std::uint32_t prefixHigh = 0;
    base64decode::plain::DecodeBlocks(in, done, prefixDst, prefixHigh);
    EXPECT_EQ(chosenOut, prefixOut);
    EXPECT_EQ(chosenHigh != 0, prefixHigh != 0);

    // Units decoded to units: the same values as bytes.
    std::vector<char16_t> unitOut(n);
    char16_t* unitDst = unitOut.data();
    std::uint32_t unitHigh = 0;
    const std::size_t unitDone = DecodeBase64Blocks(in, n, unitDst, unitHigh);
    EXPECT_EQ(unitDone, done);
    // The cast to unsigned char comes first because a byte such as 0xE4 in a signed char would
    // widen to 0xFFE4.
    for (std::size_t i = 0; i < unitDone / 4 * 3; ++i)
        ASSERT_EQ(unitOut[i], static_cast<unsigned char>(prefixOut[i])) << i;
#if KOLVENAR_SIMD_X86
    // Asked at run time, since the instructions would fault on a processor without them. Where
    // they exist, the build's choice has to decode every whole block too.
    if (base64decode::ssse3::Available()) {
        EXPECT_EQ(done, plainDone);
        std::vector<char> fastOut(n);
        char* fastDst = fastOut.data();
        __m128i high = _mm_setzero_si128();
        EXPECT_EQ(base64decode::ssse3::DecodeBlocks(in, n, fastDst, high), plainDone);
        EXPECT_EQ(fastOut, plainOut);
        EXPECT_EQ(_mm_movemask_epi8(high) != 0, plainHigh != 0);
    }
    if constexpr (sizeof(Unit) == 1) {
        if (base64decode::avx2::Available()) {
            std::vector<char> fastOut(n);
            char* fastDst = fastOut.data();
            __m128i high = _mm_setzero_si128();
            // The wide kernel takes 32 symbols at a time: of 48 it does 32, which gives 24 bytes,
            // while plainOut holds 36. So only that prefix is compared, and the flag is worked out
            // anew for it.
            const std::size_t wide = base64decode::avx2::DecodeBlocks(in, n, fastDst, high);
            EXPECT_EQ(wide, n / 32 * 32);
            EXPECT_TRUE(
                std::equal(fastOut.begin(), fastOut.begin() + wide / 4 * 3, plainOut.begin()));
            std::uint32_t wideHigh = 0;
            std::vector<char> wideOut(n);
            char* wideDst = wideOut.data();
            base64decode::plain::DecodeBlocks(in, wide, wideDst, wideHigh);
            EXPECT_EQ(_mm_movemask_epi8(high) != 0, wideHigh != 0);
        }
    }
#endif
}

void ExpectDataBlocksAgree(const char16_t* p, std::size_t n)
{
    // seen is the OR of the units passed over, and unlike the Base64 flag it must match bit for
    // bit: a kernel may not mix in units from the stop onwards.
    char16_t plainSeen = 0;
    const std::size_t plainEnd = base64decode::plain::DataBlocks(p, n, plainSeen);
    char16_t seen = 0;
    EXPECT_EQ(Base64DataBlocks(p, n, seen), plainEnd);
    EXPECT_EQ(seen, plainSeen);
#if KOLVENAR_SIMD_SSE2
    char16_t fastSeen = 0;
    EXPECT_EQ(base64decode::sse2::DataBlocks(p, n, fastSeen), plainEnd);
    EXPECT_EQ(fastSeen, plainSeen);
#endif
}

template <typename Char> void ExpectSymbolBlocksAgree(const Char* p, std::size_t n)
{
    for (bool stopAtEquals : {false, true}) {
        SCOPED_TRACE(stopAtEquals);
        const std::size_t end = symbolrun::plain::Blocks(p, n, stopAtEquals);
        EXPECT_EQ(SymbolBlocks(p, n, stopAtEquals), end);
#if KOLVENAR_SIMD_SSE2
        EXPECT_EQ(symbolrun::sse2::Blocks(p, n, stopAtEquals), end);
#endif
    }
}

bool IsBase64Byte(unsigned char c)
{
    // Spelled out here instead of taken from the kernels' headers, so that the plain twin is
    // checked against something independent. The padding sign '=' is not a symbol.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
           c == '/';
}

// The run of Base64 symbols: the plain twin stops at the first byte that is none, in the
// first whole block holding one; the kernel at the same place.
void ExpectBase64RunAgree(const unsigned char* p, std::size_t n)
{
    const std::size_t end = base64run::plain::Blocks(p, n);
    ASSERT_LE(end, n);
    for (std::size_t i = 0; i < end; ++i)
        ASSERT_TRUE(IsBase64Byte(p[i])) << i;
    // Short of the last whole block's end, the stop must be a byte that is no symbol. At that end
    // p[end] may lie outside the cut, so it is not read.
    if (end < n / base64run::kBlock * base64run::kBlock) {
        EXPECT_FALSE(IsBase64Byte(p[end]));
    }
    EXPECT_EQ(Base64SymbolBlocks(p, n), end);
#if KOLVENAR_SIMD_SSE2
    EXPECT_EQ(base64run::sse2::Blocks(p, n), end);
#endif
}

template <typename Char> void ExpectPlainAsciiAgree(const Char* p, std::size_t n)
{
    std::string plainOut(n, '\0');
    const std::size_t copied = plainascii::plain::CopyBlocks(p, n, plainOut.data());
    for (std::size_t i = 0; i < copied; ++i)
        ASSERT_TRUE(plainascii::IsPlain(p[i]) && plainOut[i] == static_cast<char>(p[i])) << i;
    std::string chosenOut(n, '\0');
    EXPECT_EQ(CopyPlainAsciiBlocks(p, n, chosenOut.data()), copied);
    EXPECT_EQ(chosenOut, plainOut);
#if KOLVENAR_SIMD_SSE2
    std::string fastOut(n, '\0');
    EXPECT_EQ(plainascii::sse2::CopyBlocks(p, n, fastOut.data()), copied);
    EXPECT_EQ(fastOut, plainOut);
#endif
}

void ExpectDigitBlocksAgree(const char16_t* p, std::size_t n)
{
    if (n < 8)
        return; // the kernel reads eight units
    // Starting from 1 rather than 0 tells a kernel that writes zero from one that leaves the
    // output alone.
    std::uint64_t plainBytes = 1;
    const unsigned count = digitblock::plain::Read8(p, plainBytes);
    std::uint64_t bytes = 1;
    EXPECT_EQ(ReadDigitBlock(p, bytes), count);
    EXPECT_EQ(bytes, plainBytes);
#if KOLVENAR_SIMD_SSE2_64
    std::uint64_t fastBytes = 1;
    EXPECT_EQ(digitblock::sse2::Read8(p, fastBytes), count);
    EXPECT_EQ(fastBytes, plainBytes);
#endif
}

template <typename Out> void ExpectByteBlocksAgree(const unsigned char* p, std::size_t n)
{
    if (n < 16)
        return; // the kernel takes sixteen bytes
    // All or nothing: one byte from 0x80 on and the block is refused with the output untouched,
    // which the vector's initial zeros make visible.
    std::vector<Out> plainOut(16);
    const bool copied = asciirun::plain::CopyByteBlock(p, plainOut.data());
    EXPECT_EQ(copied, std::all_of(p, p + 16, [](unsigned char b) { return b < 0x80; }));
    for (std::size_t i = 0; i < 16; ++i)
        ASSERT_EQ(plainOut[i], copied ? static_cast<Out>(p[i]) : Out{}) << i;
    std::vector<Out> chosenOut(16);
    EXPECT_EQ(CopyAsciiByteBlock(p, chosenOut.data()), copied);
    EXPECT_EQ(chosenOut, plainOut);
#if KOLVENAR_SIMD_SSE2
    std::vector<Out> fastOut(16);
    EXPECT_EQ(asciirun::sse2::CopyByteBlock(p, fastOut.data()), copied);
    EXPECT_EQ(fastOut, plainOut);
#endif
}

void ExpectControlScansAgree(const unsigned char* p, std::size_t n)
{
    const std::size_t clean = controlscan::plain::CleanBlocks(p, n);
    // The result says only that nothing suspect lies before it; unlike the Base64 run, it does not
    // give the exact place of the first such byte.
    for (std::size_t i = 0; i < clean; ++i)
        ASSERT_FALSE(controlscan::IsSuspect(p[i])) << i;
    EXPECT_EQ(ControlFreeBlocks(p, n), clean);
#if KOLVENAR_SIMD_SSE2
    EXPECT_EQ(controlscan::sse2::CleanBlocks(p, n), clean);
#endif
}

void ExpectAllAgree(const std::u16string& units)
{
    std::string bytes;
    // The cast drops the high byte, so the byte kernels see other values than the unit kernels:
    // 0x4E2D becomes 0x2D and 0x0100 a null byte. Nulls do no harm, as lengths are passed along.
    for (char16_t c : units)
        bytes.push_back(static_cast<char>(c));
    const auto ubytes = std::basic_string<unsigned char>(bytes.begin(), bytes.end());
    ForEachCut(units, [](const char16_t* p, std::size_t n) {
        ExpectBase64BlocksAgree(p, n);
        ExpectDataBlocksAgree(p, n);
        ExpectSymbolBlocksAgree(p, n);
        ExpectPlainAsciiAgree(p, n);
        ExpectDigitBlocksAgree(p, n);
    });
    ForEachCut(bytes, [](const char* p, std::size_t n) {
        ExpectBase64BlocksAgree(p, n);
        ExpectSymbolBlocksAgree(p, n);
    });
    ForEachCut(ubytes, [](const unsigned char* p, std::size_t n) {
        ExpectPlainAsciiAgree(p, n);
        ExpectByteBlocksAgree<char>(p, n);
        ExpectByteBlocksAgree<char16_t>(p, n);
        ExpectControlScansAgree(p, n);
        ExpectBase64RunAgree(p, n);
    });
}

std::u16string Repeat(std::u16string_view part, std::size_t times)
{
    std::u16string text;
    for (std::size_t i = 0; i < times; ++i)
        text += part;
    return text;
}

TEST(SimdTwins, CodecKernelsOnTheTable)
{
    const std::u16string symbols =
        u"QUJDREVGR0hJSktMTU5PUFFSU1RVVldYWVphYmNkZWZnaGlqa2xtbm9wcXJz+/09";
    std::vector<UnitCase> cases = {
        {"Base64 of a link", u"QUFodHRwOi8vZXhhbXBsZS5jb20vYS56aXBaWg==&x"},
        {"every symbol", symbols + symbols},
        {"digits", u"12345678901234567890123456789012345678901234"},
        {"digits, then a point", u"3141592.6535897932384626433832795028841971"},
        {"plain ASCII", u"The quick brown fox jumps over the lazy dog, twice over: yes."},
        {"Chinese", u"中文链接地址转换工具测试用例一二三四五六七八九十甲乙丙丁"},
        {"controls", u"line\tone\nline two\x7F\x01 and \xC2\x85 C1 and more text here"},
    };
    // Each edge unit inside a run of the usual; the cuts move it to every place of a step.
    for (char16_t edge : kEdgeUnits) {
        // With starts from 0 to 33, index 33 puts the edge unit at every place of a cut from 33
        // down to 0, which covers a 32-byte step. Index 17 does so from 17 down and leaves 22
        // usual units behind it.
        for (std::size_t at : {17u, 33u}) {
            std::u16string text = Repeat(u"QWxk", 10);
            text[at] = edge;
            cases.push_back({"edge unit in symbols", text});
            std::u16string digits(40, u'7');
            digits[at] = edge;
            cases.push_back({"edge unit in digits", digits});
        }
    }
    for (const UnitCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << ": " << c.text.size());
        ExpectAllAgree(c.text);
    }
}

TEST(SimdTwins, CodecKernelsOnRandomInputs)
{
    std::mt19937 random(20240602); // fixed: a failure can be run again
    std::uniform_int_distribution<std::size_t> length(0, 70);
    std::vector<char16_t> symbolPool(std::begin(base64decode::kAlphabet),
                                     std::end(base64decode::kAlphabet) - 1);
    symbolPool.insert(symbolPool.end(), kEdgeUnits.begin(), kEdgeUnits.end());
    // Thirty rounds go a long way, as each text is run on all its cuts, as units and as two kinds
    // of bytes. 'Q', '5' and 'k' are all Base64 symbols; '5' also gives the digit reader full
    // blocks.
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE(round);
        ExpectAllAgree(RandomFrom<char16_t>(random, symbolPool, length(random), u'Q'));
        ExpectAllAgree(RandomFrom<char16_t>(random, kEdgeUnits, length(random), u'5'));
        ExpectAllAgree(RandomFrom<char16_t>(random, kEdgeUnits, length(random), u'k'));
    }
}

TEST(SimdTwins, PlainCodecTwinsFindWhatTheyShould)
{
    // "QUJD" is "ABC": sixteen symbols make twelve bytes.
    const std::string symbols = "QUJDQUJDQUJDQUJD";
    std::string out(12, '\0');
    char* dst = out.data();
    std::uint32_t high = 0;
    EXPECT_EQ(base64decode::plain::DecodeBlocks(symbols.data(), symbols.size(), dst, high), 16u);
    EXPECT_EQ(out, "ABCABCABCABC");
    EXPECT_EQ(high, 0u);
    const std::u16string units = std::u16string(16, u'A') + u"==";
    char16_t seen = 0;
    EXPECT_EQ(base64decode::plain::DataBlocks(units.data(), units.size(), seen), 16u);
    EXPECT_EQ(seen, u'A');
    // Ten A's and the b are passed, then '=' at index 11 stops the scan inside a block, and only
    // what stood before it is in seen.
    const std::u16string early = u"AAAAAAAAAAb=AAAAAAAA";
    seen = 0;
    EXPECT_EQ(base64decode::plain::DataBlocks(early.data(), early.size(), seen), 11u);
    EXPECT_EQ(seen, u'A' | u'b');
    // These 22 characters hold one whole block, and the four Q after it are left over. Starting 4
    // further on, the block ends exactly before the &, so the result is 16 again.
    const std::string link = std::string(20, 'Q') + "&x";
    EXPECT_EQ(symbolrun::plain::Blocks(link.data(), link.size(), false), 16u);
    EXPECT_EQ(symbolrun::plain::Blocks(link.data() + 4, link.size() - 4, false), 16u);
    const std::u16string number = u"1234567,";
    // The digits sit at the top end of the word: with seven of them the first is in byte 1, the
    // last in byte 7, and byte 0 is zero. The comma at index 7 ends the count; the 0 behind it is
    // a ninth unit, outside the block.
    std::uint64_t bytes = 0;
    EXPECT_EQ(digitblock::plain::Read8((number + u"0").data(), bytes), 7u);
    EXPECT_EQ(bytes, 0x0706050403020100ull);
    const auto control = reinterpret_cast<const unsigned char*>("0123456789abcdef\x01");
    EXPECT_EQ(controlscan::plain::CleanBlocks(control, 17), 16u);
    // Moved on by one, the control is the sixteenth byte, so the only block is not clean and the
    // result is 0, not 15.
    EXPECT_EQ(controlscan::plain::CleanBlocks(control + 1, 16), 0u);
}

TEST(SimdTwins, WideMultiplyTwins)
{
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    // Values on both sides of 2^32, where products put together from 32-bit halves carry, and at
    // the top of the range. With the 40 random ones they make 51, so 2601 pairs are multiplied, in
    // both orders.
    std::vector<std::uint64_t> values = {
        0,    1,        2,        0xFFFFFFFFu, 0x100000000,          0x1FFFFFFFF,
        kMax, kMax - 1, kMax / 3, 1ull << 63,  0x8000000080000000ull};
    std::mt19937_64 random(20240603);
    for (int i = 0; i < 40; ++i)
        values.push_back(random());
    for (std::uint64_t a : values) {
        for (std::uint64_t b : values) {
            SCOPED_TRACE(testing::Message() << a << " * " << b);
            std::uint64_t plainHigh = 0;
            const std::uint64_t low = widemultiply::plain::Multiply(a, b, plainHigh);
            // Unsigned multiplication wraps modulo 2^64, so the built-in product is exactly the
            // low half.
            EXPECT_EQ(low, a * b);
            std::uint64_t high = 0;
            EXPECT_EQ(Multiply64(a, b, high), low);
            EXPECT_EQ(high, plainHigh);
#if KOLVENAR_SIMD_INT128
            std::uint64_t fastHigh = 0;
            EXPECT_EQ(widemultiply::int128::Multiply(a, b, fastHigh), low);
            EXPECT_EQ(fastHigh, plainHigh);
#endif
        }
    }
    std::uint64_t high = 0;
    // The square is (2^64 - 2) * 2^64 + 1, so the high half is 2^64 - 2 and the low half is 1.
    widemultiply::plain::Multiply(kMax, kMax, high);
    EXPECT_EQ(high, kMax - 1); // (2^64 - 1)^2 = 2^128 - 2^65 + 1
}

} // namespace
} // namespace kolvenar
