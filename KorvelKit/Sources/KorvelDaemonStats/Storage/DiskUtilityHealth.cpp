/*
 * Builds a drive's health report from a status text and a dictionary of named numbers. One walk
 * over the dictionary joins counters split into "_0" and "_1" halves, and the key name decides
 * each value's type, text and status. The worst of those statuses is then weighed against the
 * status text, and the result caps the health percentage. Nothing is kept between calls; the set
 * of consumed keys lives for one walk.
 */
#include "KorvelDaemonStats/Storage/DiskUtilityHealth.hpp"

#include <cmath>
#include <set>

#include "KorvelDaemonStats/Storage/NVMeHealthInterpretation.hpp"
#include "KorvelFoundation/Formatters/SharedFormatters.hpp"

namespace korvel {
namespace {

using Status = StatsHealthStatus;
using Type = StatsSmartValueType;

bool contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }
bool endsWithHalf(const std::string& key) {
    return key.size() >= 2 && key[key.size() - 2] == '_' && (key.back() == '0' || key.back() == '1');
}

// Readings above 200 are taken as kelvin: 310 becomes 36.85, while 45 is left as it is. Apply it
// once to a raw reading, since a converted result still above 200 would be converted again.
double celsiusOf(double value) { return value > 200 ? value - 273.15 : value; }

Status percentageUsedStatus(double used) {
    return used >= 100 ? Status::failed : used >= 90 ? Status::warning : Status::ok;
}

// The limit is inclusive, so a spare of 10 with a threshold of 10 warns. Without a numeric
// threshold there is nothing to compare and the value is ok.
Status spareStatus(double spare, const StorageDictionary& deviceKeys) {
    const auto threshold = smartNumberValue(storageProperty(deviceKeys, "AVAILABLE_SPARE_THRESHOLD"));
    return threshold && spare <= *threshold ? Status::warning : Status::ok;
}

// Takes the raw reading and compares whole key names, so AVAILABLE_SPARE_THRESHOLD is not judged
// as a spare and stays ok.
Status plainValueStatus(const std::string& key, double v, const StorageDictionary& deviceKeys) {
    if (key == "MEDIA_ERRORS") return v != 0 ? Status::warning : Status::ok;
    if (key == "PERCENTAGE_USED") return percentageUsedStatus(v);
    if (key == "AVAILABLE_SPARE") return spareStatus(v, deviceKeys);
    if (key == "TEMPERATURE") return celsiusOf(v) >= 100 ? Status::warning : Status::ok;
    return Status::ok;
}

// Gives the value for one key, or nothing when the key was already used in a joined counter or
// holds no finite number. The caller shares one consumed set over the whole walk.
std::optional<StatsStorageSmartValueSnapshot> diskutilValue(const std::string& key, const StorageDictionary& deviceKeys,
                                                            std::set<std::string>& consumed) {
    if (consumed.count(key)) return std::nullopt;
    if (endsWithHalf(key)) {
        const std::string base = key.substr(0, key.size() - 2);
        // "_0" is the low half and "_1" the high half. A half that is missing or cannot be read as
        // an unsigned number counts as 0.
        const auto low = storageUInt64Value(storageProperty(deviceKeys, base + "_0")).value_or(0);
        const auto high = storageUInt64Value(storageProperty(deviceKeys, base + "_1")).value_or(0);
        // Both halves are marked at once, so when the walk reaches DATA_UNITS_READ_1 after
        // DATA_UNITS_READ_0 it adds no second row.
        consumed.insert(base + "_0");
        consumed.insert(base + "_1");
        return diskutilSplitValue(base, high, low, deviceKeys);
    }
    const auto v = smartNumberValue(storageProperty(deviceKeys, key));
    if (!v) return std::nullopt;
    consumed.insert(key);
    const Type type = diskutilValueType(key);
    const double current = type == Type::temperature ? celsiusOf(*v) : *v;
    // The formatter and the status check convert temperatures themselves, so they get the raw
    // reading and not `current`.
    return StatsStorageSmartValueSnapshot{diskutilDisplayName(key), formatDiskutilValue(key, type, *v), current, type,
                                          plainValueStatus(key, *v, deviceKeys)};
}

}  // namespace

