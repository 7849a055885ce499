/*
 * Exercises the settings page, the stored settings behind it, the theme manager, the save-failure
 * alert and the main window's size and position rules. A settings test starts from a temporary
 * folder: its stored values feed KorvelThemeManager and SettingsProvider, the provider fills a
 * CollectionEntitiesViewController, and simulated clicks and keys are checked against widgets and
 * stored values. The shared appearance service is process-wide state, so the fixture installs it
 * before a theme manager is made and clears it afterwards. Page updates can arrive through the
 * event loop, hence the waits of up to ten seconds. The window tests pass plain numbers to static
 * functions.
 */
#include <gtest/gtest.h>

#include "Korvel/Tests/ShellTests/ShellTestSupport.hpp"

#include <atomic>
#include <filesystem>
#include <fstream>

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QThread>

#include "Korvel/General/MainWindowController.hpp"
#include "Korvel/General/SaveFailureAlert.hpp"
#include "Korvel/General/SettingsKeys.hpp"
#include "Korvel/General/ThemeManager.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionEntitiesViewController.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/Snapshot.hpp"
#include "Korvel/Legacy/LegacyUI/Views/QvSwitch.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/Views/SettingRowItems.hpp"
#include "Korvel/LocalizedText/LocalizedString.hpp"
#include "Korvel/New/Settings/SettingsProvider.hpp"
#include "Platform/Core/AtomicFile.hpp"
#include "Platform/UI/Appearance/AppearanceService.hpp"

namespace korvel {
namespace {

using test::PrintTo;
using items::SettingViewItem;

namespace fs = std::filesystem;

// Gives a test its own settings folder and its own shared appearance service. Theme managers and
// pages are locals of the test body, so they are gone before TearDown() clears the service and
// deletes the folder they work with.
class SettingsFixture : public testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running at the same time apart, and the test name
        // separates the tests within one process. Leftovers under the same name are removed first,
        // so a test without a document really starts with nothing stored.
        folder_ = fs::temp_directory_path() / ("korvel-settings-" + std::to_string(::getpid()) + "-" +
                                               testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        defaults_ = std::make_shared<platform::UserDefaults>("org.brenlow.Korvel-test", folder_);
        auto source = std::make_unique<ThemedAppearanceSource>(std::make_unique<platform::FixedAppearanceSource>());
        // The raw pointer has to be taken before the move below, because the appearance service
        // then owns the source. source_ is therefore only borrowed, and is valid until TearDown()
        // replaces the shared service.
        source_ = source.get();
        platform::AppearanceService::setShared(std::make_unique<platform::AppearanceService>(std::move(source)));
    }
    void TearDown() override {
        platform::AppearanceService::setShared(nullptr);
        fs::remove_all(folder_);
    }
    // Replaces the whole settings file, so keys of an earlier document that are not repeated are
    // gone. The temporary stream is closed at the end of its statement, which puts the text in the
    // file before reload() reads it.
    void writeDocument(const std::string& json) {
        std::ofstream(folder_ / "org.brenlow.Korvel-test.json") << json;
        defaults_->reload();
    }
    fs::path folder_;
    std::shared_ptr<platform::UserDefaults> defaults_;
    ThemedAppearanceSource* source_ = nullptr;
};

TEST_F(SettingsFixture, FreshDefaultsReadTheirDefaults) {
    EXPECT_EQ(defaults_->value(SettingsKeys::settingsTheme), "system");
    EXPECT_TRUE(defaults_->value(SettingsKeys::runMonitorAtLogin));
    EXPECT_TRUE(defaults_->value(SettingsKeys::showSidebar));
    EXPECT_FALSE(defaults_->value(SettingsKeys::fileAccessGranted));
    EXPECT_FALSE(defaults_->value(SettingsKeys::newsletterSetupCompleted));
    EXPECT_EQ(SettingsKeys::temperatureUnit(*defaults_), TemperatureUnitFormat::system);
}

// A value of the wrong JSON kind (a number for the theme, text for a flag, null) must neither
// throw nor leak through. "rankine" is the other case: the right kind but no known unit, so it
// reads as system, while "kelvin" in the second document proves that the key is read at all.
TEST_F(SettingsFixture, ValuesOfTheWrongKindReadAsDefaults) {
    writeDocument(R"({"settingsTheme": 7, "runMonitorAtLogin": "yes", "temperatureUnitFormat": "rankine",
                      "showSidebar": null})");
    EXPECT_EQ(defaults_->value(SettingsKeys::settingsTheme), "system");
    EXPECT_TRUE(defaults_->value(SettingsKeys::runMonitorAtLogin));
    EXPECT_TRUE(defaults_->value(SettingsKeys::showSidebar));
    EXPECT_EQ(SettingsKeys::temperatureUnit(*defaults_), TemperatureUnitFormat::system);
    writeDocument(R"({"temperatureUnitFormat": "kelvin"})");
    EXPECT_EQ(SettingsKeys::temperatureUnit(*defaults_), TemperatureUnitFormat::kelvin);
}

