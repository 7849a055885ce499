#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QScrollBar>

#include "ControllerTestSupport.hpp"
#include "Korvel/Legacy/LegacyUI/Controllers/StatisticsViewerViewController.hpp"
#include "Korvel/Legacy/LegacyUI/Views/ListCellViews.hpp"
#include "Korvel/LocalizedText/StoryboardScene.hpp"

namespace korvel {
namespace {

using testing::PrintTo;
using Chart = items::LargeLineChartViewItem::Model;

StatisticsChartModel statistic(const std::string& identifier, std::optional<QString> title, double value) {
    Chart chart;
    chart.values = {value, value + 1};
    chart.title = std::move(title);
    return {chart, identifier};
}

/// A provider whose statistics the test writes; it counts starts and stops.
class FakeProvider : public StatisticsDataProvider {
public:
    explicit FakeProvider(std::vector<std::string> identifiers, QString name = "Graphics") : name_(std::move(name)) {
        publish(identifiers, 1);
    }
    QString title() const override { return name_; }
    void startUpdating() override { ++starts; }
    void stopUpdating() override { ++stops; }
    /// Replaces the statistics (each value `value`) and asks the viewer to reload.
    void publish(const std::vector<std::string>& identifiers, double value) {
        statistics.clear();
        for (const auto& id : identifiers) statistics.push_back(statistic(id, QString::fromStdString(id), value));
        if (viewerViewController) viewerViewController->reloadData();
    }
    int starts = 0;
    int stops = 0;

private:
    QString name_;
};

class StatisticsViewerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { testing::ensureApplication(); }
    void SetUp() override { viewer.resize(900, 700); }

    /// The chart models the charts section holds now.
    std::vector<Chart> charts() const {
        std::vector<Chart> shown;
        const auto& snapshot = const_cast<StatisticsViewerViewController&>(viewer).dataSource().currentSnapshot();
        if (!snapshot || snapshot->numberOfSections() == 0) return shown;
        for (int i = 0; i < snapshot->numberOfItems(0); ++i)
            if (const auto* model = snapshot->item({0, i}); model && (*model)->data)
                if (const auto* chart = (*model)->data->get<Chart>()) shown.push_back(*chart);
        return shown;
    }
    std::vector<QString> chartTitles() const {
        std::vector<QString> titles;
        for (const auto& chart : charts()) titles.push_back(chart.title.value_or("-"));
        return titles;
    }
    /// Waits until the charts show `titles` (the reloads run on later turns).
    bool chartsBecome(const std::vector<QString>& titles) {
        return testing::eventually([&] { return chartTitles() == titles; });
    }
    /// The row's place in the list's viewport, once the list shows it.
    QRect rowRect(int row) {
        auto* list = viewer.listView();
        EXPECT_TRUE(testing::eventually([&] { return list->item({0, row}) != nullptr; }));
        list->layoutNow();
        const auto frame = list->frameForItem({0, row});
        if (!frame) return {};
        return frame->toRect().translated(0, -list->verticalScrollBar()->value());
    }
    void clickRow(int row, Qt::KeyboardModifiers modifiers = {}) {
        QTest::mouseClick(viewer.listView()->viewport(), Qt::LeftButton, modifiers, rowRect(row).center());
    }
    QString rowText(int row) {
        EXPECT_TRUE(testing::eventually([&] { return viewer.listCell(row) != nullptr; }));
        auto* cell = viewer.listCell(row);
        return cell ? cell->textField()->text() : QString("<none>");
    }

