// The grouped results' outline on the list engine, offscreen, over one group of N entries (every fifth a folder
// of three files): the time to show the group (its rows built, diffed and laid out), to tick one entry (the rows
// built again; only the changed rows are set up anew) and one scrolled frame of the outline.
//   build/<preset>/benchmarks/GroupedResultsBenchmarks

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include "Korvel/Legacy/LegacyUI/GroupedResults/GroupedResultsEntriesViewController.hpp"
#include "Korvel/Legacy/LegacyUI/GroupedResults/GroupedResultsViewController.hpp"
#include "Korvel/Tests/GroupedResultsTests/GroupedFixture.hpp"
#include "Platform/UI/MainQueue/QtMainExecutor.hpp"

namespace {

using namespace korvel;
using namespace korvel::testing;

struct Browser {
    explicit Browser(int entries) : groups(makeFixture(2, entries)), provider(std::make_shared<FixtureProvider>(groups)) {
        view.resize(1100, 700);
        view.setResultsProvider(provider);
        view.show();
        QCoreApplication::processEvents();
    }
    void highlight(int row) {
        provider->state()->highlightedGroupIndex = row;
        view.reload(true);
    }
    GroupedNodeList groups;
    std::shared_ptr<FixtureProvider> provider;
    GroupedResultsViewController view;
};

// Switching between two groups of N entries: each switch builds and shows every row of the group.
void BM_ShowGroup(benchmark::State& state) {
    Browser browser(static_cast<int>(state.range(0)));
    int row = 1;
    for (auto _ : state) {
        row = row == 1 ? 2 : 1;
        browser.highlight(row);
    }
    state.counters["rows"] = browser.view.entriesListViewController()->rowCount();
}
BENCHMARK(BM_ShowGroup)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

// Ticking and unticking one entry of a shown group of N entries.
void BM_TickEntry(benchmark::State& state) {
    Browser browser(static_cast<int>(state.range(0)));
    browser.highlight(1);
    const GroupedNodePtr entry = browser.groups[0]->children()[1];
    bool on = true;
    for (auto _ : state) {
        browser.view.setSelection(entry, on);
        on = !on;
    }
    QCoreApplication::processEvents();
}
BENCHMARK(BM_TickEntry)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

// One frame of scrolling the outline: move by a fifth of the page, realise, paint the viewport.
void BM_ScrollFrame(benchmark::State& state) {
    Browser browser(static_cast<int>(state.range(0)));
    browser.highlight(1);
    CollectionView* list = browser.view.entriesListViewController()->listView();
    QImage frame(list->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    double offset = 0;
    const double end = list->contentHeight() - list->viewport()->height();
    for (auto _ : state) {
        offset = offset >= end ? 0 : offset + 120;
        list->setScrollOffset(offset);
        QPainter painter(&frame);
        list->viewport()->render(&painter);
    }
    state.counters["widgets"] = list->createdWidgetCount();
}
BENCHMARK(BM_ScrollFrame)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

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
