/*
 * Keeps benchmark results per drive in the user defaults as JSON, and picks the folder on a drive
 * where a benchmark can write. Stored data passes through load and decode, which accept the
 * history as a whole or not at all; new runs go through adding, then save, which encodes them in
 * the shape decode expects. A value that can't be decoded is copied to a backup file before it is
 * removed from the defaults. The target half works separately: volumes lists a drive's writable
 * mounted volumes, and defaultDirectory searches that list in order.
 */
#include "Korvel/Modules/Storage/Benchmark/BenchmarkHistory.hpp"

#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <ctime>

#include "BrenlowFoundation/Logging/AppLogger.hpp"
#include "Platform/Core/AtomicFile.hpp"
#include "Platform/Core/FileCalls.hpp"

namespace korvel {

namespace fs = std::filesystem;

namespace benchmarkhistory {

namespace {

// A speed as stored: a whole number of bytes per second, not negative.
std::optional<std::uint64_t> speed(const Json& value) {
    // Unsigned is tested first so that values above the signed 64-bit maximum are read without a
    // signed conversion. A floating-point number such as 3.0 fails both tests and is refused.
    if (value.is_number_unsigned()) return value.get<std::uint64_t>();
    if (value.is_number_integer() && value.get<std::int64_t>() >= 0) return static_cast<std::uint64_t>(value.get<std::int64_t>());
    return std::nullopt;
}

// All three members must be present; others are ignored. The date may be any finite number, whole
// or fractional, unlike the speeds.
std::optional<DiskBenchmarkResult> result(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    const auto read = value.find("read");
    const auto write = value.find("write");
    const auto date = value.find("date");
    if (read == value.end() || write == value.end() || date == value.end()) return std::nullopt;
    const auto readSpeed = speed(*read);
    const auto writeSpeed = speed(*write);
    if (!readSpeed || !writeSpeed || !date->is_number() || !std::isfinite(date->get<double>())) return std::nullopt;
    return DiskBenchmarkResult{*readSpeed, *writeSpeed, date->get<double>()};
}

std::optional<DiskBenchmarkReport> report(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    const auto model = value.find("diskModel");
    const auto internal = value.find("isInternal");
    const auto results = value.find("results");
    if (model == value.end() || !model->is_string() || internal == value.end() || !internal->is_boolean() ||
        results == value.end() || !results->is_array())
        return std::nullopt;
    DiskBenchmarkReport decoded{model->get<std::string>(), internal->get<bool>(), {}};
    for (const auto& entry : *results) {
        auto run = result(entry);
        // One bad run refuses the report, and decode then refuses the whole history. Skipping the
        // run instead would let the next save drop it with no backup made.
        if (!run) return std::nullopt;
        decoded.results.push_back(*run);
    }
    return decoded;
}

// The UTC stamp has one-second resolution, so a name already taken gets a counter:
// "…broken-20300102T030405Z", then the same with "-2", "-3" and so on.
fs::path backupPath(const fs::path& folder, std::chrono::system_clock::time_point now) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    const std::string base = std::string(defaultsKey) + ".json.broken-" + stamp;
    fs::path candidate = folder / base;
    std::error_code error;
    for (int counter = 2; fs::exists(candidate, error) && counter < 1000; ++counter)
        candidate = folder / (base + "-" + std::to_string(counter));
    return candidate;
}

}  // namespace

// The key under which a drive's runs are stored, for example "Disk A true unknown_serial" for an
// internal drive without a serial number. Changing this format would detach histories already
// saved under the old keys.
std::string reportKey(const HardwareDiskCatalogItem& drive) {
    return drive.name + " " + (drive.isInternal ? "true" : "false") + " " +
           drive.serialNumber.value_or("unknown_serial");
}

// Takes either JSON text held in a string or the object itself, which is what save stores. An
// empty object decodes to an empty history, which differs from none: none makes load set the value
// aside.
std::optional<Reports> decode(const Json& value) {
    Json document;
    if (value.is_string()) {
        document = Json::parse(value.get<std::string>(), nullptr, /*allow_exceptions=*/false);
        if (document.is_discarded()) return std::nullopt;
    } else {
        document = value;
    }
    if (!document.is_object()) return std::nullopt;
    Reports reports;
    for (const auto& [key, entry] : document.items()) {
        auto decoded = report(entry);
        if (!decoded) return std::nullopt;
        reports.emplace(key, std::move(*decoded));
    }
    return reports;
}

Json encode(const Reports& reports) {
    Json document = Json::object();
    for (const auto& [key, report] : reports) {
        Json results = Json::array();
        for (const auto& result : report.results)
            results.push_back({{"read", result.read}, {"write", result.write}, {"date", result.date}});
        document[key] = {{"diskModel", report.diskModel}, {"isInternal", report.isInternal}, {"results", results}};
    }
    return document;
}

// Works on its own copy of the reports and returns it, so the caller has to keep and save the
// result. Runs are appended, which leaves the oldest first.
Reports adding(Reports reports, const HardwareDiskCatalogItem& drive, const BenchResult& result, double date) {
    const DiskBenchmarkResult saved{result.readBytesPerSecond, result.writeBytesPerSecond, date};
    const std::string key = reportKey(drive);
    if (auto it = reports.find(key); it != reports.end()) {
        it->second.results.push_back(saved);
    } else {
        reports.emplace(key, DiskBenchmarkReport{drive.name, drive.isInternal, {saved}});
    }
    return reports;
}

Loaded load(platform::UserDefaults& defaults, const fs::path& backupFolder, std::chrono::system_clock::time_point now) {
    Loaded loaded;
    const auto stored = defaults.object(defaultsKey);
    // Nothing stored is a normal start: the reports are empty and unreadable stays unset.
    if (!stored || stored->is_null()) return loaded;
    if (auto reports = decode(*stored)) {
        loaded.reports = std::move(*reports);
        return loaded;
    }
    loaded.unreadable = true;
    // Kept aside before anything can overwrite it; only a copy that was written lets the stored value go.
    const fs::path target = backupPath(backupFolder, now);
    try {
        // The error code keeps a failure here from throwing, so the write below is still
        // attempted.
        std::error_code error;
        fs::create_directories(backupFolder, error);
        // Stored text is written as it is; dumping it would add quotes and escapes around the
        // original.
        platform::AtomicFile::write(target, stored->is_string() ? stored->get<std::string>() : stored->dump());
        // Reached only if the write did not throw. Otherwise backup stays empty and the stored
        // value remains in the defaults.
        loaded.backup = target;
        defaults.remove(defaultsKey);
        brenlow::AppLogger::warning("The benchmark history could not be read; it was kept as " + target.string(),
                                    {__FILE__, "load(defaults:backupFolder:)", __LINE__});
    } catch (const std::exception& error) {
        brenlow::AppLogger::warning(std::string("The benchmark history could not be read nor kept aside: ") + error.what(),
                                    {__FILE__, "load(defaults:backupFolder:)", __LINE__});
    }
    return loaded;
}

// A failure is logged and not passed on, so callers can't tell from the call whether the results
// were stored.
void save(platform::UserDefaults& defaults, const Reports& reports) {
    try {
        defaults.set(defaultsKey, encode(reports));
    } catch (const std::exception& error) {
        brenlow::AppLogger::warning(std::string("Unable to save the benchmark results: ") + error.what(),
                                    {__FILE__, "save(defaults:reports:)", __LINE__});
    }
}

}  // namespace benchmarkhistory

