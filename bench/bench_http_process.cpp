// SPDX-License-Identifier: MIT
// Whole processes against the curl tool on loopback, in turn, in the same run:
//  - the HTTP client (kolvenar-http-fetch, the body into memory as the 115 request reads it)
//    against a libcurl program keeping the body (kolvenar-curl-body, the fair yardstick) and
//    against `curl -o /dev/null` on a 100 MB body, with its peak memory over the body; the
//    body comes from kolvenar-http-serve, a process of its own on a core apart;
//  - `kolvenar-cli nami` on a share page of 15 MiB (the largest a page may be is 16 MiB)
//    against `curl | grep` cutting the same address out, with its peak memory over the page.
// Each starts with an untimed run of both sides that checks what they put out.
#include "bench_http_loopback.h"
#include "processpair.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

using kolvenar::bench::LoopbackBodyServer;
using kolvenar::bench::PairedRatios;
using kolvenar::bench::RunProcess;

constexpr size_t kBodySize = 100 * 1024 * 1024;
constexpr size_t kPageSize = 15 * 1024 * 1024;
/// Paired runs of the client: a transfer of 100 MB on loopback now and then takes twice
/// its time on either side, so the median needs more pairs than the other figures.
constexpr int kClientRuns = 21;

/// Peak memory over the body as counters, and a text with its goal of at most twice the body.
std::string ReportMemory(benchmark::State& state, double peakMiB, size_t bodyBytes)
{
    const double ratio = peakMiB * 1024 * 1024 / static_cast<double>(bodyBytes);
    state.counters["peak_over_body"] = ratio;
    state.counters["memory_goal"] = 2;
    char text[96];
    std::snprintf(text, sizeof text, "memory %.2fx the body, goal at most 2: %s; ", ratio,
                  ratio <= 2 ? "met" : "MISSED");
    return text;
}

kolvenar::bench::ServedBodyProcess& BodyServer()
{
    static kolvenar::bench::ServedBodyProcess server(KOLVENAR_HTTP_SERVE, kBodySize);
    return server;
}

/// The client against `reference` on the body served from its own process, in turn.
void ClientAgainst(benchmark::State& state, const std::vector<std::string>& reference,
                   bool referenceCounts, const std::string& what)
{
    const std::string url = BodyServer().url();
    const std::vector<std::string> client = {KOLVENAR_HTTP_FETCH, url};
    std::vector<std::string> other = reference;
    other.push_back(url);
    // One run of each first, not timed, which checks that both got the whole body.
    const kolvenar::bench::ScratchFolder folder("bench-client");
    const std::string out = folder.file("out");
    const std::string whole = std::to_string(kBodySize) + "\n";
    if (RunProcess(client, {}, out).status != 0 || kolvenar::bench::ReadWholeFile(out) != whole ||
        RunProcess(other, {}, out).status != 0 ||
        (referenceCounts && kolvenar::bench::ReadWholeFile(out) != whole)) {
        state.SkipWithError("a transfer failed or came short");
        return;
    }
    PairedRatios ratios(1.10);
    double peak = 0;
    for (auto _ : state) {
        const kolvenar::bench::ProcessRun a = RunProcess(client);
        const kolvenar::bench::ProcessRun b = RunProcess(other);
        if (a.status != 0 || b.status != 0) {
            state.SkipWithError("a transfer failed");
            return;
        }
        ratios.add(a, b);
        peak = std::max(peak, a.peakMiB);
        state.SetIterationTime(a.wallSeconds);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBodySize));
    state.counters["pinned_apart"] = BodyServer().pinned() ? 1 : 0;
    ratios.report(state, ReportMemory(state, peak, kBodySize) + what);
}

// The fair yardstick: libcurl keeping the body in memory as the client does.
void BM_ClientAgainstLibcurlKeepingTheBody(benchmark::State& state)
{
    ClientAgainst(state, {KOLVENAR_CURL_BODY}, true, "client / libcurl keeping the body");
}
BENCHMARK(BM_ClientAgainstLibcurlKeepingTheBody)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kClientRuns);

// The curl tool, which throws the body away as it comes.
void BM_ClientAgainstCurl(benchmark::State& state)
{
    ClientAgainst(state, {"curl", "-s", "-o", "/dev/null", "--noproxy", "*"}, false,
                  "client / curl -o /dev/null");
}
BENCHMARK(BM_ClientAgainstCurl)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kClientRuns);

/// A share page of about `size` bytes with the address between its markers near the end.
std::string NamiPage(size_t size)
{
    std::string page = "<html><body>\n";
    while (page.size() + 200 < size)
        page += "<p>纳米盘 分享文件 下载 xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx</p>\n";
    page += "<a href=javascript:AddLink('http://127.0.0.1:9/files/a%20b.rar');>米人专用链接</a>\n";
    return page + "</body></html>\n";
}

void BM_NamiAgainstCurlGrep(benchmark::State& state)
{
    static LoopbackBodyServer server(NamiPage(kPageSize));
    const kolvenar::bench::ScratchFolder folder("bench-nami");
    const std::string settings = folder.file("kolvenar.conf");
    std::ofstream(settings) << "[General]\nshare115Host=127.0.0.1:9\nshare115AltHost=127.0.0.1:9\n"
                               "api115Host=127.0.0.1:9\nprobeTarget=127.0.0.1\n"
                               "updateHost=127.0.0.1:9\nmakerSite=http://127.0.0.1:9\n"
                               "namiHost=127.0.0.1:"
                            << server.port() << "\n";
    kolvenar::bench::UseLoopbackSettings();
    setenv("KOLVENAR_CONFIG", settings.c_str(), 1);
    const std::string link = "http://127.0.0.1:" + std::to_string(server.port()) + "/d/abcdef";
    const std::vector<std::string> nami = {KOLVENAR_CLI, "nami", link};
    const std::vector<std::string> grep = {"sh", "-c",
                                           "curl -s --noproxy '*' '" + link +
                                               "' | grep -o \"AddLink('[^']*'\" | head -n 1"};
    // One run of each first, not timed, which checks that both cut the same address out.
    const std::string outA = folder.file("nami.out");
    const std::string outB = folder.file("grep.out");
    if (RunProcess(nami, {}, outA).status != 0 || RunProcess(grep, {}, outB).status != 0 ||
        kolvenar::bench::ReadWholeFile(outA) != "http://127.0.0.1:9/files/a b.rar\n" ||
        kolvenar::bench::ReadWholeFile(outB) != "AddLink('http://127.0.0.1:9/files/a%20b.rar'\n") {
        state.SkipWithError("the address was not cut out");
        return;
    }
    PairedRatios ratios(2.0);
    double peak = 0;
    for (auto _ : state) {
        const kolvenar::bench::ProcessRun a = RunProcess(nami);
        const kolvenar::bench::ProcessRun b = RunProcess(grep);
        if (a.status != 0 || b.status != 0) {
            state.SkipWithError("a run failed");
            return;
        }
        ratios.add(a, b);
        peak = std::max(peak, a.peakMiB);
        state.SetIterationTime(a.wallSeconds);
    }
    ratios.report(state, ReportMemory(state, peak, kPageSize) + "kolvenar-cli nami / curl | grep");
}
BENCHMARK(BM_NamiAgainstCurlGrep)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);

} // namespace

BENCHMARK_MAIN();
