#include <gtest/gtest.h>

#include <QKeyEvent>

#include "MonitorController/MonitorController.hpp"
#include "MonitorController/StatusItemPlan.hpp"
#include "Platform/UI/Appearance/AppearanceService.hpp"
#include "Platform/UI/Appearance/AppearanceSource.hpp"
#include "Platform/UI/Session/PanelWindow.hpp"
#include "TestSupport.hpp"
#include "KorvelUI/Components/PanelComponents.hpp"
#include "KorvelUI/Components/StatusComponents.hpp"
#include "KorvelUI/Views/StatusIconImage.hpp"

namespace korvel {
namespace {

using testing_support::FakeStatusItemHost;
using testing_support::ManualQueue;

class MonitorControllerTest : public testing::Test {
protected:
    static void SetUpTestSuite() { testing_support::ensureApplication(); }

    std::shared_ptr<WidgetDataProvider> provider =
        std::make_shared<WidgetDataProvider>([](std::function<void()> work) { work(); });
    std::shared_ptr<ManualQueue> queue = std::make_shared<ManualQueue>();
    std::shared_ptr<ManualQueue> main = std::make_shared<ManualQueue>();
    FakeStatusItemHost* host = nullptr;
    std::vector<std::set<WidgetStatistic>> tracked;

    std::unique_ptr<MonitorController> make(std::shared_ptr<MonitorSettings> settings, bool enabled = true) {
        auto fake = std::make_unique<FakeStatusItemHost>();
        host = fake.get();
        MonitorController::Options options;
        options.hoverQueue = queue;
        options.main = main;
        return std::make_unique<MonitorController>(
            std::move(settings), enabled, provider,
            [this](const MonitorSettings& s) { tracked.push_back(monitoredStatistics(*s.panelStore())); },
            std::move(fake), options);
    }

    // The default layout with the combined panel switched off and these panels enabled (by list position).
    static std::shared_ptr<MonitorSettings> separate(std::initializer_list<std::size_t> positions) {
        auto settings = MonitorSettings::make(MonitorDeviceCapabilities{true});
        std::set<UUID> enabled;
        for (auto position : positions) enabled.insert(settings->panelStore()->panelItems().at(position)->id());
        settings->panelStore()->setEnabledIds(enabled);
        return settings;
    }
    static std::string id(const MonitorSettings& settings, std::size_t position) {
        return settings.panelStore()->panelItems().at(position)->id().uuidString();
    }
};

TEST_F(MonitorControllerTest, FirstLayoutWithTheCombinedPanelHasExactlyItsItem) {
    auto settings = MonitorSettings::make(MonitorDeviceCapabilities{true});  // every panel enabled
    auto controller = make(settings);
    const auto combined = settings->panelStore()->combinedPanel()->id().uuidString();
    EXPECT_EQ(host->itemIDs(), std::vector<std::string>{combined});
    ASSERT_NE(host->item(combined), nullptr);
    EXPECT_FALSE(host->item(combined)->image.isNull());
    EXPECT_EQ(host->item(combined)->toolTip.toStdString(), settings->panelStore()->combinedPanel()->title());
    ASSERT_EQ(tracked.size(), 1u) << "the tracking updater runs once at construction";
    EXPECT_EQ(tracked[0], monitoredStatistics(*settings->panelStore()));
}

// In a tray every status widget of the item is a square icon of its own, in the item's order, with its
// figures in words; the same item keeps the same icons from one drawing to the next.
TEST_F(MonitorControllerTest, AnItemIsOneSquareIconPerStatusWidgetWithItsFiguresInWords) {
    auto settings = MonitorSettings::make(MonitorDeviceCapabilities{true});
    auto controller = make(settings);
    const auto& combined = settings->panelStore()->combinedPanel();
    const auto* item = host->item(combined->id().uuidString());
    ASSERT_NE(item, nullptr);
    const auto& widgets = combined->widgetStore()->statusWidgets()->items();
    ASSERT_EQ(item->content.icons.size(), widgets.size());
    QStringList words;
    for (std::size_t i = 0; i < widgets.size(); ++i) {
        const auto& icon = item->content.icons[i];
        EXPECT_EQ(icon.key, widgets[i]->id().uuidString());
        EXPECT_FALSE(icon.words.isEmpty());
        words << icon.words;
        for (const int side : {16, 22, 24, 32, 48}) {
            const QImage image = icon.draw(side, 2, platform::Appearance::light());
            EXPECT_EQ(image.size(), QSize(2 * side, 2 * side)) << "square, at the scale asked";
        }
    }
    // Without data yet, every figure is the dash, in words as in the icon (what the strip shows, no sentence).
    for (const QString& said : words) {
        EXPECT_TRUE(said.endsWith(QStringLiteral(" \u2013"))) << said.toStdString();
        EXPECT_FALSE(said.contains(QStringLiteral("Missing data"))) << said.toStdString();
    }
    EXPECT_EQ(item->content.summary, words.join(QStringLiteral(", ")));
    EXPECT_EQ(item->content.title.toStdString(), combined->title());

    const auto keys = [&] {
        std::vector<std::string> list;
        for (const auto& icon : host->item(combined->id().uuidString())->content.icons) list.push_back(icon.key);
        return list;
    };
    const auto before = keys();
    controller->updateModel(settings, true);
    EXPECT_EQ(keys(), before);
}

// The lightest opaque pixel of an item's image: its labels, since nothing else draws without data.
double lightestInk(const QImage& image) {
    double lightest = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alphaF() > 0.5) lightest = std::max(lightest, double(c.lightnessF()));
        }
    return lightest;
}