// The comparison is between whole vectors, so the order of the identifiers counts as well as their
// spelling.
TEST(ProductServiceIdentifiersTest, ListsTheFiveReleaseIdentifiers) {
    EXPECT_EQ(productServiceIdentifiers(),
              (std::vector<std::string>{"org.brenlow.Korvel.Daemon", "org.brenlow.KorvelDaemon", "org.brenlow.KorvelHelper",
                                        "com.brenlow.KorvelDaemon", "org.brenlow.KorvelMonitor"}));
}

// One stored text and the theme it must read as; name is what the test case is called.
struct StoredTheme {
    const char* name;
    const char* stored;
    KorvelThemeManager::Theme theme;
};

class StoredThemeTest : public testing::TestWithParam<StoredTheme> {};

TEST_P(StoredThemeTest, ReadsAsItsTheme) {
    EXPECT_EQ(KorvelThemeManager::themeFromStored(GetParam().stored), GetParam().theme);
}

// Only the exact lower-case words count. "Dark" differs from "dark" by one capital and falls back
// to system just as the unknown "sepia" does, so a damaged setting leaves the choice to the
// desktop.
INSTANTIATE_TEST_SUITE_P(Texts, StoredThemeTest,
                         testing::Values(StoredTheme{"Light", "light", KorvelThemeManager::Theme::light},
                                         StoredTheme{"Dark", "dark", KorvelThemeManager::Theme::dark},
                                         StoredTheme{"System", "system", KorvelThemeManager::Theme::system},
                                         StoredTheme{"Unknown", "sepia", KorvelThemeManager::Theme::system},
                                         StoredTheme{"CaseMatters", "Dark", KorvelThemeManager::Theme::system},
                                         StoredTheme{"Empty", "", KorvelThemeManager::Theme::system}),
                         [](const testing::TestParamInfo<StoredTheme>& info) { return std::string(info.param.name); });

TEST_F(SettingsFixture, StoredDarkIsAppliedBeforeAnyWindowAndSystemFollowsTheDesktopAgain) {
    writeDocument(R"({"settingsTheme": "dark"})");
    // Constructing the manager is enough to apply the stored theme: the checks below run with no
    // event processing and no window in between. Lightness goes from 0 for black to 1 for white,
    // so 0.5 divides a dark window colour from a light one.
    KorvelThemeManager themes(defaults_, source_);
    EXPECT_EQ(themes.theme(), KorvelThemeManager::Theme::dark);
    EXPECT_TRUE(platform::AppearanceService::shared().isDark());
    EXPECT_LT(QApplication::palette().color(QPalette::Window).lightnessF(), 0.5);

    themes.setTheme(KorvelThemeManager::Theme::system);  // the fixed desktop source has no preference
    EXPECT_EQ(defaults_->value(SettingsKeys::settingsTheme), "system");
    EXPECT_FALSE(platform::AppearanceService::shared().isDark());
    EXPECT_GT(QApplication::palette().color(QPalette::Window).lightnessF(), 0.5);
}

// A desktop that states no preference but draws dark (its own palette): "System" after "Dark" stays dark, the
// palette with it, as the monitor shows it; the palette Korvel set for "Dark" is not what decides.
TEST_F(SettingsFixture, SystemWithoutAPreferenceTakesTheDesktopsOwnPalette) {
    // The second QPalette argument is the window colour, the one measured below: black has
    // lightness 0 and white has 1.
    const QPalette darkDesktop(QColor(Qt::darkGray), QColor(Qt::black));
    const QPalette lightDesktop(QColor(Qt::lightGray), QColor(Qt::white));
    // The desktop's palette has to be in place before the manager exists, because the manager
    // applies the stored "light" over it at once. The later return to system must find this dark
    // palette again and not the light one that was set in between.
    QApplication::setPalette(darkDesktop);
    writeDocument(R"({"settingsTheme": "light"})");
    KorvelThemeManager themes(defaults_, source_);
    EXPECT_FALSE(platform::AppearanceService::shared().isDark());
    themes.setTheme(KorvelThemeManager::Theme::system);
    EXPECT_TRUE(platform::AppearanceService::shared().isDark());
    EXPECT_LT(QApplication::palette().color(QPalette::Window).lightnessF(), 0.5);
    // The desktop turns light (its palette, still no preference), and "System" with it.
    QApplication::setPalette(lightDesktop);
    themes.setTheme(KorvelThemeManager::Theme::system);
    EXPECT_FALSE(platform::AppearanceService::shared().isDark());
    EXPECT_GT(QApplication::palette().color(QPalette::Window).lightnessF(), 0.5);
}

