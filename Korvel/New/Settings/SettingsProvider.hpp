#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "Korvel/General/ThemeManager.hpp"
#include "Korvel/Legacy/LegacyUI/Source/Protocols/CollectionEntitiesProvider.hpp"
#include "Platform/Core/Defaults/UserDefaults.hpp"

class QWidget;

namespace korvel {

/// The settings page: whether KorvelMonitor runs at login, the temperature unit, the theme and whether usage
/// analytics are shared. Every control
/// acts at once and builds the page again; the rows (identified by their setting keys) carry the values read
/// from the defaults and the theme manager when they are built, so an unchanged build changes nothing.
class SettingsProvider final : public CollectionEntitiesProvider {
public:
    /// What the page writes through; every field has the program's default.
    struct Dependencies {
        std::shared_ptr<platform::UserDefaults> defaults;   // none: appDefaults()
        KorvelThemeManager* themeManager = nullptr;         // none: KorvelThemeManager::shared()
        std::function<void(bool)> setRunMonitorAtLogin;     // none: store the flag
        /// Told when a choice could not be saved, with the reason; none: an alert over the page's window.
        std::function<void(const std::string&)> reportSaveFailure;
    };

    SettingsProvider();
    explicit SettingsProvider(Dependencies dependencies);
    std::optional<std::vector<SectionPtr>> sections() override;

private:
    SectionPtr appearanceSection();
    SectionPtr privacySection();
    /// Builds the page again in its controller, if it is shown.
    void reload();
    /// Follows the keys the rows show, so a value that changes under the page (a background save that failed and
    /// fell back to the file's, another writer) is shown; made with the first build.
    void followStoredValues();
    Dependencies dependencies_;
    std::vector<platform::UserDefaults::Observation> observations_;
};

/// The settings page in its list controller (what the page factory builds for the settings route).
QWidget* makeSettingsPage();

}  // namespace korvel