// Separate panels before any figure has arrived (or on a machine that has none of them): every item shows its
// widgets' titles each with a dash, as its tray icons do, never "Missing data" in a row of five.
TEST_F(MonitorControllerTest, ItemsWithoutFiguresDrawADashNotMissingData) {
    auto settings = MonitorSettings::make(MonitorDeviceCapabilities{true});
    std::set<UUID> all;
    for (const auto& panel : settings->panelStore()->panelItems())
        if (!PanelItem::isCombined(panel)) all.insert(panel->id());
    settings->panelStore()->setEnabledIds(all);
    auto controller = make(settings);
    ASSERT_GE(host->itemIDs().size(), 4u);
    const double missing = MissingDataLabel{false}.width();
    const double dash = StatusValueLabel{StatusIconFace::missingFigure()}.width();
    ASSERT_LT(dash * 2, missing);
    for (const auto& panel : settings->panelStore()->panelItems()) {
        const auto* item = host->item(panel->id().uuidString());
        if (!item) continue;
        SCOPED_TRACE(panel->title());
        ASSERT_FALSE(item->image.isNull());
        const auto widgets = panel->widgetStore()->statusWidgets()->items().size();
        ASSERT_GT(widgets, 0u);
        const double width = item->image.width() / item->image.devicePixelRatio();
        // Each widget is its stacked title (8 points) and a dash; "Missing data" alone is wider than that.
        EXPECT_LT(width, static_cast<double>(widgets) * missing);
        EXPECT_LE(width, static_cast<double>(widgets) * (StatusTitleLabel{"CPU"}.width() + dash + 8) + 16);
        for (const auto& icon : item->content.icons) EXPECT_FALSE(icon.words.isEmpty());
    }
}

TEST_F(MonitorControllerTest, StatusItemsDrawAsAVibrantBarAndFollowTheDesktopsAppearance) {
    auto source = std::make_unique<platform::FixedAppearanceSource>();
    auto* desktop = source.get();
    desktop->set(platform::ColorSchemePreference::light);
    platform::AppearanceService::setShared(std::make_unique<platform::AppearanceService>(std::move(source)));
    auto settings = MonitorSettings::make(MonitorDeviceCapabilities{true});
    auto controller = make(settings);
    const auto combined = settings->panelStore()->combinedPanel()->id().uuidString();
    ASSERT_NE(host->item(combined), nullptr);
    EXPECT_LT(lightestInk(host->item(combined)->image), 0.5) << "dark labels on a light bar";

    // The desktop turns dark: the item is drawn again, its labels light enough to read on a dark bar (a plain
    // dark label colour would be mid grey).
    desktop->set(platform::ColorSchemePreference::dark);
    EXPECT_GT(lightestInk(host->item(combined)->image), 0.8);
    controller.reset();
    platform::AppearanceService::setShared(nullptr);
}