// KorvelMonitor reads the same key again when told: every change of the theme tells it once, after it is
// stored, on the GUI thread.
TEST_F(SettingsFixture, EveryThemeChangeIsStoredThenToldToTheMonitor) {
    // Nothing is stored, so the manager starts at system and "dark" is a real change. The notifier
    // reads the setting at the moment it is called, which is how the test sees that storing came
    // before telling.
    KorvelThemeManager themes(defaults_, source_);
    std::vector<std::string> told;
    themes.setChangeNotifier([&] {
        EXPECT_EQ(QThread::currentThread(), qApp->thread());
        told.push_back(defaults_->value(SettingsKeys::settingsTheme));
    });
    const std::vector<std::string> made{"dark", "light", "system"};
    for (const auto& raw : made) {
        themes.setTheme(KorvelThemeManager::themeFromStored(raw));
        // Each notice is awaited before the next change is made. Were the changes made in one go,
        // a notice delivered late would read a newer value than the one it was sent for, and the
        // recorded list would no longer match.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !told.empty() && told.back() == raw; }, 10000)) << raw;
    }
    QTest::qWait(50);  // no notice more than one per change
    EXPECT_EQ(told, made);
}

// Returns the visible setting rows from top to bottom, so an index is a place on the page: 0 is
// the login monitor, 1 the temperature unit, 2 the theme and 3 usage statistics. The page must
// have been shown, since a child of a hidden window is not visible. The pointers still belong to
// the page.
std::vector<SettingViewItem*> rows(QWidget& page) {
    std::vector<SettingViewItem*> found;
    for (auto* widget : page.findChildren<QWidget*>())  // the items have no meta-object of their own
        if (auto* item = dynamic_cast<SettingViewItem*>(widget); item && item->isVisible()) found.push_back(item);
    // findChildren() follows the object tree and not the layout, so rows are ordered by their
    // height within the window. Mapping to the window makes positions comparable even when rows
    // have different parents.
    std::sort(found.begin(), found.end(), [](auto* a, auto* b) { return a->mapTo(a->window(), QPoint()).y() < b->mapTo(b->window(), QPoint()).y(); });
    return found;
}

// Shows the page of `provider` and waits until its three rows are there.
bool showSettingsPage(CollectionEntitiesViewController& page, std::shared_ptr<CollectionEntitiesProvider> provider) {
    page.setEntitiesProvider(std::move(provider));
    page.resize(980, 560);
    page.show();
    // The wait runs the event loop, so rows that are created later can appear. It gives false
    // after ten seconds, and callers assert on the result because they index the rows up to 3
    // straight afterwards.
    return QTest::qWaitFor([&] { return rows(page).size() == 4; }, 10000);
}

TEST_F(SettingsFixture, SettingsPageShowsTheStoredChoices) {
    writeDocument(R"({"settingsTheme": "dark", "temperatureUnitFormat": "kelvin", "runMonitorAtLogin": false})");
    KorvelThemeManager themes(defaults_, source_);
    CollectionEntitiesViewController page;
    ASSERT_TRUE(showSettingsPage(page, std::make_shared<SettingsProvider>(SettingsProvider::Dependencies{defaults_, &themes, {}})));
    auto shown = rows(page);
    // Each of the three stored values differs from its default, so a page that ignored the
    // document would show On, System and System and fail here.
    EXPECT_FALSE(shown[0]->switchButton()->isOn());
    EXPECT_EQ(shown[1]->optionsButton()->currentText(), "Kelvin");
    EXPECT_EQ(shown[2]->optionsButton()->currentText(), "Dark");
    QTest::mouseClick(shown[0]->switchButton(), Qt::LeftButton);  // the page's own writer stores the flag
    EXPECT_TRUE(defaults_->value(SettingsKeys::runMonitorAtLogin));
}

// Usage data is asked for, never assumed: with no choice stored the switch is off and nothing may be sent.
TEST_F(SettingsFixture, UsageStatisticsAreOffUntilTheUserTurnsThemOn) {
    EXPECT_FALSE(defaults_->value(SettingsKeys::shareUsageAnalytics));
    KorvelThemeManager themes(defaults_, source_);
    CollectionEntitiesViewController page;
    ASSERT_TRUE(showSettingsPage(page, std::make_shared<SettingsProvider>(SettingsProvider::Dependencies{defaults_, &themes, {}})));
    auto* sharing = rows(page)[3];
    // Asserts the title first, so that the switch checked next is known to be the usage statistics
    // one and not another row that has moved to index 3.
    ASSERT_EQ(sharing->textField()->text(), "Share Anonymous Usage Statistics");
    EXPECT_FALSE(sharing->switchButton()->isOn());
}

TEST_F(SettingsFixture, TheSharingSwitchShowsAndStoresTheAnalyticsChoice) {
    writeDocument(R"({"shareUsageAnalytics": false})");
    KorvelThemeManager themes(defaults_, source_);
    CollectionEntitiesViewController page;
    ASSERT_TRUE(showSettingsPage(page, std::make_shared<SettingsProvider>(SettingsProvider::Dependencies{defaults_, &themes, {}})));
    auto* sharing = rows(page)[3];
    EXPECT_EQ(sharing->textField()->text(), "Share Anonymous Usage Statistics");
    EXPECT_FALSE(sharing->switchButton()->isOn());
    // Two clicks take the choice from false to true and back. The second one matters because it
    // shows that turning the switch off is stored too, not only turning it on.
    QTest::mouseClick(sharing->switchButton(), Qt::LeftButton);
    EXPECT_TRUE(defaults_->value(SettingsKeys::shareUsageAnalytics));
    QTest::mouseClick(sharing->switchButton(), Qt::LeftButton);
    EXPECT_FALSE(defaults_->value(SettingsKeys::shareUsageAnalytics));
}

