// SPDX-License-Identifier: MIT
// The link finder on a download page, the batch view's work for ten thousand links, and
// `kolvenar-cli extract` as a whole process over one million links in 100 MB of text, on
// its own and against `grep -c` counting the lines that hold a scheme's "://" in turn.
#include "core/linkbatch.h"
#include "core/linkcodecs.h"
#include "text/utf8.h"
#include "platform/codepage.h"
#include "processpair.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

namespace {

using namespace kolvenar;

const CodePage& Cp936()
{
    static const CodePage codePage("CP936");
    return codePage;
}

std::u16string Widen(const std::string& ascii)
{
    return std::u16string(ascii.begin(), ascii.end());
}

/// One line of a download page: Chinese text around a link of one of the four formats
/// (or a plain address), in an anchor as a page's source has it. About 200 bytes of UTF-8.
std::u16string PageLine(int n)
{
    const std::u16string address =
        u"http://dl.example.com/tv/2026/series-" + Widen(std::to_string(n)) + u".mkv";
    const auto format = n % 5;
    const std::u16string link =
        format == 4 ? address : EncodeLink(static_cast<LinkFormat>(format), address, Cp936());
    // Appended piece by piece: GCC 12 warns wrongly about chains of operator+ here.
    std::u16string line = u"<li class=\"down\">【第";
    line.append(Widen(std::to_string(n))).append(u"集】高清下载：<a href=\"").append(link);
    line.append(u"\" target=\"_blank\">右键另存为</a>，或复制链接到下载工具。</li>\r\n");
    return line;
}

/// About 1 MB (UTF-8) of page text holding `links` links, the rest prose between them.
std::u16string Page(int links, size_t bytes)
{
    std::u16string page;
    std::string utf8;
    const std::u16string prose =
        u"<p>本站所有资源均来自网络，仅供学习交流，请于下载后二十四小时内删除。"
        u"如链接失效请留言，我们会尽快补档。</p>\r\n";
    for (int i = 0; i < links; ++i) {
        page += PageLine(i);
        utf8.clear();
        AppendUtf16(page, utf8);
        const size_t share = bytes * static_cast<size_t>(i + 1) / static_cast<size_t>(links);
        while (utf8.size() < share) {
            page += prose;
            AppendUtf16(prose, utf8);
        }
    }
    return page;
}

size_t Utf8Size(std::u16string_view text)
{
    std::string utf8;
    AppendUtf16(text, utf8);
    return utf8.size();
}

void BM_FindLinksInPage(benchmark::State& state)
{
    const std::u16string page = Page(1000, 1 << 20);
    size_t found = 0;
    for (auto _ : state) {
        found = FindLinks(page).size();
        benchmark::DoNotOptimize(found);
    }
    if (found != 1000)
        state.SkipWithError("the page's links were not all found");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Utf8Size(page)));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * found));
}
BENCHMARK(BM_FindLinksInPage)->Unit(benchmark::kMillisecond);

// What the batch view does when it opens or its text changes: every link found and decoded.
void BM_ResolveLinksForTheView(benchmark::State& state)
{
    const auto links = static_cast<int>(state.range(0));
    const std::u16string page = Page(links, static_cast<size_t>(links) * 200);
    size_t resolved = 0;
    for (auto _ : state) {
        resolved = ResolveLinks(page, Cp936()).size();
        benchmark::DoNotOptimize(resolved);
    }
    if (resolved != static_cast<size_t>(links))
        state.SkipWithError("the links were not all resolved");
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * resolved));
}
BENCHMARK(BM_ResolveLinksForTheView)->Arg(50)->Arg(10000)->Unit(benchmark::kMillisecond);

constexpr int kCliLinks = 1'000'000;
constexpr int kCliRuns = 5;
constexpr double kCliGoalMBps = 100;

