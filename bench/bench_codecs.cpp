// SPDX-License-Identifier: MIT
// Base64, the link codecs, one conversion cycle, CP936 conversion.
#include "core/base64.h"
#include "core/conversioncycle.h"
#include "core/linkcodecs.h"
#include "platform/codepage.h"

#include <benchmark/benchmark.h>

#include <array>
#include <random>

namespace {

using namespace kolvenar;

const CodePage& Cp936()
{
    static const CodePage codePage("CP936");
    return codePage;
}

/// Text whose CP936 bytes are `bytes` long: ASCII, or common Chinese characters.
std::u16string MakeText(size_t bytes, bool chinese)
{
    std::mt19937 rng(7);
    std::u16string text;
    if (!chinese) {
        static const char16_t kChars[] = u"abcdefghijklmnopqrstuvwxyz0123456789/._-";
        for (size_t i = 0; i < bytes; ++i)
            text.push_back(kChars[rng() % (std::size(kChars) - 1)]);
        return text;
    }
    for (size_t i = 0; i < bytes / 2; ++i) {
        const std::string pair = {static_cast<char>(0xB0 + rng() % 0x27),
                                  static_cast<char>(0xA1 + rng() % 0x5E)};
        text += Cp936().toText(pair);
    }
    return text;
}

const std::u16string kAddress = u"http://dl.example.com/downloads/2026/12/software/"
                                u"kolvenar-setup-1.3.0-win32-full.zip?from=bench1";

void BM_Base64Encode(benchmark::State& state)
{
    const std::u16string text = MakeText(static_cast<size_t>(state.range(0)), state.range(1) != 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(Base64Encode(text, Cp936()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

void BM_Base64Decode(benchmark::State& state)
{
    // The Base64 text of `range(0)` bytes of ASCII or Chinese text; the rate counts the
    // ANSI bytes going in.
    const std::u16string text = MakeText(static_cast<size_t>(state.range(0)), state.range(1) != 0);
    const std::u16string symbols = Base64Encode(text, Cp936());
    for (auto _ : state)
        benchmark::DoNotOptimize(Base64Decode(symbols, Cp936()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(symbols.size()));
    state.counters["out_bytes_per_second"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * static_cast<double>(state.range(0)),
        benchmark::Counter::kIsRate);
}

void Sizes(benchmark::internal::Benchmark* b)
{
    for (int chinese : {0, 1})
        for (int size : {64, 4096, 1 << 20})
            b->Args({size, chinese});
    b->ArgNames({"bytes", "chinese"});
}

BENCHMARK(BM_Base64Encode)->Apply(Sizes);
BENCHMARK(BM_Base64Decode)->Apply(Sizes);

// The yardstick in the same run: a plain scalar Base64 loop on raw bytes, no text,
// no code page, strict alphabet table.
constexpr char kSymbols[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string PlainEncode(const std::string& in)
{
    std::string out((in.size() + 2) / 3 * 4, '=');
    size_t o = 0, i = 0;
    for (; i + 3 <= in.size(); i += 3) {
        const unsigned v = static_cast<unsigned char>(in[i]) << 16 |
                           static_cast<unsigned char>(in[i + 1]) << 8 |
                           static_cast<unsigned char>(in[i + 2]);
        out[o++] = kSymbols[v >> 18];
        out[o++] = kSymbols[(v >> 12) & 63];
        out[o++] = kSymbols[(v >> 6) & 63];
        out[o++] = kSymbols[v & 63];
    }
    return out; // the tail is left as pad symbols: it does not matter for the rate
}

std::string PlainDecode(const std::string& in)
{
    static const auto table = [] {
        std::array<unsigned char, 256> t{};
        for (unsigned char i = 0; i < 64; ++i)
            t[static_cast<unsigned char>(kSymbols[i])] = i;
        return t;
    }();
    std::string out(in.size() / 4 * 3, '\0');
    size_t o = 0;
    for (size_t i = 0; i + 4 <= in.size(); i += 4) {
        const unsigned v = table[static_cast<unsigned char>(in[i])] << 18 |
                           table[static_cast<unsigned char>(in[i + 1])] << 12 |
                           table[static_cast<unsigned char>(in[i + 2])] << 6 |
                           table[static_cast<unsigned char>(in[i + 3])];
        out[o++] = static_cast<char>(v >> 16);
        out[o++] = static_cast<char>(v >> 8);
        out[o++] = static_cast<char>(v);
    }
    return out;
}

void BM_PlainScalarEncodeBytes(benchmark::State& state)
{
    const std::u16string text = MakeText(1 << 20, false);
    const std::string bytes(text.begin(), text.end());
    for (auto _ : state)
        benchmark::DoNotOptimize(PlainEncode(bytes));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * (1 << 20));
}
BENCHMARK(BM_PlainScalarEncodeBytes);

void BM_PlainScalarDecodeBytes(benchmark::State& state)
{
    const std::u16string text = MakeText(1 << 20, false);
    const std::string symbols = PlainEncode(std::string(text.begin(), text.end()));
    for (auto _ : state)
        benchmark::DoNotOptimize(PlainDecode(symbols));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(symbols.size()));
}
BENCHMARK(BM_PlainScalarDecodeBytes);

void BM_Encode(benchmark::State& state, LinkFormat format)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(EncodeLink(format, kAddress, Cp936()));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

void BM_Decode(benchmark::State& state, LinkFormat format)
{
    const std::u16string link = EncodeLink(format, kAddress, Cp936());
    for (auto _ : state)
        benchmark::DoNotOptimize(DecodeLink(format, link, Cp936()));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

BENCHMARK_CAPTURE(BM_Encode, thunder, LinkFormat::Thunder);
BENCHMARK_CAPTURE(BM_Encode, flashget, LinkFormat::FlashGet);
BENCHMARK_CAPTURE(BM_Encode, qqdl, LinkFormat::QQ);
BENCHMARK_CAPTURE(BM_Encode, fs2you, LinkFormat::RayFile);
BENCHMARK_CAPTURE(BM_Decode, thunder, LinkFormat::Thunder);
BENCHMARK_CAPTURE(BM_Decode, flashget, LinkFormat::FlashGet);
BENCHMARK_CAPTURE(BM_Decode, qqdl, LinkFormat::QQ);
BENCHMARK_CAPTURE(BM_Decode, fs2you, LinkFormat::RayFile);

void BM_ConversionCycleFromThunder(benchmark::State& state)
{
    const std::u16string address =
        state.range(0) ? u"http://dl.example.com/电影/三国演义 第01集.rmvb" : kAddress;
    const std::u16string clipboard = EncodeThunder(address, Cp936());
    AddressBoard board;
    board.monitoring = true;
    for (auto _ : state) {
        RunConversionCycle(board, clipboard, Cp936());
        benchmark::DoNotOptimize(board);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_ConversionCycleFromThunder)->ArgName("chinese")->Arg(0)->Arg(1);

void BM_Cp936(benchmark::State& state)
{
    const std::u16string text = MakeText(4096, true);
    const std::string bytes = Cp936().toBytes(text);
    for (auto _ : state) {
        if (state.range(0) == 0)
            benchmark::DoNotOptimize(Cp936().toBytes(text));
        else
            benchmark::DoNotOptimize(Cp936().toText(bytes));
    }
    state.SetLabel(state.range(0) == 0 ? "to bytes" : "to text");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_Cp936)->ArgName("direction")->Arg(0)->Arg(1);

void BM_ThunderRoundTripChinese(benchmark::State& state)
{
    const std::u16string address = u"http://dl.example.com/电影/三国演义 第01集.rmvb";
    for (auto _ : state)
        benchmark::DoNotOptimize(DecodeThunder(EncodeThunder(address, Cp936()), Cp936()));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_ThunderRoundTripChinese);

} // namespace

BENCHMARK_MAIN();