TEST_F(SettingsFixture, SettingsPageWritesAtOnceAndTheThemeSwitchRepaintsDark) {
    KorvelThemeManager themes(defaults_, source_);
    std::vector<bool> monitorChoices;
    // Here the third dependency is given, so a click on the monitor switch is seen as a call with
    // the new choice. Other tests leave it empty and look at the stored flag instead.
    auto provider = std::make_shared<SettingsProvider>(SettingsProvider::Dependencies{
        defaults_, &themes, [&](bool on) { monitorChoices.push_back(on); }});
    ASSERT_EQ(provider->sections()->size(), 4u);
    EXPECT_EQ(provider->title, "Settings");

    CollectionEntitiesViewController page;
    ASSERT_TRUE(showSettingsPage(page, provider));
    auto shown = rows(page);
    EXPECT_EQ(shown[0]->textField()->text(), "Run KorvelMonitor on Login");
    int footers = 0;
    for (const auto* label : page.findChildren<QLabel*>()) {
        EXPECT_FALSE(label->text().contains("menu bar")) << label->text().toStdString();
        // contains() gives a bool that adds 0 or 1, so footers counts the labels with this text.
        // Exactly one is expected: 0 would mean a missing footer, 2 a footer shown twice.
        footers += label->text().contains("when you log in");
    }
    EXPECT_EQ(footers, 1) << "the monitor's footer is shown";
    EXPECT_TRUE(shown[0]->switchButton()->isOn());
    EXPECT_EQ(shown[1]->optionsButton()->currentText(), "System");
    EXPECT_EQ(shown[2]->optionsButton()->currentText(), "System");
    // Asserted before the entries are addressed by number: with four of them, index 2 is
    // Fahrenheit, the one chosen below.
    ASSERT_EQ(shown[1]->optionsButton()->count(), 4);
    EXPECT_EQ(shown[1]->optionsButton()->itemText(2), "Fahrenheit");

    QTest::mouseClick(shown[0]->switchButton(), Qt::LeftButton);
    // The switch started on, so one click reports a single false. Comparing the whole list also
    // catches a second call for the same click.
    EXPECT_EQ(monitorChoices, std::vector<bool>{false});

    // QComboBox sends activated() for a choice by the user and not for a change made by the
    // program, so emitting it takes the route of a real choice without opening the popup.
    emit shown[1]->optionsButton()->activated(2);
    EXPECT_EQ(SettingsKeys::temperatureUnit(*defaults_), TemperatureUnitFormat::fahrenheit);

    // Samples the page background near its bottom-right corner, away from the rows' text; at 980
    // by 560 that is the pixel (975, 555).
    const QColor before = page.grab().toImage().pixelColor(page.width() - 5, page.height() - 5);
    emit shown[2]->optionsButton()->activated(2);
    EXPECT_EQ(themes.theme(), KorvelThemeManager::Theme::dark);
    EXPECT_EQ(defaults_->value(SettingsKeys::settingsTheme), "dark");
    // Lets palette and repaint events that are still queued run before the second picture is
    // taken.
    QApplication::processEvents();
    const QColor after = page.grab().toImage().pixelColor(page.width() - 5, page.height() - 5);
    EXPECT_GT(before.lightnessF(), 0.5);
    EXPECT_LT(after.lightnessF(), 0.5);
}

// Looks up a row's model by its identifier. An unknown identifier throws, which GoogleTest reports
// as a failure of the running test with the missing name in the message. The result is a reference
// to the model the row holds, so the snapshot has to stay alive while it is used.
const SettingViewItem::Model& payload(const SnapshotPtr& snapshot, const std::string& identifier) {
    auto path = snapshot->indexPath(identifier);
    if (!path) throw std::runtime_error("no row " + identifier);
    return *(*snapshot->item(*path))->data->get<SettingViewItem::Model>();
}

