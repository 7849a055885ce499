#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "KorvelFoundation/Coding/KeyedCoding.hpp"
#include "KorvelFoundation/Inventory/SystemInventorySnapshot.hpp"
#include "KorvelUI/Panel/PanelStore.hpp"
#include "KorvelUI/Panel/PanelStyle.hpp"

namespace platform {
class UserDefaults;
}

namespace korvel {

// What the system says about a battery beyond the model name: the kernel's power supplies and the firmware's
// chassis type. Read from <root>/sys/class/power_supply and <root>/sys/class/dmi/id/chassis_type.
struct SystemBatteryEvidence {
    bool hasSystemBattery = false;           // a power supply of type Battery that powers the system
    std::optional<int> chassisType;          // the DMI chassis type number
    static SystemBatteryEvidence read(const std::filesystem::path& root = "/");
    // Portable (8), laptop (9), notebook (10) and sub-notebook (14) chassis carry a battery.
    bool indicatesBattery() const;
};

// The device fact that chooses the default layout.
struct MonitorDeviceCapabilities {
    bool hasBattery = true;

    // For code that does not know the device: with a battery.
    static MonitorDeviceCapabilities standard() { return MonitorDeviceCapabilities{true}; }
    // This machine, from what the system itself reports (SystemBatteryEvidence under `root`): what the programs
    // use until the daemon's inventory has answered, so a desktop never starts with a laptop's defaults.
    static MonitorDeviceCapabilities detected(const std::filesystem::path& root = "/");
    // The model identifier begins with "MacBook", or the product name contains it (any case); on Linux also
    // when the system reports a battery or a portable chassis.
    static MonitorDeviceCapabilities from(const SystemInventorySnapshot& inventory,
                                          const SystemBatteryEvidence& evidence = {});

    friend bool operator==(const MonitorDeviceCapabilities&, const MonitorDeviceCapabilities&) = default;
};

// The user's whole monitor layout: the panels, one panel style, one status style and the document version.
// The three parts are made once and changed in place; the document itself announces nothing. Main thread.
class MonitorSettings {
public:
    static constexpr std::int64_t currentVersion = 2;

    static std::shared_ptr<MonitorSettings> make(
        const MonitorDeviceCapabilities& capabilities = MonitorDeviceCapabilities::standard());
    // Throws DecodingError when the value is not an object or "version" is missing or not an integer. A part
    // that cannot be read is replaced or repaired as little as possible and the report says what happened.
    static std::shared_ptr<MonitorSettings> decode(const JSON& json, MonitorSettingsDecodeReport* report = nullptr);
    // {"version", "panelStore", "panelStyle", "statusStyle"}.
    JSON encode() const;

    const std::shared_ptr<PanelStore>& panelStore() const { return panelStore_; }
    const std::shared_ptr<PanelStyle>& panelStyle() const { return panelStyle_; }
    const std::shared_ptr<StatusStyle>& statusStyle() const { return statusStyle_; }
    std::int64_t version() const { return version_; }
    void setVersion(std::int64_t version) { version_ = version; }

    // Up to version 1 the panels are replaced by the defaults; every document then carries newVersion.
    void migrate(std::int64_t newVersion,
                 const MonitorDeviceCapabilities& capabilities = MonitorDeviceCapabilities::standard());
    // The default panels for the device, all enabled; the styles stay.
    void resetPanels(const MonitorDeviceCapabilities& capabilities);

private:
    MonitorSettings(std::shared_ptr<PanelStore> store, std::shared_ptr<PanelStyle> panelStyle,
                    std::shared_ptr<StatusStyle> statusStyle, std::int64_t version);

    std::shared_ptr<PanelStore> panelStore_;
    std::shared_ptr<PanelStyle> panelStyle_;
    std::shared_ptr<StatusStyle> statusStyle_;
    std::int64_t version_ = currentVersion;
};

// What a load found and did.
struct MonitorSettingsLoadResult {
    enum class Status {
        loaded,      // read as stored
        repaired,    // read, with parts left out or put right (see problems); the stored text was backed up
        missing,     // nothing stored: the defaults
        unreadable,  // stored but not a document: the defaults; the stored text was backed up
    };
    Status status = Status::missing;
    std::shared_ptr<MonitorSettings> settings;
    std::vector<std::string> problems;
    std::vector<std::string> kept;  // unreadable parts carried along unchanged (not a reason for a backup)
    std::optional<std::filesystem::path> backup;
};

// Where the document lives: Korvel keeps it in its defaults under "monitorSettings" (the JSON text) and exports
// "MonitorSettings.json", which KorvelMonitor reads. A stored document that does not read cleanly is copied to
// "MonitorSettings.json.broken-<UTC time>" beside the file before anything can overwrite it.
namespace MonitorSettingsStorage {
inline constexpr std::string_view defaultsKey = "monitorSettings";
inline constexpr std::string_view fileName = "MonitorSettings.json";
// A larger file is not a document of ours: it is not parsed (but backed up like any unreadable one).
inline constexpr std::uintmax_t maximumFileSize = 8u << 20;

// "<file>.broken-20261227T010203Z" (a counter is added if that name exists).
std::filesystem::path backupPath(const std::filesystem::path& file, std::chrono::system_clock::time_point now);

// Reads the text of a document; the defaults (for the capabilities) when it is absent or unusable.
MonitorSettingsLoadResult decodeText(std::string_view text, const MonitorDeviceCapabilities& capabilities);

MonitorSettingsLoadResult loadFromFile(const std::filesystem::path& file,
                                       const MonitorDeviceCapabilities& capabilities,
                                       std::chrono::system_clock::time_point now = std::chrono::system_clock::now());
// Replaces the file atomically (creating its folder). Throws on failure; the old file stays.
void saveToFile(const MonitorSettings& settings, const std::filesystem::path& file);

// backupFolder receives the copy of an unusable stored value (as MonitorSettings.json.broken-<time>).
MonitorSettingsLoadResult loadFromDefaults(const platform::UserDefaults& defaults,
                                           const std::filesystem::path& backupFolder,
                                           const MonitorDeviceCapabilities& capabilities,
                                           std::chrono::system_clock::time_point now = std::chrono::system_clock::now());
void saveToDefaults(const MonitorSettings& settings, platform::UserDefaults& defaults);
}  // namespace MonitorSettingsStorage

}  // namespace korvel
