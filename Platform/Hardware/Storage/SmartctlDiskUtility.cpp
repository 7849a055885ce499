/*
 * Gets a disk's health by running smartctl and reshaping its JSON into a property-list dictionary.
 * info() checks the device name, runs the tool under a time limit, rejects runs that gave no
 * usable answer, parses the output and hands it to smartctlInfoDictionary. That function writes an
 * overall status and a nested dictionary of readings, taken from the NVMe health log if there is
 * one and from the general fields otherwise. FixedDiskUtilityInfo answers from a table instead.
 */
#include <nlohmann/json.hpp>

#include "Platform/Core/ProcessRunner.hpp"
#include "Platform/Hardware/Storage/DiskUtilityInfo.hpp"
#include "Platform/Hardware/Storage/SysfsBlockDevices.hpp"

namespace platform {
namespace {

using JSON = nlohmann::json;

constexpr const char* kStatusKey = "SMARTStatus";
constexpr const char* kDeviceKeysKey = "SMARTDeviceSpecificKeysMayVaryNotGuaranteed";

// A JSON number as a property-list number; other kinds give nothing.
std::optional<PropertyListValue> numberValue(const JSON& value) {
    // Has to come before the signed test, because the JSON library counts unsigned numbers as
    // integers too.
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        // Property-list integers are signed here. A number above INT64_MAX becomes a double, which
        // keeps its size but may lose its last digits.
        if (number <= static_cast<std::uint64_t>(INT64_MAX)) return PropertyListValue(static_cast<std::int64_t>(number));
        return PropertyListValue(static_cast<double>(number));
    }
    if (value.is_number_integer()) return PropertyListValue(value.get<std::int64_t>());
    if (value.is_number_float()) return PropertyListValue(value.get<double>());
    return std::nullopt;
}

// Gives null both for a missing key and for a value that is not an object, so lookups can be
// chained without checking types. The pointer refers into the object and must not outlive it.
const JSON* member(const JSON& object, const char* key) {
    if (!object.is_object()) return nullptr;
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

// A missing or non-numeric value leaves the key out, so a reader can tell "not reported" from
// zero.
void putNumber(PropertyListDictionary& keys, const std::string& key, const JSON* value) {
    if (!value) return;
    if (auto number = numberValue(*value)) keys[key] = std::move(*number);
}

// smartctl prints 128-bit counters as plain numbers; those that fit 64 bits become the low half.
void putCounter(PropertyListDictionary& keys, const std::string& base, const JSON* value) {
    // Negative numbers make no sense for a counter and are dropped.
    if (!value || !value->is_number() || (value->is_number_integer() && !value->is_number_unsigned() &&
                                          value->get<std::int64_t>() < 0))
        return;
    if (auto number = numberValue(*value)) {
        // A count of 12345 under DATA_UNITS_READ becomes DATA_UNITS_READ_0 = 12345 and
        // DATA_UNITS_READ_1 = 0.
        keys[base + "_0"] = std::move(*number);
        keys[base + "_1"] = PropertyListValue(std::int64_t{0});
    }
}

}  // namespace

// The exit status is a set of bits. The lowest two mean a bad command line or a device that could
// not be opened or was in low-power mode; higher bits describe the disk's condition and still come
// with a full answer. So 64 counts as answered (64 & 3 = 0) and 2 does not.
bool smartctlAnswered(int exitStatus) { return exitStatus >= 0 && (exitStatus & 0x03) == 0; }

std::optional<PropertyListDictionary> smartctlInfoDictionary(const JSON& answer) {
    if (!answer.is_object()) return std::nullopt;
    PropertyListDictionary info;
    const JSON* status = member(answer, "smart_status");
    const JSON* passed = status ? member(*status, "passed") : nullptr;
    // A missing or non-Boolean verdict counts as "Not Supported", never as a failing disk.
    if (passed && passed->is_boolean()) info[kStatusKey] = passed->get<bool>() ? "Verified" : "Failing";
    else info[kStatusKey] = "Not Supported";

    PropertyListDictionary keys;
    // The presence of this object decides which set of readings is used; the two are never mixed.
    if (const JSON* log = member(answer, "nvme_smart_health_information_log"); log && log->is_object()) {
        putNumber(keys, "CRITICAL_WARNING", member(*log, "critical_warning"));
        putNumber(keys, "TEMPERATURE", member(*log, "temperature"));
        putNumber(keys, "AVAILABLE_SPARE", member(*log, "available_spare"));
        putNumber(keys, "AVAILABLE_SPARE_THRESHOLD", member(*log, "available_spare_threshold"));
        putNumber(keys, "PERCENTAGE_USED", member(*log, "percentage_used"));
        putCounter(keys, "DATA_UNITS_READ", member(*log, "data_units_read"));
        putCounter(keys, "DATA_UNITS_WRITTEN", member(*log, "data_units_written"));
        putCounter(keys, "HOST_READ_COMMANDS", member(*log, "host_reads"));
        putCounter(keys, "HOST_WRITE_COMMANDS", member(*log, "host_writes"));
        putCounter(keys, "CONTROLLER_BUSY_TIME", member(*log, "controller_busy_time"));
        putCounter(keys, "POWER_CYCLES", member(*log, "power_cycles"));
        putCounter(keys, "POWER_ON_HOURS", member(*log, "power_on_hours"));
        putCounter(keys, "UNSAFE_SHUTDOWNS", member(*log, "unsafe_shutdowns"));
        putCounter(keys, "MEDIA_ERRORS", member(*log, "media_errors"));
        putCounter(keys, "NUM_ERROR_INFO_LOG_ENTRIES", member(*log, "num_err_log_entries"));
    } else {
        // Outside the NVMe log the temperature and the hours each sit one level deeper, in an
        // object of their own.
        if (const JSON* temperature = member(answer, "temperature"))
            putNumber(keys, "TEMPERATURE", member(*temperature, "current"));
        if (const JSON* powerOn = member(answer, "power_on_time"))
            putNumber(keys, "POWER_ON_HOURS", member(*powerOn, "hours"));
        putNumber(keys, "POWER_CYCLES", member(answer, "power_cycle_count"));
    }
    // Stored even when no reading was found, so the key is present in each dictionary returned.
    info[kDeviceKeysKey] = std::move(keys);
    return info;
}

SmartctlDiskUtility::SmartctlDiskUtility(std::string executable, std::chrono::milliseconds timeLimit)
    : executable_(std::move(executable)), timeLimit_(timeLimit) {}

std::optional<PropertyListDictionary> SmartctlDiskUtility::info(const std::string& deviceName) const {
    // The name becomes one argument naming a node under /dev; nothing else reaches the tool.
    if (!isBlockDeviceName(deviceName)) return std::nullopt;
    ProcessRequest request;
    request.executable = executable_;
    // With --nocheck=standby a sleeping disk is not spun up for the question. smartctl then exits
    // with 2, which ends as an absent answer below.
    request.arguments = {"--json", "--all", "--nocheck=standby", "/dev/" + deviceName};
    request.environment = std::map<std::string, std::string>{{"LC_ALL", "C"}, {"PATH", "/usr/sbin:/usr/bin:/sbin:/bin"}};
    request.standardError = ProcessRequest::StandardError::discard;
    request.timeLimit = timeLimit_;
    request.killGrace = std::chrono::milliseconds(1000);
    ProcessResult result;
    try {
        result = ProcessRunner::run(request);
    } catch (const ProcessError&) {
        return std::nullopt;  // not installed, or it could not be started
    }
    // The exit code is tested for presence before it is read; a run that ended without one has no
    // answer to trust.
    if (result.timedOut || !result.status.exitCode || !smartctlAnswered(*result.status.exitCode))
        return std::nullopt;
    // Without exceptions, malformed output comes back as a discarded value, tested next.
    const JSON answer = JSON::parse(result.standardOutput, nullptr, /*allow_exceptions=*/false);
    if (answer.is_discarded()) return std::nullopt;
    return smartctlInfoDictionary(answer);
}

std::optional<PropertyListDictionary> FixedDiskUtilityInfo::info(const std::string& deviceName) const {
    // Counts the question even when the table has no answer for the name.
    ++runs_;
    const auto found = answers_.find(deviceName);
    if (found == answers_.end()) return std::nullopt;
    return found->second;
}

}  // namespace platform