// Rows are matched between two builds by their identifiers. If a rebuild gave out new ones, or
// models that do not compare equal, the diff would not be empty and unchanged rows would be
// touched on the page.
TEST_F(SettingsFixture, AnUnchangedRebuildIsAnEmptyDiffAndRowsAreTheirSettingKeys) {
    writeDocument(R"({"settingsTheme": "light", "temperatureUnitFormat": "fahrenheit", "runMonitorAtLogin": false})");
    KorvelThemeManager themes(defaults_, source_);
    auto provider = std::make_shared<SettingsProvider>(SettingsProvider::Dependencies{defaults_, &themes, {}});
    auto first = Snapshot::build(*provider->sections());
    auto second = Snapshot::build(*provider->sections());
    EXPECT_TRUE(diff(*first, *second).isEmpty());
    // The sections' headers and footers are named after their sections too: rebuilt, they are the same.
    ASSERT_EQ(first->sections().size(), second->sections().size());
    int boundaries = 0;
    for (std::size_t i = 0; i < first->sections().size(); ++i) {
        const auto& was = first->sections()[i];
        const auto& now = second->sections()[i];
        for (const auto& [a, b] : {std::pair(was.header, now.header), std::pair(was.footer, now.footer)}) {
            // A header or footer may be absent, but then it has to be absent in both builds. After
            // this check, testing a alone is enough before both are dereferenced.
            ASSERT_EQ(a == nullptr, b == nullptr) << was.identifier;
            if (!a) continue;
            ++boundaries;
            EXPECT_TRUE(*a == *b) << a->identifier << " became " << b->identifier;
        }
    }
    // Guards the loop above against passing without comparing anything: the sections have five
    // headers and footers between them.
    EXPECT_EQ(boundaries, 5);
    for (const char* key : {"runMonitorAtLogin", "temperatureUnitFormat", "settingsTheme", "shareUsageAnalytics"})
        EXPECT_TRUE(first->indexPath(key).has_value()) << key;

    // The state is in the rows' models, not given to the widgets when they are shown.
    EXPECT_EQ(payload(first, "runMonitorAtLogin").isOn, false);
    // The tags are the positions of the choices in their popups: Fahrenheit is 2 of the
    // temperature units and "light" is 1 of the themes. Kelvin is 3, which the changed row shows
    // at the end of this test.
    EXPECT_EQ(payload(first, "temperatureUnitFormat").selectedOptionTag, 2);
    EXPECT_EQ(payload(first, "settingsTheme").selectedOptionTag, 1);
    for (const auto& section : first->sections())
        for (const auto& row : section.items) EXPECT_FALSE(row->willDisplayHandler) << row->identifier;

    // One stored change is one replaced row, nothing inserted or deleted.
    SettingsKeys::setTemperatureUnit(*defaults_, TemperatureUnitFormat::kelvin);
    // The provider reads the settings again whenever sections() is called, so the new unit appears
    // without a new provider. Snapshots built earlier keep their old models, which is why second
    // still serves as the old side of the diff.
    auto third = Snapshot::build(*provider->sections());
    const auto change = diff(*second, *third);
    EXPECT_EQ(change.replacedItems, std::vector<IndexPath>{*third->indexPath("temperatureUnitFormat")});
    // A replaced row keeps its place and is not included in changeCount(), so 0 here together with
    // one entry in replacedItems means that no row came, went or moved.
    EXPECT_EQ(change.changeCount(), 0u);
    EXPECT_EQ(payload(third, "temperatureUnitFormat").selectedOptionTag, 3);
}

// Keeping the widgets matters because a new one in place of the clicked switch would lose the
// keyboard focus. The test compares the row pointers before and after, so equal lists mean the
// very same objects in the same order.
TEST_F(SettingsFixture, ASwitchedRowKeepsItsWidgetAndItsModelFollowsTheStoredValue) {
    KorvelThemeManager themes(defaults_, source_);
    CollectionEntitiesViewController page;
    ASSERT_TRUE(showSettingsPage(page, std::make_shared<SettingsProvider>(SettingsProvider::Dependencies{defaults_, &themes, {}})));
    const auto before = rows(page);
    auto& source = page.collectionViewDataSource();
    ASSERT_EQ(payload(source.currentSnapshot(), "runMonitorAtLogin").isOn, true);

    QTest::mouseClick(before[0]->switchButton(), Qt::LeftButton);
    EXPECT_FALSE(defaults_->value(SettingsKeys::runMonitorAtLogin));
    // The flag is stored by the time the click returns, but the snapshot may follow later through
    // the event loop, so the model is awaited while the stored value is checked at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return payload(source.currentSnapshot(), "runMonitorAtLogin").isOn == false; }, 10000));
    EXPECT_EQ(rows(page), before);  // the same widgets, set up again in place
    EXPECT_FALSE(before[0]->switchButton()->isOn());

    // A build that changes nothing keeps every widget and its state.
    const auto shown = source.currentSnapshot();
    bool applied = false;
    source.apply(*page.entitiesProvider()->sections(), false, [&] { applied = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return applied; }, 10000));
    // A different snapshot object with equal contents: the new build really was applied, and
    // finding nothing to change is what kept the widgets.
    EXPECT_NE(source.currentSnapshot(), shown);
    EXPECT_TRUE(diff(*shown, *source.currentSnapshot()).isEmpty());
    EXPECT_EQ(rows(page), before);
    EXPECT_FALSE(before[0]->switchButton()->isOn());
}

