/*
 * Builds the settings page from stored values: a spacer, the monitor switch, the appearance
 * pop-ups and the analytics switch. Each control's callback stores the new value, reports a
 * failure and then reloads, so the rows are made again from what is really stored. Changes to
 * three of the keys made elsewhere arrive through observers, which take the same reload path on
 * the main thread. Callbacks hold the provider weakly, so an open row does not keep it alive.
 */
#include "Korvel/New/Settings/SettingsProvider.hpp"

#include <QComboBox>

#include "Korvel/General/SaveFailureAlert.hpp"
#include "Korvel/General/SettingsKeys.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionEntitiesViewController.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionHeaderFooterViewModel.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionViewCellModel.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionViewSection.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/EntityPages.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/Layouts/SectionLayouts.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/Views/LayoutItems.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/Views/SettingRowItems.hpp"
#include "Korvel/Legacy/LegacyUI/Views/QvSwitch.hpp"
#include "Korvel/LocalizedText/LocalizedString.hpp"
#include "Korvel/New/MonitorBridge/MonitorAppController.hpp"
#include "KorvelUI/Presentation/WidgetDataFormat.hpp"
#include "Platform/Core/DispatchQueue.hpp"

namespace korvel {

namespace L = LocalizedString;

namespace {

using items::SettingViewItem;
using items::SpacerViewItem;
using Option = SettingViewItem::Model::Option;
using Style = SettingViewItem::Model::Style;

// Rows are their setting keys and sections their topics, so a page built again from unchanged settings shows
// the same items: no widget is made anew and nothing moves.
constexpr const char* topSpacerIdentifier = "spacer";
// A section's identifier is also given to its header and footer, so the parts of one section stay
// matched between builds.
constexpr const char* topSectionIdentifier = "top";
constexpr const char* monitorSectionIdentifier = "monitor";
constexpr const char* appearanceSectionIdentifier = "appearance";
constexpr const char* privacySectionIdentifier = "privacy";

// Gives the position of a value as the tag of the selected option: celsius in temperatureUnits
// gives 1. A value that is not in the list gives nullopt, so no option is named as selected.
template <class Sequence, class Value>
std::optional<int> tagOf(const Sequence& values, const Value& value) {
    for (std::size_t i = 0; i < values.size(); ++i)
        if (values[i] == value) return static_cast<int>(i);
    return std::nullopt;
}

// The order here is the order in the pop-up. The options and the selected tag must both come from
// this array, or the tag would point at another unit.
constexpr std::array<TemperatureUnitFormat, 4> temperatureUnits{
    TemperatureUnitFormat::system, TemperatureUnitFormat::celsius, TemperatureUnitFormat::fahrenheit,
    TemperatureUnitFormat::kelvin};

std::string temperatureTitle(TemperatureUnitFormat unit) {
    switch (unit) {
        case TemperatureUnitFormat::celsius: return L::settingsTemperatureCelsius();
        case TemperatureUnitFormat::fahrenheit: return L::settingsTemperatureFahrenheit();
        case TemperatureUnitFormat::kelvin: return L::settingsTemperatureKelvin();
        // Leaves the switch for the return below, which also covers a value outside the enum.
        case TemperatureUnitFormat::system: break;
    }
    return L::settingsTemperatureSystem();
}

// The flag must agree with the section: true where makeSection is also given a footer, as for
// monitor and privacy, and false for appearance.
SettingsTableLayout tableLayout(bool footer) { return SettingsTableLayout(960, footer, {0, 120, 20, 120}, 0); }

}  // namespace

SettingsProvider::SettingsProvider() : SettingsProvider(Dependencies{}) {}

// Each dependency left empty gets the program's own, so a caller can replace just one of them. The
// order counts: the default for setRunMonitorAtLogin copies defaults and reportSaveFailure, so
// both have to be filled in first.
SettingsProvider::SettingsProvider(Dependencies dependencies) : dependencies_(std::move(dependencies)) {
    if (!dependencies_.defaults) dependencies_.defaults = appDefaults();
    if (!dependencies_.themeManager) dependencies_.themeManager = &KorvelThemeManager::shared();
    if (!dependencies_.reportSaveFailure)
        dependencies_.reportSaveFailure = [](const std::string& detail) { showSaveFailureAlert(detail); };
    if (!dependencies_.setRunMonitorAtLogin) {
        // Copied into a local so that the function captures the defaults themselves and not this
        // provider, which it may outlive.
        auto defaults = dependencies_.defaults;
        dependencies_.setRunMonitorAtLogin = [defaults, report = dependencies_.reportSaveFailure](bool on) {
            try {
                defaults->set(SettingsKeys::runMonitorAtLogin, on);
            } catch (const std::exception& error) {
                // The switch shows the stored value when the page is built again.
                report(error.what());
            }
        };
    }
    title = L::settingsTitle();
    identifier = "settings";
    navigationBarStyle = NavigationBarStyle::collapsingHeader;
}

// Does nothing while no controller is attached. Otherwise the controller refreshes the page from
// sections(), which reads the stored values anew.
void SettingsProvider::reload() {
    if (collectionViewController) collectionViewController->updateViewsForCurrentState(false);
}

// Called from sections() and not from the constructor, because weak_from_this() is still empty
// until a shared_ptr owns the provider.
void SettingsProvider::followStoredValues() {
    // sections() runs again at every reload; without this check each run would add another set of
    // observers, and one change would then cause more and more reloads.
    if (!observations_.empty()) return;
    std::weak_ptr<CollectionEntitiesProvider> weakSelf = weak_from_this();
    // Observers are told on the changing thread (the saver's, for a failed write): the page is built on the main one.
    auto rebuild = [weakSelf](const std::optional<platform::UserDefaults::Json>&) {
        // The provider is looked up only when the block runs on the main queue, so a page closed
        // in the meantime is skipped.
        platform::DispatchQueue::main().async([weakSelf] {
            if (auto self = std::static_pointer_cast<SettingsProvider>(weakSelf.lock())) self->reload();
        });
    };
    // The theme is not among these keys. Its row is refreshed by the callback of its own options.
    for (const std::string& key : {std::string(SettingsKeys::runMonitorAtLogin.name),
                                  std::string(SettingsKeys::shareUsageAnalytics.name),
                                  std::string(SettingsKeys::temperatureUnitFormat)})
        observations_.push_back(dependencies_.defaults->observe(key, rebuild));
}

// Every call builds new models from the current values and returns them in display order. Nothing
// is cached, which is why a reload is enough to undo a control that shows a value that was not
// saved.
std::optional<std::vector<SectionPtr>> SettingsProvider::sections() {
    followStoredValues();
    std::vector<SectionPtr> result;

    auto spacer = CollectionViewCellModel::make<SpacerViewItem>(
        {.identifier = topSpacerIdentifier, .data = {10, false}, .itemIsSelectable = false});
    result.push_back(makeSection(topSectionIdentifier, {spacer}, FullWidthLayout(std::nullopt, false, std::nullopt, {0, 20, 20, 20}, 20)));

    std::weak_ptr<CollectionEntitiesProvider> weakSelf = weak_from_this();
    // A copy, so the switch action can still store the value after the provider is gone; only the
    // reload is skipped then.
    auto write = dependencies_.setRunMonitorAtLogin;
    auto monitorRow = CollectionViewCellModel::make<SettingViewItem>(
        {.identifier = SettingsKeys::runMonitorAtLogin.name,
         .data = {.title = "Run KorvelMonitor on Login",
                  .switchAction = [weakSelf, write](bool on) {
                      // Storing comes before the reload, since the rebuilt row reads its state
                      // back from the defaults. In the other order the switch would return to the
                      // old value.
                      write(on);
                      // The row shows what was stored, which is the new value unless storing it failed.
                      if (auto self = std::static_pointer_cast<SettingsProvider>(weakSelf.lock())) self->reload();
                  },
                  .style = Style::single,
                  .isOn = dependencies_.defaults->value(SettingsKeys::runMonitorAtLogin)},
         .itemIsSelectable = false,
         .title = "Run KorvelMonitor on Login"});
    // The layout is told of a footer because one is passed as the last argument.
    result.push_back(makeSection(
        monitorSectionIdentifier, {monitorRow}, tableLayout(true),
        CollectionHeaderFooterViewModel::make(CollectionHeaderFooterViewModel::Style::smallHeader,
                                              monitorSectionIdentifier, L::monitorTitle(), false),
        CollectionHeaderFooterViewModel::make(CollectionHeaderFooterViewModel::Style::smallFooter,
                                              monitorSectionIdentifier,
                                              "KorvelMonitor starts with Korvel. Turn this on to also start "
                                              "it when you log in, so its figures stay in "
                                              "the panel.",
                                              false)));

    result.push_back(appearanceSection());
    result.push_back(privacySection());
    return result;
}

// Builds the temperature and theme rows as one card: the first has the top style and the second
// the bottom style. A row added between them needs Style::center, and one added at either end
// takes over that end's style.
SectionPtr SettingsProvider::appearanceSection() {
    auto defaults = dependencies_.defaults;
    std::weak_ptr<CollectionEntitiesProvider> weakSelf = weak_from_this();
    auto reloadSelf = [weakSelf] {
        if (auto self = std::static_pointer_cast<SettingsProvider>(weakSelf.lock())) self->reload();
    };
    std::vector<Option> units;
    // Options are made in array order, so option i stands for temperatureUnits[i], the same
    // numbering that tagOf uses below.
    for (TemperatureUnitFormat unit : temperatureUnits)
        units.push_back({QString::fromStdString(temperatureTitle(unit)),
                         [defaults, unit, reloadSelf, report = dependencies_.reportSaveFailure] {
                             // The exception is caught inside the callback so that the reload
                             // still follows. The pop-up already shows the user's pick, and after
                             // a failed save only the reload brings back the stored unit.
                             try {
                                 SettingsKeys::setTemperatureUnit(*defaults, unit);
                             } catch (const std::exception& error) {
                                 report(error.what());
                             }
                             // After a successful save the observer of this key may ask for a
                             // reload as well. The second one finds the same identifiers and
                             // values, so the rows stay as they are.
                             reloadSelf();
                         }});
    auto temperatureRow = CollectionViewCellModel::make<SettingViewItem>(
        {.identifier = SettingsKeys::temperatureUnitFormat,
         .data = {.title = QString::fromStdString(L::settingsTemperatureTitle()),
                  .options = {units},
                  .style = Style::top,
                  .selectedOptionTag = tagOf(temperatureUnits, SettingsKeys::temperatureUnit(*defaults))},
         .itemIsSelectable = false,
         .title = QString::fromStdString(L::settingsTemperatureTitle())});

    // A plain pointer that does not keep the manager alive, so a manager passed in through the
    // dependencies has to outlive the provider.
    KorvelThemeManager* themes = dependencies_.themeManager;
    std::vector<Option> themeOptions;
    for (auto theme : KorvelThemeManager::allThemes)
        themeOptions.push_back({QString::fromStdString(KorvelThemeManager::title(theme)),
                                [weakSelf, themes, theme, reloadSelf, report = dependencies_.reportSaveFailure] {
                                    // Unlike the temperature options, a theme choice is dropped
                                    // altogether once the provider is gone, because the manager is
                                    // reached through a plain pointer.
                                    if (!weakSelf.lock()) return;
                                    // setTheme hands back a failure as an optional message, not as
                                    // an exception, so there is no try block here; an empty result
                                    // means success.
                                    if (const auto failure = themes->setTheme(theme)) report(*failure);
                                    reloadSelf();
                                }});
    // The selected tag comes from the manager's current theme, not from the defaults. After a
    // failed change the pop-up therefore shows whatever theme the manager reports.
    auto themeRow = CollectionViewCellModel::make<SettingViewItem>(
        {.identifier = SettingsKeys::settingsTheme.name,
         .data = {.title = QString::fromStdString(L::settingsThemeTitle()),
                  .options = {themeOptions},
                  .style = Style::bottom,
                  .selectedOptionTag = tagOf(KorvelThemeManager::allThemes, themes->theme())},
         .itemIsSelectable = false,
         .title = QString::fromStdString(L::settingsThemeTitle())});
    return makeSection(appearanceSectionIdentifier, {temperatureRow, themeRow}, tableLayout(false),
                       CollectionHeaderFooterViewModel::make(
                           CollectionHeaderFooterViewModel::Style::smallHeader, appearanceSectionIdentifier,
                           L::settingsAppearanceTitle(), false));
}

// Follows the pattern of the monitor row, but writes to the defaults directly and so has to catch
// the failure itself.
SectionPtr SettingsProvider::privacySection() {
    auto defaults = dependencies_.defaults;
    std::weak_ptr<CollectionEntitiesProvider> weakSelf = weak_from_this();
    const QString title = QString::fromStdString(L::settingsShareUsageAnalytics());
    auto row = CollectionViewCellModel::make<SettingViewItem>(
        {.identifier = SettingsKeys::shareUsageAnalytics.name,
         .data = {.title = title,
                  .switchAction = [weakSelf, defaults, report = dependencies_.reportSaveFailure](bool on) {
                      try {
                          defaults->set(SettingsKeys::shareUsageAnalytics, on);
                      } catch (const std::exception& error) {
                          report(error.what());
                      }
                      // Runs after success and failure alike. If saving "on" fails with "off"
                      // stored, the report is shown and the rebuilt switch goes back to off.
                      if (auto self = std::static_pointer_cast<SettingsProvider>(weakSelf.lock())) self->reload();
                  },
                  .style = Style::single,
                  .isOn = defaults->value(SettingsKeys::shareUsageAnalytics)},
         .itemIsSelectable = false,
         .title = title});
    return makeSection(
        privacySectionIdentifier, {row}, tableLayout(true),
        CollectionHeaderFooterViewModel::make(CollectionHeaderFooterViewModel::Style::smallHeader,
                                              privacySectionIdentifier, L::settingsPrivacyTitle(), false),
        CollectionHeaderFooterViewModel::make(CollectionHeaderFooterViewModel::Style::smallFooter,
                                              privacySectionIdentifier,
                                              L::settingsShareUsageAnalyticsFooter(), false));
}

// The empty defaults and the null theme manager are filled in by the constructor, as is the
// missing failure report. The provider must be created as a shared_ptr, since its callbacks and
// observers depend on weak_from_this().
QWidget* makeSettingsPage() {
    // The controller stores the choice, hands it to KorvelMonitor and starts the monitor so it can act on it.
    return pages::pageController(std::make_shared<SettingsProvider>(SettingsProvider::Dependencies{
        {}, nullptr, [](bool on) { MonitorAppController::shared().setRunMonitorAtLogin(on); }}));
}

}  // namespace korvel