std::optional<double> smartNumberValue(const StorageProperty* value) {
    if (!value) return std::nullopt;
    if (const auto* integer = value->get<StorageProperty::Integer>()) return static_cast<double>(*integer);
    // A number without a finite value has nothing to show and cannot travel in a record.
    if (const auto* real = value->get<StorageProperty::Real>(); real && std::isfinite(*real)) return *real;
    return std::nullopt;
}

// Temperature and percentages need the exact key; bytes and times match any key containing the
// given part, so CONTROLLER_BUSY_TIME and POWER_ON_HOURS both become times. A split counter is
// classified by its base name, without the suffix.
StatsSmartValueType diskutilValueType(const std::string& key) {
    if (key == "TEMPERATURE") return Type::temperature;
    if (key == "PERCENTAGE_USED" || key == "AVAILABLE_SPARE" || key == "AVAILABLE_SPARE_THRESHOLD")
        return Type::percentage;
    if (contains(key, "DATA_UNITS")) return Type::bytes;
    if (contains(key, "TIME") || contains(key, "HOURS")) return Type::time;
    return Type::number;
}

std::string diskutilDisplayName(const std::string& key) {
    std::string name;
    std::string word;
    const auto flush = [&] {
        // Skipping empty words keeps leading, trailing or doubled separators from leaving extra
        // spaces in the name.
        if (word.empty()) return;
        if (!name.empty()) name.push_back(' ');
        word = storageLowercased(word);
        if (word[0] >= 'a' && word[0] <= 'z') word[0] = static_cast<char>(word[0] - 'a' + 'A');
        name += word;
        word.clear();
    };
    for (char c : key) {
        if (c == '_' || c == ' ') flush();
        else word.push_back(c);
    }
    // The last word has no separator after it and would be lost without this call.
    flush();
    return name;
}

std::int64_t scaledByteCount(double value) {
    if (!std::isfinite(value) || !(value > 0)) return 0;
    const double product = value * 512'000.0;
    // 2^63 - 1024 is the largest double below 2^63. Stopping there keeps the cast below in range,
    // as converting a larger double to a signed 64-bit integer is undefined.
    if (product >= 0x1p63 - 1024) return INT64_MAX;
    return static_cast<std::int64_t>(product);
}

// Expects the raw reading, as temperatures are converted here. The key matters only for times,
// where it selects minutes or hours.
std::string formatDiskutilValue(const std::string& key, StatsSmartValueType type, double value) {
    switch (type) {
    case Type::time: return formatDuration(key, value);
    case Type::bytes: return ByteCountFormatter::file().string(scaledByteCount(value));
    case Type::temperature: return std::to_string(roundedHealthNumber(celsiusOf(value))) + " \u00B0C";
    case Type::percentage: return std::to_string(roundedHealthNumber(value)) + " %";
    default: return std::to_string(roundedHealthNumber(value));
    }
}

