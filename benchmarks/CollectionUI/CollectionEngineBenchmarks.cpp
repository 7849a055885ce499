// The list engine under a large snapshot, offscreen: the time to apply it, the cost of one scrolled frame
// (realisation plus painting the viewport), and the resident memory, which must not grow with the cell count
// beyond the models themselves because only visible cells get widgets.
//   build/<preset>/benchmarks/CollectionEngineBenchmarks

#include <benchmark/benchmark.h>

#include <fstream>
#include <unistd.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionViewDataSource.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/Layouts/SectionLayouts.hpp"
#include "Platform/UI/MainQueue/QtMainExecutor.hpp"

namespace {

using namespace korvel;

class LabelItem : public CollectionViewItem {
public:
    static constexpr std::string_view reuseIdentifier = "LabelItem";
    struct Model {
        std::string title;
        std::string value;
        bool operator==(const Model&) const = default;
    };
    static double staticHeight() { return 44; }
    void setup(const Model& model) {
        title_ = QString::fromStdString(model.title);
        value_ = QString::fromStdString(model.value);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.drawText(rect().adjusted(12, 0, -12, 0), Qt::AlignLeft | Qt::AlignVCenter, title_);
        p.drawText(rect().adjusted(12, 0, -12, 0), Qt::AlignRight | Qt::AlignVCenter, value_);
    }

private:
    QString title_, value_;
};

double residentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

std::vector<SectionPtr> sections(int cells, int generation) {
    std::vector<CellModelPtr> items;
    items.reserve(static_cast<std::size_t>(cells));
    for (int i = 0; i < cells; ++i)
        items.push_back(CollectionViewCellModel::make<LabelItem>(
            {.identifier = "cell" + std::to_string(i), .data = {"Process " + std::to_string(i), std::to_string(i + generation) + " MB"}}));
    auto layout = std::make_shared<const FullWidthLayout>(std::nullopt, false, std::nullopt, DirectionalInsets{0, 20, 0, 20}, 0);
    return {std::make_shared<CollectionViewSection>("processes", std::move(items), layout)};
}

void applyAndWait(CollectionViewDataSource& dataSource, std::vector<SectionPtr> content) {
    bool done = false;
    dataSource.apply(std::move(content), false, [&] { done = true; });
    while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
}

// Applying a snapshot whose every model is new (the page rebuilt its sections): build, diff and layout.
void BM_ApplySnapshot(benchmark::State& state) {
    const int cells = static_cast<int>(state.range(0));
    CollectionView view;
    view.resize(800, 600);
    CollectionViewDataSource dataSource;
    dataSource.setup(view);
    view.show();
    const double before = residentMegabytes();
    int generation = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto content = sections(cells, ++generation);
        state.ResumeTiming();
        applyAndWait(dataSource, std::move(content));
    }
    state.counters["cells"] = cells;
    state.counters["widgets"] = view.createdWidgetCount();
    state.counters["resident_MB"] = residentMegabytes();
    state.counters["growth_MB"] = residentMegabytes() - before;
}
BENCHMARK(BM_ApplySnapshot)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// One frame of scrolling from top to bottom: move by a fifth of the page, realise, paint the viewport.
void BM_ScrollFrame(benchmark::State& state) {
    const int cells = static_cast<int>(state.range(0));
    CollectionView view;
    view.resize(800, 600);
    CollectionViewDataSource dataSource;
    dataSource.setup(view);
    view.show();
    applyAndWait(dataSource, sections(cells, 0));
    QImage frame(view.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    double offset = 0;
    const double end = view.contentHeight() - view.viewport()->height();
    for (auto _ : state) {
        offset = offset >= end ? 0 : offset + 120;
        view.setScrollOffset(offset);
        QPainter painter(&frame);
        view.viewport()->render(&painter);
    }
    state.counters["cells"] = cells;
    state.counters["widgets"] = view.createdWidgetCount();
    state.counters["resident_MB"] = residentMegabytes();
}
BENCHMARK(BM_ScrollFrame)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

// The application lives in main's frame: held in a static, it was destroyed by the exit handlers after Qt's own
// globals and the program crashed once its results were printed.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const auto executor = platform::QtMainExecutor::install();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
