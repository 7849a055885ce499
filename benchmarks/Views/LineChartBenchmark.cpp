// CPU per frame of a live line chart: 200 samples, a new one each frame, repainted into an image of the size a
// chart card has. At 30 fps a frame may take 33 ms; the chart should take a small fraction of it.
//   QT_QPA_PLATFORM=offscreen build/bench/benchmarks/LineChartBenchmark
#include <cmath>
#include <cstdlib>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include "Korvel/Legacy/LegacyUI/Views/KorvelLineChartView.hpp"

namespace {

void lineChartFrame(benchmark::State& state) {
    const double scale = static_cast<double>(state.range(0));
    korvel::KorvelLineChartView view;
    view.resize(640, 160);
    std::vector<double> values;
    for (int i = 0; i < 200; ++i) values.push_back(50 + 30 * std::sin(i / 9.0));
    QImage frame(QSize(640, 160) * scale, QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(scale);
    int tick = 0;
    for (auto _ : state) {
        values.erase(values.begin());
        values.push_back(50 + 30 * std::sin(tick++ / 9.0));
        view.setModel({values, 200, true, {"Total Power", "18 W", std::nullopt, std::nullopt}});
        frame.fill(Qt::transparent);
        view.render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
    }
    state.SetLabel("200 points, 640x160 at scale " + std::to_string(static_cast<int>(scale)));
}
BENCHMARK(lineChartFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
