// SPDX-License-Identifier: MIT
// `kolvenar-cli decode` and `kolvenar-cli convert --json` as whole processes over one million
// Thunder links (ASCII addresses, and addresses with Chinese characters in CP936), against
// the minimal C program doing the same work (clireference.c), in turn, in the same run.
// Both must write the same bytes; the ratio of each pair of runs is reported with its goal.
#include "core/linkcodecs.h"
#include "platform/codepage.h"
#include "processpair.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

namespace {

using namespace kolvenar;
using bench::PairedRatios;
using bench::RunProcess;

constexpr int kLinks = 1'000'000;
constexpr int kPairs = 11;

const bench::ScratchFolder& Folder()
{
    static const bench::ScratchFolder folder("bench-cli");
    return folder;
}

/// One million Thunder links, one a line; the addresses differ in a few characters.
const std::string& Links(bool chinese)
{
    static std::string paths[2];
    std::string& path = paths[chinese];
    if (!path.empty())
        return path;
    path = Folder().file(chinese ? "chinese.txt" : "ascii.txt");
    const CodePage cp936("CP936");
    static constexpr std::u16string_view kNames[] = {u"三国演义 第", u"电影/西游记", u"软件/下载站",
                                                     u"音乐/民谣集"};
    std::string lines;
    for (int i = 0; i < kLinks; ++i) {
        std::u16string address;
        if (chinese) {
            address = u"http://dl.example.com/";
            address += kNames[i % 4];
            address += u'0';
            address += static_cast<char16_t>(u'0' + i % 10);
            address += u"集.rmvb";
        } else {
            address = u"http://dl.example.com/downloads/2026/12/software/"
                      u"kolvenar-setup-1.3.0-win32-full.zip?from=bench";
            address += static_cast<char16_t>(u'0' + i % 10);
        }
        const std::u16string link = EncodeThunder(address, cp936);
        lines.append(link.begin(), link.end());
        lines.push_back('\n');
    }
    std::ofstream(path, std::ios::binary) << lines;
    return path;
}

void BM_CliAgainstReference(benchmark::State& state, bool convert, bool chinese, double goal)
{
    bench::UseLoopbackSettings();
    const std::string& input = Links(chinese);
    const std::vector<std::string> cli =
        convert ? std::vector<std::string>{KOLVENAR_CLI, "convert", "--json"}
                : std::vector<std::string>{KOLVENAR_CLI, "decode"};
    const std::vector<std::string> reference = {KOLVENAR_CLI_REFERENCE,
                                                convert ? "convert" : "decode"};
    // The same work: the same bytes out.
    const std::string outA = Folder().file("a.out"), outB = Folder().file("b.out");
    if (RunProcess(cli, input, outA).status != 0 ||
        RunProcess(reference, input, outB).status != 0) {
        state.SkipWithError("a program failed");
        return;
    }
    if (bench::ReadWholeFile(outA) != bench::ReadWholeFile(outB)) {
        state.SkipWithError("kolvenar-cli and the reference wrote different output");
        return;
    }
    PairedRatios ratios(goal);
    for (auto _ : state) {
        const bench::ProcessRun a = RunProcess(cli, input);
        const bench::ProcessRun b = RunProcess(reference, input);
        if (a.status != 0 || b.status != 0) {
            state.SkipWithError("a program failed");
            return;
        }
        ratios.add(a, b);
        state.SetIterationTime(a.wallSeconds);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kLinks);
    ratios.report(state, "kolvenar-cli / C reference");
}

void Register(const char* name, bool convert, bool chinese, double goal)
{
    benchmark::RegisterBenchmark(name, BM_CliAgainstReference, convert, chinese, goal)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(kPairs);
}

const int kRegistered = [] {
    Register("CliDecode/ascii", false, false, 1.5);
    Register("CliDecode/chinese", false, true, 2.0);
    Register("CliConvertJson/ascii", true, false, 2.0);
    Register("CliConvertJson/chinese", true, true, 2.0);
    return 0;
}();

} // namespace

BENCHMARK_MAIN();