// The third constructor argument of UserDefaults replaces the function that writes the file, so
// the failure needs no full disk. Saving in the background is not switched on here, which is why
// the reports can be counted right after the three actions, with no wait.
TEST_F(SettingsFixture, AChoiceThatCannotBeSavedIsShownToTheUserAndStillApplies) {
    // A settings folder that refuses every write (full or read-only).
    auto refusing = std::make_shared<platform::UserDefaults>(
        "org.brenlow.Korvel-test", folder_,
        [](const fs::path&, std::string_view) { throw std::runtime_error("No space left on device"); });
    KorvelThemeManager themes(refusing, source_);
    std::vector<std::string> reported;
    CollectionEntitiesViewController page;
    page.setEntitiesProvider(std::make_shared<SettingsProvider>(SettingsProvider::Dependencies{
        refusing, &themes, {}, [&](const std::string& detail) { reported.push_back(detail); }}));
    page.resize(980, 560);
    page.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rows(page).size() == 4; }, 10000));
    auto shown = rows(page);
    QTest::mouseClick(shown[0]->switchButton(), Qt::LeftButton);
    emit shown[1]->optionsButton()->activated(2);
    emit shown[2]->optionsButton()->activated(2);
    // One report for each action: the monitor switch, the unit and the theme. The text of the
    // thrown exception has to be part of each report, as it is the reason the user gets to read.
    ASSERT_EQ(reported.size(), 3u);
    for (const auto& detail : reported) EXPECT_NE(detail.find("No space left on device"), std::string::npos);
    EXPECT_EQ(themes.theme(), KorvelThemeManager::Theme::dark) << "the theme applies for this run";
    // The folder starts empty and the writer throws before creating anything, so a file here would
    // mean that the settings were written by some other way.
    EXPECT_FALSE(fs::exists(refusing->file()));
}

// Korvel saves its settings in the background: a switch turned while the disk is full reads as the file's value
// once the write fails, and the page shows that value rather than the choice it could not keep.
TEST_F(SettingsFixture, ASwitchWhoseBackgroundSaveFailsShowsTheStoredValueAgain) {
    // A setting key and the index of its row in rows(). The two cases start from opposite
    // defaults, the monitor on and usage statistics off, so both directions of falling back are
    // covered.
    struct Case {
        const char* key;
        std::size_t row;
    };
    for (const Case test : {Case{"runMonitorAtLogin", 0}, Case{"shareUsageAnalytics", 3}}) {
        SCOPED_TRACE(test.key);
        // Atomic because the writer reads it during a background save while the test changes it on
        // this thread. It stays false until the page is up, so that only the save caused by the
        // click is refused.
        std::atomic<bool> refuse = false;
        // The key is part of the settings name, so the two cases use separate files in the one
        // folder and the second does not read what the first left behind.
        auto defaults = std::make_shared<platform::UserDefaults>(
            std::string("org.brenlow.Korvel-background-") + test.key, folder_,
            [&refuse](const fs::path& path, std::string_view bytes) {
                if (refuse) throw std::runtime_error("No space left on device");
                platform::AtomicFile::write(path, bytes);
            });
        std::atomic<int> failures = 0;
        defaults->saveInBackground([&failures](const std::string&) { ++failures; });
        KorvelThemeManager themes(defaults, source_);
        CollectionEntitiesViewController page;
        ASSERT_TRUE(showSettingsPage(page, std::make_shared<SettingsProvider>(SettingsProvider::Dependencies{
                                               defaults, &themes, {}, [](const std::string&) {}})));
        auto* row = rows(page)[test.row];
        const bool stored = row->switchButton()->isOn();
        refuse = true;
        QTest::mouseClick(row->switchButton(), Qt::LeftButton);
        // The write is only queued by the click. flush() makes sure it has been tried, so the
        // failure can be counted on the next line.
        defaults->flush();
        EXPECT_EQ(failures, 1);
        // The key may be absent from the settings, in which case value_or() counts it as the value
        // the switch showed. Traced for the monitor: nothing is stored and the switch is on, the
        // click asks for off, the write is refused, and the setting must read as on again.
        EXPECT_EQ(defaults->object(test.key).value_or(stored), stored);
        EXPECT_TRUE(QTest::qWaitFor([&] { return row->switchButton()->isOn() == stored; }, 10000))
            << "the switch still shows the choice that was not saved";
    }
}

TEST_F(SettingsFixture, TheSaveFailureAlertShowsTheReasonAsPlainText) {
    QWidget window;
    window.show();
    // The reason contains tags on purpose. As rich text they would vanish and turn the path bold;
    // as plain text the user sees them as they are.
    showSaveFailureAlert("<b>/home/u/.config</b>: No space left on device", &window);
    // The alert is found by its object name among the children of the window it was given, so both
    // the name and the parent are part of what is tested.
    auto* alert = window.findChild<QMessageBox*>("saveFailureAlert");
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->text(), "Korvel could not save this change");
    EXPECT_EQ(alert->textFormat(), Qt::PlainText);
    EXPECT_EQ(alert->detailedText(), "<b>/home/u/.config</b>: No space left on device");
    alert->close();
}

