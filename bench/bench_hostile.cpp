// SPDX-License-Identifier: MIT
// What hostile input costs, in sizes that show whether the cost grows with the input or
// faster: text the code page cannot encode, a link made of it through the conversion cycle,
// and a JSON object whose keys collide under a plain multiply-xorshift hash (any seed)
// against one of ordinary keys.
#include "core/conversioncycle.h"
#include "core/linkcodecs.h"
#include "platform/codepage.h"
#include "json/json.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using kolvenar::CodePage;

const CodePage& Cp936()
{
    static const CodePage codePage("CP936");
    return codePage;
}

// Thai letters: none of them is in CP936.
std::u16string Lacking(std::size_t count)
{
    return u"http://x/" + std::u16string(count, u'\u0E01');
}

void BM_EncodeLackingCharacters(benchmark::State& state)
{
    const std::u16string text = Lacking(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(Cp936().toBytes(text));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_EncodeLackingCharacters)
    ->Arg(4000)
    ->Arg(40000)
    ->Arg(400000)
    ->Unit(benchmark::kMillisecond);

// One tick with such a link on the clipboard: the link is a UTF-8 one, so its address reads
// back whole, and the other three links are encoded in the code page. (With 200,000 letters
// the link is about 800,000 characters, within what the window takes for a link.) (With 200,000
// letters the link is about 800,000 characters, within what the window takes for a link.)
void BM_TickWithLackingLink(benchmark::State& state)
{
    const CodePage utf8("UTF-8");
    const std::u16string link = kolvenar::EncodeLink(
        kolvenar::LinkFormat::Thunder, Lacking(static_cast<std::size_t>(state.range(0))), utf8);
    for (auto _ : state) {
        kolvenar::AddressBoard board;
        board.monitoring = true;
        kolvenar::RunConversionCycle(board, link, Cp936());
        benchmark::DoNotOptimize(board);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TickWithLackingLink)
    ->Arg(4000)
    ->Arg(40000)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond);

// 2^blocks keys of 8 * blocks units each: in every 8-unit block, flipping bit 15 of unit 3 and
// bits 0 of unit 6 and 15 of unit 7 leaves a multiply-xorshift state unchanged, whatever the
// seed.
std::u16string CollidingObject(unsigned blocks)
{
    std::u16string text = u"{";
    for (std::uint32_t pattern = 0; pattern < (1u << blocks); ++pattern) {
        std::u16string key(8 * blocks, u'a');
        for (unsigned block = 0; block < blocks; ++block) {
            if (((pattern >> block) & 1) != 0) {
                key[8 * block + 3] ^= 0x8000;
                key[8 * block + 6] ^= 0x0001;
                key[8 * block + 7] ^= 0x8000;
            }
        }
        text += u"\"" + key + u"\":1,";
    }
    text.back() = u'}';
    return text;
}

// The same number of keys of the same length, told apart by a counter.
std::u16string PlainObject(unsigned blocks)
{
    std::u16string text = u"{";
    for (std::uint32_t number = 0; number < (1u << blocks); ++number) {
        std::u16string key(8 * blocks, u'a');
        for (unsigned digit = 0; digit < 8; ++digit)
            key[digit] = static_cast<char16_t>(u'a' + ((number >> (4 * digit)) & 15));
        text += u"\"" + key + u"\":1,";
    }
    text.back() = u'}';
    return text;
}

void ReadObject(benchmark::State& state, const std::u16string& text)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(kolvenar::ReadJson(text));
    state.SetItemsProcessed(state.iterations() * (int64_t{1} << state.range(0)));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size() * 2));
}

void BM_JsonCollidingKeys(benchmark::State& state)
{
    ReadObject(state, CollidingObject(static_cast<unsigned>(state.range(0))));
}
BENCHMARK(BM_JsonCollidingKeys)->DenseRange(10, 16, 2)->Unit(benchmark::kMillisecond);

void BM_JsonPlainKeys(benchmark::State& state)
{
    ReadObject(state, PlainObject(static_cast<unsigned>(state.range(0))));
}
BENCHMARK(BM_JsonPlainKeys)->DenseRange(10, 16, 2)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
