// SPDX-License-Identifier: MIT
// Handing a link to aria2: what the send costs before the request (the real address in
// its original bytes and the JSON-RPC body), and one aria2.addUri round trip to a real
// aria2c on 127.0.0.1, which is what the window waits for after "智能分析".
#include "aria2process.h"
#include "core/linkcodecs.h"
#include "handoff/aria2client.h"
#include "handoff/originalbytes.h"
#include "platform/codepage.h"
#include "platform/httpclient.h"

#include <benchmark/benchmark.h>

namespace kolvenar {
namespace {

const CodePage& Cp936()
{
    static const CodePage codePage("CP936");
    return codePage;
}

void BM_PrepareGbkLink(benchmark::State& state)
{
    const std::u16string link =
        EncodeThunder(u"http://dl.example.cn/电视剧/第01集 高清版.rmvb?key=下载", Cp936());
    for (auto _ : state) {
        const std::string uri = SendableAddress(link, Cp936());
        std::string body = Aria2AddUriBody(uri, "a-secret-of-some-length", 1);
        benchmark::DoNotOptimize(body);
    }
}
BENCHMARK(BM_PrepareGbkLink);

void BM_AddUriRoundTrip(benchmark::State& state)
{
    // Downloads added stay paused: what is measured is the call, not aria2 at work.
    test::Aria2Process aria2("bench-s3cret", {"--pause=true"});
    if (!aria2.running()) {
        state.SkipWithError(aria2.problem().c_str());
        return;
    }
    const std::unique_ptr<net::HttpClient> client = net::OpenHttpSession(net::kProgramUserAgent);
    const Aria2Endpoint endpoint{aria2.rpcUrl(), aria2.secret()};
    // Port 9 is closed here: should a download start, nothing leaves the machine.
    const std::string uri = "http://127.0.0.1:9/%CF%C2%D4%D8.bin";
    for (auto _ : state) {
        const Aria2Result result = Aria2AddUri(*client, endpoint, uri);
        if (!result.accepted()) {
            state.SkipWithError("aria2 refused the address");
            break;
        }
    }
}
BENCHMARK(BM_AddUriRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace
} // namespace kolvenar

BENCHMARK_MAIN();