// A full disk fails write after write: one alert is open at a time, the first one, until the user closes it;
// the next failure after that opens a new one.
TEST_F(SettingsFixture, FailedWritesInARowOpenOneSaveFailureAlertAtATime) {
    QWidget window;
    window.show();
    // Counts visible alerts only, because a closed message box can remain a child of the window
    // until it is deleted.
    const auto open = [&] {
        QList<QMessageBox*> shown;
        for (auto* alert : window.findChildren<QMessageBox*>("saveFailureAlert"))
            if (alert->isVisible()) shown << alert;
        return shown;
    };
    for (const char* reason : {"first: No space left on device", "second: No space left on device",
                               "third: No space left on device"})
        showSaveFailureAlert(reason, &window);
    QApplication::processEvents();
    ASSERT_EQ(open().size(), 1) << "one alert per failed write";
    // A QPointer becomes null if the alert is deleted when it closes, where a plain pointer would
    // be left dangling.
    QPointer<QMessageBox> first = open().front();
    EXPECT_EQ(first->detailedText(), "first: No space left on device") << "the open alert stays as it was";

    first->close();
    // The fourth failure is reported only after the first alert is gone; reported earlier, it
    // would count as one more failure during the open alert and show nothing new.
    ASSERT_TRUE(QTest::qWaitFor([&] { return open().isEmpty(); }, 10000));
    showSaveFailureAlert("fourth: No space left on device", &window);
    QApplication::processEvents();
    ASSERT_EQ(open().size(), 1) << "a failure after the alert was closed is told again";
    EXPECT_EQ(open().front()->detailedText(), "fourth: No space left on device");
    open().front()->close();
}

TEST_F(SettingsFixture, TabReachesEveryControlInReadingOrderAndScreenReadersHearTheirNames) {
    KorvelThemeManager themes(defaults_, source_);
    CollectionEntitiesViewController page;
    ASSERT_TRUE(showSettingsPage(page, std::make_shared<SettingsProvider>(SettingsProvider::Dependencies{defaults_, &themes, {}})));
    page.activateWindow();
    // Qt gives keyboard focus only to widgets of the active window. Until then
    // QApplication::focusWidget() can be null, and there would be nothing to send the Tab key to.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    const auto shown = rows(page);
    EXPECT_EQ(page.collectionView()->focusPolicy(), Qt::NoFocus);  // no row is chosen; the controls are

    shown[0]->switchButton()->setFocus(Qt::TabFocusReason);
    std::vector<QWidget*> reached{QApplication::focusWidget()};
    // Three Tab presses from the first switch give four widgets together with the start. Each
    // press goes to whatever holds the focus at that moment, so a stop at an unexpected widget
    // shows up in the list instead of being skipped.
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        reached.push_back(QApplication::focusWidget());
    }
    EXPECT_EQ(reached, (std::vector<QWidget*>{shown[0]->switchButton(), shown[1]->optionsButton(), shown[2]->optionsButton(),
                                              shown[3]->switchButton()}));
    // Going back from the last switch has to visit the same controls in reverse, 3 to 2 to 1.
    QTest::keyClick(shown[3]->switchButton(), Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), shown[2]->optionsButton());
    QTest::keyClick(shown[2]->optionsButton(), Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), shown[1]->optionsButton());

    // Space on the focused switch flips and stores it; the ring shows where the focus is.
    shown[0]->switchButton()->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(shown[0]->switchButton()->showsFocusRing());
    QTest::keyClick(shown[0]->switchButton(), Qt::Key_Space);
    EXPECT_FALSE(defaults_->value(SettingsKeys::runMonitorAtLogin));

    QAccessibleInterface* control = QAccessible::queryAccessibleInterface(shown[0]->switchButton());
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->role(), QAccessible::CheckBox);
    EXPECT_EQ(control->text(QAccessible::Name), "Run KorvelMonitor on Login");
    EXPECT_TRUE(control->state().checkable);
    EXPECT_FALSE(control->state().checked);
    // A screen reader toggles the switch through this action. Space turned it off above, so the
    // action must turn it on again, and store it just as a click or a key does.
    control->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(control->state().checked);
    EXPECT_TRUE(defaults_->value(SettingsKeys::runMonitorAtLogin));

    QAccessibleInterface* row = QAccessible::queryAccessibleInterface(shown[1]);
    EXPECT_EQ(row->role(), QAccessible::ListItem);
    EXPECT_EQ(row->text(QAccessible::Name), "Temperature unit");
    QAccessibleInterface* popup = QAccessible::queryAccessibleInterface(shown[2]->optionsButton());
    EXPECT_EQ(popup->role(), QAccessible::ComboBox);
    // Each relation is a pair of the related interface and the kind of relation, so first is the
    // label's own interface and its name can be compared with the theme title.
    const auto labels = popup->relations(QAccessible::Label);  // the row's title is its label
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels[0].first->text(QAccessible::Name), QString::fromStdString(LocalizedString::settingsThemeTitle()));
}

// A saved window frame as text and the rectangle it must give; an empty frame means that the text
// has to be refused as a whole.
struct FrameText {
    const char* name;
    const char* text;
    std::optional<QRect> frame;
};

class FrameTextTest : public testing::TestWithParam<FrameText> {};

TEST_P(FrameTextTest, ReadsOnlyWholeFramesAboveTheMinimum) {
    EXPECT_EQ(MainWindowController::frameFromText(GetParam().text), GetParam().frame);
}

