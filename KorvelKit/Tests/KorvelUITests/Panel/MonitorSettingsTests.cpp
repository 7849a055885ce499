#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "KorvelUI/Core/MonitorWidget.hpp"
#include "KorvelUI/LocalizedUIString.hpp"
#include "KorvelUI/Panel/MonitorSettings.hpp"
#include "Platform/Core/Defaults/UserDefaults.hpp"
#include "../Core/LogCapture.hpp"

namespace korvel {
namespace {

using testing_support::LogCapture;
using S = WidgetStatistic;

std::vector<PanelItemKind> kinds(const std::vector<std::shared_ptr<PanelItem>>& panels) {
    std::vector<PanelItemKind> result;
    for (const auto& panel : panels) result.push_back(panel->kind());
    return result;
}

std::vector<WidgetKind> widgetKinds(const WidgetStore::Widgets& widgets) {
    std::vector<WidgetKind> result;
    for (const auto& widget : widgets.items()) result.push_back(widget->kind());
    return result;
}

std::shared_ptr<PanelItem> panelOfKind(const PanelStore& store, PanelItemKind kind) {
    for (const auto& panel : store.panelItems())
        if (panel->kind() == kind) return panel;
    return nullptr;
}

class TemporaryFolder {
public:
    TemporaryFolder() {
        path_ = std::filesystem::temp_directory_path() /
                ("korvel-panel-tests-" + widgetIDText(UUID::random()));
        std::filesystem::create_directories(path_);
    }
    ~TemporaryFolder() {
        std::error_code error;
        std::filesystem::remove_all(path_, error);
    }
    const std::filesystem::path& path() const { return path_; }
    void write(const std::filesystem::path& relative, const std::string& text) const {
        std::filesystem::create_directories((path_ / relative).parent_path());
        std::ofstream(path_ / relative) << text;
    }

private:
    std::filesystem::path path_;
};

std::string readAll(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::ostringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

// -- Default panels

TEST(DefaultPanels, LaptopAndDesktopGetTheirOwnPowerPanelAndCombinedWidgets) {
    struct Case {
        bool hasBattery;
        std::vector<WidgetKind> powerPanel;
        std::vector<WidgetKind> powerStatus;
        std::size_t combinedPanelWidgets;
    };
    using K = WidgetKind;
    const Case cases[] = {
        {true, {K::batteryUsage, K::processUsage, K::uptime}, {K::batteryUsage}, 9},
        {false, {K::processUsage, K::uptime}, {K::processUsage}, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hasBattery ? "laptop" : "desktop");
        auto store = PanelStore::make(PanelItem::defaultPanels(c.hasBattery));
        EXPECT_EQ(kinds(store->panelItems()),
                  (std::vector<PanelItemKind>{PanelItemKind::cpuGpu, PanelItemKind::memory, PanelItemKind::storage,
                                              PanelItemKind::sensors, PanelItemKind::network, PanelItemKind::power,
                                              PanelItemKind::combined}));
        const auto power = panelOfKind(*store, PanelItemKind::power);
        EXPECT_EQ(widgetKinds(*power->widgetStore()->panelWidgets()), c.powerPanel);
        EXPECT_EQ(widgetKinds(*power->widgetStore()->statusWidgets()), c.powerStatus);
        const auto combined = store->combinedPanel();
        EXPECT_EQ(combined->widgetStore()->panelWidgets()->count(), c.combinedPanelWidgets);
        EXPECT_EQ(widgetKinds(*combined->widgetStore()->statusWidgets()),
                  (std::vector<WidgetKind>{K::cpuUsage, K::ramUsage, K::storageUsage, K::temperatureSensor}));

        // Links: every area panel, the power panel only with a battery.
        std::set<UUID> expected;
        for (const auto kind : {PanelItemKind::cpuGpu, PanelItemKind::memory, PanelItemKind::storage,
                                PanelItemKind::network, PanelItemKind::sensors})
            expected.insert(panelOfKind(*store, kind)->id());
        if (c.hasBattery) expected.insert(power->id());
        EXPECT_EQ(combined->widgetStore()->linkedPanelIds(), expected);
        EXPECT_EQ(store->enabledIds().size(), 7u);
    }
}

// The default layout's ids come from what it holds: made again for the same device it is the same layout (the
// monitor keeps its items), every id in it is one of its own, and what differs between devices differs in id.
TEST(DefaultPanels, TheSameDeviceGetsTheSameIdsAndEveryIdIsOneOfItsOwn) {
    const auto ids = [](const std::vector<std::shared_ptr<PanelItem>>& panels) {
        std::vector<UUID> all;
        for (const auto& panel : panels) {
            all.push_back(panel->id());
            for (const auto* list : {panel->widgetStore()->panelWidgets().get(), panel->widgetStore()->statusWidgets().get()})
                for (const auto& widget : list->items()) all.push_back(widget->id());
        }
        return all;
    };
    for (const bool battery : {true, false}) {
        SCOPED_TRACE(battery ? "laptop" : "desktop");
        const auto first = PanelItem::defaultPanels(battery);
        const auto second = PanelItem::defaultPanels(battery);
        ASSERT_EQ(first.size(), second.size());
        for (std::size_t i = 0; i < first.size(); ++i) EXPECT_TRUE(first[i]->isEqual(*second[i]));
        EXPECT_EQ(ids(first), ids(second));
        const auto all = ids(first);
        EXPECT_EQ(std::set<UUID>(all.begin(), all.end()).size(), all.size()) << "an id names one thing";
        for (const auto& id : all) EXPECT_NE(id, UUID());
        EXPECT_EQ(MonitorSettings::make(MonitorDeviceCapabilities{battery})->encode(),
                  MonitorSettings::make(MonitorDeviceCapabilities{battery})->encode());
    }
    // A laptop's power panel holds a battery widget where a desktop's holds the energy list: another widget,
    // another id; a panel is the same panel on both.
    const auto laptop = PanelItem::defaultPanels(true);
    const auto desktop = PanelItem::defaultPanels(false);
    const auto power = [](const std::vector<std::shared_ptr<PanelItem>>& panels) {
        for (const auto& panel : panels)
            if (panel->kind() == PanelItemKind::power) return panel;
        return std::shared_ptr<PanelItem>();
    };
    ASSERT_TRUE(power(laptop) && power(desktop));
    EXPECT_EQ(power(laptop)->id(), power(desktop)->id());
    EXPECT_NE(power(laptop)->widgetStore()->panelWidgets()->items().front()->id(),
              power(desktop)->widgetStore()->panelWidgets()->items().front()->id());
}

TEST(DefaultPanels, TheCombinedDefaultItemLinksNothingAndWarns) {
    LogCapture log;
    const auto combined = PanelItem::defaultItem(PanelItemKind::combined, MonitorDeviceCapabilities::standard());
    EXPECT_EQ(log.count("Should not attempt to get Combined default item"), 1u);
    EXPECT_TRUE(combined->widgetStore()->linkedPanelIds().empty());

    // Without a network panel, only the network widget stays unlinked.
    auto panels = PanelItem::defaultPanels(true);
    panels.erase(panels.begin() + 4);  // network
    panels.pop_back();                 // combined
    const auto partial = PanelItem::defaultCombinedItem(panels, true);
    EXPECT_EQ(partial->widgetStore()->linkedPanelIds().size(), 5u);
    EXPECT_FALSE(partial->widgetStore()->panelWidgets()->items()[4]->linkedPanel());
}

// -- Statistics, links

TEST(PanelStore, ActiveAndTrackedStatisticsFollowTheEnabledPanels) {
    auto store = PanelStore::make(PanelItem::defaultPanels(true));
    const auto combined = store->combinedPanel();
    const auto memory = panelOfKind(*store, PanelItemKind::memory);
    const auto power = panelOfKind(*store, PanelItemKind::power);

    // The memory panel's status item reads the pressure (what the RAM model asks for in a status item); its
    // panel the six RAM figures and the process RAM usage (the shortcuts add nothing).
    EXPECT_EQ(memory->widgetStore()->statistics(WidgetContext::status), (std::set<S>{S::memoryPressure}));
    const std::set<S> panelRam{S::memoryPressure, S::ramWired,       S::ramActive,      S::ramAvailable,
                               S::ramCompressed,  S::memorySwapFile, S::processRAMUsage};
    EXPECT_EQ(memory->widgetStore()->statistics(WidgetContext::panel), panelRam);

    // Combined enabled: it and the linked panels are active; status statistics are the combined panel's only.
    auto active = store->activePanels();
    EXPECT_EQ(active.front(), combined);
    EXPECT_EQ(active.size(), 7u);
    EXPECT_FALSE(store->activeStatistics().count(S::batteryCycles) == 0);

    // The menu bar's subscription: every status row, with the combined panel's widgets (not the processes of
    // the detail panels) while it is enabled.
    EXPECT_TRUE(store->monitoredStatistics().count(S::processCPUUsage));   // the CPU & GPU status row
    EXPECT_FALSE(store->monitoredStatistics().count(S::processRAMUsage));  // only in the memory panel
    EXPECT_TRUE(store->monitoredStatistics().count(S::fanSpeed));          // a combined panel widget
    // Only memory and power enabled, without the combined panel.
    store->setEnabledIds({memory->id(), power->id()});
    EXPECT_FALSE(store->isCombinedEnabled());
    EXPECT_EQ(store->activePanels(), (std::vector<std::shared_ptr<PanelItem>>{memory, power}));
    EXPECT_TRUE(store->activeStatistics().count(S::processEnergyUsage));
    EXPECT_FALSE(store->activeStatistics().count(S::cpuUsage));
    EXPECT_TRUE(store->monitoredStatistics().count(S::processRAMUsage));  // every panel's widgets now

    // Combined enabled alone: linked panels that are disabled are not shown.
    store->setEnabledIds({combined->id()});
    EXPECT_EQ(store->activePanels(), (std::vector<std::shared_ptr<PanelItem>>{combined}));

    store->setEnabledIds({});
    EXPECT_TRUE(store->activePanels().empty());
    EXPECT_TRUE(store->activeStatistics().empty());
    EXPECT_TRUE(store->trackedStatistics().count(S::uptime));
    EXPECT_TRUE(store->trackedStatistics().count(S::cpuGroupTemperatureSensor));
}

TEST(PanelStore, LinkedPanelOfAWidget) {
    auto store = PanelStore::make(PanelItem::defaultPanels(true));
    const auto& combinedWidgets = store->combinedPanel()->widgetStore()->panelWidgets()->items();
    EXPECT_EQ(store->linkedPanel(combinedWidgets.front()->id()), panelOfKind(*store, PanelItemKind::cpuGpu));
    EXPECT_EQ(store->linkedPanel(combinedWidgets.back()->id()), nullptr);  // shortcuts
    EXPECT_EQ(store->linkedPanel(UUID::random()), nullptr);
}

TEST(PanelStore, TheCombinedPanelIsLookedUpAfterTheListIsReplaced) {
    auto store = PanelStore::make(PanelItem::defaultPanels(true));
    const auto first = store->combinedPanel();
    auto replacement = PanelItem::defaultPanels(false);
    replacement.back() = PanelItem::defaultCombinedItem(replacement, false);  // a combined panel of another id
    store->setPanels(replacement);
    EXPECT_NE(store->combinedPanel(), first);
    EXPECT_EQ(store->combinedPanel(), replacement.back());
    EXPECT_FALSE(store->isCombinedEnabled());  // the old ids are still the enabled ones
}

TEST(PanelStore, RefusesToRemoveTheCombinedOrTheLastPanel) {
    auto store = PanelStore::make(PanelItem::defaultPanels(true));
    EXPECT_FALSE(store->removePanel(store->combinedPanel()->id()));
    EXPECT_FALSE(store->removePanel(UUID::random()));
    const auto memory = panelOfKind(*store, PanelItemKind::memory);
    EXPECT_TRUE(store->removePanel(memory->id()));
    EXPECT_EQ(store->panel(memory->id()), nullptr);
    EXPECT_FALSE(store->enabledIds().count(memory->id()));

    auto single = PanelStore::make({PanelItem::defaultItem(PanelItemKind::custom, {})});
    EXPECT_FALSE(single->removePanel(single->panelItems().front()->id()));
}

TEST(PanelStore, OnlyListReplacementsAnnounceAChangeOfTheStore) {
    auto store = PanelStore::make(PanelItem::defaultPanels(true));
    int changes = 0;
    auto subscription = store->objectWillChange().publisher().sink([&](platform::Void) { ++changes; });
    store->panelItems().front()->setCustomName("x");
    EXPECT_EQ(changes, 0);
    store->setPanels(PanelItem::defaultPanels(true));
    EXPECT_GE(changes, 1);
}

// -- Panel items and widget stores

TEST(PanelItem, DuplicatesAreEqualUntilAWidgetChanges) {
    const auto panel = PanelItem::defaultItem(PanelItemKind::cpuGpu, {});
    const auto copy = panel->duplicate();
    EXPECT_TRUE(*copy == *panel);
    EXPECT_TRUE(copy->isEqual(*panel));
    EXPECT_NE(copy->widgetStore(), panel->widgetStore());
    copy->widgetStore()->panelWidgets()->items().front()->setTitleSettings({true, "Mine", true});
    EXPECT_FALSE(copy->isEqual(*panel));
    EXPECT_TRUE(*copy == *panel);
}

TEST(PanelItem, TitleAndChangeForwarding) {
    const auto custom = PanelItem::defaultItem(PanelItemKind::custom, {});
    EXPECT_EQ(custom->title(), "");
    const auto memory = PanelItem::make(UUID::random(), PanelItemKind::memory, "Ignored", WidgetStore::make());
    EXPECT_EQ(memory->title(), "Memory");
    EXPECT_EQ(panelKindTitle(PanelItemKind::cpuGpu), "CPU & GPU");

    const auto panel = PanelItem::defaultItem(PanelItemKind::memory, {});
    int changes = 0;
    auto subscription = panel->objectWillChange().publisher().sink([&](platform::Void) { ++changes; });
    panel->widgetStore()->statusWidgets()->items().front()->setTitleSettings({false, "", false});
    EXPECT_EQ(changes, 1);
}

TEST(WidgetStore, MergeByIdKeepsObjectsInIncomingOrder) {
    using Items = WidgetStore::Items;
    const auto a = Widgets::fallback(WidgetKind::cpuUsage);
    const auto b = Widgets::fallback(WidgetKind::fanSensor);
    const auto c = Widgets::fallback(WidgetKind::uptime);
    const auto retitled = [](const std::shared_ptr<BaseWidget>& w, const std::string& title) {
        auto copy = w->copy(false);
        copy->setTitleSettings({true, title, true});
        return copy;
    };
    struct Case {
        const char* name;
        Items current;
        Items incoming;
        std::vector<UUID> order;
        std::vector<bool> sameObjects;
    };
    const Case cases[] = {
        {"reorder", {a, b, c}, {retitled(c, "C"), retitled(a, "A"), retitled(b, "B")}, {c->id(), a->id(), b->id()},
         {true, true, true}},
        {"empty incoming", {a, b}, {}, {}, {}},
        {"empty current", {}, {a, b}, {a->id(), b->id()}, {false, false}},
        {"remove and add", {a, b}, {c->copy(false), b->copy(false)}, {c->id(), b->id()}, {false, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto merged = WidgetStore::mergeWidgets(c.current, c.incoming);
        ASSERT_EQ(merged.size(), c.order.size());
        for (std::size_t i = 0; i < merged.size(); ++i) {
            EXPECT_EQ(merged[i]->id(), c.order[i]);
            const bool same = std::find(c.current.begin(), c.current.end(), merged[i]) != c.current.end();
            EXPECT_EQ(same, c.sameObjects[i]);
            EXPECT_TRUE(std::find(c.incoming.begin(), c.incoming.end(), merged[i]) == c.incoming.end());
        }
    }
    // Reset to the incoming counterpart.
    const auto merged = WidgetStore::mergeWidgets({a}, {retitled(a, "New")});
    EXPECT_EQ(merged.front()->titleSettings().customTitle, "New");
}

TEST(WidgetStore, UpdateMovesAWidgetToThePanelListWithItsContext) {
    const auto widget = Widgets::fallback(WidgetKind::cpuUsage);
    auto store = WidgetStore::make({}, {widget});
    EXPECT_EQ(widget->context(), WidgetContext::status);
    auto edited = WidgetStore::make({widget->copy(false)}, {});
    store->update(*edited);
    ASSERT_EQ(store->panelWidgets()->count(), 1u);
    EXPECT_EQ(store->statusWidgets()->count(), 0u);
    EXPECT_NE(store->panelWidgets()->items().front(), edited->panelWidgets()->items().front());
    EXPECT_EQ(store->panelWidgets()->items().front()->context(), WidgetContext::panel);
}

TEST(WidgetStore, AStoredListNamingAWidgetTwiceKeepsTheFirstAndLogsTheRest) {
    auto original = MonitorSettings::make();
    JSON json = original->encode();
    auto& widgets = json["panelStore"]["panels"][0]["widgetStore"]["panelWidgets"];
    ASSERT_GE(widgets.size(), 2u);
    const auto count = widgets.size();
    auto repeated = widgets[0];
    widgets.push_back(repeated);                                              // the same widget again, at the end
    widgets.insert(widgets.begin() + 1, repeated);                            // and once more, second
    widgets.push_back(JSON{{"kind", "holograms"}, {"widget", {{"x", 1}}}});  // unreadable, kept last
    LogCapture log;
    const auto settings = MonitorSettings::decode(json);
    const auto& store = settings->panelStore()->panelItems()[0]->widgetStore();
    const auto& panel = original->panelStore()->panelItems()[0]->widgetStore()->panelWidgets()->items();
    ASSERT_EQ(store->panelWidgets()->count(), count) << "a widget shows twice";
    for (std::size_t i = 0; i < count; ++i) EXPECT_EQ(store->panelWidgets()->items()[i]->id(), panel[i]->id());
    EXPECT_EQ(log.count("is already taken"), 2u);
    const auto written = settings->encode()["panelStore"]["panels"][0]["widgetStore"]["panelWidgets"];
    ASSERT_EQ(written.size(), count + 1);
    EXPECT_EQ(written.back()["kind"], "holograms") << "the unreadable box stays after the widgets it followed";
}

TEST(WidgetStore, AllWidgetsPrefersTheStatusWidgetOfASharedId) {
    const auto panelWidget = Widgets::fallback(WidgetKind::cpuUsage);
    const auto statusWidget = panelWidget->copy(false);
    auto store = WidgetStore::make({panelWidget}, {statusWidget});
    EXPECT_EQ(store->allWidgets().at(panelWidget->id()), statusWidget);
    store->statusWidgets()->setItems({});
    EXPECT_EQ(store->allWidgets().at(panelWidget->id()), panelWidget);
}

// -- Styles

TEST(PanelStyle, GeometryFollowsTheTheme) {
    struct Case {
        PanelAppearance::Theme theme;
        PanelStyle::Shape shape;
        double width, content, spacing;
        EdgeInsets panelPadding, widgetPadding;
        double panelRadius, tileRadius, highlightRadius;
    };
    using T = PanelAppearance::Theme;
    using Shape = PanelStyle::Shape;
    const Case cases[] = {
        {T::macOS, Shape::rounded, 274, 254, 10, {10, 10, 10, 10}, {7, 10, 7, 10}, 16, 10, 10},
        {T::macOS, Shape::rectangular, 274, 254, 10, {10, 10, 10, 10}, {7, 10, 7, 10}, 6, 4, 4},
        {T::minimal, Shape::rounded, 266, 266, 6, {8, 0, 8, 0}, {4, 12, 4, 12}, 16, 10, 0},
        {T::minimal, Shape::rectangular, 266, 266, 6, {8, 0, 8, 0}, {4, 12, 4, 12}, 6, 4, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(rawValue(c.theme)) + " " + std::string(rawValue(c.shape)));
        for (const auto mode : {PanelAppearance::Mode::light, PanelAppearance::Mode::dark}) {
            auto style = PanelStyle::make();
            style->setAppearance({c.theme, mode});
            style->setShape(c.shape);
            EXPECT_EQ(style->panelWidth(), c.width);
            EXPECT_EQ(style->contentWidth(), c.content);
            EXPECT_EQ(style->widgetSpacing(), c.spacing);
            EXPECT_EQ(style->panelPadding(), c.panelPadding);
            EXPECT_EQ(style->widgetPadding(), c.widgetPadding);
            EXPECT_EQ(style->panelCornerRadius(), c.panelRadius);
            EXPECT_EQ(style->tileCornerRadius(), c.tileRadius);
            EXPECT_EQ(style->highlightCornerRadius(), c.highlightRadius);
        }
    }
    EXPECT_EQ(PanelMetrics::macOSContentWidth, 254);
    EXPECT_EQ(PanelMetrics::minimalContentWidth, 266);
}

TEST(PanelStyle, CodingAndCopy) {
    auto style = PanelStyle::make();
    EXPECT_EQ(style->encode(), JSON::parse(R"({"shape":"rounded","titleAlignment":"leading",
        "appearance":{"theme":"macOS","mode":"system"},"animate":false})"));
    style->setAnimate(true);
    style->setShape(PanelStyle::Shape::rectangular);
    const auto back = PanelStyle::decode(style->encode());
    EXPECT_TRUE(back->hasSameSettings(*style));
    const auto copy = style->copy();
    EXPECT_FALSE(copy->animate());
    EXPECT_EQ(copy->shape(), PanelStyle::Shape::rectangular);
    copy->setShape(PanelStyle::Shape::rounded);
    EXPECT_EQ(style->shape(), PanelStyle::Shape::rectangular);

    for (const char* bad : {R"({"shape":"rounded","titleAlignment":"leading","appearance":{"theme":"macOS","mode":"system"}})",
                            R"({"shape":"oval","titleAlignment":"leading","appearance":{"theme":"macOS","mode":"system"},"animate":false})",
                            R"({"shape":"rounded","titleAlignment":"leading","appearance":{"mode":"system"},"animate":false})",
                            R"({"shape":"rounded","titleAlignment":"leading","appearance":{"theme":"macOS","mode":"dusk"},"animate":false})"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(PanelStyle::decode(JSON::parse(bad)), DecodingError);
    }
    EXPECT_TRUE(StatusStyle::decode(JSON::parse(R"({"animate":true})"))->animate());
    EXPECT_THROW(StatusStyle::decode(JSON::parse("{}")), DecodingError);
    EXPECT_THROW(StatusStyle::decode(JSON::parse(R"({"animate":"yes"})")), DecodingError);
}

TEST(PanelAppearance, MaterialChoiceTable) {
    using T = PanelAppearance::Theme;
    using M = PanelAppearance::Mode;
    using P = PanelMaterial;
    struct Case {
        T theme;
        M mode;
        bool darkScheme, contrast, reduce;
        P expected;
    };
    const Case cases[] = {
        {T::macOS, M::light, true, false, false, P::macOSLight},
        {T::minimal, M::light, true, false, false, P::minimalLight},
        {T::macOS, M::dark, false, false, false, P::macOSDark},
        {T::macOS, M::system, true, false, false, P::macOSDark},
        {T::macOS, M::system, false, false, false, P::macOSLight},
        {T::macOS, M::system, false, true, true, P::macOSLightIncreasedContrast},
        {T::macOS, M::dark, false, true, false, P::macOSDarkIncreasedContrast},
        {T::macOS, M::light, false, false, true, P::macOSLightReducedTransparency},
        {T::minimal, M::dark, false, false, true, P::minimalDarkReducedTransparency},
        {T::minimal, M::system, true, true, false, P::minimalDarkIncreasedContrast},
        {T::minimal, M::system, false, false, false, P::minimalLight},
        {T::minimal, M::light, false, true, false, P::minimalLightIncreasedContrast},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(rawValue(c.theme)) + "/" + std::string(rawValue(c.mode)) +
                     (c.darkScheme ? " dark" : " light") + (c.contrast ? " contrast" : "") +
                     (c.reduce ? " reduce" : ""));
        EXPECT_EQ(panelMaterialName(PanelAppearance{c.theme, c.mode}.material(c.darkScheme, c.contrast, c.reduce)),
                  panelMaterialName(c.expected));
    }
    for (const auto material : allPanelMaterials) {
        SCOPED_TRACE(panelMaterialName(material));
        const auto background = panelMaterialConfiguration(material, PanelMaterialStyle::background);
        ASSERT_TRUE(background);
        EXPECT_EQ(background->blurRadius, 30);
        const bool macOS = panelMaterialName(material).substr(0, 5) == "macOS";
        EXPECT_EQ(panelMaterialConfiguration(material, PanelMaterialStyle::foreground).has_value(), macOS);
    }
    // Spot checks of the tables.
    const auto light = *panelMaterialConfiguration(P::macOSLight, PanelMaterialStyle::background);
    EXPECT_EQ(light.tintFilter, darkenBlendMode);
    EXPECT_NEAR(light.backgroundColor.alphaF(), 0.4, 1e-4);
    const auto darkTile = *panelMaterialConfiguration(P::macOSDark, PanelMaterialStyle::foreground);
    EXPECT_FALSE(darkTile.tintFilter);
    EXPECT_NEAR(darkTile.rimOuter.alphaF(), 0.45, 1e-4);
    EXPECT_EQ(darkTile.rimOuterWidth, 0.5);
}

// -- The document

TEST(MonitorSettings, RoundTripKeepsPanelsStylesAndIds) {
    auto settings = MonitorSettings::make();
    settings->panelStyle()->setAppearance({PanelAppearance::Theme::minimal, PanelAppearance::Mode::dark});
    settings->statusStyle()->setAnimate(true);
    const auto json = settings->encode();
    MonitorSettingsDecodeReport report;
    const auto back = MonitorSettings::decode(JSON::parse(json.dump()), &report);
    EXPECT_TRUE(report.clean());
    EXPECT_EQ(back->version(), 2);
    EXPECT_EQ(back->encode(), json);
    EXPECT_TRUE(back->panelStyle()->hasSameSettings(*settings->panelStyle()));
    ASSERT_EQ(back->panelStore()->panelItems().size(), 7u);
    for (std::size_t i = 0; i < 7; ++i) {
        const auto& mine = settings->panelStore()->panelItems()[i];
        const auto& theirs = back->panelStore()->panelItems()[i];
        EXPECT_EQ(mine->id(), theirs->id());
        EXPECT_TRUE(mine->isEqual(*theirs));
    }
    EXPECT_EQ(back->panelStore()->enabledIds(), settings->panelStore()->enabledIds());
}

// The tolerant cases: what a document keeps when a part of it cannot be read.
struct TolerantCase {
    std::string name;
    std::function<void(JSON&)> damage;
    std::size_t panels;           // readable panels after decoding
    bool defaultStyle;            // the panel style fell back
    bool problems;                // the report is not clean
    std::function<void(const MonitorSettings&, const JSON&)> check;
};

class TolerantDecode : public testing::TestWithParam<TolerantCase> {};

TEST_P(TolerantDecode, KeepsWhatItCanRead) {
    const auto& c = GetParam();
    auto original = MonitorSettings::make();
    original->panelStyle()->setShape(PanelStyle::Shape::rectangular);
    JSON json = original->encode();
    c.damage(json);
    LogCapture log;
    MonitorSettingsDecodeReport report;
    const auto settings = MonitorSettings::decode(json, &report);
    EXPECT_EQ(settings->panelStore()->panelItems().size(), c.panels);
    EXPECT_EQ(settings->panelStyle()->shape() == PanelStyle::Shape::rounded, c.defaultStyle);
    EXPECT_EQ(!report.problems.empty(), c.problems);
    if (c.problems) {
        EXPECT_GE(log.lines(), 1u);
    }
    // Exactly one combined panel, whatever was stored.
    std::size_t combined = 0;
    for (const auto& panel : settings->panelStore()->panelItems()) combined += PanelItem::isCombined(panel);
    EXPECT_EQ(combined, 1u);
    if (c.check) c.check(*settings, json);
}

void PrintTo(const TolerantCase& c, std::ostream* os) { *os << c.name; }

JSON& firstPanel(JSON& json) { return json["panelStore"]["panels"][0]; }

INSTANTIATE_TEST_SUITE_P(
    MonitorSettings, TolerantDecode,
    testing::Values(
        TolerantCase{"OnlyVersion", [](JSON& j) { j = JSON{{"version", 2}}; }, 7, true, true,
                     [](const MonitorSettings& s, const JSON&) {
                         EXPECT_EQ(s.panelStore()->enabledIds().size(), 7u);
                         EXPECT_FALSE(s.statusStyle()->animate());
                     }},
        TolerantCase{"UnknownWidgetKindKeepsTheOtherWidgets",
                     [](JSON& j) {
                         auto& widgets = firstPanel(j)["widgetStore"]["panelWidgets"];
                         widgets.insert(widgets.begin() + 1, JSON{{"kind", "holograms"}, {"widget", {{"x", 1}}}});
                     },
                     7, false, false,
                         [](const MonitorSettings& s, const JSON& stored) {
                         const auto& store = s.panelStore()->panelItems()[0]->widgetStore();
                         EXPECT_EQ(store->panelWidgets()->count(), 4u);
                         ASSERT_EQ(store->unreadablePanelWidgets().size(), 1u);
                         // Saved back in its place, as written.
                         EXPECT_EQ(s.encode()["panelStore"]["panels"][0]["widgetStore"]["panelWidgets"],
                                   stored["panelStore"]["panels"][0]["widgetStore"]["panelWidgets"]);
                     }},
        TolerantCase{"UnreadablePanelIsKeptAsWritten",
                     [](JSON& j) { firstPanel(j)["kind"] = "hologram"; }, 6, false, false,
                     [](const MonitorSettings& s, const JSON& stored) {
                         EXPECT_EQ(s.panelStore()->unreadablePanels().size(), 1u);
                         EXPECT_EQ(s.encode()["panelStore"]["panels"], stored["panelStore"]["panels"]);
                     }},
        TolerantCase{"NoPanelsGivesTheDefaults", [](JSON& j) { j["panelStore"]["panels"] = JSON::array(); }, 7, false,
                     true, nullptr},
        TolerantCase{"NoCombinedPanelGainsOneDisabled",
                     [](JSON& j) { j["panelStore"]["panels"].erase(6); }, 7, false, true,
                     [](const MonitorSettings& s, const JSON&) {
                         EXPECT_FALSE(s.panelStore()->isCombinedEnabled());
                         EXPECT_EQ(s.panelStore()->activePanels().size(), 6u);
                         EXPECT_EQ(s.panelStore()->combinedPanel()->widgetStore()->linkedPanelIds().size(), 6u);
                     }},
        TolerantCase{"SecondCombinedPanelBecomesCustom",
                     [](JSON& j) { j["panelStore"]["panels"][0]["kind"] = "combined"; }, 7, false, true,
                     [](const MonitorSettings& s, const JSON&) {
                         EXPECT_EQ(s.panelStore()->panelItems()[0]->kind(), PanelItemKind::combined);
                         EXPECT_EQ(s.panelStore()->panelItems()[6]->kind(), PanelItemKind::custom);
                         EXPECT_EQ(s.panelStore()->panelItems()[6]->title(), "Combined");
                     }},
        TolerantCase{"BrokenStyleFallsBackAlone", [](JSON& j) { j["panelStyle"].erase("animate"); }, 7, true, true,
                     nullptr},
        TolerantCase{"PanelStoreNotAnObject", [](JSON& j) { j["panelStore"] = "lost"; }, 7, false, true, nullptr},
        TolerantCase{"UnknownMembersAreIgnored", [](JSON& j) { j["extra"] = 1; }, 7, false, false, nullptr}),
    [](const testing::TestParamInfo<TolerantCase>& info) { return info.param.name; });

TEST(MonitorSettings, VersionIsRequired) {
    for (const char* text : {R"({})", R"({"version":"2"})", R"([1])", R"({"version":1.5})"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(MonitorSettings::decode(JSON::parse(text)), DecodingError);
    }
}

TEST(MonitorSettings, MigrationResetsOnlyVersionOneDocuments) {
    struct Case {
        std::int64_t version;
        bool reset;
    };
    for (const auto& c : {Case{1, true}, Case{0, true}, Case{2, false}, Case{3, false}}) {
        SCOPED_TRACE(c.version);
        auto settings = MonitorSettings::make();
        const auto custom = PanelItem::defaultItem(PanelItemKind::custom, {});
        settings->panelStore()->setPanels({custom, PanelItem::defaultCombinedItem({}, true)});
        settings->panelStyle()->setShape(PanelStyle::Shape::rectangular);
        settings->setVersion(c.version);
        const auto decoded = MonitorSettings::decode(settings->encode());
        EXPECT_EQ(decoded->panelStore()->panelItems().size(), 2u);  // decoding never migrates
        decoded->migrate(2, MonitorDeviceCapabilities{false});
        EXPECT_EQ(decoded->version(), 2);
        EXPECT_EQ(decoded->panelStore()->panelItems().size(), c.reset ? 7u : 2u);
        EXPECT_EQ(decoded->panelStyle()->shape(), PanelStyle::Shape::rectangular);
        if (c.reset) {
            EXPECT_EQ(decoded->panelStore()->enabledIds().size(), 7u);
            EXPECT_TRUE(decoded->panelStore()->isCombinedEnabled());
            EXPECT_EQ(decoded->panelStore()->combinedPanel()->widgetStore()->panelWidgets()->count(), 8u);
        }
    }
}

// -- Capabilities

TEST(MonitorDeviceCapabilities, BatteryFromTheInventoryAndTheSystem) {
    struct Case {
        const char* name;
        std::optional<std::string> model;
        std::optional<std::string> product;
        SystemBatteryEvidence evidence;
        bool hasBattery;
    };
    const Case cases[] = {
        {"model prefix", "MacBookPro18,1", std::nullopt, {}, true},
        {"product name", "Mac14,2", "MacBook Air (M2, 2022)", {}, true},
        {"desktop product", "Mac14,13", "Mac Studio (2023)", {}, false},
        {"nothing", std::nullopt, std::nullopt, {}, false},
        {"lower-case product", std::nullopt, "old macbook", {}, true},
        {"lower-case model", "macbook1,1", std::nullopt, {}, false},
        {"power supply battery", "ThinkPad X1", std::nullopt, {true, std::nullopt}, true},
        {"laptop chassis", std::nullopt, std::nullopt, {false, 9}, true},
        {"notebook chassis", std::nullopt, std::nullopt, {false, 10}, true},
        {"portable chassis", std::nullopt, std::nullopt, {false, 8}, true},
        {"sub-notebook chassis", std::nullopt, std::nullopt, {false, 14}, true},
        {"desktop chassis", std::nullopt, std::nullopt, {false, 3}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SystemInventorySnapshot inventory;
        inventory.machine.modelIdentifier = c.model;
        inventory.machine.appleProductName = c.product;
        EXPECT_EQ(MonitorDeviceCapabilities::from(inventory, c.evidence).hasBattery, c.hasBattery);
    }
}

TEST(MonitorDeviceCapabilities, ReadsTheSystemsPowerSuppliesAndChassis) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> files;
        bool battery;
        std::optional<int> chassis;
    };
    const Case cases[] = {
        {"laptop", {{"sys/class/power_supply/BAT0/type", "Battery\n"}, {"sys/class/dmi/id/chassis_type", "10\n"}},
         true, 10},
        {"desktop with a mouse battery",
         {{"sys/class/power_supply/hidpp_battery_0/type", "Battery\n"},
          {"sys/class/power_supply/hidpp_battery_0/scope", "Device\n"},
          {"sys/class/power_supply/AC/type", "Mains\n"},
          {"sys/class/dmi/id/chassis_type", "3\n"}},
         false, 3},
        {"empty bay", {{"sys/class/power_supply/BAT1/type", "Battery\n"}, {"sys/class/power_supply/BAT1/present", "0\n"}},
         false, std::nullopt},
        {"garbage chassis", {{"sys/class/dmi/id/chassis_type", "laptop\n"}}, false, std::nullopt},
        {"nothing", {}, false, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryFolder root;
        for (const auto& [path, text] : c.files) root.write(path, text);
        const auto evidence = SystemBatteryEvidence::read(root.path());
        EXPECT_EQ(evidence.hasSystemBattery, c.battery);
        EXPECT_EQ(evidence.chassisType, c.chassis);
    }
}

// -- Storage

TEST(MonitorSettingsStorage, ABrokenFileIsBackedUpBeforeAnythingOverwritesIt) {
    const auto now = std::chrono::system_clock::from_time_t(1798333323);  // 2026-12-27 01:02:03 UTC
    struct Case {
        const char* name;
        std::string text;
        MonitorSettingsLoadResult::Status status;
        bool backup;
    };
    auto good = MonitorSettings::make();
    auto damaged = good->encode();
    damaged["panelStore"]["panels"][0]["kind"] = "hologram";  // kept as written: nothing to back up
    auto noCombined = good->encode();
    noCombined["panelStore"]["panels"].erase(6);
    const Case cases[] = {
        {"clean", good->encode().dump(), MonitorSettingsLoadResult::Status::loaded, false},
        {"not JSON", "{\"version\": 2, ", MonitorSettingsLoadResult::Status::unreadable, true},
        {"no version", "{}", MonitorSettingsLoadResult::Status::unreadable, true},
        {"one bad panel", damaged.dump(), MonitorSettingsLoadResult::Status::loaded, false},
        {"no combined panel", noCombined.dump(), MonitorSettingsLoadResult::Status::repaired, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryFolder folder;
        const auto file = folder.path() / "MonitorSettings.json";
        folder.write("MonitorSettings.json", c.text);
        LogCapture log;
        const auto result = MonitorSettingsStorage::loadFromFile(file, MonitorDeviceCapabilities{false}, now);
        EXPECT_EQ(result.status, c.status);
        ASSERT_TRUE(result.settings);
        EXPECT_EQ(result.backup.has_value(), c.backup);
        if (c.backup) {
            EXPECT_EQ(result.backup->filename().string(), "MonitorSettings.json.broken-20261227T010203Z");
            EXPECT_EQ(readAll(*result.backup), c.text);
        }
        if (c.status == MonitorSettingsLoadResult::Status::unreadable) {
            // The defaults for this device.
            EXPECT_EQ(result.settings->panelStore()->combinedPanel()->widgetStore()->panelWidgets()->count(), 8u);
        }
        // Saving now replaces the file; the backup keeps the stored text.
        MonitorSettingsStorage::saveToFile(*result.settings, file);
        const auto again = MonitorSettingsStorage::loadFromFile(file, {}, now);
        EXPECT_EQ(again.status, MonitorSettingsLoadResult::Status::loaded);
        EXPECT_FALSE(again.backup);
        if (c.backup) {
            EXPECT_EQ(readAll(*result.backup), c.text);
        }
    }
}

TEST(MonitorSettingsStorage, MissingFileAndDefaultsGiveTheDeviceDefaults) {
    TemporaryFolder folder;
    const auto missing = MonitorSettingsStorage::loadFromFile(folder.path() / "none.json", MonitorDeviceCapabilities{false});
    EXPECT_EQ(missing.status, MonitorSettingsLoadResult::Status::missing);
    EXPECT_FALSE(missing.backup);

    platform::UserDefaults defaults("org.brenlow.KorvelPanelTests", folder.path() / "defaults");
    EXPECT_EQ(MonitorSettingsStorage::loadFromDefaults(defaults, folder.path(), {}).status,
              MonitorSettingsLoadResult::Status::missing);
    auto settings = MonitorSettings::make();
    MonitorSettingsStorage::saveToDefaults(*settings, defaults);
    EXPECT_TRUE(defaults.object("monitorSettings")->is_string());
    const auto loaded = MonitorSettingsStorage::loadFromDefaults(defaults, folder.path(), {});
    EXPECT_EQ(loaded.status, MonitorSettingsLoadResult::Status::loaded);
    EXPECT_EQ(loaded.settings->encode(), settings->encode());

    defaults.set("monitorSettings", JSON("not a document"));
    const auto broken = MonitorSettingsStorage::loadFromDefaults(defaults, folder.path(), {});
    EXPECT_EQ(broken.status, MonitorSettingsLoadResult::Status::unreadable);
    ASSERT_TRUE(broken.backup);
    EXPECT_EQ(readAll(*broken.backup), "not a document");
}

// -- Texts

TEST(LocalizedUIString, FortyOneKeysWithEnglishFallbacks) {
    const auto& entries = LocalizedUIString::entries();
    EXPECT_EQ(entries.size(), 41u);
    for (std::size_t i = 1; i < entries.size(); ++i) EXPECT_LT(entries[i - 1].key, entries[i].key);
    EXPECT_EQ(LocalizedUIString::generalActionCancel(), "Cancel");
    EXPECT_EQ(LocalizedUIString::panelStatisticCpuUsage(), "CPU Usage");
    EXPECT_EQ(LocalizedUIString::panelTitleOptionSwapFile(), "Swap");
}

}  // namespace
}  // namespace korvel
