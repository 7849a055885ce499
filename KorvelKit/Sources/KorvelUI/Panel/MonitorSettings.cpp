/*
 * Finds out whether the device has a battery, and loads, repairs and saves the monitor layout.
 * Both load functions reduce what is stored to text and hand it to decodeText, which parses it and
 * calls MonitorSettings::decode. decode replaces a part that fails by its default, while a failed
 * parse or version makes the whole document unreadable and yields the device's defaults. Text that
 * did not read cleanly is then copied under a ".broken" name. The load functions return usable
 * settings on each path and do not write repairs back, so callers look at the status and save
 * themselves.
 */
#include "KorvelUI/Panel/MonitorSettings.hpp"

#include <algorithm>
#include <cctype>
#include <ctime>
#include <fstream>
#include <sstream>
#include <system_error>

#include <QString>

#include "BrenlowFoundation/Logging/AppLogger.hpp"
#include "Platform/Core/AtomicFile.hpp"
#include "Platform/Core/Defaults/UserDefaults.hpp"

namespace korvel {
namespace {

// Reads at most 4096 bytes. A file that cannot be opened gives nullopt, an empty one an empty
// string.
std::optional<std::string> readSmallFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text(4096, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A shorter file puts the stream in a failed state, which is expected here; gcount() still
    // tells how much arrived, for instance 8 for "Battery" and its newline.
    text.resize(static_cast<std::size_t>(in.gcount()));
    return text;
}

std::string trimmed(std::string text) {
    // The parameter is unsigned char because std::isspace is undefined for negative values, which
    // a plain char can hold.
    const auto notSpace = [](unsigned char c) { return !std::isspace(c); };
    text.erase(text.begin(), std::find_if(text.begin(), text.end(), notSpace));
    // base() turns the reverse iterator into the position just after the last character that is
    // not a space, so "Battery" with a newline loses only the newline.
    text.erase(std::find_if(text.rbegin(), text.rend(), notSpace).base(), text.end());
    return text;
}

// Logs first and moves the text into the report second; the other way round would log a moved-from
// string. The report may be null, and then the log alone has the problem.
void note(MonitorSettingsDecodeReport* report, std::string problem) {
    brenlow::AppLogger::warning(problem);
    if (report) report->problems.push_back(std::move(problem));
}

}  // namespace

// -- Capabilities

SystemBatteryEvidence SystemBatteryEvidence::read(const std::filesystem::path& root) {
    SystemBatteryEvidence evidence;
    std::error_code error;
    const auto supplies = root / "sys/class/power_supply";
    // The error_code forms keep a missing or unreadable folder from throwing: the error is set,
    // the loop ends, and the chassis type is still read below.
    for (std::filesystem::directory_iterator it(supplies, error), end; !error && it != end; it.increment(error)) {
        const auto type = readSmallFile(it->path() / "type");
        if (!type || trimmed(*type) != "Battery") continue;
        // A mouse or headset battery says scope Device; the system's own says System or nothing.
        const auto scope = readSmallFile(it->path() / "scope");
        if (scope && trimmed(*scope) == "Device") continue;
        // Only an explicit 0 rules the battery out; one without this file counts as present.
        const auto present = readSmallFile(it->path() / "present");
        if (present && trimmed(*present) == "0") continue;
        evidence.hasSystemBattery = true;
        break;
    }
    if (const auto chassis = readSmallFile(root / "sys/class/dmi/id/chassis_type")) {
        const auto text = trimmed(*chassis);
        // One to three digits and nothing else, so std::stoi always finds a number and cannot
        // overflow: "10" gives 10, while "-1" or an empty text leaves the type unset.
        if (!text.empty() && text.size() < 4 && std::all_of(text.begin(), text.end(), ::isdigit))
            evidence.chassisType = std::stoi(text);
    }
    return evidence;
}

// A battery that was found settles it; the chassis type counts only when there is none, so type 10
// alone still answers true.
bool SystemBatteryEvidence::indicatesBattery() const {
    if (hasSystemBattery) return true;
    if (!chassisType) return false;
    return *chassisType == 8 || *chassisType == 9 || *chassisType == 10 || *chassisType == 14;
}

MonitorDeviceCapabilities MonitorDeviceCapabilities::from(const SystemInventorySnapshot& inventory,
                                                          const SystemBatteryEvidence& evidence) {
    const auto model = inventory.machine.modelIdentifier.value_or("");
    // Searching backwards from position 0 tests for a prefix, with case respected. A missing
    // identifier has become "" and does not match.
    if (model.rfind("MacBook", 0) == 0) return {true};
    const auto product = QString::fromStdString(inventory.machine.appleProductName.value_or(""));
    if (product.contains(QStringLiteral("MacBook"), Qt::CaseInsensitive)) return {true};
    return {evidence.indicatesBattery()};
}

MonitorDeviceCapabilities MonitorDeviceCapabilities::detected(const std::filesystem::path& root) {
    return {SystemBatteryEvidence::read(root).indicatesBattery()};
}

// -- The document

MonitorSettings::MonitorSettings(std::shared_ptr<PanelStore> store, std::shared_ptr<PanelStyle> panelStyle,
                                 std::shared_ptr<StatusStyle> statusStyle, std::int64_t version)
    : panelStore_(std::move(store)),
      panelStyle_(std::move(panelStyle)),
      statusStyle_(std::move(statusStyle)),
      version_(version) {}

std::shared_ptr<MonitorSettings> MonitorSettings::make(const MonitorDeviceCapabilities& capabilities) {
    // The constructor is private, which std::make_shared cannot reach, hence the plain new. The
    // document carries currentVersion, so a later migrate() keeps its panels.
    return std::shared_ptr<MonitorSettings>(
        new MonitorSettings(PanelStore::make(PanelItem::defaultPanels(capabilities.hasBattery)), PanelStyle::make(),
                            StatusStyle::make(), currentVersion));
}

std::shared_ptr<MonitorSettings> MonitorSettings::decode(const JSON& json, MonitorSettingsDecodeReport* report) {
    KeyedDecoder decoder(json);

    std::shared_ptr<PanelStyle> panelStyle;
    try {
        panelStyle = PanelStyle::decode(decoder.required<JSON>("panelStyle"));
    } catch (const std::exception& error) {
        note(report, std::string("Using the default panel style: ") + error.what());
        panelStyle = PanelStyle::make();
    }
    std::shared_ptr<StatusStyle> statusStyle;
    try {
        statusStyle = StatusStyle::decode(decoder.required<JSON>("statusStyle"));
    } catch (const std::exception& error) {
        note(report, std::string("Using the default status style: ") + error.what());
        statusStyle = StatusStyle::make();
    }

    // Outside any try block on purpose of the contract: without a version the exception leaves
    // decode, and the styles read above are discarded.
    const auto version = decoder.required<std::int64_t>("version");

    std::shared_ptr<PanelStore> store;
    // PanelStore::decode needs a report even when the caller passed none. As a separate object it
    // also keeps what was noted before a throw, and is merged below in either case.
    MonitorSettingsDecodeReport storeReport;
    try {
        store = PanelStore::decode(decoder.required<JSON>("panelStore"), storeReport);
    } catch (const std::exception& error) {
        note(report, std::string("Using the default panels: ") + error.what());
        // The device is not known here, so the panels are those for a machine with a battery. The
        // version read above stays, so migrate() can still replace them.
        store = PanelStore::make(PanelItem::defaultPanels(true));
    }
    if (report) {
        report->problems.insert(report->problems.end(), storeReport.problems.begin(), storeReport.problems.end());
        report->kept.insert(report->kept.end(), storeReport.kept.begin(), storeReport.kept.end());
    }

    return std::shared_ptr<MonitorSettings>(
        new MonitorSettings(std::move(store), std::move(panelStyle), std::move(statusStyle), version));
}

JSON MonitorSettings::encode() const {
    JSON json = JSON::object();
    json["version"] = version_;
    json["panelStore"] = panelStore_->encode();
    json["panelStyle"] = panelStyle_->encode();
    json["statusStyle"] = statusStyle_->encode();
    return json;
}

// Version 1 and anything lower loses its panels but keeps its styles. A document of version 2 or
// higher only has its number set, even if newVersion is smaller.
void MonitorSettings::migrate(std::int64_t newVersion, const MonitorDeviceCapabilities& capabilities) {
    if (version_ <= 1) resetPanels(capabilities);
    version_ = newVersion;
}

void MonitorSettings::resetPanels(const MonitorDeviceCapabilities& capabilities) {
    auto panels = PanelItem::defaultPanels(capabilities.hasBattery);
    std::set<UUID> ids;
    // The ids are collected before the panels are moved into the store, as the vector cannot be
    // relied on afterwards.
    for (const auto& panel : panels) ids.insert(panel->id());
    panelStore_->setPanels(std::move(panels));
    panelStore_->setEnabledIds(std::move(ids));
}

// -- Storage

namespace MonitorSettingsStorage {
namespace {

void backUp(MonitorSettingsLoadResult& result, const std::filesystem::path& target, std::string_view text) {
    try {
        platform::AtomicFile::write(target, text);
        result.backup = target;
        brenlow::AppLogger::warning("Kept a copy of the monitor settings as they were stored at " + target.string());
    } catch (const std::exception& error) {
        brenlow::AppLogger::error("Could not keep a copy of the stored monitor settings at " + target.string() + ": " +
                                  error.what());
    }
}

}  // namespace

// Only picks a name and creates nothing, so it is called right before the copy is written.
std::filesystem::path backupPath(const std::filesystem::path& file, std::chrono::system_clock::time_point now) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm utc{};
    // UTC keeps the stamps in order across time zones and clock changes. The stamp has 16
    // characters for a four-digit year, well within the buffer.
    gmtime_r(&seconds, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    auto candidate = file;
    candidate += std::string(".broken-") + stamp;
    std::error_code error;
    // The first name has no counter, the next ones end in "-2", "-3" and so on up to "-999". If
    // exists() fails it returns false, which ends the search with the current name.
    for (int counter = 2; std::filesystem::exists(candidate, error) && counter < 1000; ++counter) {
        candidate = file;
        candidate += std::string(".broken-") + stamp + "-" + std::to_string(counter);
    }
    return candidate;
}

MonitorSettingsLoadResult decodeText(std::string_view text, const MonitorDeviceCapabilities& capabilities) {
    MonitorSettingsLoadResult result;
    try {
        const auto json = JSON::parse(text.begin(), text.end());
        MonitorSettingsDecodeReport report;
        result.settings = MonitorSettings::decode(json, &report);
        result.problems = std::move(report.problems);
        result.kept = std::move(report.kept);
        // Only problems make a document repaired; parts merely kept leave it loaded, and the
        // callers then make no backup.
        result.status = result.problems.empty() ? MonitorSettingsLoadResult::Status::loaded
                                                : MonitorSettingsLoadResult::Status::repaired;
    } catch (const std::exception& error) {
        // Both a text that is not JSON, such as an empty one, and an exception from decode end
        // here. Unlike the fallback inside decode, the defaults below fit the actual device.
        result.status = MonitorSettingsLoadResult::Status::unreadable;
        result.problems.push_back(std::string("The stored monitor settings cannot be read: ") + error.what());
        brenlow::AppLogger::warning(result.problems.back());
        result.settings = MonitorSettings::make(capabilities);
    }
    return result;
}

MonitorSettingsLoadResult loadFromFile(const std::filesystem::path& file,
                                       const MonitorDeviceCapabilities& capabilities,
                                       std::chrono::system_clock::time_point now) {
    std::error_code error;
    // A check that fails counts as a missing file too. The status is left at its initial value,
    // missing.
    if (!std::filesystem::exists(file, error)) {
        MonitorSettingsLoadResult result;
        result.settings = MonitorSettings::make(capabilities);
        return result;
    }
    std::ifstream in(file, std::ios::binary);
    std::string text;
    if (in) {
        const auto size = std::filesystem::file_size(file, error);
        // Asked before reading, so an oversized file is never loaded into memory. Exactly 8388608
        // bytes still passes; a size that cannot be determined takes the other branch.
        if (!error && size <= maximumFileSize) {
            std::ostringstream buffer;
            // Reading through rdbuf() does not change the state of the input stream, so an empty
            // file passes the check below and is reported unreadable by decodeText.
            buffer << in.rdbuf();
            text = buffer.str();
        } else {
            MonitorSettingsLoadResult result;
            result.status = MonitorSettingsLoadResult::Status::unreadable;
            result.problems.push_back("The monitor settings file is too large to be ours: " + file.string());
            result.settings = MonitorSettings::make(capabilities);
            const auto target = backupPath(file, now);
            // Copied by the file system, since the text was not read. On an error backup stays
            // empty and the defaults are returned all the same.
            std::filesystem::copy_file(file, target, error);
            if (!error) result.backup = target;
            return result;
        }
    }
    if (!in) {
        // Exists but cannot be opened (permissions): nothing to back up, nothing of it is lost by reading it.
        MonitorSettingsLoadResult result;
        result.status = MonitorSettingsLoadResult::Status::unreadable;
        result.problems.push_back("The monitor settings file cannot be opened: " + file.string());
        result.settings = MonitorSettings::make(capabilities);
        return result;
    }
    auto result = decodeText(text, capabilities);
    if (result.status != MonitorSettingsLoadResult::Status::loaded) backUp(result, backupPath(file, now), text);
    return result;
}

void saveToFile(const MonitorSettings& settings, const std::filesystem::path& file) {
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
    // The text is complete before the write begins, so an exception while encoding leaves the
    // stored file untouched.
    platform::AtomicFile::write(file, settings.encode().dump());
}

MonitorSettingsLoadResult loadFromDefaults(const platform::UserDefaults& defaults,
                                           const std::filesystem::path& backupFolder,
                                           const MonitorDeviceCapabilities& capabilities,
                                           std::chrono::system_clock::time_point now) {
    const auto stored = defaults.object(std::string(defaultsKey));
    if (!stored || stored->is_null()) {
        MonitorSettingsLoadResult result;
        result.settings = MonitorSettings::make(capabilities);
        return result;
    }
    // Stored as the document's JSON text; an object stored directly is accepted too.
    const std::string text = stored->is_string() ? stored->get<std::string>() : stored->dump();
    auto result = decodeText(text, capabilities);
    if (result.status != MonitorSettingsLoadResult::Status::loaded) {
        std::error_code error;
        // The error is not looked at: if the copy then cannot be written, backUp logs that and the
        // load goes on.
        std::filesystem::create_directories(backupFolder, error);
        backUp(result, backupPath(backupFolder / fileName, now), text);
    }
    return result;
}

void saveToDefaults(const MonitorSettings& settings, platform::UserDefaults& defaults) {
    // Stores one JSON string that contains the document's text, not a nested object;
    // loadFromDefaults unwraps it again.
    defaults.set(std::string(defaultsKey), JSON(settings.encode().dump()));
}

}  // namespace MonitorSettingsStorage
}  // namespace korvel
