// SPDX-License-Identifier: MIT
// Base64, the link codecs, one conversion cycle, CP936 conversion.
#include "core/base64.h"
#include "core/conversioncycle.h"
#include "core/linkcodecs.h"
#include "platform/codepage.h"

#include "ratio.h"

#include <benchmark/benchmark.h>
#include <iconv.h>
#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <random>
#include <vector>

namespace {

using namespace kolvenar;

// Times the conversion code on texts and links made before the timed loops, all through one CP936
// code page that is opened on first use and shared. Two yardsticks run in the same process: a
// plain Base64 loop on bytes, with rates of its own, and an OpenSSL and iconv pipeline that takes
// turns with Base64Decode so that a ratio can be formed. Results go to DoNotOptimize, or the
// compiler could drop the work being measured.
const CodePage& Cp936()
{
    static const CodePage codePage("CP936");
    return codePage;
}

/// Text whose CP936 bytes are `bytes` long: ASCII, or common Chinese characters.
std::u16string MakeText(size_t bytes, bool chinese)
{
    // The fixed seed gives the same text in every run, so timings of different runs compare.
    std::mt19937 rng(7);
    std::u16string text;
    if (!chinese) {
        static const char16_t kChars[] = u"abcdefghijklmnopqrstuvwxyz0123456789/._-";
        // The array's last element is the terminating null, which must not be drawn.
        for (size_t i = 0; i < bytes; ++i)
            text.push_back(kChars[rng() % (std::size(kChars) - 1)]);
        return text;
    }
    std::string pairs;
    // An odd count is rounded down: 5 gives two characters, 4 bytes.
    for (size_t i = 0; i < bytes / 2; ++i) {
        // Lead bytes run from 0xB0 to 0xD6 and trail bytes from 0xA1 to 0xFE. That stops short of
        // GB2312's row 0xD7, whose last five cells are empty, so each pair is a real character.
        pairs.push_back(static_cast<char>(0xB0 + rng() % 0x27));
        pairs.push_back(static_cast<char>(0xA1 + rng() % 0x5E));
    }
    return Cp936().toText(pairs);
}

const std::u16string kAddress = u"http://dl.example.com/downloads/2026/12/software/"
                                u"kolvenar-setup-1.3.0-win32-full.zip?from=bench1";

// Arguments are the length in CP936 bytes and whether the text is Chinese. The rate counts those
// bytes, not characters: 4096 bytes of Chinese are 2048 characters.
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
    // The same work counted by the bytes that come out. 64 bytes make 88 symbols with padding, so
    // this rate is about three quarters of the one above.
    state.counters["out_bytes_per_second"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * static_cast<double>(state.range(0)),
        benchmark::Counter::kIsRate);
}

// The order inside Args is what the benchmarks read back: range(0) is the size, range(1) the
// Chinese flag.
void Sizes(benchmark::internal::Benchmark* b)
{
    for (int chinese : {0, 1})
        for (int size : {64, 4096, 1 << 20})
            b->Args({size, chinese});
    b->ArgNames({"bytes", "chinese"});
}

BENCHMARK(BM_Base64Encode)->Apply(Sizes);
BENCHMARK(BM_Base64Decode)->Apply(Sizes);

/// The yardstick of decoding Chinese text: OpenSSL's Base64 decoder on the symbols as bytes,
/// then one iconv call from CP936 into UTF-16, each into a buffer of the final size.
class OpenSslIconvPipeline {
public:
    // Naming the byte order keeps iconv from writing a byte order mark first, and lets a
    // little-endian machine read the output directly as char16_t.
    OpenSslIconvPipeline() : m_cd(iconv_open("UTF-16LE", "CP936")) {}
    ~OpenSslIconvPipeline() { iconv_close(m_cd); }
    // The object owns the descriptor; a copy would close it a second time.
    OpenSslIconvPipeline(const OpenSslIconvPipeline&) = delete;
    OpenSslIconvPipeline& operator=(const OpenSslIconvPipeline&) = delete;

