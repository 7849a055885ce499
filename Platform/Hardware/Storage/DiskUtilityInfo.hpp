#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "Platform/Core/PropertyList/PropertyListValue.hpp"

namespace platform {

// A drive's SMART verdict and numbers as one dictionary: "SMARTStatus" ("Verified", "Failing" or
// "Not Supported") and "SMARTDeviceSpecificKeysMayVaryNotGuaranteed", a dictionary of numbers under upper-case
// keys ("TEMPERATURE" in °C, "PERCENTAGE_USED", and 128-bit counters split into "<NAME>_0" (low 64 bits) and
// "<NAME>_1" (high 64 bits)).
class DiskUtilityInfo {
public:
    virtual ~DiskUtilityInfo() = default;
    // One run of the tool for the drive with this kernel name; absent when it gives no usable answer.
    virtual std::optional<PropertyListDictionary> info(const std::string& deviceName) const = 0;
};

// Runs smartctl by absolute path with its JSON output, never waking a drive that sleeps, with standard error
// discarded and a time limit after which the tool is killed and reaped.
class SmartctlDiskUtility final : public DiskUtilityInfo {
public:
    explicit SmartctlDiskUtility(std::string executable = "/usr/sbin/smartctl",
                                 std::chrono::milliseconds timeLimit = std::chrono::seconds(10));
    std::optional<PropertyListDictionary> info(const std::string& deviceName) const override;

private:
    std::string executable_;
    std::chrono::milliseconds timeLimit_;
};

// The dictionary for smartctl's JSON answer; absent when the answer is not an object. NVMe health figures come
// from the NVMe health log section; other drives give their temperature, power-on hours and power cycles.
std::optional<PropertyListDictionary> smartctlInfoDictionary(const nlohmann::json& answer);

// smartctl's exit status is a bit mask: bits 0 and 1 mean it could not parse its arguments or open the device
// (or the device sleeps); the higher bits report findings about a drive that did answer.
bool smartctlAnswered(int exitStatus);

// Fixed answers per device, for tests; counts the runs.
class FixedDiskUtilityInfo final : public DiskUtilityInfo {
public:
    explicit FixedDiskUtilityInfo(std::map<std::string, PropertyListDictionary> answers = {})
        : answers_(std::move(answers)) {}
    std::optional<PropertyListDictionary> info(const std::string& deviceName) const override;
    int runs() const { return runs_; }

private:
    std::map<std::string, PropertyListDictionary> answers_;
    mutable int runs_ = 0;
};

}  // namespace platform
