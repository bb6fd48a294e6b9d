// SPDX-License-Identifier: MIT
// The batch view on the GUI thread (offscreen): showing a list of 50 and of 10,000 links
// (the text into the input box, every link found and decoded, the list model reset and
// the visible rows painted), and copying all real addresses of 10,000. And whole processes
// (kolvenar-batch-memory): 100,000 links pasted into the view, and handed to it, against a
// plain QPlainTextEdit + QListView of the same lines: time to the painted view and peak
// memory, each as the median ratio of paired runs.
#include "processpair.h"

#include "core/linkcodecs.h"
#include "platform/codepage.h"
#include "platform/messagebox.h"
#include "platform/qt/qtclipboard.h"
#include "ui/batchview.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

using namespace kolvenar;

class NoMessages final : public MessageBoxService {
public:
    MessageAnswer show(const Message&) override { return MessageAnswer::Ok; }
};

QString List(int links, const CodePage& codePage)
{
    QString text;
    for (int i = 0; i < links; ++i) {
        const QString address = QStringLiteral("http://dl.example.cn/剧集/第%1集.rmvb").arg(i);
        text += QString::fromStdU16String(
            EncodeLink(static_cast<LinkFormat>(i % 4), address.toStdU16String(), codePage));
        text += QStringLiteral("\r\n");
    }
    return text;
}

void BM_ShowList(benchmark::State& state)
{
    const CodePage codePage("CP936");
    QtClipboard clipboard;
    NoMessages messages;
    BatchView view({clipboard, codePage, messages});
    view.show();
    QApplication::processEvents();
    const QString lists[2] = {List(static_cast<int>(state.range(0)), codePage),
                              List(static_cast<int>(state.range(0)), codePage) + QChar(u' ')};
    int turn = 0;
    for (auto _ : state) {
        view.setSourceText(lists[turn ^= 1]);
        view.repaint();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * state.range(0)));
}
BENCHMARK(BM_ShowList)->Arg(50)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_CopyAllAddresses(benchmark::State& state)
{
    const CodePage codePage("CP936");
    QtClipboard clipboard;
    NoMessages messages;
    BatchView view({clipboard, codePage, messages});
    view.setSourceText(List(10000, codePage));
    for (auto _ : state)
        view.copyAddresses();
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * 10000));
}
BENCHMARK(BM_CopyAllAddresses)->Unit(benchmark::kMillisecond);

/// The seconds kolvenar-batch-memory printed for its run.
double PrintedSeconds(const std::string& path)
{
    const std::string text = bench::ReadWholeFile(path);
    const size_t colon = text.find(": ");
    return colon == std::string::npos ? 0 : std::stod(text.substr(colon + 2));
}

void BM_HundredThousandAgainstPlain(benchmark::State& state, const char* which)
{
    const bench::ScratchFolder scratch("batch-memory");
    const std::string out = scratch.file("out.txt");
    std::vector<double> time, peak;
    for (auto _ : state) {
        for (int pair = 0; pair < 5; ++pair) {
            const bench::ProcessRun view =
                bench::RunProcess({KOLVENAR_BATCH_MEMORY, which, "100000"}, {}, out);
            const double viewSeconds = PrintedSeconds(out);
            const bench::ProcessRun plain =
                bench::RunProcess({KOLVENAR_BATCH_MEMORY, "plain", "100000"}, {}, out);
            const double plainSeconds = PrintedSeconds(out);
            if (view.status != 0 || plain.status != 0 || plainSeconds <= 0) {
                state.SkipWithError("kolvenar-batch-memory failed");
                return;
            }
            time.push_back(viewSeconds / plainSeconds);
            peak.push_back(view.peakMiB / plain.peakMiB);
        }
    }
    bench::ReportRatio(state, time, 1.2, bench::Goal::AtMost, "time");
    state.counters["peak_ratio"] = bench::Median(peak);
    state.counters["peak_min"] = *std::min_element(peak.begin(), peak.end());
    state.counters["peak_max"] = *std::max_element(peak.begin(), peak.end());
}
BENCHMARK_CAPTURE(BM_HundredThousandAgainstPlain, paste, "paste")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HundredThousandAgainstPlain, offer, "offer")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
