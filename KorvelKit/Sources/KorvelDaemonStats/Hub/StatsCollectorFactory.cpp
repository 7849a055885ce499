/*
 * Wires the hub's collectors to this machine's real sources. systemStatsCollectorFactory only
 * fills in a set of functions; the sources and collectors are made when one of those functions is
 * called, and each call makes a new, independent collector that the caller owns. What the
 * collectors have in common is the clock, which is passed to all of them except the RAM sampler.
 */
#include "KorvelDaemonStats/Hub/StatsCollectorFactory.hpp"

#include <unistd.h>

#include <algorithm>
#include <utility>

#include "KorvelDaemonStats/Battery/BatteryStatsCollector.hpp"
#include "KorvelDaemonStats/Battery/PowerSupplyBatteryRegistry.hpp"
#include "KorvelDaemonStats/GPU/DrmGraphicsDeviceSource.hpp"
#include "KorvelDaemonStats/GPU/GPUStatsCollector.hpp"
#include "KorvelDaemonStats/Network/NetworkStatsCollector.hpp"
#include "KorvelDaemonStats/Power/LinuxPowerStateSource.hpp"
#include "KorvelDaemonStats/Power/PowerStatsCollector.hpp"
#include "KorvelDaemonStats/Processes/ProcessStatsCollector.hpp"
#include "KorvelDaemonStats/Processes/ProcfsProcessUsageSource.hpp"
#include "Platform/Hardware/Processes/HostMemory.hpp"
#include "KorvelDaemonStats/CPU/CPUUsageSampler.hpp"
#include "KorvelDaemonStats/Fans/FanStatsCollector.hpp"
#include "KorvelDaemonStats/Memory/RAMUsageSampler.hpp"
#include "KorvelDaemonStats/Storage/StorageStatsCollector.hpp"
#include "KorvelDaemonStats/Temperatures/TemperatureStatsCollector.hpp"

namespace korvel {

// The clock is captured by value, so each stored function holds a share in it and can be called
// after this function has returned and the caller has let go of its own pointer.
StatsCollectorFactory systemStatsCollectorFactory(std::shared_ptr<platform::Clock> clock) {
    StatsCollectorFactory factory;
    factory.makeCPUSampler = [clock]() -> std::unique_ptr<CPUUsageSampling> {
        return std::make_unique<CPUUsageSampler>(platform::ProcStatReader(), clock);
    };
    // Captures nothing, as the RAM sampler is built without a clock.
    factory.makeRAMSampler = []() -> std::unique_ptr<RAMUsageSampling> {
        return std::make_unique<RAMUsageSampler>();
    };
    // The registry is handed over as a unique_ptr, so its ownership moves into the collector's
    // constructor and no other collector can share it.
    factory.makeBatteryCollector = [clock]() -> std::unique_ptr<BatteryStatsCollecting> {
        return std::make_unique<BatteryStatsCollector>(std::make_unique<PowerSupplyBatteryRegistry>(), clock);
    };
    factory.makePowerCollector = [clock]() -> std::unique_ptr<PowerStatsCollecting> {
        return std::make_unique<PowerStatsCollector>(std::make_unique<LinuxPowerStateSource>(), clock);
    };
    // The change signal goes to the configuration source and the source goes to the collector, so
    // a new network collector gets its own signal.
    factory.makeNetworkCollector = [clock]() -> std::unique_ptr<NetworkStatsCollecting> {
        return std::make_unique<NetworkStatsCollector>(
            std::make_unique<SystemNetworkConfigurationSource>(platform::NetworkConfigurationReader::thisMachine(),
                                                               std::make_unique<RoutingMessageChangeSignal>()),
            clock);
    };
    factory.makeProcessCollector = [clock]() -> std::unique_ptr<ProcessStatsCollecting> {
        // The processors the kernel's totals count, so that a process's share reads against the machine's usage.
        const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
        // sysconf returns -1 on failure, which the clamp raises to 1, so the processor count is
        // never zero or negative. The upper bound of 1,048,576 keeps the conversion to 32 bits
        // from losing anything. Both the count and the memory size are read when the collector is
        // made, not when the factory is.
        return std::make_unique<ProcessStatsCollector>(std::make_unique<ProcfsProcessUsageSource>(),
                                                       platform::physicalMemoryBytes(),
                                                       static_cast<std::uint32_t>(std::clamp<long>(online, 1, 1 << 20)),
                                                       clock);
    };
    // The device source takes its default root "/", under which it looks for both the DRM devices
    // and the host's memory size.
    factory.makeGPUCollector = [clock]() -> std::unique_ptr<GPUStatsCollecting> {
        return std::make_unique<GPUStatsCollector>(std::make_unique<DrmGraphicsDeviceSource>(), clock);
    };
    factory.makeStorageCollector = [clock]() -> std::unique_ptr<StorageStatsCollecting> {
        return std::make_unique<StorageStatsCollector>(StorageEnvironment::system(clock));
    };
    // makeSystem chooses the transport: the Mac controller driver where there is one, else the
    // hwmon chips.
    factory.makeFanCollector = [clock]() -> std::unique_ptr<FanStatsCollecting> {
        return FanStatsCollector::makeSystem(clock);
    };
    factory.makeTemperatureCollector = [clock]() -> std::unique_ptr<TemperatureStatsCollecting> {
        return TemperatureStatsCollector::makeSystem(clock);
    };
    // The functions are returned inside the factory with their captured clock, so nothing here has
    // to outlive the call.
    return factory;
}

}  // namespace korvel
