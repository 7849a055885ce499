/*
 * Feeds a WidgetDataProvider with made-up but repeatable readings for the view tests. make()
 * creates the provider, marks each statistic as tracked and applies a run of batches; applyBatch()
 * derives a whole batch from its step number alone, without a clock or random numbers. Steps are
 * two seconds apart, so later steps must have higher numbers for the readings to move forward in
 * time. The tests rely on counts and values set here, such as eight cores, two graphics processors
 * and a charge of 0.64.
 */
#include "WidgetFixture.hpp"

#include <cmath>

namespace korvel::testing_support {

WidgetFixture WidgetFixture::make(WidgetDataProvider::Scheduler scheduler, int batches) {
    WidgetFixture fixture;
    fixture.provider = std::make_shared<WidgetDataProvider>(std::move(scheduler));
    // Has to be filled before the first applyBatch(), which passes the set on to the provider.
    for (const auto statistic : allCases<WidgetStatistic>()) fixture.tracked.insert(statistic);
    for (int step = 0; step < batches; ++step) fixture.applyBatch(step);
    return fixture;
}

void WidgetFixture::applyBatch(int step) {
    using S = WidgetStatistic;
    StatsUpdateBatch batch;
    // Energy usage is not among these services and gets no values below, so a test of the energy
    // item has to apply its own batch.
    batch.services = {DaemonService::cpu, DaemonService::ram, DaemonService::battery, DaemonService::gpuUsage,
                      DaemonService::sensors, DaemonService::processCPUUsage, DaemonService::processRAMUsage,
                      DaemonService::networkService, DaemonService::storageUsage};
    const Date now = Date::fromUnixTime(1'700'000'000 + 2.0 * step);
    // A slow sine between 0.15 and 0.85 that repeats about every 25 steps; step 0 gives 0.5. The
    // load figures built on it therefore vary but stay inside 0 to 1.
    const double wave = 0.5 + 0.35 * std::sin(step / 4.0);
    // Appends a numeric reading stamped with this step's time. The fraction is left empty for
    // plain amounts such as bytes or cycles.
    const auto value = [&](S statistic, std::int64_t index, double v, std::optional<double> fraction) {
        batch.values.push_back({statistic, index, v, fraction, std::nullopt, now});
    };
    value(S::cpuUsage, 0, wave, wave);
    // User and system shares add up to the total: 0.35 and 0.15 for a total of 0.5 at step 0.
    value(S::cpuUserUsage, 0, wave * 0.7, wave * 0.7);
    value(S::cpuSystemUsage, 0, wave * 0.3, wave * 0.3);
    for (int core = 0; core < 8; ++core) {
        // Shifts each core by 0.11 and wraps at 1, so the cores differ: at step 0 core 4 is at
        // 0.94 and core 5 wraps round to 0.05.
        const double f = std::fmod(wave + core * 0.11, 1.0);
        value(S::cpuCore, core, f, f);
    }
    value(S::memoryPressure, 0, 0.31, 0.31);
    value(S::ramActive, 0, 6.2e9, std::nullopt);
    value(S::ramWired, 0, 1.8e9, std::nullopt);
    value(S::ramAvailable, 0, 7.4e9, std::nullopt);
    // Kept above zero so that the detailed RAM panel has its compressed row.
    value(S::ramCompressed, 0, 0.4e9, std::nullopt);
    value(S::memorySwapFile, 0, 0.5e9, 0.12);
    value(S::batteryCharge, 0, 0.64, 0.64);
    value(S::batteryHealth, 0, 0.92, 0.92);
    value(S::batteryCycles, 0, 213, std::nullopt);
    for (int gpu = 0; gpu < 2; ++gpu) {
        StatsGPUUsageSnapshot s;
        s.index = gpu;
        s.identifier = gpu == 0 ? "pci-0000:00:02.0" : "pci-0000:01:00.0";
        s.name = gpu == 0 ? "Integrated Graphics" : "Discrete Graphics";
        s.usageFraction = gpu == 0 ? wave * 0.4 : 0.08;
        s.memoryUsedBytes = gpu == 0 ? 512e6 : 1.5e9;
        s.memoryUsedFraction = gpu == 0 ? 0.25 : 0.19;
        s.updatedAt = now;
        batch.gpuUsages.push_back(s);
    }
    for (int fan = 0; fan < 2; ++fan) {
        StatsFanSnapshot s;
        s.index = fan;
        s.identifier = "fan" + std::to_string(fan + 1);
        s.name = fan == 0 ? "CPU Fan" : "Case Fan";
        // The first fan turns at 1830 to 1970 RPM over the wave and the second stands still, which
        // gives the views both cases.
        s.currentRPM = fan == 0 ? 1800 + 200 * wave : 0;
        s.maximumRPM = 4000;
        s.updatedAt = now;
        batch.fans.push_back(s);
    }
    // The top processes of two rankings; the first has an icon, the others none.
    const char* names[] = {"korvel-daemon", "Xorg", "gnome-shell", "firefox-esr", "systemd", "pipewire",
                           "tracker-miner", "evolution", "gjs", "dbus-daemon", "cups", "sshd"};
    for (int rank = 0; rank < 12; ++rank) {
        for (const auto statistic : {S::processCPUUsage, S::processRAMUsage}) {
            StatsProcessUsageSnapshot s;
            s.statistic = statistic;
            s.index = rank;
            s.processID = 100 + rank;
            s.identifier = std::to_string(100 + rank);
            s.name = names[rank];
            s.path = std::string("/usr/bin/") + names[rank];
            // Falls from 0.3 at rank 0 to 0.025 at rank 11, so values and ranks agree. For memory
            // that means 240 MB down to 20 MB.
            const double share = (12 - rank) / 40.0;
            s.value = statistic == S::processCPUUsage ? share : 8e8 * share;
            s.fraction = share;
            s.updatedAt = now;
            batch.processUsages.push_back(s);
        }
    }
    // Two processor sensors with their group average, and one graphics sensor with its own.
    batch.temperatures.push_back({S::cpuTemperatureSensor, 0, "k10temp:Tctl", "CPU Die", 48 + 10 * wave, now});
    batch.temperatures.push_back({S::cpuTemperatureSensor, 1, "k10temp:Tccd1", "CPU Cores", 44 + 10 * wave, now});
    batch.temperatures.push_back({S::cpuGroupTemperatureSensor, 0, "cpu", "CPU", 46 + 10 * wave, now});
    batch.temperatures.push_back({S::gpuTemperatureSensor, 0, "amdgpu:edge", "GPU Edge", 71, now});
    batch.temperatures.push_back({S::gpuGroupTemperatureSensor, 0, "gpu", "GPU", 71, now});
    // Booted three days ago, slept and woke yesterday.
    const double boot = 1'700'000'000 - 3 * 86'400.0 - 5 * 3600.0;
    value(S::uptime, 0, boot, std::nullopt);
    value(S::sleepTime, 0, 1'700'000'000 - 86'400.0, std::nullopt);
    value(S::wakeTime, 0, 1'700'000'000 - 80'000.0, std::nullopt);
    // Pushed directly because the value helper takes a number and leaves the text empty, while a
    // reason is text without a number.
    batch.values.push_back({S::sleepReason, 0, std::nullopt, std::nullopt, std::string("Idle Sleep"), now});
    batch.values.push_back({S::wakeReason, 0, std::nullopt, std::nullopt, std::string("Power Button"), now});
    // A wired connection and a Wi-Fi link, as services and as interfaces.
    StatsNetworkServiceSnapshot wired;
    wired.index = 0;
    // The service and the interface of a link carry the same identifier here, as do the two Wi-Fi
    // entries.
    wired.identifier = "enp3s0";
    wired.name = "Wired connection";
    wired.interfaceKind = StatsNetworkInterfaceKind::ethernet;
    wired.linkQuality = 100;
    wired.localIP = "192.168.1.20";
    wired.subnetMask = "255.255.255.0";
    wired.router = "192.168.1.1";
    wired.updatedAt = now;
    StatsNetworkServiceSnapshot wifi;
    wifi.index = 1;
    wifi.identifier = "wlp2s0";
    wifi.name = "Wi-Fi";
    wifi.interfaceKind = StatsNetworkInterfaceKind::wifi;
    wifi.linkQuality = 72;
    wifi.localIP = "10.0.0.14";
    wifi.updatedAt = now;
    batch.networkServices = {wired, wifi};
    StatsNetworkInterfaceSnapshot wiredInterface;
    wiredInterface.index = 0;
    wiredInterface.identifier = "enp3s0";
    wiredInterface.name = "enp3s0";
    wiredInterface.interfaceKind = StatsNetworkInterfaceKind::ethernet;
    wiredInterface.updatedAt = now;
    StatsNetworkInterfaceSnapshot wifiInterface;
    wifiInterface.index = 1;
    wifiInterface.identifier = "wlp2s0";
    wifiInterface.name = "wlp2s0";
    wifiInterface.interfaceKind = StatsNetworkInterfaceKind::wifi;
    // An interface gives its link quality as a fraction, a service as a whole percentage: 0.72
    // here and 72 above describe the same link. The wired interface leaves quality and signal
    // strength unset.
    wifiInterface.linkQuality = 0.72f;
    wifiInterface.rssi = -52;
    wifiInterface.updatedAt = now;
    batch.networkInterfaces = {wiredInterface, wifiInterface};
    // Two volumes, each its own group without a catalogue.
    batch.storageVolumes.push_back(StatsStorageVolumeSnapshot::make(0, "/", "System", StatsStorageDriveKind::solidState,
                                                                    180'000'000'000, 500'000'000'000, std::nullopt,
                                                                    std::nullopt, 0, 97, now));
    batch.storageVolumes.push_back(StatsStorageVolumeSnapshot::make(1, "/home", "Home", StatsStorageDriveKind::rotational,
                                                                    1'200'000'000'000, 2'000'000'000'000, std::nullopt,
                                                                    std::nullopt, 0, std::nullopt, now));
    // Applied last, once the batch is complete, and with an empty hardware catalogue.
    provider->apply(batch, tracked, HardwareCatalogSnapshot{});
}

}  // namespace korvel::testing_support