// Formats and judges a 128-bit counter given as two halves, high first. With the high half set,
// the text is the approximate count from formatCounter, without a time or byte unit.
StatsStorageSmartValueSnapshot diskutilSplitValue(const std::string& base, std::uint64_t high, std::uint64_t low,
                                                  const StorageDictionary& deviceKeys) {
    const Type type = diskutilValueType(base);
    std::string text;
    if (type == Type::time && high == 0) text = formatDuration(base, static_cast<double>(low));
    else if (type == Type::bytes) text = formatCounter(high, low, 512'000);
    else text = formatCounter(high, low, 0);

    // The percentage and temperature limits are tested only when the high half is 0, because
    // otherwise the low half is not the value. For media errors a nonzero half on either side is
    // enough to warn.
    Status status = Status::ok;
    const double v = static_cast<double>(low);
    if (base == "MEDIA_ERRORS") status = high != 0 || low != 0 ? Status::warning : Status::ok;
    else if (high == 0 && base == "PERCENTAGE_USED") status = percentageUsedStatus(v);
    else if (high == 0 && base == "AVAILABLE_SPARE") status = spareStatus(v, deviceKeys);
    else if (high == 0 && base == "TEMPERATURE") status = celsiusOf(v) >= 100 ? Status::warning : Status::ok;

    // The number is left out when the high half is set, since `v` holds the low half alone.
    return StatsStorageSmartValueSnapshot{diskutilDisplayName(base), std::move(text),
                                          high == 0 ? std::optional<double>(v) : std::nullopt, type, status};
}

std::vector<StatsStorageSmartValueSnapshot> diskutilValues(const StorageDictionary& deviceKeys) {
    std::vector<StatsStorageSmartValueSnapshot> values;
    std::set<std::string> consumed;
    // A joined counter takes the position of whichever half comes first.
    for (const auto& [key, value] : deviceKeys) {  // std::map iterates in ascending plain order
        if (auto item = diskutilValue(key, deviceKeys, consumed)) values.push_back(std::move(*item));
    }
    return values;
}

// Ignores letter case. Text that is not recognised becomes a warning, so an unfamiliar answer does
// not pass as ok.
StatsHealthStatus smartStatusHealth(const std::string& status) {
    const std::string text = storageLowercased(status);
    if (text == "verified") return Status::ok;
    if (text == "failing" || text == "about to fail" || text == "about to fail.") return Status::failed;
    if (text == "not supported") return Status::missing;
    return Status::warning;
}

// Values can only worsen the outcome to warning or failed. An empty list counts as missing in
// overallHealthStatus but is ignored here, so a verified drive without values stays ok.
StatsHealthStatus combinedHealthStatus(StatsHealthStatus status, const std::vector<StatsStorageSmartValueSnapshot>& values) {
    const Status v = overallHealthStatus(values);
    if (status == Status::failed || v == Status::failed) return Status::failed;
    if (status == Status::warning || v == Status::warning) return Status::warning;
    return status;
}

std::optional<StatsStorageSmartReportSnapshot> diskutilReport(const std::string& identifier, const StorageDictionary& info,
                                                              Date updatedAt) {
    if (info.empty()) return std::nullopt;
    const auto* statusValue = storageProperty(info, "SMARTStatus");
    const auto* status = statusValue ? statusValue->get<StorageProperty::Text>() : nullptr;
    if (!status || *status == "Not Supported") return std::nullopt;
    const StorageDictionary* found = storageDictionary(info, "SMARTDeviceSpecificKeysMayVaryNotGuaranteed");
    // Without the dictionary the report still stands on the status text alone: "Verified" then
    // gives ok, no values and 100 percent.
    const StorageDictionary deviceKeys = found ? *found : StorageDictionary{};

    StatsStorageSmartReportSnapshot report;
    report.identifier = identifier;
    report.values = diskutilValues(deviceKeys);
    report.status = combinedHealthStatus(smartStatusHealth(*status), report.values);
    std::optional<std::int64_t> used;
    if (const auto value = smartNumberValue(storageProperty(deviceKeys, "PERCENTAGE_USED")); value && std::isfinite(*value))
        used = roundedHealthNumber(*value);
    // Needs the combined status set above, because it caps the result: 3 percent used with a media
    // error is a warning, so 97 drops to 80.
    report.healthPercentage = estimateHealthPercentage(used, report.status);
    if (const auto temperature = smartNumberValue(storageProperty(deviceKeys, "TEMPERATURE")); temperature && std::isfinite(*temperature))
        report.temperatureCelsius = celsiusOf(*temperature);
    report.updatedAt = updatedAt;
    return report;
}

}  // namespace korvel