// The text is x, y, width and height. A negative origin is accepted, since a window can stand on a
// screen to the left of the first. "0 0 700 700" is refused because its width is under the minimum
// of 720, while a height of 568 is still above 520. "Huge" has a width that does not fit a 32-bit
// int, and is refused rather than cut down to some other number.
INSTANTIATE_TEST_SUITE_P(
    Texts, FrameTextTest,
    testing::Values(FrameText{"Saved", "10 20 1000 700", QRect(10, 20, 1000, 700)},
                    FrameText{"NegativeOrigin", "-1900 0 980 612", QRect(-1900, 0, 980, 612)},
                    FrameText{"BelowMinimum", "0 0 700 700", std::nullopt},
                    FrameText{"OnASmallScreen", "0 0 1024 568", QRect(0, 0, 1024, 568)},
                    FrameText{"Missing", "", std::nullopt}, FrameText{"Garbage", "a b c d", std::nullopt},
                    FrameText{"TrailingText", "0 0 1000 700 x", std::nullopt},
                    FrameText{"Huge", "0 0 99999999999 700", std::nullopt}),
    [](const testing::TestParamInfo<FrameText>& info) { return std::string(info.param.name); });

TEST(MainWindowTest, ResizingStopsAtTheMinimumInEitherDirection) {
    // Width and height are limited separately: {500, 300} is raised in both, {1200, 300} only in
    // its height. A size that is large enough passes unchanged.
    EXPECT_EQ(MainWindowController::windowWillResize({500, 300}), QSize(720, 520));
    EXPECT_EQ(MainWindowController::windowWillResize({1200, 300}), QSize(1200, 520));
    EXPECT_EQ(MainWindowController::windowWillResize({1200, 800}), QSize(1200, 800));
    // Writes the numbers in the order that frameFromText() reads, so a saved frame can be read
    // back.
    EXPECT_EQ(MainWindowController::frameText(QRect(1, 2, 1000, 700)), "1 2 1000 700");
}

// The whole window fits on a 1024 x 600 screen with a panel of 48 pixels, its minimum too; a first start opens
// it at the default size where there is room, else at the room there is.
TEST(MainWindowTest, TheWindowFitsASmallScreenWhole) {
    const QSize smallScreen(1024, 600 - 48);
    EXPECT_LE(MainWindowController::minSize.width(), smallScreen.width());
    EXPECT_LE(MainWindowController::minSize.height(), smallScreen.height());
    // The expected size is the default 980 by 612, cut to the free area and then raised to the
    // minimum. For 1024 by 552 that gives 980 by 552. For 640 by 480 the cut gives 640 by 480 and
    // the minimum wins with 720 by 520, larger than the screen. A null rectangle stands for no
    // screen and leaves the default.
    const struct {
        const char* name;
        QRect available;
        QSize size;
    } cases[] = {
        {"small_screen_with_a_panel", QRect(0, 48, 1024, 552), QSize(980, 552)},
        {"small_screen", QRect(0, 0, 1024, 600), QSize(980, 600)},
        {"large_screen", QRect(0, 0, 2560, 1400), QSize(980, 612)},
        {"narrow_screen", QRect(0, 0, 800, 600), QSize(800, 600)},
        {"smaller_than_the_minimum", QRect(0, 0, 640, 480), QSize(720, 520)},
        {"no_screen", QRect(), QSize(980, 612)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MainWindowController::initialSize(c.available), c.size);
    }
}

// A window opens where it asked when it lies whole on the screen's free area, else moved only as far as it
// must; one larger than the area keeps its top-left on it.
TEST(MainWindowTest, TheWindowIsPlacedOnTheScreensFreeArea) {
    const QRect panelled(0, 48, 1024, 552);
    // For the frame at (900, 500) the furthest position that fits is 1024 - 720 = 304 across and
    // 48 + 552 - 520 = 80 down. When the window is larger than the area, that same sum turns
    // negative (640 - 720 = -80), so the left and top edges must have the last word and give 0.
    // With no screen the wish is returned untouched.
    const struct {
        const char* name;
        QRect frame;
        QRect available;
        QPoint topLeft;
    } cases[] = {
        {"whole_on_the_screen", QRect(100, 60, 720, 520), panelled, QPoint(100, 60)},
        {"under_the_panel", QRect(100, 0, 720, 520), panelled, QPoint(100, 48)},
        {"past_the_right_and_bottom", QRect(900, 500, 720, 520), panelled, QPoint(304, 80)},
        {"left_of_a_second_screen", QRect(1500, 100, 980, 612), QRect(1920, 0, 1920, 1080), QPoint(1920, 100)},
        {"centred_on_a_screen_smaller_than_the_minimum", QRect(-40, -20, 720, 520), QRect(0, 0, 640, 480),
         QPoint(0, 0)},
        {"centred_at_three_times_the_scale", QRect(-94, -94, 720, 520), QRect(0, 0, 533, 333), QPoint(0, 0)},
        {"hanging_off_the_top_left_of_a_small_screen", QRect(-600, -400, 980, 612), QRect(0, 0, 640, 480),
         QPoint(0, 0)},
        {"no_screen", QRect(-5, -5, 720, 520), QRect(), QPoint(-5, -5)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MainWindowController::placedOnScreen(c.frame, c.available), c.topLeft);
    }
}

}  // namespace
}  // namespace korvel
