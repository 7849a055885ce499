// The work the monitor editor does for each pointer move of a drag: the hit test under the pointer, the
// insertion index among the widgets, a whole drag update (hit test, index, the debounced event), and the layout
// of the builder area after a list changed. A pointer moves up to 120 times a second, so an update should take
// a small fraction of 8 ms even for a panel far larger than any real one (64 widgets); the layout runs only once
// the pointer rests.
//   QT_QPA_PLATFORM=offscreen build/ci/benchmarks/EditorBuilderBenchmark
#include <cstdlib>

#include <QApplication>
#include <benchmark/benchmark.h>

#include "KorvelUI/Editor/BuilderView.hpp"
#include "KorvelUI/Editor/WidgetBuilder.hpp"
#include "KorvelUI/Editor/WidgetLibrary.hpp"
#include "Platform/UI/Animation/TestAnimationClock.hpp"
#include "WidgetFixture.hpp"

namespace {

using namespace korvel;

// A panel of `count` widgets in a column of 60-point tiles, two in the status row, with the frames a layout
// would report.
std::shared_ptr<WidgetBuilder> builderWith(int count, std::shared_ptr<ManualEditorScheduler> clock) {
    std::vector<std::shared_ptr<BaseWidget>> panel, status;
    for (int i = 0; i < count; ++i)
        panel.push_back(makeLibraryWidget(i % 2 ? WidgetLibraryItem::cpuUsage : WidgetLibraryItem::ramUsage));
    for (int i = 0; i < 2; ++i) {
        auto widget = makeLibraryWidget(WidgetLibraryItem::gpuUsage);
        widget->setContext(WidgetContext::status);
        status.push_back(widget);
    }
    auto item = PanelItem::make(UUID::random(), PanelItemKind::custom, "Bench",
                                WidgetStore::make(std::move(panel), std::move(status)));
    auto builder = WidgetBuilder::make(item, std::move(clock));
    double y = 66;
    for (const auto& widget : item->widgetStore()->panelWidgets()->items()) {
        builder->panelWidgetFrames.emplace_back(widget->id(), QRectF(133, y, 254, 60));
        y += 70;
    }
    builder->panelBuilderFrame = QRectF(123, 56, 274, y - 56);
    double x = 200;
    for (const auto& widget : item->widgetStore()->statusWidgets()->items()) {
        builder->statusWidgetFrames.emplace_back(widget->id(), QRectF(x, 4, 60, 26));
        x += 62;
    }
    return builder;
}

void hitTest(benchmark::State& state) {
    auto builder = builderWith(static_cast<int>(state.range(0)), std::make_shared<ManualEditorScheduler>());
    const double bottom = builder->panelBuilderFrame.bottom();
    double y = 60;
    for (auto _ : state) {
        benchmark::DoNotOptimize(builder->widgetHit(QPointF(200, y)));
        y = y + 7 > bottom ? 60 : y + 7;
    }
    state.SetLabel(std::to_string(state.range(0)) + " panel widgets");
}
BENCHMARK(hitTest)->Arg(8)->Arg(64)->Unit(benchmark::kNanosecond);

void insertionIndex(benchmark::State& state) {
    auto builder = builderWith(static_cast<int>(state.range(0)), std::make_shared<ManualEditorScheduler>());
    const double bottom = builder->panelBuilderFrame.bottom();
    double y = 60;
    for (auto _ : state) {
        benchmark::DoNotOptimize(builder->insertionIndex(WidgetContext::panel, QPointF(210, y)));
        y = y + 7 > bottom ? 60 : y + 7;
    }
    state.SetLabel(std::to_string(state.range(0)) + " panel widgets");
}
BENCHMARK(insertionIndex)->Arg(8)->Arg(64)->Unit(benchmark::kNanosecond);

// One pointer move of a widget dragged down the panel: the update, its event, and the debounce firing.
void dragUpdate(benchmark::State& state) {
    auto clock = std::make_shared<ManualEditorScheduler>();
    auto builder = builderWith(static_cast<int>(state.range(0)), clock);
    const auto widget = builder->panel()->widgetStore()->panelWidgets()->items().front();
    builder->beginDragging(widget, builder->panelWidgetFrames.front().second.center(), [] {});
    builder->draggingEntered();
    const double bottom = builder->panelBuilderFrame.bottom();
    double y = 60;
    for (auto _ : state) {
        benchmark::DoNotOptimize(builder->draggingUpdated(QPointF(210, y)));
        clock->advance(WidgetBuilder::debounceSeconds);
        y = y + 7 > bottom ? 60 : y + 7;
    }
    builder->endDragging(true);
    state.SetLabel(std::to_string(state.range(0)) + " panel widgets");
}
BENCHMARK(dragUpdate)->Arg(8)->Arg(64)->Unit(benchmark::kMicrosecond);

// The layout of the builder area after a change: every widget drawn from live data, the frames written.
void builderLayout(benchmark::State& state) {
    platform::AnimationClock::setShared(std::make_shared<platform::TestAnimationClock>());
    auto fixture = testing_support::WidgetFixture::make([](std::function<void()> work) { work(); }, 4);
    auto settings = MonitorSettings::make(MonitorDeviceCapabilities{true});
    auto editor = WidgetEditorState::make(settings, MonitorDeviceCapabilities{true},
                                          std::make_shared<ManualEditorScheduler>());
    auto& panel = *editor->builder()->panel()->widgetStore()->panelWidgets();
    panel.modifyItems([&](auto& items) {
        items.clear();
        for (int i = 0; i < state.range(0); ++i)
            items.push_back(makeLibraryWidget(i % 2 ? WidgetLibraryItem::cpuUsage : WidgetLibraryItem::ramUsage));
    });
    WidgetBuilderView view(editor, fixture.provider);
    view.resize(600, 800);
    for (auto _ : state) {
        view.layoutNow();
        benchmark::DoNotOptimize(editor->builder()->panelWidgetFrames.data());
    }
    state.SetLabel(std::to_string(state.range(0)) + " panel widgets");
    platform::AnimationClock::setShared(nullptr);
}
BENCHMARK(builderLayout)->Arg(8)->Arg(64)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
