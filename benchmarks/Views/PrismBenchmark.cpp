// CPU per step of the intro pages' prism: each iteration moves the animation on by a step (1/10 s), works out
// what moved (`prepare`) and draws that part into a window-sized picture (`render`), as a paint in place does.
// The intro's visual is about 780x560 points; at scale 1 a step should take a small share of the 0.3 ms a tenth
// of a second's budget gives the page's pixels. The counters give the pixels drawn per step.
//   QT_QPA_PLATFORM=offscreen build/bench/benchmarks/PrismBenchmark
#include <cstdlib>

#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <benchmark/benchmark.h>

#include "Korvel/Legacy/LegacyUI/Views/Visuals/PrismPipeline.hpp"
#include "Korvel/Legacy/LegacyUI/Views/Visuals/PrismView.hpp"

namespace {

// The intro's prism in light: five shades of blue over the window's grey, the grain at 0.02.
void makeIntroPrism(korvel::PrismPipeline& prism) {
    prism.colors = {QColor::fromRgbF(0.0f, 0.35f, 0.85f), QColor::fromRgbF(0.2f, 0.5f, 0.95f),
                    QColor::fromRgbF(0.4f, 0.65f, 1.0f), QColor::fromRgbF(0.1f, 0.25f, 0.6f),
                    QColor::fromRgbF(0.55f, 0.75f, 1.0f)};
    prism.applyColors();
    prism.layoutPrisms();
    prism.underlay = QColor::fromRgbF(0.93f, 0.93f, 0.94f);
    prism.visibleStep = 3;
    prism.finish.keep = 0.98f;
    prism.finish.grain = 0.02f;
    prism.finish.grainLevels = korvel::PrismView::noiseImage().convertToFormat(QImage::Format_Grayscale8);
}

void prismStep(benchmark::State& state, bool prepareOnly) {
    const double scale = static_cast<double>(state.range(0));
    const QSize pixels = QSize(780, 560) * scale;
    korvel::PrismPipeline prism;
    makeIntroPrism(prism);
    QImage window(QSize(1100, 720) * scale, QImage::Format_RGB32);
    QImage target(window.bits() + 200 * static_cast<int>(scale) * 4 + 52 * static_cast<int>(scale) * window.bytesPerLine(),
                  pixels.width(), pixels.height(), window.bytesPerLine(), QImage::Format_RGB32);
    double seconds = 0;
    prism.prepare(pixels, seconds);
    prism.render(target, target.rect());
    double drawn = 0;
    for (auto _ : state) {
        seconds += 0.1;
        const QRegion changed = prism.prepare(pixels, seconds);
        if (prepareOnly) continue;
        for (const QRect& part : changed) {
            prism.render(target, part);
            drawn += double(part.width()) * part.height();
        }
        benchmark::DoNotOptimize(window.constBits());
    }
    state.counters["pixels"] = benchmark::Counter(drawn, benchmark::Counter::kAvgIterations);
    state.SetLabel("780x560 at scale " + std::to_string(static_cast<int>(scale)));
}

void prismPrepare(benchmark::State& state) { prismStep(state, true); }
void prismFrame(benchmark::State& state) { prismStep(state, false); }
BENCHMARK(prismPrepare)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(prismFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
