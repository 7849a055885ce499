/*
 * Holds the program's one shared defaults store and the typed access to its temperature unit. The
 * store is made on first request or put in place by a setter; both paths take the same mutex and
 * hand the same store to the widgets' temperature setting, so the two never read different ones.
 */
#include "Korvel/General/SettingsKeys.hpp"

#include <mutex>

#include "KorvelFoundation/Identity/MonitorAppIdentity.hpp"
#include "KorvelUI/Presentation/WidgetDataFormat.hpp"

namespace korvel {

namespace {

std::mutex defaultsMutex;
// Made on the first call, so it does not depend on the initialization order of other files'
// statics. Callers hold defaultsMutex while they use the reference.
std::shared_ptr<platform::UserDefaults>& defaultsSlot() {
    static std::shared_ptr<platform::UserDefaults> slot;
    return slot;
}

}  // namespace

TemperatureUnitFormat SettingsKeys::temperatureUnit(const platform::UserDefaults& defaults) {
    const auto stored = defaults.object(temperatureUnitFormat);
    if (stored && stored->is_string()) {
        if (auto unit = fromRawValue<TemperatureUnitFormat>(stored->get<std::string>())) return *unit;
    }
    return TemperatureUnitFormat::system;
}

void SettingsKeys::setTemperatureUnit(platform::UserDefaults& defaults, TemperatureUnitFormat unit) {
    defaults.set(temperatureUnitFormat, std::string(rawValue(unit)));
}

std::shared_ptr<platform::UserDefaults> appDefaults() {
    std::lock_guard lock(defaultsMutex);
    // A reference, so the assignment below fills the shared slot itself; under the lock,
    // simultaneous first calls make one store.
    auto& slot = defaultsSlot();
    if (!slot) {
        slot = platform::UserDefaults::shared(
            MonitorAppIdentity::mainAppBundleIdentifier(MonitorAppIdentity::isDebugBuild()));
        // The widgets' temperature texts read the same key through their own setting: one store for both.
        TemperatureUnitSetting::useDefaults(slot);
    }
    return slot;
}

void setAppDefaults(std::shared_ptr<platform::UserDefaults> defaults) {
    std::lock_guard lock(defaultsMutex);
    // Copied here, moved below: the other order would leave the slot null. Pointers handed out
    // earlier keep their old store.
    defaultsSlot() = defaults;
    TemperatureUnitSetting::useDefaults(std::move(defaults));
}

const std::vector<std::string>& productServiceIdentifiers() {
    static const std::vector<std::string> identifiers{
        std::string(MonitorAppIdentity::daemonReleaseMachService),
        std::string(MonitorAppIdentity::daemonReleaseBundleIdentifier),
        "org.brenlow.KorvelHelper",
        "com.brenlow.KorvelDaemon",
        std::string(MonitorAppIdentity::monitorReleaseIdentifier),
    };
    return identifiers;
}

}  // namespace korvel
