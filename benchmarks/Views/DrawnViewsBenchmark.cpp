// CPU per frame of the animated drawn views at 60 fps: each iteration moves the animation clock by one frame
// (1/60 s), which runs the views' animations, and draws the view into an image as its window would. At 60 fps a
// frame may take 16.7 ms; a fan or a speedometer should take a small share of it. The uninstaller's icon grid
// moves at its own rate (a frame of it each iteration), drawn as its page draws it each time; over a still visual
// that draws in place, it is repainted in its window as its frames between the visual's steps are (over the visual's
// pixels it keeps as its backdrop, or, with none, with the visual and what lies between painted beneath it again).
// The Trim intro's blocks: one step of their pulses, the blocks that moved laid with the grain into the window's
// pixels. The cleaner's intro page: steps of its prism (a tenth of a second each), its window repainted where they
// moved it (the processor time per step; the counter is the pixels drawn per step). The feedback screen's glow: a
// look for a change every fifth of a second while its bands move, the part that changed laid over the background's
// picture into the window's pixels (the counters: window pixels written and rows mixed per look).
//   QT_QPA_PLATFORM=offscreen build/bench/benchmarks/DrawnViewsBenchmark
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include "BrenlowProduct/AuroraView/AuroraView.hpp"
#include "BrenlowProduct/FeedbackUI/FeedbackGlow.hpp"
#include "Korvel/Legacy/LegacyUI/Controllers/IntroViewController.hpp"
#include "Korvel/Legacy/LegacyUI/Views/AnimatingGridView.hpp"
#include "Korvel/Legacy/LegacyUI/Views/FanView.hpp"
#include "Korvel/Legacy/LegacyUI/Views/Speedometer.hpp"
#include "Korvel/Legacy/LegacyUI/Views/Visuals/BlocksPipeline.hpp"
#include "Korvel/Legacy/LegacyUI/Views/Visuals/VisualPipeline.hpp"
#include "Korvel/Legacy/LegacyUI/Views/Visuals/VisualView.hpp"
#include "Korvel/Modules/Clean/CleanIntroProvider.hpp"
#include "Platform/UI/Animation/MotionPreference.hpp"
#include "Platform/UI/Animation/TestAnimationClock.hpp"

