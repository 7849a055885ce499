/*
 * Supplies the application environment and the fixed hardware and display catalogues that graphics
 * tests and the gallery share. The environment makes sure a QApplication exists before it installs
 * the main queue executor. The catalogue functions build new values at each call, so a caller may
 * change its copy without touching another's.
 */
#pragma once

#include <gtest/gtest.h>

#include <QApplication>

#include "KorvelFoundation/Inventory/DisplayCatalogSnapshot.hpp"
#include "KorvelFoundation/Inventory/HardwareCatalogSnapshot.hpp"
#include "Platform/UI/MainQueue/QtMainExecutor.hpp"

namespace korvel::test {

/// The widgets of these tests need an application, and the pages' hops to the main queue its event loop.
class GraphicsApplication : public testing::Environment {
public:
    void SetUp() override {
        // QApplication keeps references to argc and argv, so they must live as long as it does;
        // locals of this method would not.
        static int argc = 1;
        static char name[] = "GraphicsTests";
        static char* argv[] = {name, nullptr};
        // Qt allows one application object per process. A program that has made its own, as the
        // gallery does, keeps it.
        if (!QApplication::instance()) new QApplication(argc, argv);
        executor_ = platform::QtMainExecutor::install();
    }

private:
    std::shared_ptr<platform::QtMainExecutor> executor_;
};

/// A laptop's two graphics processors: the integrated one first, then the discrete one with its firmware.
inline std::vector<HardwareGPUCatalogItem> laptopGPUs() {
    HardwareGPUCatalogItem integrated;
    integrated.index = 0;
    integrated.identifier = "16";
    integrated.name = "Intel UHD Graphics 630";
    integrated.vendor = "Intel Corporation";
    integrated.isLowPower = true;
    integrated.driverBundle = "i915";
    integrated.clockMHz = 1150;
    integrated.revisionID = "0x00";

    HardwareGPUCatalogItem discrete;
    discrete.index = 1;
    // The gallery's recorded readings use this identifier, index and name, so change them together
    // or its charts find no history.
    discrete.identifier = "256";
    discrete.name = "AMD Radeon Pro 5500M";
    discrete.vendor = "Advanced Micro Devices, Inc. [AMD/ATI]";
    discrete.subvendor = "Dell Inc.";
    discrete.family = "Navi 14";
    // 8 GiB: 8 times 1024 to the third power.
    discrete.vramBytes = 8589934592ULL;
    discrete.driverBundle = "com.example.driver.amdgpu";
    discrete.accelerator = "amdgpu_navi14";
    discrete.clockMHz = 1500.5;
    discrete.memoryClockMHz = 1500;
    discrete.supportsAudio = true;
    discrete.supportedFeatureSets = {"OpenGL 4.6", "Vulkan 1.3"};
    discrete.firmware = HardwareGPUFirmwareSnapshot{BinaryData{{0x55, 0xaa, 0x00, 0xff}}, "2019/10/01", "01.01.183",
                                                    "113-D3220E-190", "113-D3220E-190"};
    return {integrated, discrete};
}

inline HardwareCatalogSnapshot laptopHardware() {
    auto snapshot = HardwareCatalogSnapshot::empty();
    snapshot.gpus = laptopGPUs();
    // A fixed time keeps the snapshot equal from one run to the next.
    snapshot.generatedAt = Date{1000000};
    return snapshot;
}

/// The laptop's own panel (14-inch, backlit, no serial) and an external 27-inch monitor with its current mode.
inline DisplayCatalogSnapshot laptopDisplays() {
    DisplayCatalogItem panel;
    panel.identifier = "card1-eDP-1";
    panel.displayID = 1;
    panel.vendorID = "4D10";
    panel.productID = "1517";
    panel.isBacklit = true;
    panel.isInternal = true;
    panel.isMain = true;
    panel.widthMillimeters = 309;
    panel.heightMillimeters = 174;

    DisplayCatalogItem monitor;
    monitor.identifier = "card1-DP-2";
    monitor.displayID = 2;
    monitor.name = "DELL U2720Q";
    monitor.vendorID = "10AC";
    monitor.productID = "D0A2";
    // Zero is set explicitly, while the panel leaves its serial number alone, so pages meet both
    // cases.
    monitor.serialNumber = 0;
    monitor.manufactureDate = "14 January 2020";
    monitor.unitNumber = 2;
    monitor.widthMillimeters = 596.7;
    monitor.heightMillimeters = 335.7;
    DisplayModeSnapshot mode;
    mode.width = 3840;
    mode.height = 2160;
    mode.refreshRate = 60;
    mode.isNative = true;
    mode.isDefault = true;
    // Agrees with the size above: 596.7 mm is 23.49 inches, and 3840 pixels over that gives about
    // 163.
    mode.ppi = 163;
    mode.depthFormat = 8;
    monitor.currentMode = mode;

    auto snapshot = DisplayCatalogSnapshot::empty();
    // The order matters to callers that index the list: the gallery takes the monitor as element
    // 1.
    snapshot.displays = {panel, monitor};
    snapshot.generatedAt = Date{1000000};
    return snapshot;
}

}  // namespace korvel::test
