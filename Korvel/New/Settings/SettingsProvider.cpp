#include "Korvel/New/Settings/SettingsProvider.hpp"

#include <QComboBox>
#include <QUuid>

#include "Korvel/General/SettingsKeys.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionEntitiesViewController.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionHeaderFooterViewModel.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionViewCellModel.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionViewSection.hpp"
#include "Korvel/New/MonitorBridge/MonitorAppController.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/Layouts/SectionLayouts.hpp"
#include "Korvel/LocalizedText/LocalizedString.hpp"
#include "Korvel/Legacy/LegacyUI/Views/QvSwitch.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/Views/LayoutItems.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/Views/SettingRowItems.hpp"
#include "KorvelUI/Presentation/WidgetDataFormat.hpp"

namespace korvel {

namespace L = LocalizedString;

namespace {

using items::SettingViewItem;
using items::SpacerViewItem;
using Option = SettingViewItem::Model::Option;
using Style = SettingViewItem::Model::Style;

std::string freshIdentifier() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString(); }

constexpr std::array<TemperatureUnitFormat, 4> temperatureUnits{
    TemperatureUnitFormat::system, TemperatureUnitFormat::celsius, TemperatureUnitFormat::fahrenheit,
    TemperatureUnitFormat::kelvin};

std::string temperatureTitle(TemperatureUnitFormat unit) {
    switch (unit) {
        case TemperatureUnitFormat::celsius: return L::settingsTemperatureCelsius();
        case TemperatureUnitFormat::fahrenheit: return L::settingsTemperatureFahrenheit();
        case TemperatureUnitFormat::kelvin: return L::settingsTemperatureKelvin();
        case TemperatureUnitFormat::system: break;
    }
    return L::settingsTemperatureSystem();
}

SettingsTableLayout tableLayout(bool footer) { return SettingsTableLayout(960, footer, {0, 120, 20, 120}, 0); }

}  // namespace

SettingsProvider::SettingsProvider() : SettingsProvider(Dependencies{}) {}

SettingsProvider::SettingsProvider(Dependencies dependencies) : dependencies_(std::move(dependencies)) {
    if (!dependencies_.defaults) dependencies_.defaults = appDefaults();
    if (!dependencies_.themeManager) dependencies_.themeManager = &KorvelThemeManager::shared();
    if (!dependencies_.setRunMonitorAtLogin) {
        auto defaults = dependencies_.defaults;
        dependencies_.setRunMonitorAtLogin = [defaults](bool on) {
            try {
                defaults->set(SettingsKeys::runMonitorAtLogin, on);
            } catch (const std::exception&) {
                // The defaults logged why; the switch shows the stored value when the page is built again.
            }
        };
    }
    title = L::settingsTitle();
    identifier = "settings";
    navigationBarStyle = NavigationBarStyle::collapsingHeader;
}

std::optional<std::vector<SectionPtr>> SettingsProvider::sections() {
    std::vector<SectionPtr> result;

    auto spacer = CollectionViewCellModel::make<SpacerViewItem>(
        {.identifier = freshIdentifier(), .data = {10, false}, .itemIsSelectable = false});
    result.push_back(makeSection(freshIdentifier(), {spacer}, FullWidthLayout(std::nullopt, false, std::nullopt, {0, 20, 20, 20}, 20)));

    auto defaults = dependencies_.defaults;
    auto monitorRow = CollectionViewCellModel::make<SettingViewItem>(
        {.identifier = freshIdentifier(),
         .data = {.title = "Run KorvelMonitor on Login",
                  .switchAction = dependencies_.setRunMonitorAtLogin,
                  .style = Style::single},
         .itemIsSelectable = false,
         .willDisplayHandler = [defaults](CollectionView&, const IndexPath&, SettingViewItem& item) {
             item.switchButton()->setOn(defaults->value(SettingsKeys::runMonitorAtLogin), false);
         }});
    result.push_back(makeSection(
        freshIdentifier(), {monitorRow}, tableLayout(true),
        CollectionHeaderFooterViewModel::make(CollectionHeaderFooterViewModel::Style::smallHeader, L::monitorTitle(), false),
        CollectionHeaderFooterViewModel::make(
            CollectionHeaderFooterViewModel::Style::smallFooter,
            "KorvelMonitor starts with Korvel. Enable this to also run the menu bar monitor when you log in.", false)));

    result.push_back(appearanceSection());
    return result;
}

SectionPtr SettingsProvider::appearanceSection() {
    auto defaults = dependencies_.defaults;
    std::vector<Option> units;
    for (TemperatureUnitFormat unit : temperatureUnits)
        units.push_back({QString::fromStdString(temperatureTitle(unit)), [defaults, unit] {
                             try {
                                 SettingsKeys::setTemperatureUnit(*defaults, unit);
                             } catch (const std::exception&) {
                                 // Not stored; the defaults logged why.
                             }
                         }});
    auto temperatureRow = CollectionViewCellModel::make<SettingViewItem>(
        {.identifier = freshIdentifier(),
         .data = {.title = QString::fromStdString(L::settingsTemperatureTitle()), .options = {units}, .style = Style::top},
         .itemIsSelectable = false,
         .willDisplayHandler = [defaults](CollectionView&, const IndexPath&, SettingViewItem& item) {
             const auto stored = SettingsKeys::temperatureUnit(*defaults);
             for (std::size_t i = 0; i < temperatureUnits.size(); ++i)
                 if (temperatureUnits[i] == stored) item.selectOptionWithTag(static_cast<int>(i));
         }});

    std::weak_ptr<CollectionEntitiesProvider> weakSelf = weak_from_this();
    KorvelThemeManager* themes = dependencies_.themeManager;
    std::vector<Option> themeOptions;
    for (auto theme : KorvelThemeManager::allThemes)
        themeOptions.push_back({QString::fromStdString(KorvelThemeManager::title(theme)), [weakSelf, themes, theme] {
                                    if (weakSelf.lock()) themes->setTheme(theme);
                                }});
    auto themeRow = CollectionViewCellModel::make<SettingViewItem>(
        {.identifier = freshIdentifier(),
         .data = {.title = QString::fromStdString(L::settingsThemeTitle()), .options = {themeOptions}, .style = Style::bottom},
         .itemIsSelectable = false,
         .willDisplayHandler = [themes](CollectionView&, const IndexPath&, SettingViewItem& item) {
             for (std::size_t i = 0; i < KorvelThemeManager::allThemes.size(); ++i)
                 if (KorvelThemeManager::allThemes[i] == themes->theme())
                     item.selectOptionWithTag(static_cast<int>(i));
         }});
    return makeSection(
        freshIdentifier(), {temperatureRow, themeRow}, tableLayout(false),
        CollectionHeaderFooterViewModel::make(CollectionHeaderFooterViewModel::Style::smallHeader,
                                              L::settingsAppearanceTitle(), false));
}

QWidget* makeSettingsPage() {
    auto* controller = new CollectionEntitiesViewController;
    // The controller stores the choice, hands it to KorvelMonitor and starts the monitor so it can act on it.
    auto provider = std::make_shared<SettingsProvider>(SettingsProvider::Dependencies{
        {}, nullptr, [](bool on) { MonitorAppController::shared().setRunMonitorAtLogin(on); }});
    controller->setEntitiesProvider(provider);
    return controller;
}

}  // namespace korvel