    // Expects padded symbols without line breaks, in a length that fits an int. Though const, it
    // changes the conversion state behind m_cd, so one object must not decode on two threads at
    // once.
    std::u16string decode(const std::string& symbols) const
    {
        std::string bytes(symbols.size() / 4 * 3, '\0');
        const int got = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                                        reinterpret_cast<const unsigned char*>(symbols.data()),
                                        static_cast<int>(symbols.size()));
        // EVP_DecodeBlock counts the pad symbols' bytes too.
        size_t size = got < 0 ? 0 : static_cast<size_t>(got);
        // Takes one byte off for each trailing pad: "QUI=" decodes to 3 bytes, has one pad, and
        // leaves the 2 bytes of "AB". A failed decode starts at size 0 and gives an empty text.
        for (size_t i = symbols.size(); i > 0 && symbols[i - 1] == '=' && size > 0; --i)
            --size;
        // One unit per byte is the most CP936 can need: ASCII fills the buffer, Chinese half of
        // it.
        std::u16string text(size, u'\0');
        char* in = bytes.data();
        size_t inLeft = size;
        char* out = reinterpret_cast<char*>(text.data());
        size_t outLeft = text.size() * 2;
        // Puts the descriptor back into its initial state, since it is reused from call to call.
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        iconv(m_cd, &in, &inLeft, &out, &outLeft);
        // outLeft is in bytes, two to a unit: 8 bytes of Chinese get 8 units, 8 of the 16 output
        // bytes stay unused, and 4 units remain.
        text.resize(text.size() - outLeft / 2);
        return text;
    }

private:
    iconv_t m_cd;
};

/// Base64Decode of Chinese text against the OpenSSL + iconv pipeline, in turn, in batches
/// of about a millisecond; the ratio is the pipeline's time over Base64Decode's.
void BM_Base64DecodeAgainstOpenSslIconv(benchmark::State& state)
{
    const auto size = static_cast<size_t>(state.range(0));
    const std::u16string text = MakeText(size, true);
    const std::u16string symbols = Base64Encode(text, Cp936());
    const std::string symbolBytes(symbols.begin(), symbols.end());
    const OpenSslIconvPipeline pipeline;
    // Checked once before timing, since a ratio means something only if both sides produce the
    // same text.
    if (Base64Decode(symbols, Cp936()) != text || pipeline.decode(symbolBytes) != text) {
        state.SkipWithError("the two decoders disagree");
        return;
    }
    // A batch covers about 1 MiB of decoded text: 16384 decodes of 64 bytes. At 16 MiB the
    // division gives 0, so the maximum keeps one decode.
    const size_t repeats = std::max<size_t>(1, (1 << 20) / size);
    std::vector<double> ratios;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        const auto start = Clock::now();
        for (size_t i = 0; i < repeats; ++i)
            benchmark::DoNotOptimize(Base64Decode(symbols, Cp936()));
        const auto middle = Clock::now();
        for (size_t i = 0; i < repeats; ++i)
            benchmark::DoNotOptimize(pipeline.decode(symbolBytes));
        const auto end = Clock::now();
        const std::chrono::duration<double> ours = middle - start, theirs = end - middle;
        // Both batches hold the same number of decodes, so their times divide directly; above 1
        // means Base64Decode was faster.
        ratios.push_back(theirs / ours);
        // Only Base64Decode's time is reported, divided down to one decode, because the byte rate
        // below counts the symbols of one decode per iteration.
        state.SetIterationTime(ours.count() / static_cast<double>(repeats));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(symbols.size()));
    bench::ReportRatio(state, ratios, 1.0, bench::Goal::AtLeast, "speed / OpenSSL+iconv");
}
// Manual time is needed because the loop also runs the pipeline. Each iteration adds one ratio, so
// each size yields 21.
BENCHMARK(BM_Base64DecodeAgainstOpenSslIconv)
    ->ArgName("bytes")
    ->Arg(64)
    ->Arg(1 << 10)
    ->Arg(4 << 10)
    ->Arg(64 << 10)
    ->Arg(1 << 20)
    ->Arg(16 << 20)
    ->UseManualTime()
    ->Iterations(21);

// The yardstick in the same run: a plain scalar Base64 loop on raw bytes, no text,
// no code page, strict alphabet table.
constexpr char kSymbols[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Packs three bytes into 24 bits and cuts them into four 6-bit indexes: "Man" is 0x4D616E, giving
// 19, 22, 5 and 46, which is "TWFu".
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

// Symbols outside the alphabet, pads included, look up as 0 and raise no error. The four pads
// PlainEncode leaves for a one-byte tail therefore become three zero bytes.
std::string PlainDecode(const std::string& in)
{
    // Built on the first call only, so later calls pay just the check that it exists.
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

// The text has the size of the largest ASCII run of BM_Base64Encode, so the two rates can be set
// side by side.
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
    // The text is ASCII, so narrowing each unit to a byte loses nothing.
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

// The link is made once outside the loop, so only decoding is timed; the rate counts links.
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

// The board is kept from one iteration to the next: only the first cycle meets a fresh board, the
// later ones meet what the cycle before left, with the same clipboard text.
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

// Both directions count the CP936 bytes, 4096 for 2048 characters, so their rates compare although
// one reads those bytes and the other writes them.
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

// Encoding and decoding are timed together, and one item is the whole round trip.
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