TEST_F(MonitorControllerTest, LaterLayoutsChangeOnlyTheItemsThatChanged) {
    auto first = separate({0, 1});
    auto controller = make(first);
    EXPECT_EQ(host->itemIDs(), (std::vector<std::string>{id(*first, 0), id(*first, 1)}));

    // Same panels (by id) in a new document: 0 leaves, 2 comes, 1 stays and is drawn from the new object.
    auto next = MonitorSettings::decode(first->encode());
    std::set<UUID> enabled{next->panelStore()->panelItems().at(1)->id(), next->panelStore()->panelItems().at(2)->id()};
    next->panelStore()->setEnabledIds(enabled);
    controller->updateModel(next, true);
    EXPECT_EQ(host->itemIDs(), (std::vector<std::string>{id(*first, 1), id(*first, 2)}));
    EXPECT_EQ(controller->statusItems().at(next->panelStore()->panelItems().at(1)->id()).panel,
              next->panelStore()->panelItems().at(1));
    EXPECT_EQ(controller->model(), next);

    controller->updateModel(next, false);
    EXPECT_TRUE(host->itemIDs().empty());
    EXPECT_TRUE(controller->statusItems().empty());
    EXPECT_EQ(controller->model(), next) << "the settings are kept while disabled";
    controller->updateModel(next, true);
    EXPECT_EQ(host->itemIDs().size(), 2u);
}

// Without a settings file the monitor shows the default layout, made again once the daemon has described the
// machine: for the same machine it is the same layout, and the items stay where they are.
TEST_F(MonitorControllerTest, TheDefaultLayoutMadeAgainForTheSameMachineKeepsItsItems) {
    for (const bool battery : {true, false}) {
        SCOPED_TRACE(battery ? "laptop" : "desktop");
        const MonitorDeviceCapabilities capabilities{battery};
        auto controller = make(MonitorSettings::make(capabilities));
        const auto shown = host->itemIDs();
        ASSERT_FALSE(shown.empty());
        auto again = MonitorSettings::make(capabilities);
        controller->updateModel(again, true);
        EXPECT_EQ(host->itemIDs(), shown);
        const auto kept = UUID::fromString(shown.front());
        ASSERT_TRUE(kept && controller->statusItems().count(*kept));
        EXPECT_EQ(controller->statusItems().at(*kept).panel, again->panelStore()->panel(*kept))
            << "kept, and drawn from the new layout";
    }
}

TEST_F(MonitorControllerTest, AClickOpensThePanelUnderItsItemAndASecondClosesIt) {
    auto settings = separate({0, 1});
    auto controller = make(settings);
    const auto first = id(*settings, 0);
    host->click(first);
    ASSERT_TRUE(controller->panelWindow()->isVisible());
    EXPECT_EQ(controller->panelModel()->panel(), settings->panelStore()->panelItems().at(0));
    EXPECT_EQ(controller->activeStatusItem(), settings->panelStore()->panelItems().at(0)->id());
    const QRect item = host->itemRect(first);
    const QRect panel = controller->panelWindow()->geometry();
    EXPECT_GT(panel.top(), item.bottom()) << "under the item";
    EXPECT_EQ(panel.top(), item.bottom() + 1 + 6) << "six points below it";
    EXPECT_NEAR(panel.center().x(), item.center().x(), 1) << "centred on it";

    host->click(id(*settings, 1));  // any item on the same screen closes the open panel
    EXPECT_FALSE(controller->panelWindow()->isVisible());
    EXPECT_FALSE(controller->activeStatusItem());
    EXPECT_TRUE(controller->panelModel()->panel()) << "cleared one turn later";
    main->run();
    EXPECT_FALSE(controller->panelModel()->panel());

    host->click(id(*settings, 1));
    EXPECT_TRUE(controller->panelWindow()->isVisible());
    EXPECT_EQ(controller->panelModel()->panel(), settings->panelStore()->panelItems().at(1));
}

// A second start of the monitor asks the running one to show itself: the panel of its first item opens under
// that item, and one that is open already stays open (a click would close it).
TEST_F(MonitorControllerTest, ShowingTheMonitorOpensThePanelOfItsFirstItemAndKeepsAnOpenOne) {
    auto settings = separate({0, 1});
    auto controller = make(settings);
    ASSERT_EQ(host->itemIDs().size(), 2u);
    const std::string first = host->itemIDs().front();
    controller->showFirstPanel();
    ASSERT_TRUE(controller->panelWindow()->isVisible());
    EXPECT_EQ(controller->activeStatusItem(), UUID::fromString(first));
    EXPECT_EQ(controller->panelWindow()->geometry().top(), host->itemRect(first).bottom() + 1 + 6);
    controller->showFirstPanel();
    EXPECT_TRUE(controller->panelWindow()->isVisible()) << "asked again, it stays open";
    EXPECT_EQ(controller->activeStatusItem(), UUID::fromString(first));

    // With the monitor switched off there is no item and nothing to show.
    auto off = make(separate({0}), false);
    ASSERT_TRUE(host->itemIDs().empty());
    off->showFirstPanel();
    EXPECT_FALSE(off->panelWindow()->isVisible());
}

