/*
 * Builds the hardware catalogue from storage, graphics cards, fans and temperature sensors.
 * collect() makes the storage, fan and temperature collectors on first use and keeps them for
 * later calls, while the graphics cards are read anew from the root each time. The makers, the
 * clock and the memory size come in through Sources; the default constructor fills them in for
 * this machine. A part whose maker is empty or gives nothing is left empty, and the others are
 * still collected.
 */
#include "KorvelDaemonStats/Inventory/HardwareCatalogCollector.hpp"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "KorvelDaemonStats/Fans/FanStatsCollector.hpp"
#include "KorvelDaemonStats/Inventory/HostSystem.hpp"
#include "KorvelDaemonStats/Storage/StorageCatalogCollector.hpp"
#include "KorvelDaemonStats/Temperatures/TemperatureStatsCollector.hpp"
#include "Platform/Hardware/DRM/DrmDeviceReader.hpp"

namespace korvel {

namespace {

// Adapts the storage collector to the source interface. It holds the collector as a member, so the
// same one answers each call.
class MachineStorageCatalog final : public StorageCatalogSource {
public:
    HardwareStorageCatalog catalog() override { return collector_.catalog(); }

private:
    StorageCatalogCollector collector_;
};

std::string lowercased(std::string text) {
    // The cast to unsigned char is needed because tolower() is undefined for negative values,
    // which a plain char above 127 can have.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

// The delegated constructor runs first, so the clock copied here is already set. The makers
// capture that pointer by value and do not depend on this object's address.
HardwareCatalogCollector::HardwareCatalogCollector() : HardwareCatalogCollector(Sources{}) {
    auto clock = sources_.clock;
    sources_.physicalMemory = HostSystem::physicalMemory();
    sources_.makeStorageCollector = [] { return std::make_unique<MachineStorageCatalog>(); };
    sources_.makeFanCollector = [clock] { return FanStatsCollector::makeSystem(clock); };
    sources_.makeTemperatureCollector = [clock] { return TemperatureStatsCollector::makeSystem(clock); };
}

HardwareCatalogCollector::HardwareCatalogCollector(Sources sources) : sources_(std::move(sources)) {
    // The clock must not be null after this point, since collect() and fanItems() call it without
    // a test.
    if (!sources_.clock) sources_.clock = platform::Clock::system();
}

HardwareCatalogCollector::~HardwareCatalogCollector() = default;

HardwareCatalogSnapshot HardwareCatalogCollector::collect() {
    HardwareCatalogSnapshot snapshot;
    // If the maker returns nothing, the slot stays empty and the next collection tries again.
    if (!storageCollector_ && sources_.makeStorageCollector) storageCollector_ = sources_.makeStorageCollector();
    if (storageCollector_) snapshot.storage = storageCollector_->catalog();
    snapshot.gpus = gpuItems();
    snapshot.fans = fanItems();
    snapshot.temperatureSensors = temperatureSensorItems();
    snapshot.generatedAt = Date::fromTimePoint(sources_.clock->now());
    return snapshot;
}

// An unknown vendor is given as its four lower-case hex digits, so 0x1A2B yields "1a2b" and 0xA5
// yields "00a5". The comparisons below rely on that lower-case form. No ID gives no name.
std::optional<std::string> HardwareCatalogCollector::gpuVendorName(std::optional<std::uint32_t> vendorID) {
    if (!vendorID) return std::nullopt;
    char digits[8];
    std::snprintf(digits, sizeof digits, "%04x", *vendorID & 0xFFFFu);
    const std::string id = digits;
    if (id == "106b") return "Apple";
    if (id == "1002") return "Advanced Micro Devices";
    if (id == "8086") return "Intel Corporation";
    if (id == "10de") return "NVIDIA";
    return id;
}

std::string HardwareCatalogCollector::gpuName(const std::string& name) {
    std::string text = name;
    // The search goes on from the place of the removal, because the following text has moved up to
    // it.
    for (auto at = text.find("(R)"); at != std::string::npos; at = text.find("(R)", at)) text.erase(at, 3);
    std::string collapsed;
    for (const char c : text) {
        // Drops leading spaces and repeats, such as the double space left where a mark stood
        // between two words: "Card (R) 500" becomes "Card 500".
        if (c == ' ' && (collapsed.empty() || collapsed.back() == ' ')) continue;
        collapsed += c;
    }
    while (!collapsed.empty() && collapsed.back() == ' ') collapsed.pop_back();
    // If nothing is left, the name is returned unchanged, so "(R)" stays "(R)".
    return collapsed.empty() ? name : collapsed;
}

// Gives two digits with only the first one raised: 0xA1 becomes "A1", 0xFC becomes "Fc" and 0x0A
// stays "0a".
std::string HardwareCatalogCollector::revisionText(std::uint8_t revision) {
    char digits[4];
    std::snprintf(digits, sizeof digits, "%02x", revision);
    std::string text = digits;
    // Capitalised as a word: its first character upper case, the rest lower case.
    text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    return text;
}

const StatisticSet& HardwareCatalogCollector::sensorStatistics() {
    // Built on the first call and then shared, so the returned reference stays valid.
    static const StatisticSet statistics(kTemperatureSensorStatistics.begin(), kTemperatureSensorStatistics.end());
    return statistics;
}

HardwareGPUCatalogItem HardwareCatalogCollector::gpuItem(std::int64_t index, const platform::DrmDevice& device,
                                                         const platform::GraphicsCardDetails& details,
                                                         std::uint64_t physicalMemory) {
    HardwareGPUCatalogItem item;
    item.index = index;
    item.identifier = std::to_string(device.identifier);
    item.name = gpuName(device.name);
    item.vendor = gpuVendorName(device.vendorID);
    // Family and subvendor repeat the vendor name, so all three are absent when the device has no
    // vendor ID.
    item.family = item.vendor;
    item.subvendor = item.vendor;
    item.isRemovable = details.isRemovable;
    // Integrated graphics sit on the root bus next to the processor, or outside PCI altogether on a system
    // on chip.
    item.isLowPower = !details.isPCI || details.isOnRootBus;
    item.isHeadless = !details.hasOutputs;
    // Removable is tested first, so a removable card is external even when it also counts as low
    // power.
    item.kind = item.isRemovable ? HardwareGPUKind::external
                : item.isLowPower ? HardwareGPUKind::integrated
                                  : HardwareGPUKind::discrete;
    // The test uses the raw device name in any letter case. Such a device is given the machine's
    // whole physical memory as its video memory; the others get the total that the device reports.
    if (lowercased(device.name).find("apple") != std::string::npos) item.vramBytes = physicalMemory;
    else item.vramBytes = device.vramTotalBytes;
    item.driverBundle = device.driver;
    if (details.revision) item.revisionID = revisionText(*details.revision);
    item.clockMHz = device.coreClockMaxMHz;
    item.memoryClockMHz = device.memoryClockMaxMHz;
    item.supportsAudio = details.hasAudioFunction;
    // The firmware entry exists only when there is a version to put in it.
    if (details.vbiosVersion) {
        HardwareGPUFirmwareSnapshot firmware;
        firmware.vBiosRevision = details.vbiosVersion;
        item.firmware = firmware;
    }
    return item;
}

std::vector<HardwareGPUCatalogItem> HardwareCatalogCollector::gpuItems() {
    auto devices = platform::DrmDeviceReader(sources_.root).devices();
    // Sorting comes before numbering, so the index follows the identifiers and not the order of
    // reading: identifiers 130 and 128 give index 0 to 128. Adding a card can therefore shift the
    // index of another.
    std::stable_sort(devices.begin(), devices.end(),
                     [](const platform::DrmDevice& a, const platform::DrmDevice& b) { return a.identifier < b.identifier; });
    std::vector<HardwareGPUCatalogItem> items;
    for (std::size_t i = 0; i < devices.size(); ++i) {
        const auto details = platform::readGraphicsCardDetails(sources_.root, devices[i].cardName, devices[i].pciSlot);
        items.push_back(gpuItem(static_cast<std::int64_t>(i), devices[i], details, sources_.physicalMemory));
    }
    return items;
}

std::vector<HardwareFanCatalogItem> HardwareCatalogCollector::fanItems() {
    if (!fanCollector_ && sources_.makeFanCollector) fanCollector_ = sources_.makeFanCollector();
    if (!fanCollector_) return {};
    const Date now = Date::fromTimePoint(sources_.clock->now());
    std::vector<HardwareFanCatalogItem> items;
    const std::int64_t count = fanCollector_->fanCount();
    for (std::int64_t index = 0; index < count; ++index) {
        const auto fan = fanCollector_->fanSnapshot(index, now);
        // A fan without a reading is skipped, but the others keep their own index, so the list can
        // hold fans 0 and 2 without 1.
        if (!fan) continue;
        items.push_back({fan->index, fan->identifier, fan->name, fan->minimumRPM, fan->maximumRPM});
    }
    return items;
}

std::vector<HardwareTemperatureSensorCatalogItem> HardwareCatalogCollector::temperatureSensorItems() {
    if (!temperatureCollector_ && sources_.makeTemperatureCollector)
        temperatureCollector_ = sources_.makeTemperatureCollector();
    if (!temperatureCollector_) return {};
    std::vector<HardwareTemperatureSensorCatalogItem> items;
    // Takes real readings but keeps only what identifies the sensor. A sensor for which the
    // collector returns no reading at this moment is therefore not in the catalogue.
    for (const auto& reading : temperatureCollector_->readings(sensorStatistics()))
        items.push_back({reading.statistic, reading.index, reading.identifier, reading.name});
    return items;
}

}  // namespace korvel
