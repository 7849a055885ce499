#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Korvel/Modules/Storage/Benchmark/DiskBenchmark.hpp"
#include "KorvelFoundation/Inventory/HardwareDiskCatalogItem.hpp"
#include "KorvelFoundation/Inventory/HardwareStorageCatalog.hpp"
#include "Platform/Core/Defaults/UserDefaults.hpp"

namespace korvel {

/// One saved run.
struct DiskBenchmarkResult {
    std::uint64_t read = 0;   // bytes per second
    std::uint64_t write = 0;  // bytes per second
    double date = 0;          // seconds since 2001-01-01 00:00:00 UTC
    friend bool operator==(const DiskBenchmarkResult&, const DiskBenchmarkResult&) = default;
};

/// The saved runs of one drive.
struct DiskBenchmarkReport {
    std::string diskModel;
    bool isInternal = false;
    std::vector<DiskBenchmarkResult> results;  // oldest first
    friend bool operator==(const DiskBenchmarkReport&, const DiskBenchmarkReport&) = default;
};

/// The benchmark history: every completed run, by drive, kept in the program's defaults under
/// "benchmarkResults-v2" as {key: {"diskModel": text, "isInternal": bool, "results": [{"read": n, "write": n,
/// "date": seconds}]}} (speeds whole bytes per second, never negative).
namespace benchmarkhistory {

using Reports = std::map<std::string, DiskBenchmarkReport>;
using Json = platform::UserDefaults::Json;
inline constexpr const char* defaultsKey = "benchmarkResults-v2";

/// "<name> <true|false> <serial or unknown_serial>".
std::string reportKey(const HardwareDiskCatalogItem& drive);
/// The history from its stored form (the object, or its JSON text); none when any part of it is not as above.
std::optional<Reports> decode(const Json& value);
Json encode(const Reports& reports);
/// The history with one more run of `drive`.
Reports adding(Reports reports, const HardwareDiskCatalogItem& drive, const BenchResult& result, double date);

/// What a load found.
struct Loaded {
    Reports reports;
    /// A stored history that could not be read was copied here (and taken out of the defaults).
    std::optional<std::filesystem::path> backup;
    bool unreadable = false;
};
/// The stored history. One that cannot be read is copied, as its JSON text, to
/// "<backupFolder>/benchmarkResults-v2.json.broken-<UTC time>" and removed from the defaults, and the history
/// starts empty; when the copy cannot be written, the stored value stays where it is (and is read as empty).
Loaded load(platform::UserDefaults& defaults, const std::filesystem::path& backupFolder,
            std::chrono::system_clock::time_point now = std::chrono::system_clock::now());
/// Stores the history; a failure is logged and changes nothing.
void save(platform::UserDefaults& defaults, const Reports& reports);

}  // namespace benchmarkhistory

/// Where a run of a drive writes its working folder.
namespace benchmarktarget {

/// Bytes a volume must have free (strictly more) to take a run.
inline constexpr std::uint64_t requiredFreeBytes = 5'000'000'000;

/// The drive's writable mounted volumes: the drive itself when a file system lies on it whole (no partition
/// table), then its descendants in the catalogue.
std::vector<HardwareDiskCatalogItem> volumes(const HardwareDiskCatalogItem& drive, const HardwareStorageCatalog& catalog);
/// Of the volumes with more than 5 GB free, the first whose folder for temporary files ("/var/tmp" on the root
/// volume, else the mount point, else the home folder when it lies there) is writable, on that volume and not
/// in memory.
std::optional<std::filesystem::path> defaultDirectory(const std::vector<HardwareDiskCatalogItem>& volumes);
/// An existing folder this user may write in.
bool isWritableFolder(const std::filesystem::path& folder);

}  // namespace benchmarktarget

}  // namespace korvel
