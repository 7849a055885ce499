#pragma once

#include <memory>
#include <string>
#include <vector>

#include "KorvelFoundation/Formatters/TemperatureUnitFormat.hpp"
#include "KorvelFoundation/Telemetry/KorvelTelemetryConfiguration.hpp"
#include "Platform/Core/Defaults/UserDefaults.hpp"

namespace korvel {

/// Korvel's preferences, in the defaults domain of its bundle identifier. Each key has one type and one default;
/// a stored value of another type, or one that does not decode, reads as the default.
namespace SettingsKeys {

inline const platform::UserDefaultsKey<bool> fileAccessGranted{"fileAccessGranted", false};
inline const platform::UserDefaultsKey<bool> newsletterSetupCompleted{"newsletterSetupCompleted", false};
inline const platform::UserDefaultsKey<std::string> settingsTheme{"settingsTheme", "system"};
inline const platform::UserDefaultsKey<bool> runMonitorAtLogin{"runMonitorAtLogin", true};
inline const platform::UserDefaultsKey<bool> showSidebar{"showSidebar", true};
/// Whether Korvel and KorvelMonitor may send usage analytics (when the build has an analytics address at all).
/// KorvelMonitor reads it from Korvel's domain.
inline const platform::UserDefaultsKey<bool>& shareUsageAnalytics = KorvelTelemetryConfiguration::shareUsageAnalytics;
/// The main window's frame ("x y width height" in logical pixels), saved under the autosave name "Main".
inline const platform::UserDefaultsKey<std::string> mainWindowFrame{"windowFrame.Main", ""};
inline constexpr const char* temperatureUnitFormat = "temperatureUnitFormat";
inline constexpr const char* monitorSettings = "monitorSettings";

/// The temperature unit stored under "temperatureUnitFormat" (its raw value); an unknown text reads as system.
TemperatureUnitFormat temperatureUnit(const platform::UserDefaults& defaults);
void setTemperatureUnit(platform::UserDefaults& defaults, TemperatureUnitFormat unit);

}  // namespace SettingsKeys

/// The program's defaults (domain: the release or debug bundle identifier), made on first use.
std::shared_ptr<platform::UserDefaults> appDefaults();
/// Tests point the program at defaults of their own; none goes back to the program's domain.
void setAppDefaults(std::shared_ptr<platform::UserDefaults> defaults);

/// The identifiers under which the product's own background items appear, always in their release forms.
const std::vector<std::string>& productServiceIdentifiers();

}  // namespace korvel