namespace {

constexpr double frame = 1.0 / 60;

std::shared_ptr<platform::TestAnimationClock> installClock() {
    auto clock = std::make_shared<platform::TestAnimationClock>();
    platform::AnimationClock::setShared(clock);
    return clock;
}

void fanFrame(benchmark::State& state) {
    const double scale = static_cast<double>(state.range(0));
    const auto clock = installClock();
    korvel::FanView fan;
    fan.show();
    fan.animate(2400);
    QCoreApplication::sendPostedEvents();
    QImage image(QSize(90, 90) * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    for (auto _ : state) {
        clock->advance(frame);
        image.fill(Qt::transparent);
        fan.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetLabel("turning at 2400 rpm, 90x90 at scale " + std::to_string(static_cast<int>(scale)));
    platform::AnimationClock::setShared(nullptr);
}
BENCHMARK(fanFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void speedometerFrame(benchmark::State& state) {
    const double scale = static_cast<double>(state.range(0));
    const auto clock = installClock();
    korvel::Speedometer gauge;
    gauge.setTitle(QString("Read"));
    gauge.show();
    QImage image(QSize(290, 290) * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    int tick = 0;
    for (auto _ : state) {
        // A new measurement each second, as a running benchmark feeds it: the bar rises, then sinks.
        if (tick++ % 60 == 0) gauge.setSpeed(1200 + 1600 * ((tick / 60) % 3) / 2.0);
        clock->advance(frame);
        image.fill(Qt::transparent);
        gauge.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetLabel("rising and sinking, 290x290 at scale " + std::to_string(static_cast<int>(scale)));
    platform::AnimationClock::setShared(nullptr);
}
BENCHMARK(speedometerFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// Thirty icons of 128 pixels, as the uninstaller reads them, each a disc of its own colour on a clear square.
std::vector<QImage> gridIcons() {
    std::vector<QImage> icons;
    for (int i = 0; i < 30; ++i) {
        QImage icon(128, 128, QImage::Format_ARGB32_Premultiplied);
        icon.fill(Qt::transparent);
        QPainter painter(&icon);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor::fromHsv(i * 37 % 360, 180, 220));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QRectF(8, 8, 112, 112));
        icons.push_back(icon);
    }
    return icons;
}

void gridFrame(benchmark::State& state) {
    const double scale = static_cast<double>(state.range(0));
    const auto clock = installClock();
    platform::ScopedMotionPreference motion(true);
    korvel::AnimatingGridView grid;
    grid.setFixedSize(240, 240);
    grid.show();
    grid.setupLayers(gridIcons());
    QImage image(QSize(240, 240) * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    for (auto _ : state) {
        clock->advance(1.0 / korvel::AnimatingGridView::framesPerSecond);
        image.fill(Qt::transparent);
        grid.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetLabel("three columns of moving icons, 240x240 at scale " + std::to_string(static_cast<int>(scale)));
    platform::AnimationClock::setShared(nullptr);
}
BENCHMARK(gridFrame)->Arg(1)->Unit(benchmark::kMicrosecond);

// A new stack for a column, as each column adds one when the one before has travelled (its ten icons drawn with
// their shadows into the stack's picture): the grid's set-up adds one to each of its three columns. Arg 1: the icons
// already shown once on the wall.
void gridStacksAdded(benchmark::State& state) {
    const auto clock = installClock();
    platform::ScopedMotionPreference motion(true);
    korvel::AnimatingGridView grid;
    grid.setFixedSize(240, 240);
    grid.show();
    const bool shownBefore = state.range(0) != 0;
    auto icons = gridIcons();
    for (int i = 0; shownBefore && i < 3; ++i) grid.setupLayers(icons);
    for (auto _ : state) {
        if (!shownBefore) {
            // Icons the wall has not shown: pictures of their own.
            state.PauseTiming();
            for (auto& icon : icons) icon = icon.copy();
            state.ResumeTiming();
        }
        grid.setupLayers(icons);
        benchmark::DoNotOptimize(grid.columns().size());
    }
    state.SetLabel(shownBefore ? "three stacks of icons shown before" : "three stacks of icons not shown before");
    platform::AnimationClock::setShared(nullptr);
}
BENCHMARK(gridStacksAdded)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void blocksStep(benchmark::State& state) {
    const int scale = static_cast<int>(state.range(0));
    korvel::BlocksPipeline blocks;
    blocks.color = {0.7f, 0.7f, 0.7f};
    blocks.alpha = 0.5f;
    blocks.below = [](int x, int y) { return qRgba(180 + x / 64, 200 + y / 64, 190, 255); };
    QImage grain(256, 256, QImage::Format_Grayscale8);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) grain.scanLine(y)[x] = static_cast<std::uint8_t>((x * 7 + y * 13) & 255);
    // The light look: the grain and the view at half over the window's colour.
    blocks.finish.keep = 0.495f;
    blocks.finish.add = {0.47f, 0.47f, 0.48f, 0.5f};
    blocks.finish.grain = 0.005f;
    blocks.finish.grainLevels = grain;
    blocks.visibleStep = 4;  // two levels on the screen through the view's half
    const QSize pixels = QSize(780, 560) * scale;
    if (state.range(1)) {
        // The text card over the blocks, as on the Trim intro: it lets an eighth of them through, and the blocks lay
        // its colour where it lies flat.
        const QRect card = QRect(28, 24, 488, 520);
        blocks.cover = QRect(card.topLeft() * scale, card.size() * scale);
        blocks.coverShows = 0.12f;
        blocks.cardParts = {QRect(QPoint(28 + 12, 24) * scale, QSize(488 - 24, 12) * scale),
                            QRect(QPoint(28, 24 + 12) * scale, QSize(488, 520 - 24) * scale),
                            QRect(QPoint(28 + 12, 24 + 520 - 12) * scale, QSize(488 - 24, 12) * scale)};
        blocks.cardFill = qRgba(220, 221, 224, 224);
    }
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    double seconds = 10;
    for (const QRect& part : blocks.prepare(pixels, seconds)) blocks.render(image, part);
    std::int64_t drawn = 0;
    for (auto _ : state) {
        seconds += 1 / korvel::BlocksPipeline::stepsPerSecond;
        for (const QRect& part : blocks.prepare(pixels, seconds)) {
            blocks.render(image, part);
            drawn += static_cast<std::int64_t>(part.width()) * part.height();
        }
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["pixels"] = benchmark::Counter(static_cast<double>(drawn), benchmark::Counter::kAvgIterations);
    state.SetLabel("a step of the blocks over 780x560 at scale " + std::to_string(scale) +
                   (state.range(1) ? ", under the text card" : ""));
}
BENCHMARK(blocksStep)->Args({1, 0})->Args({2, 0})->Args({1, 1})->Args({2, 1})->Unit(benchmark::kMicrosecond);

// A still visual drawn in place: one flat colour, opaque.
struct FlatInPlace final : korvel::VisualPipeline {
    QRegion prepare(const QSize&, double) override { return {}; }
    void render(QImage& target, const QRect& region) override {
        for (int y = region.top(); y <= region.bottom(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(target.scanLine(y));
            std::fill(line + region.left(), line + region.right() + 1, qRgb(200, 180, 230));
        }
    }
    bool rendersInPlace() const override { return true; }
};

void gridFrameOverVisual(benchmark::State& state) {
    const bool backdrop = state.range(0) != 0;
    // Arg 2: the processor's caches filled with other memory before each frame, as the page's frames find them
    // (a twentieth of a second of the rest of the program and of the machine between them).
    const bool cold = state.range(0) == 2;
    std::vector<std::uint8_t> other(cold ? 48u << 20 : 0u);
    const auto clock = installClock();
    platform::ScopedMotionPreference motion(true);
    QWidget window;
    window.resize(600, 400);
    auto* visual = new korvel::VisualView(&window);
    visual->setGeometry(window.rect());
    visual->setOpaque(true);
    visual->setPipelineFactory([] {
        std::vector<std::unique_ptr<korvel::VisualPipeline>> pipelines;
        pipelines.push_back(std::make_unique<FlatInPlace>());
        return pipelines;
    });
    auto* content = new QWidget(&window);
    content->setGeometry(window.rect());
    auto* grid = new korvel::AnimatingGridView(content);
    grid->setGeometry(320, 40, 240, 240);
    if (backdrop) grid->setBackdrop(visual);
    grid->setupLayers(gridIcons());
    window.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            for (std::size_t i = 0; i < other.size(); i += 64) other[i] = static_cast<std::uint8_t>(other[i] + 1);
            state.ResumeTiming();
        }
        clock->advance(1.0 / korvel::AnimatingGridView::framesPerSecond);
        grid->repaint();
    }
    state.SetLabel(cold ? "over the visual's pixels it keeps, its memory out of the caches"
                        : backdrop ? "over the visual's pixels it keeps" : "with the visual painted beneath it");
    platform::AnimationClock::setShared(nullptr);
}
BENCHMARK(gridFrameOverVisual)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void cleanIntroStep(benchmark::State& state) {
    const auto clock = installClock();
    platform::ScopedMotionPreference motion(true);
    korvel::IntroViewController page;
    page.setIntroProvider(korvel::CleanIntroProvider::make([] {}));
    page.resize(1100, 700);
    page.show();
    QCoreApplication::processEvents();
    auto* visual = page.backgroundView()->findChild<korvel::VisualView*>();
    if (!visual) {
        state.SkipWithError("the page has no visual");
        return;
    }
    const auto pixels = visual->pixelsDrawn();
    std::uint64_t steps = 0;
    for (auto _ : state) {
        clock->advance(0.1);
        QCoreApplication::processEvents();
        ++steps;
    }
    state.counters["pixels"] = static_cast<double>(visual->pixelsDrawn() - pixels) / static_cast<double>(std::max<std::uint64_t>(steps, 1));
    state.SetLabel("1100x700, its prism at 10 steps a second");
    platform::AnimationClock::setShared(nullptr);
}
BENCHMARK(cleanIntroStep)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->MinTime(4);

void feedbackGlowLook(benchmark::State& state) {
    const auto clock = installClock();
    platform::ScopedMotionPreference motion(true);
    QWidget page;
    page.resize(780, 700);
    brenlow::FeedbackGlow glow({QColor(230, 80, 60), QColor(60, 120, 230), QColor(120, 200, 90)}, &page);
    page.show();
    brenlow::AuroraView* aurora = glow.aurora();
    // The window's background under the glow, of every level.
    QImage background(page.size(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < background.height(); ++y)
        for (int x = 0; x < background.width(); ++x)
            background.setPixel(x, y, qRgb(200 + (x * 7) % 40, 205 + (y * 5) % 40, 210 + (x + y) % 40));
    aurora->setBeneath([&background] { return platform::KeptLayerPicture::Beneath{&background, QPoint(0, 0)}; });
    QImage window(page.size(), QImage::Format_RGB32);
    aurora->render(&window, QPoint(), QRegion(), QWidget::RenderFlags());
    // The bands stand still for the screen's first step; then they move for ever.
    for (int i = 0; i < 55; ++i) clock->advance(0.2);
    auto repaints = aurora->repaintCount();
    const auto written = aurora->windowPixelsWritten() + aurora->windowPixelsBlended();
    const auto mixed = aurora->rowsMixed();
    std::uint64_t looks = 0;
    for (auto _ : state) {
        clock->advance(0.2);
        ++looks;
        if (aurora->repaintCount() == repaints) continue;
        repaints = aurora->repaintCount();
        const QRect part = aurora->lastRepaint();
        aurora->render(&window, part.topLeft(), QRegion(part), QWidget::RenderFlags());
        benchmark::DoNotOptimize(window.constBits());
    }
    const auto per = [&](std::uint64_t n) { return static_cast<double>(n) / static_cast<double>(std::max<std::uint64_t>(looks, 1)); };
    state.counters["pixels"] = per(aurora->windowPixelsWritten() + aurora->windowPixelsBlended() - written);
    state.counters["rowsMixed"] = per(aurora->rowsMixed() - mixed);
    state.SetLabel("780x650, its bands moving, five looks a second");
    platform::AnimationClock::setShared(nullptr);
}
BENCHMARK(feedbackGlowLook)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->MinTime(4);

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // The measurement is of the animation running, whatever the desktop says about animation.
    setenv("KORVEL_ANIMATIONS", "on", 1);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
