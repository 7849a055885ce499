/*
 * Builds one health report per drive by walking the device registry, resolving each whole device
 * to the drive it stands on, and reading that drive's NVMe log or, when there is none, the SMART
 * tool's answer. reports() drives the whole pass: it drops stale tool answers, refreshes the
 * registry, collects reports and verdicts side by side, then publishes the verdicts and sorts the
 * reports. The registry and the tool's answers are kept between calls and age on the monotonic
 * clock, while the reports carry wall time. The kept state has no lock.
 */
#include "KorvelDaemonStats/Storage/StorageSMARTReader.hpp"

#include <algorithm>
#include <memory>

#include "KorvelDaemonStats/Storage/DiskUtilityHealth.hpp"
#include "KorvelDaemonStats/Storage/NVMeHealthInterpretation.hpp"
#include "KorvelDaemonStats/Storage/StorageProperties.hpp"
#include "KorvelFoundation/Inventory/NaturalTextOrder.hpp"
#include "Platform/Hardware/Storage/SysfsBlockDevices.hpp"

namespace korvel {
namespace {

using platform::StorageRegistry;
using platform::StorageRegistryEntry;

// Searching backwards from position 0 can match only at the start, so the rest of the text is not
// scanned.
bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

StorageSMARTReader::StorageSMARTReader() : StorageSMARTReader(StorageEnvironment::system()) {}

// Only the clock gets a default. The log reader, the tool and the verdict store may be null, and
// each is tested before use.
StorageSMARTReader::StorageSMARTReader(const StorageEnvironment& environment)
    : root_(environment.root),
      nvmeLogs_(environment.nvmeLogs),
      diskUtility_(environment.diskUtility),
      clock_(environment.clock ? environment.clock : platform::Clock::system()),
      verdicts_(environment.smartVerdicts) {}

bool StorageSMARTReader::hasNoDriveHealth(const std::string& name) {
    if (startsWith(name, "loop") || startsWith(name, "zram")) return true;
    // Digits alone must follow "ram", at least one of them: "ram0" matches, "ram" and "ramdisk" do
    // not.
    return startsWith(name, "ram") && name.size() > 3 &&
           std::all_of(name.begin() + 3, name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

Date StorageSMARTReader::now() const { return Date::fromTimePoint(clock_->now()); }

std::optional<std::string> StorageSMARTReader::driveIdentifier(const StorageRegistry& registry,
                                                               const StorageRegistryEntry& entry) {
    auto candidate = storageStringValue(storageProperty(entry.properties, "BSD Name"));
    const StorageRegistryEntry* ancestor = registry.parent(entry);
    // The step limit ends the walk even if the parent links formed a loop, since a chain without
    // one cannot be longer than the number of entries.
    for (std::size_t steps = 0; ancestor && steps <= registry.entries().size(); ++steps) {
        // Each named ancestor replaces the candidate, so the lowest name wins: a partition "sda1"
        // whose parent is "sda" gives "sda". Ancestors without a name are passed over.
        if (auto name = storageStringValue(storageProperty(ancestor->properties, "BSD Name"))) candidate = std::move(name);
        ancestor = registry.parent(*ancestor);
    }
    return candidate;
}

const StorageRegistryEntry* StorageSMARTReader::smartCapableAncestor(const StorageRegistry& registry,
                                                                     const StorageRegistryEntry& entry) {
    // A namespace and its controller are one entry here, so the search starts at the entry itself.
    const StorageRegistryEntry* candidate = &entry;
    for (std::size_t steps = 0; candidate && steps <= registry.entries().size(); ++steps) {
        const StorageProperty* capable = storageProperty(candidate->properties, "NVMe SMART Capable");
        // The property must be a real Boolean here; a number 1 or a text "yes" does not count. The
        // controller is required as well, because readNVMeSMARTLog needs it to find the log.
        if (capable && capable->get<bool>() && *capable->get<bool>() && candidate->device.nvmeController) return candidate;
        candidate = registry.parent(*candidate);
    }
    return nullptr;
}

std::optional<platform::NVMeHealthLog> StorageSMARTReader::readNVMeSMARTLog(const StorageRegistryEntry& device) const {
    if (!nvmeLogs_ || !device.device.nvmeController) return std::nullopt;
    return nvmeLogs_->readHealthLog(*device.device.nvmeController);
}

std::string StorageSMARTReader::nvmeVerdict(const platform::NVMeHealthLog& log) {
    // Byte 0 carries the critical warning bits, so one set bit, such as 0x04, is enough for
    // "Failing".
    return log[0] == 0 ? "Verified" : "Failing";
}

StatsStorageSmartReportSnapshot StorageSMARTReader::nvmeReport(const std::string& identifier,
                                                               const platform::NVMeHealthLog& log) const {
    StatsStorageSmartReportSnapshot report;
    report.identifier = identifier;
    report.values = nvmeHealthValues(log);
    // The order matters: the status is derived from the values, and the health estimate below
    // takes the status.
    report.status = overallHealthStatus(report.values);
    report.healthPercentage = estimateHealthPercentage(nvmePercentageUsed(log), report.status);
    // The log counts in kelvins: 310 becomes 36.85 °C.
    report.temperatureCelsius = static_cast<double>(nvmeCompositeTemperature(log)) - 273.15;
    report.updatedAt = now();
    return report;
}

std::optional<StatsStorageSmartReportSnapshot> StorageSMARTReader::nvmeReport(const std::string& identifier,
                                                                             const StorageRegistry& registry,
                                                                             const StorageRegistryEntry& entry) const {
    const StorageRegistryEntry* device = smartCapableAncestor(registry, entry);
    if (!device) return std::nullopt;
    const auto log = readNVMeSMARTLog(*device);
    if (!log) return std::nullopt;
    return nvmeReport(identifier, *log);
}

const StorageSMARTReader::ToolAnswer& StorageSMARTReader::toolAnswer(const std::string& identifier) {
    // This one reading both judges the kept answer and stamps a new one, so an answer's age
    // includes the time the tool took to give it.
    const auto monotonicNow = clock_->monotonicNow();
    if (const auto kept = toolAnswers_.find(identifier);
        kept != toolAnswers_.end() && monotonicNow - kept->second.readAt < kToolAnswerLifetime)
        return kept->second;

    // Starts out empty and is stored whatever happens next, so a tool that gave nothing is not
    // asked again until the lifetime is over.
    ToolAnswer answer{std::nullopt, std::nullopt, monotonicNow};
    if (diskUtility_ && !hasNoDriveHealth(identifier)) {
        if (const auto info = diskUtility_->info(identifier)) {
            answer.report = korvel::diskutilReport(identifier, *info, now());
            if (const StorageProperty* status = storageProperty(*info, "SMARTStatus"))
                if (const auto* text = status->get<StorageProperty::Text>()) answer.verdict = *text;
        }
    }
    // References into a std::map survive the insertion of other keys, so the caller may hold this
    // one until the answer is replaced or reports() erases it.
    return toolAnswers_[identifier] = std::move(answer);
}

std::optional<StatsStorageSmartReportSnapshot> StorageSMARTReader::diskutilReport(const std::string& identifier) {
    return toolAnswer(identifier).report;
}

const StorageRegistry& StorageSMARTReader::registry() {
    // Listed before the tree is read: a device that changes in between makes the next listing
    // differ from the one kept, which causes another read. The other order could keep an outdated
    // tree under a current listing.
    auto listing = platform::readBlockDeviceListing(root_);
    const auto now = clock_->monotonicNow();
    // An empty listing never counts as unchanged, so the tree is then read on every call.
    if (!registry_ || listing.empty() || listing != registryListing_ || now - registryReadAt_ >= kToolAnswerLifetime) {
        registryReadAt_ = now;
        // Only whole drives and what they stand on matter here.
        registry_ = StorageRegistry::read(root_, platform::BlockDeviceDetail::stacking);
        registryListing_ = std::move(listing);
    }
    // Valid until a later call replaces the registry; entry pointers taken from it end at the same
    // time.
    return *registry_;
}

std::vector<StatsStorageSmartReportSnapshot> StorageSMARTReader::reports() {
    const auto monotonicNow = clock_->monotonicNow();
    // Removes the answers of drives that are gone, which would otherwise pile up. It runs before
    // the loop below takes references to answers.
    std::erase_if(toolAnswers_, [&](const auto& kept) { return monotonicNow - kept.second.readAt >= kToolAnswerLifetime; });

    // Must come before any verdict is recorded, because it also refreshes the listing in which
    // recordVerdict looks up inodes.
    const StorageRegistry& registry = this->registry();
    std::map<std::string, StatsStorageSmartReportSnapshot> stored;
    std::map<std::string, StorageSmartVerdicts::Verdict> verdicts;
    const auto recordVerdict = [&](const std::string& identifier, const std::optional<std::string>& status) {
        if (!status) return;
        const auto listed = std::find_if(registryListing_.begin(), registryListing_.end(),
                                         [&](const auto& device) { return device.first == identifier; });
        // A drive missing from the listing has no inode to tie its verdict to, so the verdict is
        // dropped. The first verdict for a drive stands.
        if (listed != registryListing_.end()) verdicts.try_emplace(identifier, StorageSmartVerdicts::Verdict{*status, listed->second});
    };
    for (const auto& entry : registry.entries()) {
        // Comparing the optional with true skips entries whose property is absent or unreadable as
        // well as those where it is false.
        if (storageBoolValue(storageProperty(entry.properties, "Whole")) != true) continue;
        const StorageProperty* bsdName = storageProperty(entry.properties, "BSD Name");
        if (!bsdName || !bsdName->get<StorageProperty::Text>()) continue;
        const std::string identifier = driveIdentifier(registry, entry).value_or(*bsdName->get<StorageProperty::Text>());
        // Several whole devices can resolve to one drive, such as two mappings on "sda"; once one
        // has produced a report, the others are skipped.
        if (stored.count(identifier) || hasNoDriveHealth(identifier)) continue;
        std::optional<StatsStorageSmartReportSnapshot> report;
        const StorageRegistryEntry* device = smartCapableAncestor(registry, entry);
        // The tool is the fallback both for a drive without a capable controller and for one whose
        // log could not be read.
        if (const auto log = device ? readNVMeSMARTLog(*device) : std::nullopt) {
            report = nvmeReport(identifier, *log);
            recordVerdict(identifier, nvmeVerdict(*log));
        } else {
            const ToolAnswer& answer = toolAnswer(identifier);
            report = answer.report;
            recordVerdict(identifier, answer.verdict);
        }
        if (report) stored.emplace(identifier, std::move(*report));
    }
    // Handed over even when empty, so that verdicts from earlier passes do not linger.
    if (verdicts_) verdicts_->replace(std::move(verdicts));
    std::vector<StatsStorageSmartReportSnapshot> reports;
    reports.reserve(stored.size());
    for (auto& [identifier, report] : stored) reports.push_back(std::move(report));
    // The map's order is plain text order, which puts "sda10" before "sda2"; natural order
    // compares the numbers.
    std::stable_sort(reports.begin(), reports.end(), [](const auto& a, const auto& b) {
        return naturalTextCompare(a.identifier, b.identifier) < 0;
    });
    return reports;
}

}  // namespace korvel
