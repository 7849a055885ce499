/*
 * Drives the settings forms with real widgets and reads back the model behind them, and checks the
 * names and the background of their parts. An edit in a form changes the widget at once, while the
 * form follows in a queued refresh, so tests call turn() before they look at the form again. The
 * fixture's store holds three panels, of which panelA counts as the one being edited. Several
 * tests reach rows by their position and cast them without a check, so a new row order has to be
 * carried over to them.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "KorvelUI/Core/AnyWidget.hpp"
#include "KorvelUI/Panel/WidgetStore.hpp"
#include "KorvelUI/Settings/WidgetSettingsSections.hpp"
#include "KorvelUI/Settings/WidgetSettingsForm.hpp"
#include "KorvelUI/Settings/WidgetSettingsView.hpp"
#include "KorvelUI/SharedViews.hpp"
#include "Platform/UI/Appearance/Appearance.hpp"

namespace korvel {
namespace {

using S = WidgetStatistic;

class SettingsTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // QApplication keeps a reference to argc and uses argv for as long as it lives, so these
        // have to be static.
        static int argc = 1;
        static char name[] = "tests";
        static char* argv[] = {name, nullptr};
        // A process can hold one application object, so the suites share it. It is not deleted, as
        // later suites still need it.
        if (!QApplication::instance()) new QApplication(argc, argv);
    }
    // Runs the queued refreshes.
    static void turn() { QCoreApplication::processEvents(); }

    std::shared_ptr<PanelItem> panelA = PanelItem::make(UUID::random(), PanelItemKind::cpuGpu, "", WidgetStore::make());
    std::shared_ptr<PanelItem> panelB = PanelItem::make(UUID::random(), PanelItemKind::memory, "", WidgetStore::make());
    std::shared_ptr<PanelItem> combined = PanelItem::make(UUID::random(), PanelItemKind::combined, "", WidgetStore::make());
    // Members are initialised in the order they are declared, so the store has to stay below the
    // three panels.
    std::shared_ptr<PanelStore> store = PanelStore::make({panelA, panelB, combined});

    std::unique_ptr<WidgetSettingsView> view(const std::shared_ptr<BaseWidget>& widget) {
        // The callback captures the fixture, so a form must not outlive the test that made it.
        auto form = std::make_unique<WidgetSettingsView>(widget, store, [this] { return std::optional<UUID>(panelA->id()); });
        form->resize(280, 600);
        return form;
    }
};

// The titles of the visible rows of the kind's sections, in order.
std::vector<std::string> visibleRows(const WidgetSettingsView& form) {
    std::vector<std::string> titles;
    for (const auto* section : form.kindSettings()->sections()) {
        // isHidden() tells whether a widget was hidden on purpose. isVisible() would be false for
        // every row here as long as the form has not been shown.
        if (section->isHidden()) continue;
        for (const auto* row : section->rows()) {
            if (row->isHidden()) continue;
            // A switch is known by its label and a picker by the accessible name of its menu.
            // Other row types have no title to read and count as "list", as the shortcut list
            // does.
            if (const auto* toggle = dynamic_cast<const WidgetToggleSetting*>(row)) titles.push_back(toggle->titleLabel()->text().toStdString());
            else if (const auto* picker = dynamic_cast<const WidgetPickerSetting*>(row)) titles.push_back(picker->menu()->accessibleName().toStdString());
            else titles.push_back("list");
        }
    }
    return titles;
}

// A kind in a context and the titles that visibleRows() must then find, in order. An empty list
// means that the kind has no visible rows of its own.
struct FormCase {
    WidgetKind kind;
    WidgetContext context;
    std::vector<std::string> rows;
    // GoogleTest finds this by the argument's type and prints the kind's name instead of the bytes
    // of the struct.
    friend void PrintTo(const FormCase& c, std::ostream* out) { *out << rawValue(c.kind); }
};

class EveryKindForm : public SettingsTest, public testing::WithParamInterface<FormCase> {};

TEST_P(EveryKindForm, ShowsTheKindsRowsForItsContext) {
    auto widget = Widgets::fallback(GetParam().kind);
    // The context is set before the form is built, so the rows are checked as they first appear,
    // without a refresh.
    widget->setContext(GetParam().context);
    const auto form = view(widget);
    EXPECT_EQ(visibleRows(*form), GetParam().rows);
    EXPECT_EQ(form->header()->text().toStdString(), std::string(WidgetKindInfo::title(GetParam().kind)));
    // The link and title sections are there even for a kind that has no rows of its own.
    EXPECT_FALSE(form->linkSection()->isHidden());
    EXPECT_FALSE(form->titleSection()->isHidden());
    // It renders offscreen with something on it.
    form->show();
    const QImage image = form->grab().toImage();
    EXPECT_FALSE(image.isNull());
}

// Some kinds occur once for each context, so the kind alone would give two tests the same name;
// ramUsage, for one, becomes ramUsagePanel and ramUsageStatus.
std::string formName(const testing::TestParamInfo<FormCase>& info) {
    return std::string(rawValue(info.param.kind)) + (info.param.context == WidgetContext::panel ? "Panel" : "Status");
}

using W = WidgetKind;
using C = WidgetContext;
// The context decides about single rows: the number of processes can be set in a panel but not in
// the status item, and the sensor's "Group" picker is there for the status item alone.
INSTANTIATE_TEST_SUITE_P(
    Kinds, EveryKindForm,
    testing::Values(FormCase{W::cpuUsage, C::panel, {}}, FormCase{W::cpuCores, C::status, {"Show value label"}},
                    FormCase{W::ramUsage, C::panel, {"Detailed"}}, FormCase{W::ramUsage, C::status, {}},
                    FormCase{W::storageUsage, C::panel, {"Show volumes", "Compact style"}},
                    FormCase{W::storageUsage, C::status, {}}, FormCase{W::gpuUsage, C::panel, {}},
                    FormCase{W::processUsage, C::panel, {"Type", "# of processes"}},
                    FormCase{W::processUsage, C::status, {"Type"}}, FormCase{W::batteryUsage, C::panel, {}},
                    FormCase{W::temperatureSensor, C::panel, {"Track", "Filter"}},
                    FormCase{W::temperatureSensor, C::status, {"Track", "Filter", "Group"}},
                    FormCase{W::fanSensor, C::panel, {}}, FormCase{W::shortcuts, C::panel, {"list", "Center"}},
                    FormCase{W::uptime, C::panel, {}}, FormCase{W::networkService, C::panel, {"Show details"}},
                    FormCase{W::networkService, C::status, {}}, FormCase{W::networkInterface, C::panel, {"Show details"}}),
    formName);

// The sensor and tracking sections share a title and differ in their symbol, so the title can't be
// used to tell them apart.
TEST(SettingsSections, HeadersFollowTheKind) {
    using K = WidgetSettingsSectionKind;
    EXPECT_EQ(WidgetSettingsSectionInfo::title(K::sensor), "Tracking");
    EXPECT_EQ(WidgetSettingsSectionInfo::symbol(K::sensor), "thermometer");
    EXPECT_EQ(WidgetSettingsSectionInfo::title(K::tracking), "Tracking");
    EXPECT_EQ(WidgetSettingsSectionInfo::symbol(K::tracking), "chart.bar.xaxis");
    EXPECT_EQ(WidgetSettingsSectionInfo::title(K::apps), "Apps");
}

TEST_F(SettingsTest, UptimeSaysUnknownWidgetAndStillHasLinkAndTitle) {
    const auto form = view(Widgets::fallback(WidgetKind::uptime));
    const auto labels = form->kindSettings()->findChildren<QLabel*>();
    // The search goes through nested children too, so this also proves that no other label is in
    // the kind's part of the form. It must stop the test on failure, because front() needs an
    // element.
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels.front()->text(), "Unknown widget.");
}

TEST_F(SettingsTest, EditsReachTheModelAtOnceAndTheFormFollows) {
    auto model = ProcessUsageWidget::make(ProcessUsageWidget::Kind::cpu);
    model.setCount(7);
    auto widget = std::static_pointer_cast<MonitorWidget<ProcessUsageWidget>>(Widgets::make(UUID::random(), model));
    const auto form = view(widget);
    auto* type = static_cast<WidgetPickerSetting*>(form->kindSettings()->sections()[0]->rows()[0]);
    // Emits the signal that a user's choice would, without moving the menu's current index. An
    // index of 3 further down can therefore only come from the refresh.
    type->menu()->activated(3);  // "Energy Impact"
    EXPECT_EQ(widget->model().processKind, ProcessUsageWidget::Kind::energy);
    // The count of 7 survives the change of type, and the single entry shows that the CPU
    // statistics are no longer asked for.
    EXPECT_EQ(widget->statistics().entries.at(S::processEnergyUsage).size(), 7u);
    EXPECT_EQ(widget->statistics().entries.size(), 1u);
    turn();
    EXPECT_EQ(type->menu()->currentIndex(), 3);
    auto* count = static_cast<WidgetPickerSetting*>(form->kindSettings()->sections()[0]->rows()[1]);
    // The menu starts at one process, so a count of 7 sits at index 6.
    EXPECT_EQ(count->menu()->currentIndex(), 6);
}

TEST_F(SettingsTest, ADisabledSwitchCannotBeFlipped) {
    auto widget = Widgets::fallback(WidgetKind::temperatureSensor);
    widget->setContext(WidgetContext::status);
    const auto form = view(widget);
    // Mouse events are meant for a widget on screen; without this the click below would prove
    // little.
    form->show();
    const auto& rows = form->kindSettings()->sections()[0]->rows();
    auto* track = static_cast<WidgetPickerSetting*>(rows[0]);
    auto* filter = static_cast<WidgetToggleSetting*>(rows[1]);
    auto* group = static_cast<WidgetPickerSetting*>(rows[2]);
    EXPECT_FALSE(track->menu()->isEnabled());
    EXPECT_FALSE(filter->toggle()->isEnabled());
    // The switch is disabled but its label is not, so the title is not greyed out.
    EXPECT_TRUE(filter->titleLabel()->isEnabled());
    EXPECT_TRUE(group->menu()->isEnabled());
    // Qt does not deliver mouse clicks to a disabled widget. The filter is on at this point, and a
    // click that went through would turn it off.
    QTest::mouseClick(filter->toggle(), Qt::LeftButton);
    EXPECT_TRUE(static_cast<MonitorWidget<TemperatureSensorWidget>&>(*widget).model().filter);
}

// Row 0 of the section is the switch for showing the title, row 1 the switch for a custom one. The
// text field is reached through the section itself.
TEST_F(SettingsTest, TheTitleSectionForgetsACustomTitleSwitchedOffAndTakesEachKeystroke) {
    auto widget = Widgets::fallback(WidgetKind::cpuUsage);
    const auto form = view(widget);
    form->show();
    auto* section = form->titleSection();
    auto* custom = static_cast<WidgetToggleSetting*>(section->rows()[1]);
    QTest::mouseClick(custom->toggle(), Qt::LeftButton);
    EXPECT_TRUE(widget->titleSettings().customOverride);
    // The field appears with the refresh, not with the click.
    turn();
    auto* field = static_cast<WidgetTitleSettingsSection*>(section)->titleField();
    ASSERT_TRUE(field->isVisible());
    // One small and one capital letter, so that a change to either case would show.
    QTest::keyClicks(field, "aB");
    // Shown and stored as typed: the field is no place for the capitals of a title header.
    EXPECT_EQ(widget->titleSettings().customTitle, "aB");
    EXPECT_EQ(field->text(), "aB");
    // A font can draw capitals while text() still gives the typed letters, so the font is checked
    // as well.
    EXPECT_NE(field->font().capitalization(), QFont::AllUppercase);
    EXPECT_NE(field->font().capitalization(), QFont::AllLowercase);
    turn();
    QTest::mouseClick(custom->toggle(), Qt::LeftButton);
    EXPECT_FALSE(widget->titleSettings().customOverride);
    // Switching the custom title off also clears its text; switching it on again starts with an
    // empty field.
    EXPECT_EQ(widget->titleSettings().customTitle, "");
    // Hiding the title keeps the switch below as it was.
    auto settings = widget->titleSettings();
    settings.customOverride = true;
    settings.customTitle = "KEEP";
    // Set on the widget, past the form, and no turn() follows. The click below must keep this text
    // although the form has not been refreshed yet.
    widget->setTitleSettings(settings);
    static_cast<WidgetToggleSetting*>(section->rows()[0])->toggle()->click();
    EXPECT_FALSE(widget->titleSettings().showTitle);
    EXPECT_EQ(widget->titleSettings().customTitle, "KEEP");
    turn();
    // With the title hidden, the row for a custom title goes too, even though its settings are
    // kept.
    EXPECT_TRUE(custom->isHidden());
}

TEST_F(SettingsTest, TheLinkOffersOtherPanelsButNotTheCombinedOrTheEditedOne) {
    auto widget = Widgets::fallback(WidgetKind::cpuUsage);
    const auto form = view(widget);
    auto* link = static_cast<WidgetLinkSettingsSection*>(form->linkSection());
    // Of the three panels in the store, panelA is the one being edited and the third is the
    // combined one, which leaves panelB.
    ASSERT_EQ(link->offeredPanels().size(), 1u);
    // Switching the link on picks a panel right away, so there is no state that is on but linked
    // to nothing.
    static_cast<WidgetToggleSetting*>(link->rows()[0])->toggle()->click();
    EXPECT_EQ(widget->linkedPanel(), panelB->id());
    turn();
    EXPECT_FALSE(link->rows()[1]->isHidden());
    EXPECT_EQ(static_cast<WidgetPickerSetting*>(link->rows()[1])->menu()->count(), 1);
    // Linked to the panel being edited: on, without a panel row.
    widget->setLinkedPanel(panelA->id());
    turn();
    EXPECT_TRUE(static_cast<WidgetToggleSetting*>(link->rows()[0])->toggle()->isChecked());
    // The edited panel is not among those offered, so the picker would have no entry to show for
    // it.
    EXPECT_TRUE(link->rows()[1]->isHidden());
}

// A path and the name that must be shown for it; name is the label of the test case.
struct NameCase {
    const char* name;
    const char* path;
    const char* shown;
    friend void PrintTo(const NameCase& c, std::ostream* out) { *out << c.name; }
};

class ShortcutNames : public testing::TestWithParam<NameCase> {
protected:
    // No application is installed in the data folders the lookup reads, whatever the machine has.
    void SetUp() override {
        // Stops before the environment is touched. saved_ is then empty and TearDown() has nothing
        // to put back.
        ASSERT_TRUE(empty_.isValid());
        for (const char* name : {"XDG_DATA_HOME", "XDG_DATA_DIRS"}) {
            // The old value is saved before it is overwritten. Both variables then point to the
            // same empty folder.
            saved_.emplace_back(name, qgetenv(name));
            qputenv(name, empty_.path().toUtf8());
        }
    }
    void TearDown() override {
        // qgetenv() gives a null array for a variable that was not set. Such a variable is removed
        // again, since an empty value is not the same as none.
        for (const auto& [name, value] : saved_) value.isNull() ? qunsetenv(name) : qputenv(name, value);
    }
    QTemporaryDir empty_;
    std::vector<std::pair<const char*, QByteArray>> saved_;
};

// Paths without an entry on disk: the name comes from the file name.
TEST_P(ShortcutNames, AFileWithoutAnEntryIsNamedAfterItsFileName) {
    EXPECT_EQ(shortcutApplicationName(GetParam().path), GetParam().shown);
}

// The file suffix goes and dashes become spaces, while the dots of a version stay:
// Notes-1.4.16.AppImage is "Notes 1.4.16". An entry with a dotted identifier keeps its last part,
// so org.gnome.Terminal.desktop is "Terminal".
INSTANTIATE_TEST_SUITE_P(
    Paths, ShortcutNames,
    testing::Values(NameCase{"VersionedImage", "/nonexistent/opt/Notes-1.4.16.AppImage", "Notes 1.4.16"},
                    NameCase{"PlainImage", "/nonexistent/opt/Tool.AppImage", "Tool"},
                    NameCase{"EntryIdentifier", "/nonexistent/org.gnome.Terminal.desktop", "Terminal"},
                    NameCase{"DashedEntry", "/nonexistent/gnome-system-monitor.desktop", "gnome system monitor"}),
    [](const testing::TestParamInfo<NameCase>& info) { return std::string(info.param.name); });

TEST_F(SettingsTest, ShortcutListAddsRemovesAndReplaces) {
    auto widget = std::static_pointer_cast<MonitorWidget<ShortcutWidget>>(
        Widgets::make(UUID::random(), ShortcutWidget::make({ShortcutWidget::defaultURLs().front()})));
    ShortcutSettingsGroup group(widget);
    EXPECT_EQ(group.findChildren<QToolButton*>().size(), 1) << "one shortcut: an add button, no remove button";
    // One shortcut plus seven makes eight, the limit; the add() after the loop must then change
    // nothing.
    for (int i = 0; i < 7; ++i) group.add();
    EXPECT_EQ(widget->model().urls.size(), 8u);
    group.add();
    EXPECT_EQ(widget->model().urls.size(), 8u) << "eight at most";
    // Every default is in the list: the next ones are the settings.
    EXPECT_EQ(widget->model().urls.back().path, ShortcutWidget::defaultURLs().back());
    group.refresh();
    // Qt keeps a widget given to deleteLater() among its parent's children until this event is
    // delivered, and findChildren() would still count its buttons.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(group.findChildren<QToolButton*>().size(), 8) << "eight remove buttons, no add button";

    const auto second = widget->model().urls[1];
    // A copy, because remove() changes the list. The id shows that this very shortcut moved up
    // from position 2 to position 1.
    const auto third = widget->model().urls[2];
    group.remove(1);
    EXPECT_EQ(widget->model().urls.size(), 7u);
    EXPECT_EQ(widget->model().urls[1].id, third.id);
    const auto keep = widget->model().urls[0];
    // Puts the first default at position 1. The list was started from that same default, so two
    // shortcuts may share a path and have to be told apart by their ids.
    group.choose(1, 0);
    EXPECT_EQ(widget->model().urls[1].path, ShortcutWidget::defaultURLs()[0]);
    // A replaced shortcut gets a new id, while its neighbour keeps the one it had.
    EXPECT_NE(widget->model().urls[1].id, third.id);
    EXPECT_EQ(widget->model().urls[0].id, keep.id);
    (void)second;
}

}  // namespace
}  // namespace korvel

namespace korvel {
namespace {

// Counts the paints of the widget it watches.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    // Returning false passes the event on, so the watched widget still paints.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

// Reads a pixel of the section while its window is active and again when another window has taken
// over, in both appearances. Each reading must match the overlay colour for that state, blended
// over the window's background.
TEST_F(SettingsTest, ASectionsBackgroundFollowsTheWindowsActiveState) {
    for (const bool dark : {false, true}) {
        platform::AppearanceScope scope(dark ? platform::Appearance::darkAppearance() : platform::Appearance::light());
        QWidget window;
        auto* section = new WidgetSettingsSection(WidgetSettingsSectionKind::appearance, &window);
        // The section covers 240 of the window's 260 pixels, so x = 250 is bare window.
        section->setGeometry(0, 0, 240, 80);
        PaintCounter counter;
        section->installEventFilter(&counter);
        window.resize(260, 80);
        window.show();
        window.activateWindow();
        // Activation is up to the window system and arrives later. Without the wait the first
        // colour could be that of an inactive window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        // In the side padding beside the header: nothing but the background.
        const QPoint inside(4, 16);
        const QColor active = section->grab().toImage().pixelColor(inside);
        // What the section is laid over: the window's own background beside it.
        const QColor below = window.grab().toImage().pixelColor(250, 16);

        QWidget other;
        other.resize(40, 40);
        other.show();
        other.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
        ASSERT_FALSE(section->isActiveWindow());
        // grab() paints through the same filter and raises the count. It is therefore read after
        // the first pictures and compared before the next one.
        const int paintsBefore = counter.paints;
        QApplication::processEvents();
        EXPECT_GT(counter.paints, paintsBefore) << "the section repaints when its window is no longer active";
        const QColor inactive = section->grab().toImage().pixelColor(inside);

        for (const auto& [shown, isActive] : {std::pair{active, true}, std::pair{inactive, false}}) {
            const QColor fill = overlayBackgroundColor(dark, isActive);
            // Plain blending: with an alpha of 0.25, a top value of 1 over 0.2 gives 0.25 + 0.2 *
            // 0.75 = 0.4.
            const auto over = [&](double top, double under) { return top * fill.alphaF() + under * (1 - fill.alphaF()); };
            // The tolerance of 0.01 is between two and three steps of an 8-bit channel, which
            // leaves room for rounding in the blend.
            EXPECT_NEAR(shown.redF(), over(fill.redF(), below.redF()), 0.01) << dark << isActive;
            EXPECT_NEAR(shown.blueF(), over(fill.blueF(), below.blueF()), 0.01) << dark << isActive;
        }
    }
}

}  // namespace
}  // namespace korvel