TEST_F(MonitorControllerTest, APanelThatClosedItselfIsForgottenLikeOneClosedByAClick) {
    auto settings = separate({0});
    auto controller = make(settings);
    host->click(id(*settings, 0));
    ASSERT_TRUE(controller->panelWindow()->isVisible());
    controller->panelWindow()->close();  // as a press outside the popup does
    EXPECT_FALSE(controller->activeStatusItem());
    main->run();
    queue->run();
    EXPECT_FALSE(controller->panelModel()->panel());
    host->click(id(*settings, 0));  // the next click opens it again
    EXPECT_TRUE(controller->panelWindow()->isVisible());
}

TEST_F(MonitorControllerTest, ClicksThatNameNoPanelPassBy) {
    auto settings = separate({0});
    auto controller = make(settings);
    for (const std::string& unknown : {std::string("not a uuid"), UUID::random().uuidString(), std::string()}) {
        host->click(unknown);
        EXPECT_FALSE(controller->panelWindow()->isVisible()) << unknown;
    }
}

TEST_F(MonitorControllerTest, ControlWClosesThePanelAndOtherKeysAreSwallowed) {
    auto settings = separate({0});
    auto controller = make(settings);
    host->click(id(*settings, 0));
    ASSERT_TRUE(controller->panelWindow()->isVisible());
    QKeyEvent letter(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(controller->panelWindow(), &letter);
    EXPECT_TRUE(controller->panelWindow()->isVisible());
    QKeyEvent close(QEvent::KeyPress, Qt::Key_W, Qt::ControlModifier, QStringLiteral("w"));
    QApplication::sendEvent(controller->panelWindow(), &close);
    EXPECT_FALSE(controller->panelWindow()->isVisible());
}

TEST_F(MonitorControllerTest, AnUpdateWhileAPanelIsOpenKeepsItsPanelObject) {
    auto settings = separate({0});
    auto controller = make(settings);
    host->click(id(*settings, 0));
    const auto shown = controller->panelModel()->panel();
    auto next = MonitorSettings::decode(settings->encode());
    controller->updateModel(next, true);
    EXPECT_EQ(controller->panelModel()->panel(), shown);
    EXPECT_TRUE(controller->panelWindow()->isVisible());
}

TEST_F(MonitorControllerTest, HoveringALinkedWidgetOpensItsPanelBesideThePanel) {
    auto settings = MonitorSettings::make(MonitorDeviceCapabilities{true});  // the combined panel links to the others
    auto controller = make(settings);
    const auto combined = settings->panelStore()->combinedPanel();
    host->click(combined->id().uuidString());
    ASSERT_TRUE(controller->panelWindow()->isVisible());
    controller->panelView()->layoutNow();
    const auto& frames = controller->panelView()->widgetFrames();
    ASSERT_FALSE(frames.empty());
    std::map<UUID, QRectF> byId(frames.begin(), frames.end());
    controller->hoverDetail()->updateFrames(byId);
    // Find a widget whose linked panel is enabled and point into it.
    std::optional<std::pair<UUID, QRectF>> linked;
    for (const auto& [widget, frame] : frames)
        if (settings->panelStore()->linkedPanel(widget)) {
            linked = std::make_pair(widget, frame);
            break;
        }
    ASSERT_TRUE(linked) << "the default combined panel links its widgets";
    controller->hoverDetail()->handlePanelHover(true, linked->second.center());
    for (int turn = 0; turn < 4; ++turn) {
        queue->run();
        main->run();
    }
    EXPECT_EQ(controller->panelModel()->hoveredId(), linked->first);
    ASSERT_TRUE(controller->detailPanelModel()->panel());
    EXPECT_EQ(controller->detailPanelModel()->panel(), settings->panelStore()->linkedPanel(linked->first));
    EXPECT_TRUE(controller->detailWindow()->isVisible());
    const QRect panel = controller->panelWindow()->geometry();
    const QRect detail = controller->detailWindow()->geometry();
    EXPECT_TRUE(detail.left() == panel.left() + panel.width() + 1 || detail.left() == panel.left() - panel.width() - 1);

    controller->hidePanel();
    EXPECT_FALSE(controller->detailWindow()->isVisible());
    queue->run();
    main->run();
    EXPECT_FALSE(controller->detailPanelModel()->panel());
    EXPECT_FALSE(controller->panelModel()->hoveredId());
}

}  // namespace
}  // namespace korvel
