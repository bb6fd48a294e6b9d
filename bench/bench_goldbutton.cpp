// SPDX-License-Identifier: MIT
// One repaint of a main-window button: the whole GoldButton (a property change
// repaints it) at the scale the process runs with, and the same drawing calls on
// its back buffer at device pixel ratios 1 and 2, with and without a state picture.
// A repaint must stay far below a frame (16 ms) at every scale.
#include "controls/goldbutton/drawingsurface.h"
#include "controls/goldbutton/goldbutton.h"
#include "controls/goldbutton/mainwindowbuttons.h"

#include <QApplication>
#include <QPalette>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

using namespace kolvenar;

void BM_ButtonRepaint(benchmark::State& state)
{
    QWidget window;
    auto* button = new GoldButton(&window);
    button->setObjectName(QStringLiteral("Command2"));
    button->ReadSettings(MainWindowButtonSettings(QStringLiteral("迅雷下载")));
    button->setGeometry(496, 112, 81, 17);
    bool hover = false;
    for (auto _ : state) {
        // ForeColor repaints the normal look; alternating keeps every call a real change.
        hover = !hover;
        button->SetForeColor(hover ? DirectColor(0, 0, 255) : SystemColor(kColorBtnText));
        benchmark::DoNotOptimize(button->Surface().constBits());
    }
    state.SetLabel("device pixel ratio " + std::to_string(button->devicePixelRatioF()));
}
BENCHMARK(BM_ButtonRepaint)->Unit(benchmark::kMicrosecond);

void BM_SurfaceLook(benchmark::State& state)
{
    const qreal ratio = static_cast<qreal>(state.range(0));
    const bool withPicture = state.range(1) != 0;
    QFont font(QStringLiteral("宋体"));
    font.setPointSizeF(9);
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    const QPalette palette = QApplication::palette();
    const ColorValue face = TranslateColor(SystemColor(kColorBtnFace), palette);
    const ColorValue text = TranslateColor(SystemColor(kColorBtnText), palette);
    DrawingSurface surface;
    surface.resize(81, 17, ratio);
    surface.setFont(font);
    for (auto _ : state) {
        // The calls of DrawButton for the normal look, in its order.
        benchmark::DoNotOptimize(surface.measureText(QStringLiteral("迅雷下载")));
        surface.fill(face);
        surface.setTextColor(text);
        surface.drawText(QStringLiteral("迅雷下载"), {withPicture ? 23 : 4, 1, 77, 16},
                         CaptionAlign::Center);
        if (withPicture) {
            surface.copy(picture, 0, 0, 16, 16, 4, 1);
        }
        surface.drawEdge({0, 0, 81, 17}, 4, palette);
        benchmark::DoNotOptimize(surface.image().constBits());
    }
}
BENCHMARK(BM_SurfaceLook)
    ->ArgNames({"ratio", "picture"})
    ->ArgsProduct({{1, 2}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
