// CPU per step of the intro pages' prism: each iteration moves the animation on by a step (1/10 s), works out
// what moved (`prepare`) and draws that part into a window-sized picture (`render`), as a paint in place does.
// `prismFrameRead` then has another thread copy the window's picture out, as the display server does with the
// window's shared picture after each frame (the next frame's stores find the lines in the other core's cache).
// The intro's visual is about 780x560 points; at scale 1 a step should take a small share of the 0.3 ms a tenth
// of a second's budget gives the page's pixels. The counters give the pixels drawn per step.
//   QT_QPA_PLATFORM=offscreen build/bench/benchmarks/PrismBenchmark
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <thread>
#include <vector>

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

// Copies the window's picture out each time it is asked to, on a thread of its own, and says when it is done.
class Reader {
public:
    explicit Reader(const QImage& window)
        : window_(window), copy_(static_cast<std::size_t>(window.sizeInBytes())), thread_([this] { run(); }) {}
    ~Reader() {
        state_.store(quit);
        thread_.join();
    }
    void readNow() {
        state_.store(asked);
        while (state_.load() != done) std::this_thread::yield();
    }

private:
    enum { idle, asked, done, quit };
    void run() {
        for (;;) {
            const int now = state_.load();
            if (now == quit) return;
            if (now != asked) {
                std::this_thread::yield();
                continue;
            }
            std::memcpy(copy_.data(), window_.constBits(), copy_.size());
            state_.store(done);
        }
    }
    const QImage& window_;
    std::vector<uchar> copy_;
    std::atomic<int> state_{idle};
    std::thread thread_;
};

void prismStep(benchmark::State& state, bool prepareOnly, bool read = false) {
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
    std::optional<Reader> reader;
    if (read) reader.emplace(window);
    for (auto _ : state) {
        if (reader) {
            state.PauseTiming();
            reader->readNow();
            state.ResumeTiming();
        }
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
void prismFrameRead(benchmark::State& state) { prismStep(state, false, true); }
BENCHMARK(prismPrepare)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(prismFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(prismFrameRead)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
