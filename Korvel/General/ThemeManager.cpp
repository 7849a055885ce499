#include "Korvel/General/ThemeManager.hpp"

#include <memory>

#include <QApplication>

#include "Korvel/General/SettingsKeys.hpp"
#include "Korvel/New/MonitorBridge/MonitorConfigurationExporter.hpp"
#include "KorvelFoundation/Identity/MonitorNotifications.hpp"
#include "Korvel/LocalizedText/LocalizedString.hpp"
#include "Platform/UI/Appearance/ApplicationPalette.hpp"
#include "Platform/UI/Appearance/AppearanceService.hpp"
#include "Platform/UI/Appearance/PortalAppearanceSource.hpp"

namespace korvel {

namespace L = LocalizedString;

std::string_view KorvelThemeManager::rawValue(Theme theme) {
    switch (theme) {
        case Theme::light: return "light";
        case Theme::dark: return "dark";
        case Theme::system: break;
    }
    return "system";
}

KorvelThemeManager::Theme KorvelThemeManager::themeFromStored(std::string_view raw) {
    if (raw == "light") return Theme::light;
    if (raw == "dark") return Theme::dark;
    return Theme::system;
}

std::string KorvelThemeManager::title(Theme theme) {
    switch (theme) {
        case Theme::light: return L::settingsThemeLight();
        case Theme::dark: return L::settingsThemeDark();
        case Theme::system: break;
    }
    return L::settingsThemeSystem();
}

KorvelThemeManager::KorvelThemeManager(std::shared_ptr<platform::UserDefaults> defaults,
                                       ThemedAppearanceSource* source)
    : defaults_(std::move(defaults)), source_(source) {
    theme_ = themeFromStored(defaults_->value(SettingsKeys::settingsTheme));
    applyTheme();
}

KorvelThemeManager::~KorvelThemeManager() { lifetime_.end(); }

KorvelThemeManager& KorvelThemeManager::shared() {
    static KorvelThemeManager* manager = [] {
        auto source = std::make_unique<ThemedAppearanceSource>(std::make_unique<platform::PortalAppearanceSource>());
        ThemedAppearanceSource* raw = source.get();
        platform::AppearanceService::setShared(std::make_unique<platform::AppearanceService>(std::move(source)));
        auto* manager = new KorvelThemeManager(appDefaults(), raw);  // lives as long as the process
        // KorvelMonitor reads the same key and draws in the same appearance once told.
        manager->setChangeNotifier([] {
            MonitorConfigurationExporter::programNotifications().post(std::string(MonitorNotifications::appearanceChanged));
        });
        // "System" follows the desktop's changes too, not only the appearance at start.
        platform::followAppearanceWithPalette();
        return manager;
    }();
    return *manager;
}

std::optional<std::string> KorvelThemeManager::setTheme(Theme theme) {
    theme_ = theme;
    std::optional<std::string> failure;
    try {
        defaults_->set(SettingsKeys::settingsTheme.name, std::string(rawValue(theme)));
    } catch (const std::exception& error) {
        // A preference that cannot be written still applies for this run; the defaults logged why.
        failure = error.what();
    }
    applyTheme();
    if (notifier_) {
        // KorvelMonitor reads the file when told: told before a write made in the background lands, it would
        // read the theme of before.
        notices_.async([this, alive = lifetime_.watch(), defaults = defaults_] {
            defaults->flush();
            platform::DispatchQueue::main().async([this, alive] {
                if (alive.alive() && notifier_) notifier_();
            });
        });
    }
    return failure;
}

QPalette KorvelThemeManager::palette(bool dark) { return platform::applicationPalette(dark); }

void KorvelThemeManager::applyTheme() {
    if (source_) source_->setOverride(ThemedAppearanceSource::overrideForTheme(rawValue(theme_)));
    if (!qApp) return;
    // The palette follows the resolved appearance, so "system" gets the desktop's light or dark: its preference,
    // or without one its own palette's (what the service reads, never the palette set here before).
    auto& service = platform::AppearanceService::shared();
    service.refresh();
    QApplication::setPalette(palette(service.isDark()));
}

}  // namespace korvel
