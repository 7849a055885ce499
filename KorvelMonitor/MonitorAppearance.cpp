/*
 * Turns the stored theme name into an override on the appearance source and then refreshes the
 * shared appearance service. The name comes from a reader function that falls back to the key's
 * default value.
 */
#include "MonitorAppearance.hpp"

#include <exception>

#include "Platform/UI/Appearance/AppearanceService.hpp"

namespace korvel {

MonitorAppearance::MonitorAppearance(platform::ThemedAppearanceSource& source, std::function<std::string()> readTheme)
    : source_(source), readTheme_(std::move(readTheme)) {}

std::function<std::string()> MonitorAppearance::reader(std::shared_ptr<platform::UserDefaults> korvelDefaults) {
    return [korvelDefaults = std::move(korvelDefaults)]() -> std::string {
        if (!korvelDefaults) return theme.defaultValue;
        try {
            // Reloads on every call, since another program writes the file.
            korvelDefaults->reload();
            return korvelDefaults->value(theme);
        } catch (const std::exception&) {
            // An unreadable file: the desktop's appearance (the defaults logged why).
            return theme.defaultValue;
        }
    };
}

void MonitorAppearance::follow() {
    // The override is set before the refresh, so that the refresh picks up the new theme.
    source_.setOverride(platform::ThemedAppearanceSource::overrideForTheme(readTheme_ ? readTheme_() : std::string()));
    platform::AppearanceService::shared().refresh();
}

}  // namespace korvel
