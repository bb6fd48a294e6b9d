// SPDX-License-Identifier: MIT
// The batch view on the GUI thread (offscreen): showing a list of 50 and of 10,000 links
// (the text into the input box, every link found and decoded, the list model reset and
// the visible rows painted), and copying all real addresses of 10,000.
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