namespace benchmarktarget {

namespace {

// Compares the device numbers of the file systems holding the two paths. If either path can't be
// examined the answer is false, which rules the candidate out.
bool sameDevice(const fs::path& a, const fs::path& b) {
    struct stat first {}, second {};
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev;
}

bool inMemory(const fs::path& folder) {
    struct statfs info {};
    return ::statfs(folder.c_str(), &info) == 0 && platform::isMemoryFileSystem(static_cast<std::int64_t>(info.f_type));
}

std::optional<fs::path> homeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home);
    return std::nullopt;
}

}  // namespace

// Creating a file in a folder takes both write and search permission on it, hence the two flags.
bool isWritableFolder(const fs::path& folder) {
    std::error_code error;
    return fs::is_directory(folder, error) && ::access(folder.c_str(), W_OK | X_OK) == 0;
}

// The drive itself comes first, then its descendants in catalog order. That order matters, since
// defaultDirectory takes the first volume that offers a usable folder.
std::vector<HardwareDiskCatalogItem> volumes(const HardwareDiskCatalogItem& drive, const HardwareStorageCatalog& catalog) {
    std::vector<HardwareDiskCatalogItem> found;
    if (drive.isWritable && drive.mountPoint) found.push_back(drive);
    for (const auto& item : catalog.descendants(drive))
        if (item.isWritable && item.mountPoint) found.push_back(item);
    return found;
}

std::optional<fs::path> defaultDirectory(const std::vector<HardwareDiskCatalogItem>& volumes) {
    const auto home = homeFolder();
    for (const auto& volume : volumes) {
        // Free space must exceed the requirement; a volume with exactly that much is passed over,
        // as is one whose free space is unknown.
        if (!volume.freeBytes || *volume.freeBytes <= requiredFreeBytes || !volume.mountPoint) continue;
        const fs::path mount(*volume.mountPoint);
        std::vector<fs::path> candidates;
        // The root folder is usually not writable for ordinary users, so this one is tried before
        // it.
        if (mount == "/") candidates.push_back("/var/tmp");
        candidates.push_back(mount);
        if (home) candidates.push_back(*home);
        for (const auto& candidate : candidates) {
            // Home is a candidate for every volume, so the device check ties it to the right one:
            // with a volume at /data and home on the root file system, home is refused. A folder
            // held in memory would measure RAM instead of the drive.
            if (isWritableFolder(candidate) && sameDevice(candidate, mount) && !inMemory(candidate)) return candidate;
        }
    }
    return std::nullopt;
}

}  // namespace benchmarktarget

}  // namespace korvel
