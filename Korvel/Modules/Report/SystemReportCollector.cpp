/*
 * Gathers a statistics batch, the system inventory and the hardware catalogue in parallel and
 * turns them into one report. collectReport starts the three fetches, waits for all of them and
 * hands the results to buildReport, which does no fetching itself. Failures are turned into an
 * absent batch or an empty snapshot on the way, so the building code only has to deal with missing
 * data, not with exceptions from the daemon. Figures are checked before they are stored: doubles
 * must be finite, and unsigned byte counts are capped to the signed range. Drives, volumes and
 * SMART reports come from different sources and are joined by mount point or by normalised
 * identifier.
 */
#include "Korvel/Modules/Report/SystemReportCollector.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <future>
#include <set>
#include <string>
#include <thread>

#include "Korvel/LocalizedText/LocalizedString.hpp"
#include "Korvel/New/Stores/SystemInventoryPresentation.hpp"
#include "KorvelKit/Daemon/StatsClient.hpp"
#include "Platform/Core/Tasks/Task.hpp"

namespace korvel {

namespace L = LocalizedString;
using Device = SystemReport::StorageInfo::StorageDevice;

// The range check has to come before the cast, since converting an out-of-range double to an
// integer is undefined behaviour. Truncation drops the fraction toward zero: 41.9 gives 41 and
// -3.7 gives -3.
std::optional<std::int64_t> truncatedInteger(double value) {
    if (!std::isfinite(value)) return std::nullopt;
    const double whole = std::trunc(value);
    // 2^63 is exactly representable; everything below it fits.
    if (whole >= 9223372036854775808.0 || whole < -9223372036854775808.0) return std::nullopt;
    // The lower bound is inclusive and the upper one exclusive, because -2^63 fits in 64 bits and
    // 2^63 does not.
    return static_cast<std::int64_t>(whole);
}

// None in, none out, so an unknown figure does not turn into 0. The dereferenced value is a plain
// double and so picks the overload above.
std::optional<std::int64_t> truncatedInteger(const std::optional<double>& value) {
    return value ? truncatedInteger(*value) : std::nullopt;
}

namespace {

// Turns NaN and the infinities into none, so that later code needs only one test for "no usable
// value".
std::optional<double> finite(const std::optional<double>& value) {
    if (value && std::isfinite(*value)) return value;
    return std::nullopt;
}

// Caps at INT64_MAX instead of wrapping: a count of 2^63 or more would otherwise come out negative
// after the cast.
std::int64_t signedBytes(std::uint64_t bytes) {
    return bytes > static_cast<std::uint64_t>(INT64_MAX) ? INT64_MAX : static_cast<std::int64_t>(bytes);
}

std::optional<std::int64_t> signedBytes(const std::optional<std::uint64_t>& bytes) {
    return bytes ? std::optional<std::int64_t>(signedBytes(*bytes)) : std::nullopt;
}

// Brings the spellings of a device name to one form, so that "/dev/disk3s1", "disk3s1" and
// "/disk3s1/" all compare equal as "disk3s1". Slashes inside the name stay.
std::string normalisedIdentifier(std::string identifier) {
    // The search resumes at the place of the erased text, because what follows has moved there:
    // "/dev//dev/disk3" is reduced in two rounds.
    for (std::size_t at = identifier.find("/dev/"); at != std::string::npos; at = identifier.find("/dev/", at))
        identifier.erase(at, 5);
    // A string made only of slashes, or an empty one, has nothing left and gives an empty string.
    const auto first = identifier.find_first_not_of('/');
    if (first == std::string::npos) return {};
    const auto last = identifier.find_last_not_of('/');
    return identifier.substr(first, last - first + 1);
}

std::string lowercased(std::string text) {
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold for non-ASCII bytes. The conversion works byte by byte.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// The drive itself followed by everything the catalogue lists below it. A volume usually sits on a
// partition, not on the drive's own entry, so comparing the drive alone would miss it.
std::vector<HardwareDiskCatalogItem> candidates(const HardwareDiskCatalogItem& drive,
                                                const HardwareCatalogSnapshot& catalog) {
    std::vector<HardwareDiskCatalogItem> items{drive};
    auto below = catalog.storage.descendants(drive);
    items.insert(items.end(), below.begin(), below.end());
    return items;
}

// None for a capacity of zero or less, which avoids the division by zero. 250 used of 1000 gives
// 25.0, a percentage and not a fraction.
std::optional<double> usagePercent(std::int64_t used, std::int64_t capacity) {
    if (capacity <= 0) return std::nullopt;
    return static_cast<double>(used) / static_cast<double>(capacity) * 100.0;
}

/// A signed decimal integer: an optional sign, then digits only.
std::optional<std::int64_t> decimalInteger(const std::optional<std::string>& text) {
    if (!text || text->empty()) return std::nullopt;
    std::string_view digits = *text;
    bool negative = false;
    // std::from_chars accepts a leading minus but no plus, so the sign is taken off here and only
    // a minus is put back before parsing. "+36" is parsed as "36".
    if (digits.front() == '+' || digits.front() == '-') {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    // Rejects a lone sign, a second sign, spaces and trailing text: "36 MHz" gives none rather
    // than 36.
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    std::int64_t value = 0;
    // The minus is parsed together with the digits, not applied afterwards, so that the smallest
    // 64-bit number, whose positive counterpart does not fit, is still accepted.
    const std::string signedText = (negative ? "-" : "") + std::string(digits);
    const auto [end, error] = std::from_chars(signedText.data(), signedText.data() + signedText.size(), value);
    // With only digits left, the remaining way to fail is a number too large for 64 bits, which
    // gives none.
    if (error != std::errc() || end != signedText.data() + signedText.size()) return std::nullopt;
    return value;
}

// Runs the work and gives the fallback if it throws anything at all. Callers name Result
// explicitly, since it cannot be deduced from a lambda passed as a std::function.
template <class Result>
Result unlessFailed(const std::function<Result()>& work, Result fallback) {
    try {
        return work();
    } catch (...) {
        return fallback;
    }
}

}  // namespace

SystemReportCollector::SystemReportCollector(std::shared_ptr<StatsClient> client,
                                             std::shared_ptr<platform::Clock> clock)
    : client_(std::move(client)), clock_(std::move(clock)) {}

// Chosen at each call, not at construction, so a collector made without a client asks for the
// shared one only when it fetches.
std::shared_ptr<StatsClient> SystemReportCollector::client() const {
    return client_ ? client_ : StatsClient::shared();
}

// The list has to cover what the builders look up with firstStatisticValue: the RAM figures, the
// swap file and the uptime. A statistic that does not arrive in the batch ends up as 0 or absent
// in the report, with no error to point to it.
StatsSubscriptionRequest SystemReportCollector::subscriptionRequest() {
    std::set<WidgetStatistic> statistics{
        WidgetStatistic::memorySwapFile, WidgetStatistic::ramWired, WidgetStatistic::ramActive,
        WidgetStatistic::ramCompressed, WidgetStatistic::ramAvailable, WidgetStatistic::storageUsage,
        WidgetStatistic::networkService, WidgetStatistic::networkInterface, WidgetStatistic::uptime,
        WidgetStatistic::sleepTime, WidgetStatistic::wakeTime, WidgetStatistic::sleepReason,
        WidgetStatistic::wakeReason, WidgetStatistic::fanSpeed};
    // The set drops any duplicates between the fixed list and the temperature sensors.
    statistics.insert(kTemperatureSensorStatistics.begin(), kTemperatureSensorStatistics.end());
    std::map<WidgetStatistic, std::set<std::int64_t>> entries;
    for (auto statistic : statistics) entries[statistic] = {};
    return StatsSubscriptionRequest(StatsClientID::random(), StatsSubscriptionID::random(),
                                    WidgetStatisticsSet(std::move(entries)),
                                    {DaemonService::battery, DaemonService::storageUsage, DaemonService::storageSmart},
                                    StatisticUpdateFrequency::slow);
}

// Waits for a single batch only. Any exception from the client or the stream counts as having no
// batch.
std::optional<StatsUpdateBatch> SystemReportCollector::firstBatch(const StatsSubscriptionRequest& request,
                                                                  std::stop_token stop) {
    try {
        auto stream = client()->updates(request);
        return stream.next(stop);  // dropping the stream ends the subscription
    } catch (...) {
        return std::nullopt;
    }
}

// Bounds the wait for the first batch. One stop source, finish, gathers both reasons to give up:
// the caller's stop and the timer. It is declared before the callback and the timer because both
// refer to it and so must be destroyed first.
std::optional<StatsUpdateBatch> SystemReportCollector::fetchStatisticsBatch(double timeLimitSeconds,
                                                                            std::stop_token stop) {
    const auto request = subscriptionRequest();
    std::stop_source finish;
    // If the caller's stop was requested already, the callback runs right here, and the wait below
    // starts with its token stopped.
    std::stop_callback forward(stop, [&] { finish.request_stop(); });
    // The timer ends the subscriber's wait at the limit; the subscriber ends the timer when it has a result.
    std::jthread timer([&, limit = timeLimitSeconds](std::stop_token timerStop) {
        // A NaN, infinite, zero or negative limit becomes zero, so the wait is ended almost at
        // once; it also keeps the conversion to clock ticks away from values it cannot represent.
        const auto duration = std::chrono::duration_cast<platform::Clock::Duration>(
            std::chrono::duration<double>(std::isfinite(limit) && limit > 0 ? limit : 0.0));
        platform::Task::sleepFor(timerStop, duration, clock_);
        // Also reached when the sleep is cut short by the request below; the batch has been
        // received by then, so this stop has no effect on it.
        finish.request_stop();
    });
    auto batch = firstBatch(request, finish.get_token());
    // Must come before the join, which would otherwise wait out the rest of the time limit even
    // though the batch is already in.
    timer.request_stop();
    timer.join();
    return batch;
}

// A failed call gives the empty snapshot, which buildReport handles like any other inventory with
// nothing in it.
SystemInventorySnapshot SystemReportCollector::fetchSystemInventory(std::stop_token stop) {
    return unlessFailed<SystemInventorySnapshot>([&] { return client()->systemInventory(stop); },
                                                 SystemInventorySnapshot::empty());
}

HardwareCatalogSnapshot SystemReportCollector::fetchHardwareCatalog(std::stop_token stop) {
    return unlessFailed<HardwareCatalogSnapshot>([&] { return client()->hardwareCatalog(stop); },
                                                 HardwareCatalogSnapshot::empty());
}

// The fetches overlap, so the call takes about as long as the slowest one, not the sum of the
// three. The time stamp is taken before they start.
SystemReport SystemReportCollector::collectReport(std::stop_token stop) {
    const Date generatedAt = Date::now();
    // The fetch methods are virtual and an override may throw, so each call is wrapped again here;
    // without that, get() would rethrow the exception into this function. launch::async gives each
    // fetch its own thread instead of deferring it until get().
    auto batchTask = std::async(std::launch::async, [&] {
        return unlessFailed<std::optional<StatsUpdateBatch>>(
            [&] { return fetchStatisticsBatch(statisticsTimeLimitSeconds, stop); }, std::nullopt);
    });
    auto inventoryTask = std::async(std::launch::async, [&] {
        return unlessFailed<SystemInventorySnapshot>([&] { return fetchSystemInventory(stop); },
                                                     SystemInventorySnapshot::empty());
    });
    auto catalogTask = std::async(std::launch::async, [&] {
        return unlessFailed<HardwareCatalogSnapshot>([&] { return fetchHardwareCatalog(stop); },
                                                     HardwareCatalogSnapshot::empty());
    });
    // The tasks hold references to the local stop token. All three are finished before the
    // function returns, so those references stay valid.
    auto batch = batchTask.get();
    auto inventory = inventoryTask.get();
    auto catalog = catalogTask.get();
    return buildReport(generatedAt, batch, inventory, catalog);
}

// The first entry that matches decides the result. If its value is absent or not finite the answer
// is none, and later entries for the same statistic are not tried.
std::optional<double> SystemReportCollector::firstStatisticValue(WidgetStatistic statistic,
                                                                 const StatsUpdateBatch& batch) {
    for (const auto& entry : batch.values)
        if (entry.statistic == statistic && entry.index == 0) return finite(entry.value);
    return std::nullopt;
}

// Looks for the volume in two passes: first by mount point, then by normalised device name. A
// mount point match wins even over a volume earlier in the list that would match by name. Within a
// pass the order of the volumes decides, not that of the drive's partitions.
std::optional<StatsStorageVolumeSnapshot> SystemReportCollector::matchVolume(
    const HardwareDiskCatalogItem& drive, const HardwareCatalogSnapshot& catalog,
    const std::vector<StatsStorageVolumeSnapshot>& volumes) {
    const auto items = candidates(drive, catalog);
    std::set<std::string> mountPoints;
    for (const auto& item : items)
        if (item.mountPoint) mountPoints.insert(*item.mountPoint);
    // The volume identifier is compared as it stands here, because it may itself be a mount point
    // such as "/".
    for (const auto& volume : volumes)
        if (mountPoints.contains(volume.identifier)) return volume;
    std::set<std::string> identifiers;
    for (const auto& item : items) identifiers.insert(normalisedIdentifier(item.identifier));
    for (const auto& volume : volumes)
        if (identifiers.contains(normalisedIdentifier(volume.identifier))) return volume;
    return std::nullopt;
}

// Matches by device name alone. The report may name the drive or anything below it, and the first
// one in list order is taken.
std::optional<StatsStorageSmartReportSnapshot> SystemReportCollector::matchSmartReport(
    const HardwareDiskCatalogItem& drive, const HardwareCatalogSnapshot& catalog,
    const std::vector<StatsStorageSmartReportSnapshot>& reports) {
    std::set<std::string> identifiers;
    for (const auto& item : candidates(drive, catalog)) identifiers.insert(normalisedIdentifier(item.identifier));
    for (const auto& report : reports)
        if (identifiers.contains(normalisedIdentifier(report.identifier))) return report;
    return std::nullopt;
}

namespace {

// Picks the well-known figures out of the free-form SMART values by their names. Both searches
// stop at the first name that fits, even if that value cannot be converted, and the field is then
// none.
Device::SMARTStatus smartStatus(const StatsStorageSmartReportSnapshot& report) {
    Device::SMARTStatus status;
    status.status = std::string(kStatsHealthStatusRawValues.rawValue(report.status));
    // Only an explicit ok counts as verified; any other status, whatever it is, gives false.
    status.verified = report.status == StatsHealthStatus::ok;
    status.temperature = truncatedInteger(report.temperatureCelsius);
    for (const auto& value : report.values) {
        // The type check keeps counters whose names also contain "power" from being taken for a
        // running time.
        if (value.valueType == StatsSmartValueType::time && lowercased(value.name).find("power") != std::string::npos) {
            status.powerOnHours = truncatedInteger(value.current);
            break;
        }
    }
    for (const auto& value : report.values) {
        const auto name = lowercased(value.name);
        // Both words are required, so "Power Cycle Count" fits and "Power On Hours" does not.
        if (name.find("power") != std::string::npos && name.find("cycle") != std::string::npos) {
            status.powerCycles = truncatedInteger(value.current);
            break;
        }
    }
    if (!report.values.empty()) {
        std::map<std::string, std::string> attributes;
        // Keyed by name: if two values share a name, the later one replaces the earlier.
        for (const auto& value : report.values) attributes[value.name] = value.formattedValue;
        status.attributes = std::move(attributes);
    }
    return status;
}

}  // namespace

// Lists one device per physical drive in the catalogue, filled in from the volume and SMART report
// matched to it. Without a batch both lists are empty and the catalogue's own figures are used.
std::vector<Device> SystemReportCollector::buildStorageDevices(const std::optional<StatsUpdateBatch>& batch,
                                                               const HardwareCatalogSnapshot& catalog) {
    // Empty lists that outlive the call, so the references below can bind to either side without
    // copying the batch's vectors.
    static const std::vector<StatsStorageVolumeSnapshot> noVolumes;
    static const std::vector<StatsStorageSmartReportSnapshot> noReports;
    const auto& volumes = batch ? batch->storageVolumes : noVolumes;
    const auto& reports = batch ? batch->storageSmartReports : noReports;

    std::vector<Device> devices;
    for (const auto& drive : catalog.storage.physicalDrives()) {
        const auto volume = matchVolume(drive, catalog, volumes);
        const auto report = matchSmartReport(drive, catalog, reports);
        Device device;
        // The drive's own size, as Korvel's storage pages give it; the file system's total only without one.
        device.capacity = drive.sizeBytes ? signedBytes(*drive.sizeBytes)
                          : volume        ? signedBytes(volume->totalBytes)
                                          : 0;
        // The matched volume comes first, then the drive's own figure, and last the difference
        // from the free space: a capacity of 500 with 200 free gives 300 used. The maximum with 0
        // keeps free space larger than the capacity from giving a negative result.
        if (volume)
            device.used = signedBytes(volume->usedBytes);
        else if (drive.usedBytes)
            device.used = signedBytes(*drive.usedBytes);
        else
            device.used = std::max<std::int64_t>(0, device.capacity - signedBytes(drive.freeBytes).value_or(0));
        // Has to follow the used figure, because the last case is derived from it.
        if (volume)
            device.available = signedBytes(volume->availableBytes);
        else if (drive.freeBytes)
            device.available = signedBytes(*drive.freeBytes);
        else
            device.available = std::max<std::int64_t>(0, device.capacity - device.used);
        // The share of the file system that is used, of the file system's own total.
        device.usagePercent = usagePercent(device.used, volume ? signedBytes(volume->totalBytes) : device.capacity);
        // The drive by its name on the storage pages (its model), not by the volume on it ("/").
        device.name = drive.name;
        switch (drive.driveKind) {
            case HardwareDriveKind::solidState: device.type = "Solid State Drive"; break;
            case HardwareDriveKind::rotational: device.type = "Hard Drive"; break;
            case HardwareDriveKind::unknown: device.type = L::generalUnknown(); break;
        }
        device.connectionProtocol = drive.protocolName;
        device.fileSystem = drive.filesystemName;
        device.mountPoint = drive.mountPoint;
        device.isInternal = drive.isInternal;
        if (report) device.smart = smartStatus(*report);
        devices.push_back(std::move(device));
    }
    // Volumes become devices of their own only when the catalogue gave no physical drive.
    // Otherwise a volume shows up just through the drive it matches, which keeps the same storage
    // from being listed twice.
    if (devices.empty()) {
        for (const auto& volume : volumes) {
            Device device;
            device.name = volume.name;
            device.type = volume.driveKind == StatsStorageDriveKind::rotational ? "Hard Drive" : "Solid State Drive";
            device.capacity = signedBytes(volume.totalBytes);
            device.available = signedBytes(volume.availableBytes);
            device.used = signedBytes(volume.usedBytes);
            device.usagePercent = usagePercent(device.used, device.capacity);
            device.mountPoint = volume.identifier;
            device.isInternal = true;
            devices.push_back(std::move(device));
        }
    }
    return devices;
}

// Settles the boot time first, because the uptime may have to be derived from it.
SystemReport::SystemUsage SystemReportCollector::buildSystemUsage(const std::optional<StatsUpdateBatch>& batch) {
    SystemReport::SystemUsage usage;
    // The two branches differ in value category, so this makes a copy; binding it to a const
    // reference keeps that temporary alive until the function ends.
    const auto& snapshot = batch ? batch->systemUsage : std::optional<StatsSystemUsageSnapshot>{};
    if (snapshot && snapshot->bootTime && std::isfinite(snapshot->bootTime->secondsSinceReferenceDate)) {
        usage.bootTime = snapshot->bootTime;
    } else if (batch) {
        // Despite its name, the uptime statistic is read as the moment of boot in Unix seconds,
        // not as a length of time.
        if (auto boot = firstStatisticValue(WidgetStatistic::uptime, *batch)) usage.bootTime = Date::fromUnixTime(*boot);
    }
    // A finite uptime from the snapshot is preferred. Otherwise it is the distance from boot to
    // now, both counted in seconds from the same reference date: boot at 1000 and now at 4600 give
    // 3600.
    if (auto uptime = snapshot ? finite(snapshot->uptimeSeconds) : std::nullopt)
        usage.uptime = *uptime;
    else if (usage.bootTime)
        usage.uptime = now().secondsSinceReferenceDate - usage.bootTime->secondsSinceReferenceDate;
    // All three averages or none: a value that is no number is no average.
    if (snapshot && !snapshot->loadAverage.empty() &&
        std::all_of(snapshot->loadAverage.begin(), snapshot->loadAverage.end(), [](double v) { return std::isfinite(v); }))
        usage.loadAverage = snapshot->loadAverage;
    return usage;
}

// Battery, memory pressure, sensors, Wi-Fi and Ethernet need the batch and are left out without
// it. The other sections can be filled from the inventory and the catalogue alone. Storage and
// usage go through virtual methods, so an override of those takes effect here too.
SystemReport SystemReportCollector::buildReport(Date generatedAt, const std::optional<StatsUpdateBatch>& batch,
                                                const SystemInventorySnapshot& inventory,
                                                const HardwareCatalogSnapshot& catalog) {
    SystemReport report;
    report.metadata = {generatedAt, "1.0", std::nullopt};

    const auto& machine = inventory.machine;
    // The model as the dashboard's Model row gives it: the computer's own name (the host name) is none.
    report.identification.modelName = inventorypresentation::modelName(inventory).value_or(L::generalUnknown());
    report.identification.modelIdentifier = machine.modelIdentifier;
    report.identification.serialNumber = machine.serialNumber;
    report.identification.hardwareUUID = machine.hardwareUUID;
    report.identification.bootROMVersion = machine.bootROMVersion;
    // The record is created when at least one of the two is known, so one of its fields may still
    // be none.
    if (machine.smcVersion || machine.platformUUID)
        report.identification.smc = SystemReport::MacIdentification::SMCInfo{machine.smcVersion, machine.platformUUID};

    const auto& cpu = inventory.cpu;
    auto& reportCPU = report.processor.cpu;
    reportCPU.name = inventorypresentation::processorName(inventory);
    reportCPU.architecture = cpu.architecture;
    reportCPU.physicalCores = cpu.physicalCores;
    reportCPU.logicalCores = cpu.logicalCores;
    reportCPU.performanceCores = cpu.performanceCores;
    reportCPU.efficiencyCores = cpu.efficiencyCores;
    // Hertz to gigahertz: 3200000000 becomes 3.2.
    if (cpu.frequencyHz) reportCPU.frequency = static_cast<double>(*cpu.frequencyHz) / 1'000'000'000.0;
    reportCPU.l2Cache = cpu.l2CacheBytes;
    reportCPU.l3Cache = cpu.l3CacheBytes;

    for (const auto& gpu : catalog.gpus) {
        SystemReport::ProcessorInfo::GPUInfo info;
        info.name = gpu.name;
        info.vendor = gpu.vendor;
        // The most specific identifier that exists is taken. The last choice is wrapped in an
        // optional so that all branches have the same type.
        info.deviceID = gpu.partID ? gpu.partID : gpu.cardID ? gpu.cardID : std::optional<std::string>(gpu.identifier);
        info.vram = signedBytes(gpu.vramBytes);
        // A GPU counts as supporting Metal as soon as it lists any feature set.
        info.metalSupport = !gpu.supportedFeatureSets.empty();
        report.processor.gpu.push_back(std::move(info));
    }

    if (batch && batch->battery) {
        const auto& source = *batch->battery;
        SystemReport::BatteryInfo battery;
        battery.isPresent = true;
        battery.manufacturer = source.manufacturer;
        battery.cycleCount = source.cycleCount;
        battery.designCapacity = source.designCapacity;
        battery.maxCapacity = source.maximumCapacity;
        battery.currentCapacity = source.currentCapacity;
        battery.health = finite(source.healthFraction);
        battery.condition = std::string(kStatsBatteryHealthStatusRawValues.rawValue(source.healthStatus));
        // Millivolts to volts and milliamps to amps: 12600 becomes 12.6. The division is done in
        // double, so the fraction survives.
        if (source.voltageMillivolts) battery.voltage = static_cast<double>(*source.voltageMillivolts) / 1000.0;
        if (source.amperageMilliamps) battery.amperage = static_cast<double>(*source.amperageMilliamps) / 1000.0;
        battery.temperature = finite(source.temperatureCelsius);
        battery.isCharging = source.isCharging;
        // Both times stay in seconds and only lose their fraction; none or a non-finite estimate
        // gives none.
        battery.timeToFull = truncatedInteger(source.timeToFullSeconds);
        battery.timeToEmpty = truncatedInteger(source.timeToEmptySeconds);
        report.battery = std::move(battery);
    }

    report.storage.devices = buildStorageDevices(batch, catalog);

    report.memory.totalSize = signedBytes(inventory.memory.totalBytes);
    if (batch) {
        // A missing figure counts as 0 here, so in the report it cannot be told from a measured 0.
        // The swap figure below skips this step and stays none.
        auto figure = [&](WidgetStatistic statistic) {
            return truncatedInteger(firstStatisticValue(statistic, *batch)).value_or(0);
        };
        const std::int64_t total = report.memory.totalSize;
        const auto wired = figure(WidgetStatistic::ramWired);
        const auto active = figure(WidgetStatistic::ramActive);
        const auto compressed = figure(WidgetStatistic::ramCompressed);
        const auto available = figure(WidgetStatistic::ramAvailable);
        // Wide arithmetic: the figures come from outside and may be anything.
        auto floored = [](long double value) {
            // Negative results become 0. The upper limit lies a little below 2^63, about 9.223e18,
            // so the cast stays in range even where long double is no more precise than double.
            return value <= 0 ? std::int64_t{0}
                   : value >= 9.2e18L ? INT64_MAX
                                      : static_cast<std::int64_t>(value);
        };
        SystemReport::MemoryInfo::MemoryPressure pressure;
        // With 16 GB in total and 6 available, 10 count as used.
        pressure.used = floored(static_cast<long double>(total) - available);
        pressure.wired = wired;
        pressure.compressed = compressed;
        // What none of the other figures accounts for: of 16 GB with 2 wired, 5 active, 1
        // compressed and 6 available, 2 remain. Overlapping figures can add up to more than the
        // total, and the result is then 0.
        pressure.cached = floored(static_cast<long double>(total) - wired - active - compressed - available);
        pressure.free = available;
        pressure.swapUsed = truncatedInteger(firstStatisticValue(WidgetStatistic::memorySwapFile, *batch));
        pressure.appMemory = active;
        report.memory.pressure = pressure;
    }

    if (batch) {
        for (const auto& temperature : batch->temperatures) {
            if (!std::isfinite(temperature.celsius)) continue;
            report.thermal.sensors.push_back(
                {temperature.identifier, temperature.name, temperature.celsius, "°C", SensorType::temperature});
        }
        for (const auto& fan : batch->fans) {
            // A fan without a finite speed is skipped, while one standing still at 0 RPM is kept.
            if (auto rpm = finite(fan.currentRPM))
                report.thermal.sensors.push_back({fan.identifier, fan.name, *rpm, "RPM", SensorType::fan});
        }
        // The battery temperature is listed among the sensors as well as in the battery section,
        // under a fixed identifier.
        if (batch->battery) {
            if (auto celsius = finite(batch->battery->temperatureCelsius))
                report.thermal.sensors.push_back({"battery", "Battery", *celsius, "°C", SensorType::temperature});
        }
    }

    report.usage = buildSystemUsage(batch);

    // The values are matched to the record's fields by position, so a change in the field order
    // there has to be repeated here.
    for (const auto& device : inventory.usb.devices)
        report.usb.devices.push_back({device.name, device.vendor, device.productID, device.vendorID,
                                      device.serialNumber, device.speed, device.powerUsed, device.location});

    if (batch) {
        // The network name comes from the service entry and the radio details from the interface
        // entry. The first Wi-Fi entry of each list is taken independently, and either may be
        // missing. The pointers refer into the batch, which outlives this block.
        const StatsNetworkServiceSnapshot* service = nullptr;
        const StatsNetworkInterfaceSnapshot* interface = nullptr;
        for (const auto& entry : batch->networkServices)
            if (entry.interfaceKind == StatsNetworkInterfaceKind::wifi) {
                service = &entry;
                break;
            }
        for (const auto& entry : batch->networkInterfaces)
            if (entry.interfaceKind == StatsNetworkInterfaceKind::wifi) {
                interface = &entry;
                break;
            }
        if (service || interface) {
            SystemReport::NetworkInfo::WiFiInfo wifi;
            wifi.enabled = true;
            if (interface) {
                wifi.interfaceName = interface->identifier;
                wifi.hardwareAddress = interface->macAddress;
                wifi.bssid = interface->bssid;
                // The channel arrives as text; anything but a plain whole number gives none.
                wifi.channel = decimalInteger(interface->channel);
                wifi.rssi = interface->rssi;
                wifi.noise = interface->noise;
                wifi.txRate = finite(interface->transmitRate);
            }
            if (service) wifi.ssid = service->ssid;
            report.network.wifi = std::move(wifi);
        }
        // Unlike Wi-Fi, every Ethernet interface is reported, in batch order.
        for (const auto& entry : batch->networkInterfaces) {
            if (entry.interfaceKind != StatsNetworkInterfaceKind::ethernet) continue;
            report.network.ethernet.push_back(
                // The kernel's name ("eth0"): the display name is often only the kind ("Ethernet").
                {entry.identifier.empty() ? entry.name.value_or(std::string()) : entry.identifier, entry.macAddress,
                 truncatedInteger(entry.transmitRate), true});
        }
    }
    // Bluetooth comes from the inventory, so it is reported even when the batch is absent.
    const auto& bluetooth = inventory.bluetooth;
    if (bluetooth.isAvailable) {
        SystemReport::NetworkInfo::BluetoothInfo info;
        // An unknown power state is reported as not enabled.
        info.enabled = bluetooth.isPoweredOn.value_or(false);
        info.address = bluetooth.address;
        if (!bluetooth.connectedDevices.empty()) info.connectedDevices = bluetooth.connectedDevices;
        report.network.bluetooth = std::move(info);
    }
    return report;
}

}  // namespace korvel