    StatisticsViewerViewController viewer;
};

// A provider without statistics (no figures yet, or none for the device) shows the page's empty view in place of an
// empty list beside empty charts; the viewer stays shown under it, so the provider goes on sampling, and the charts
// take over with the first statistic (and give way again when the statistics go).
TEST_F(StatisticsViewerTest, WithoutStatisticsTheEmptyViewStandsInUntilTheFirstCome) {
    auto provider = std::make_shared<FakeProvider>(std::vector<std::string>{});
    viewer.setProvider(provider);
    auto* empty = new QWidget;
    viewer.setEmptyView(empty);
    QElapsedTimer shown;
    shown.start();
    viewer.show();
    // While the first figures may still come, the page is blank rather than saying there is nothing.
    provider->publish({}, 2);
    QTest::qWait(100);
    EXPECT_FALSE(empty->isVisible());
    EXPECT_FALSE(viewer.collectionView()->isVisible());
    ASSERT_TRUE(testing::eventually([&] { return empty->isVisible(); }));
    EXPECT_GE(shown.elapsed(), StatisticsViewerViewController::emptyViewGrace - 50);
    struct Step {
        const char* name;
        std::vector<std::string> statistics;
        std::vector<QString> charts;  // a statistic that comes later joins unchosen
        bool emptyShown;
    };
    for (const Step& step : {Step{"no figures yet", {}, {}, true}, Step{"the first figures", {"reads"}, {"reads"}, false},
                             Step{"more statistics", {"reads", "writes"}, {"reads"}, false},
                             Step{"none any more", {}, {}, true}}) {
        SCOPED_TRACE(step.name);
        provider->publish(step.statistics, 2);
        ASSERT_TRUE(chartsBecome(step.charts));
        EXPECT_TRUE(testing::eventually([&] { return empty->isVisible() == step.emptyShown; }));
        EXPECT_EQ(viewer.collectionView()->isVisible(), !step.emptyShown);
        EXPECT_EQ(viewer.listView()->isVisible(), !step.emptyShown);
        if (step.emptyShown) {
            EXPECT_EQ(empty->geometry(), viewer.rect()) << "the empty view takes the whole page";
        }
        EXPECT_TRUE(viewer.isVisible());
        EXPECT_EQ(provider->starts, 1);
        EXPECT_EQ(provider->stops, 0) << "the provider samples on under the empty view";
    }
}

TEST_F(StatisticsViewerTest, FirstProviderSelectsEveryRowAndShowsAChartForEach) {
    auto provider = std::make_shared<FakeProvider>(std::vector<std::string>{"load", "memory", "temperature"});
    provider->statistics[2].statisticsModel.title.reset();
    viewer.setProvider(provider);
    EXPECT_EQ(provider->viewerViewController, &viewer);
    EXPECT_EQ(viewer.windowTitle(), "Graphics");
    EXPECT_EQ(viewer.selectedRows(), (std::vector<int>{0, 1, 2}));
    viewer.show();
    EXPECT_EQ(rowText(0), "load");
    EXPECT_EQ(rowText(2), "");  // a statistic without a title
    EXPECT_EQ(rowRect(0).height(), StatisticsViewerViewController::rowHeight);
    EXPECT_TRUE(chartsBecome({"load", "memory", "-"}));
    // Every chart is 180 high, 12 below the previous one, inside the insets.
    viewer.collectionView()->layoutNow();
    auto first = viewer.collectionView()->frameForItem({0, 0});
    auto second = viewer.collectionView()->frameForItem({0, 1});
    ASSERT_TRUE(first && second);
    EXPECT_DOUBLE_EQ(first->height(), 180);
    EXPECT_DOUBLE_EQ(first->top(), 20);
    EXPECT_DOUBLE_EQ(second->top() - first->bottom(), 12);
    EXPECT_DOUBLE_EQ(first->left(), 40);
}

TEST_F(StatisticsViewerTest, NewValuesUnderTheSameIdentifiersKeepTheListAndItsSelection) {
    auto provider = std::make_shared<FakeProvider>(std::vector<std::string>{"a", "b", "c", "d", "e"});
    viewer.setProvider(provider);
    viewer.show();
    ASSERT_TRUE(chartsBecome({"a", "b", "c", "d", "e"}));
    clickRow(1);
    clickRow(3, Qt::ControlModifier);
    ASSERT_EQ(viewer.selectedRows(), (std::vector<int>{1, 3}));
    ASSERT_TRUE(chartsBecome({"b", "d"}));
    const int reloads = viewer.listReloadCount();

    provider->publish({"a", "b", "c", "d", "e"}, 42);
    ASSERT_TRUE(testing::eventually([&] {
        auto shown = charts();
        return shown.size() == 2 && shown[0].values.front() == 42 && shown[1].values.front() == 42;
    }));
    EXPECT_EQ(viewer.listReloadCount(), reloads);
    EXPECT_EQ(viewer.selectedRows(), (std::vector<int>{1, 3}));
    EXPECT_EQ(chartTitles(), (std::vector<QString>{"b", "d"}));
}

// The charts take the Tab focus and are known by their statistic: new figures set each chart up again in place, so
// the keyboard's (and a screen reader's) place in the charts stays on its statistic from one figure to the next.
TEST_F(StatisticsViewerTest, NewValuesKeepEachChartAndTheKeyboardsPlaceInTheCharts) {
    auto provider = std::make_shared<FakeProvider>(std::vector<std::string>{"a", "b", "c"});
    viewer.setProvider(provider);
    viewer.show();
    ASSERT_TRUE(chartsBecome({"a", "b", "c"}));
    CollectionView* charts = viewer.collectionView();
    const auto identities = [&] {
        std::vector<std::string> shown;
        for (int i = 0; i < 3; ++i)
            if (const auto* model = viewer.dataSource().currentSnapshot()->item({0, i})) shown.push_back((*model)->identifier);
        return shown;
    };
    const auto before = identities();
    charts->setCurrentItem({0, 1});
    ASSERT_EQ(charts->currentIndexPath(), (IndexPath{0, 1}));

    provider->publish({"a", "b", "c"}, 42);
    ASSERT_TRUE(testing::eventually([&] {
        auto shown = this->charts();
        return shown.size() == 3 && shown[1].values.front() == 42;
    }));
    EXPECT_EQ(identities(), before) << "each chart is the same item with new figures";
    EXPECT_EQ(charts->currentIndexPath(), (std::optional<IndexPath>{IndexPath{0, 1}}));
    // A chart the list no longer chooses goes; the others keep their place by their statistic.
    clickRow(0);
    ASSERT_TRUE(chartsBecome({"a"}));
    EXPECT_EQ(identities().front(), before.front());
}

struct ChangeCase {
    const char* name;
    std::vector<int> userSelection;  // rows of a, b, c, d
    std::vector<std::string> published;
    std::vector<int> selectedAfter;
    std::vector<QString> chartsAfter;
};

class StatisticsSelectionTest : public StatisticsViewerTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(StatisticsSelectionTest, SelectionFollowsTheIdentifiers) {
    const auto& c = GetParam();
    auto provider = std::make_shared<FakeProvider>(std::vector<std::string>{"a", "b", "c", "d"});
    viewer.setProvider(provider);
    viewer.show();
    ASSERT_TRUE(chartsBecome({"a", "b", "c", "d"}));
    for (std::size_t i = 0; i < c.userSelection.size(); ++i)
        clickRow(c.userSelection[i], i == 0 ? Qt::NoModifier : Qt::ControlModifier);
    ASSERT_EQ(viewer.selectedRows(), c.userSelection);
    const int reloads = viewer.listReloadCount();
    provider->publish(c.published, 1);
    ASSERT_TRUE(testing::eventually([&] { return viewer.listReloadCount() == reloads + 1; }));
    EXPECT_EQ(viewer.selectedRows(), c.selectedAfter);
    EXPECT_TRUE(chartsBecome(c.chartsAfter));
    EXPECT_TRUE(testing::eventually([&] { return viewer.listRowCount() == static_cast<int>(c.published.size()); }));
}

INSTANTIATE_TEST_SUITE_P(
    Updates, StatisticsSelectionTest,
    ::testing::Values(
        // b (selected) goes: d stays selected at its new index.
        ChangeCase{"SelectedRowRemoved", {1, 3}, {"a", "c", "d"}, {2}, {"d"}},
        // Every selected row goes: nothing is selected and no chart shows (not every row).
        ChangeCase{"AllSelectedRowsRemoved", {1}, {"a", "c", "d"}, {}, {}},
        // A statistic comes: it joins unselected; the others keep their selection by identifier.
        ChangeCase{"StatisticAdded", {0, 2}, {"new", "a", "b", "c", "d"}, {1, 3}, {"a", "c"}},
        // Reordered: the selection moves with its identifiers.
        ChangeCase{"Reordered", {0}, {"d", "c", "b", "a"}, {3}, {"a"}},
        ChangeCase{"EverythingGone", {0, 1}, {}, {}, {}}),
    [](const ::testing::TestParamInfo<ChangeCase>& info) { return std::string(info.param.name); });

TEST_F(StatisticsViewerTest, ArrowKeysMoveAndExtendTheSelectionAndTheChartsFollow) {
    auto provider = std::make_shared<FakeProvider>(std::vector<std::string>{"a", "b", "c", "d"});
    viewer.setProvider(provider);
    viewer.show();
    clickRow(0);
    ASSERT_TRUE(chartsBecome({"a"}));
    QTest::keyClick(viewer.listView(), Qt::Key_Down);
    EXPECT_EQ(viewer.selectedRows(), (std::vector<int>{1}));
    EXPECT_TRUE(chartsBecome({"b"}));
    QTest::keyClick(viewer.listView(), Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(viewer.selectedRows(), (std::vector<int>{1, 2}));
    EXPECT_TRUE(chartsBecome({"b", "c"}));
}

TEST_F(StatisticsViewerTest, ProvidersStartWhileShownAndAReplacedOneStops) {
    auto first = std::make_shared<FakeProvider>(std::vector<std::string>{"a", "b"});
    viewer.setProvider(first);
    EXPECT_EQ(first->starts, 0);
    viewer.show();
    EXPECT_EQ(first->starts, 1);
    clickRow(1);
    ASSERT_TRUE(chartsBecome({"b"}));

    // A new provider starts with every row selected; the one it replaces stops and forgets the viewer.
    auto second = std::make_shared<FakeProvider>(std::vector<std::string>{"a", "b", "c"}, "Drive");
    viewer.setProvider(second);
    EXPECT_EQ(first->stops, 1);
    EXPECT_EQ(first->viewerViewController, nullptr);
    EXPECT_EQ(second->starts, 1);
    EXPECT_EQ(viewer.windowTitle(), "Drive");
    EXPECT_EQ(viewer.selectedRows(), (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(chartsBecome({"a", "b", "c"}));

    viewer.hide();
    EXPECT_EQ(second->stops, 1);
    viewer.show();
    EXPECT_EQ(second->starts, 2);

    // No provider: no rows, no charts.
    viewer.setProvider(nullptr);
    EXPECT_EQ(second->stops, 2);
    EXPECT_TRUE(testing::eventually([&] { return viewer.listRowCount() == 0; }));
    EXPECT_TRUE(chartsBecome({}));
}

TEST_F(StatisticsViewerTest, EmptyProviderShowsNothingSelectedAndAnEmptyChartsSection) {
    auto provider = std::make_shared<FakeProvider>(std::vector<std::string>{});
    viewer.setProvider(provider);
    viewer.reloadData();
    ASSERT_TRUE(testing::eventually([&] {
        const auto& snapshot = viewer.dataSource().currentSnapshot();
        return snapshot && snapshot->numberOfSections() == 1;
    }));
    EXPECT_EQ(viewer.listRowCount(), 0);
    EXPECT_TRUE(viewer.selectedRows().empty());
    EXPECT_TRUE(charts().empty());
    EXPECT_EQ(viewer.dataSource().currentSnapshot()->section(0)->identifier, "statistics");
}

TEST_F(StatisticsViewerTest, SceneStoresAndConfiguresTheProvider) {
    auto provider = std::make_shared<FakeProvider>(std::vector<std::string>{"a", "b"});
    auto scene = StoryboardScene::instantiate<StoryboardScene::StatisticsViewer>(
        std::static_pointer_cast<StatisticsDataProvider>(provider));
    EXPECT_EQ(scene->provider(), provider);
    EXPECT_EQ(provider->viewerViewController, scene.get());
    EXPECT_EQ(scene->selectedRows(), (std::vector<int>{0, 1}));
}

}  // namespace
}  // namespace korvel

namespace korvel {
namespace {

TEST_F(StatisticsViewerTest, SelectedRowsTextTurnsLightOnTheAccentTileWhileTheListHasTheFocus) {
    auto provider = std::make_shared<FakeProvider>(std::vector<std::string>{"Memory Used", "Processor Usage"});
    viewer.setProvider(provider);
    viewer.show();
    clickRow(1);
    viewer.activateWindow();
    viewer.listView()->setFocus();
    ASSERT_TRUE(testing::eventually([&] { return viewer.listView()->hasFocus(); }));
    auto colourOf = [&](int row) {
        auto* cell = viewer.listCell(row);
        return cell->textField()->palette().color(cell->textField()->foregroundRole());
    };
    EXPECT_EQ(colourOf(1), QColor(Qt::white));
    EXPECT_NE(colourOf(0), QColor(Qt::white));
    // More light than dark pixels in the selected row: the text is drawn light on the tile.
    QImage shot = viewer.grab().toImage();
    const QRect rect = rowRect(1).translated(viewer.listView()->viewport()->mapTo(&viewer, QPoint(0, 0)));
    int light = 0;
    for (int x = rect.left(); x < rect.right(); ++x)
        for (int y = rect.top(); y < rect.bottom(); ++y) {
            const int grey = qGray(shot.pixel(x, y));
            if (grey > 200) ++light;
            else if (grey < 60) --light;
        }
    EXPECT_GT(light, 20);
}

}  // namespace
}  // namespace korvel
