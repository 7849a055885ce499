#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "Platform/Core/Clock.hpp"
#include "Platform/Core/DispatchTimer.hpp"

namespace korvel {

/// Readable names of PCI vendors, devices and subsystems from the table the build generates from the system's
/// pci.ids ("Korvel/pcidb.json" in the data folder). Keys are lowercase hexadecimal: the vendor "10de", the device
/// "1f95", the subsystem "17aa 22c0" (subsystem vendor and device). The table is read at the first lookup and
/// dropped 10 s after the last one, so a run of lookups reads it once and an idle program does not keep it.
/// GUI thread only: lookups, loading and the timer that drops the table all run on the main queue.
class PCIDatabase {
public:
    static constexpr std::chrono::seconds keepDuration{10};

    /// The program's table in the data folder.
    static PCIDatabase& shared();
    /// `clock` none: the system clock (tests move a manual one).
    explicit PCIDatabase(std::filesystem::path file, std::shared_ptr<platform::Clock> clock = nullptr);
    ~PCIDatabase();
    PCIDatabase(const PCIDatabase&) = delete;
    PCIDatabase& operator=(const PCIDatabase&) = delete;

    /// Reads the table unless it is in memory, and keeps it another 10 s. Every lookup calls it first.
    void loadParser();
    std::optional<std::string> vendorName(const std::string& vendorKey);
    std::optional<std::string> deviceName(const std::string& deviceKey, const std::string& vendorKey);
    std::optional<std::string> subsystemName(const std::string& deviceKey, const std::string& vendorKey,
                                             const std::string& subsystemKey);

    bool isLoaded() const { return db_.has_value(); }
    /// How many times the file was read and parsed successfully.
    int loadCount() const { return loadCount_; }
    const std::filesystem::path& file() const { return file_; }

private:
    const nlohmann::json* device(const std::string& deviceKey, const std::string& vendorKey);

    std::filesystem::path file_;
    std::shared_ptr<platform::Clock> clock_;
    std::optional<nlohmann::json> db_;
    std::unique_ptr<platform::DispatchTimer> cacheTimer_;
    int loadCount_ = 0;
};

}  // namespace korvel