/// One million links, one in each ~100-byte line of Chinese text (100 MB in all, UTF-8).
const std::string& ExtractInput(const bench::ScratchFolder& folder)
{
    static std::string path;
    if (!path.empty())
        return path;
    path = folder.file("page.txt");
    std::ofstream file(path, std::ios::binary);
    std::string block, line;
    for (int i = 0; i < kCliLinks; ++i) {
        const std::u16string address =
            u"http://dl.example.com/tv/s" + Widen(std::to_string(i)) + u".mkv";
        const auto format = i % 5;
        const std::u16string link =
            format == 4 ? address : EncodeLink(static_cast<LinkFormat>(format), address, Cp936());
        line.clear();
        std::u16string text = u"第";
        text.append(Widen(std::to_string(i % 100))).append(u"集下载地址：").append(link);
        text.append(u"（高清）");
        AppendUtf16(text, line);
        // Padded to 100 bytes with the prose of a page.
        while (line.size() + 1 < 100)
            line += line.size() + 4 < 100 ? "，好" : ".";
        line.push_back('\n');
        block += line;
        if (block.size() > (1 << 20)) {
            file << block;
            block.clear();
        }
    }
    file << block;
    return path;
}

void BM_CliExtract(benchmark::State& state)
{
    bench::UseLoopbackSettings();
    static const bench::ScratchFolder folder("bench-extract");
    const std::string& input = ExtractInput(folder);
    const auto bytes = static_cast<double>(std::filesystem::file_size(input));
    // Every link decoded: one million lines of addresses.
    const std::string out = folder.file("addresses.txt");
    if (bench::RunProcess({KOLVENAR_CLI, "extract", input}, {}, out).status != 0) {
        state.SkipWithError("kolvenar-cli extract failed");
        return;
    }
    std::ifstream addresses(out);
    const auto lines = std::count(std::istreambuf_iterator<char>(addresses),
                                  std::istreambuf_iterator<char>(), '\n');
    if (lines != kCliLinks) {
        state.SkipWithError("kolvenar-cli extract did not print every address");
        return;
    }
    std::vector<double> speeds;
    double peak = 0;
    for (auto _ : state) {
        const bench::ProcessRun run = bench::RunProcess({KOLVENAR_CLI, "extract", input});
        if (run.status != 0) {
            state.SkipWithError("kolvenar-cli extract failed");
            return;
        }
        speeds.push_back(bytes / 1e6 / run.wallSeconds);
        peak = std::max(peak, run.peakMiB);
        state.SetIterationTime(run.wallSeconds);
    }
    state.SetBytesProcessed(static_cast<int64_t>(static_cast<double>(state.iterations()) * bytes));
    bench::ReportRatio(state, speeds, kCliGoalMBps, bench::Goal::AtLeast, "MB/s of text");
    state.counters["peak_MiB"] = peak;
}
BENCHMARK(BM_CliExtract)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kCliRuns);

constexpr double kGrepGoal = 2.5;

// The same input against the plainest scan of it: grep counting the lines with "://" (one
// link a line), in turn, so the ratio holds while the machine's speed drifts. Both write to
// a file: with its output on /dev/null grep stops at the first match.
void BM_CliExtractAgainstGrep(benchmark::State& state)
{
    bench::UseLoopbackSettings();
    static const bench::ScratchFolder folder("bench-extract-grep");
    const std::string& input = ExtractInput(folder);
    const std::vector<std::string> extract = {KOLVENAR_CLI, "extract", input};
    const std::vector<std::string> grep = {"grep", "-c", "-F", "://", input};
    const std::string out = folder.file("grep.out");
    const std::string addresses = folder.file("addresses.out");
    if (bench::RunProcess(grep, {}, out).status != 0 ||
        bench::ReadWholeFile(out) != std::to_string(kCliLinks) + "\n") {
        state.SkipWithError("grep -c did not count every line");
        return;
    }
    bench::PairedRatios ratios(kGrepGoal);
    for (auto _ : state) {
        const bench::ProcessRun a = bench::RunProcess(extract, {}, addresses);
        const bench::ProcessRun b = bench::RunProcess(grep, {}, out);
        if (a.status != 0 || b.status != 0) {
            state.SkipWithError("a run failed");
            return;
        }
        ratios.add(a, b);
        state.SetIterationTime(a.wallSeconds);
    }
    ratios.report(state, "kolvenar-cli extract / grep -c");
}
BENCHMARK(BM_CliExtractAgainstGrep)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2 * kCliRuns + 1);

} // namespace

BENCHMARK_MAIN();
