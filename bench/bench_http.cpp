// SPDX-License-Identifier: MIT
// A 100 MB body from a loopback server: the program's HTTP client against the curl
// command-line tool on the same body in the same run.
#include "bench_http_loopback.h"
#include "platform/httpclient.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdlib>

namespace {

constexpr size_t kBodySize = 100 * 1024 * 1024;

// The server is built on the first call, which both benchmarks make before their timed loops, so
// filling the 100 MiB body and opening the socket are not measured.
kolvenar::bench::LoopbackBodyServer& server()
{
    static kolvenar::bench::LoopbackBodyServer instance(kBodySize);
    return instance;
}

void BM_ClientFetch100MB(benchmark::State& state)
{
    auto client = kolvenar::net::OpenHttpSession(kolvenar::net::kProgramUserAgent);
    kolvenar::net::HttpRequest request;
    request.url = server().url();
    request.headers = {"Accept: */*", "Connection: Keep-Alive"};
    for (auto _ : state) {
        const kolvenar::net::HttpResponse response = client->perform(request);
        if (response.body.size() != kBodySize)
            state.SkipWithError("short body");
        benchmark::DoNotOptimize(response.body.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBodySize));
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in KiB, so 1024 turns it into MiB. It is the high-water mark of the
    // whole process, which also holds the server's own copy of the body.
    state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_ClientFetch100MB)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CurlTool100MB(benchmark::State& state)
{
    // --noproxy '*' keeps a proxy set in the environment out of the loopback transfer. Each timed
    // pass also pays for starting a shell and curl.
    const std::string command = "curl -s -o /dev/null --noproxy '*' " + server().url();
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("curl failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBodySize));
}
// Wall time, because curl's work happens in a child process.
BENCHMARK(BM_CurlTool100MB)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
