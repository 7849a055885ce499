#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "KorvelDaemonStats/Hub/StatsCollectors.hpp"
#include "KorvelFoundation/Inventory/HardwareCatalogSnapshot.hpp"
#include "Platform/Core/Clock.hpp"
#include "Platform/Hardware/DRM/DrmDevice.hpp"
#include "Platform/Hardware/Displays/GraphicsCardDetails.hpp"

namespace korvel {

// Where the hardware catalogue takes its storage tree from.
class StorageCatalogSource {
public:
    virtual ~StorageCatalogSource() = default;
    virtual HardwareStorageCatalog catalog() = 0;
};

// Builds the hardware catalogue: the storage tree, the graphics processors (DRM cards), the fans and the
// temperature sensors. Its storage, fan and temperature collectors are its own (not the statistics
// engine's), created on the first collection and kept. Used from one queue at a time; never throws.
class HardwareCatalogCollector {
public:
    struct Sources {
        std::filesystem::path root = "/";
        std::uint64_t physicalMemory = 0;  // what a graphics processor that shares the memory has
        std::shared_ptr<platform::Clock> clock;  // none: the system clock
        std::function<std::unique_ptr<StorageCatalogSource>()> makeStorageCollector;
        std::function<std::unique_ptr<FanStatsCollecting>()> makeFanCollector;
        std::function<std::unique_ptr<TemperatureStatsCollecting>()> makeTemperatureCollector;
    };

    // This machine.
    HardwareCatalogCollector();
    explicit HardwareCatalogCollector(Sources sources);
    ~HardwareCatalogCollector();

    HardwareCatalogSnapshot collect();

    std::vector<HardwareGPUCatalogItem> gpuItems();
    std::vector<HardwareFanCatalogItem> fanItems();
    std::vector<HardwareTemperatureSensorCatalogItem> temperatureSensorItems();

    static HardwareGPUCatalogItem gpuItem(std::int64_t index, const platform::DrmDevice& device,
                                          const platform::GraphicsCardDetails& details, std::uint64_t physicalMemory);
    // "Advanced Micro Devices", "Intel Corporation", "NVIDIA", "Apple", else the four hexadecimal digits.
    static std::optional<std::string> gpuVendorName(std::optional<std::uint32_t> vendorID);
    // Without the registered-trademark marks, blanks collapsed: "Intel(R) UHD Graphics 630" gives
    // "Intel UHD Graphics 630".
    static std::string gpuName(const std::string& name);
    // The revision byte as two hexadecimal digits, each word capitalised ("c1" gives "C1").
    static std::string revisionText(std::uint8_t revision);
    // The 18 single-sensor temperature statistics; group statistics are not catalogue items.
    static const StatisticSet& sensorStatistics();

private:
    Sources sources_;
    std::unique_ptr<StorageCatalogSource> storageCollector_;
    std::unique_ptr<FanStatsCollecting> fanCollector_;
    std::unique_ptr<TemperatureStatsCollecting> temperatureCollector_;
};

}  // namespace korvel
