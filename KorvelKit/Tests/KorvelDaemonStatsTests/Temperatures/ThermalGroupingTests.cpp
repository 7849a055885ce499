/*
 * Checks two table-driven mappings: a product's sensor name to an optional group key, and a kernel
 * chip with its optional label to a category. Each test walks an array of cases and compares the
 * mapping's result with the expected one, so a new rule is covered by adding a row. The tests
 * share no state and read no sensors.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "KorvelDaemonStats/Temperatures/HwmonThermalSource.hpp"
#include "KorvelDaemonStats/Temperatures/ThermalGrouping.hpp"

namespace {

using korvel::TemperatureCategory;
using korvel::TemperatureGroupKey;

TEST(ThermalGrouping, ProductNamesGroupByTheFirstRuleThatMatches) {
    struct Case {
        const char* name;
        // nullopt expects that the name gets no group at all, which differs from falling into a
        // general one.
        std::optional<TemperatureGroupKey> key;
    };
    // Several rows pin down precedence and case. "gpu and cpu" must give GPU, so the GPU rule wins
    // over the CPU one, and "battery calibration" must give no key although "gas gauge battery" is
    // a battery. "PMU TDIE4" still reads as a die, but only the exact prefix "PMU" is dropped from
    // the title: "pmu tdie4" becomes "Die pmu 4".
    const Case cases[] = {
        {"PMU tdie1", TemperatureGroupKey{TemperatureCategory::soc, "Die 1"}},
        {"PMU tdie", TemperatureGroupKey{TemperatureCategory::soc, "Die"}},
        {"PMU TDIE4", TemperatureGroupKey{TemperatureCategory::soc, "Die 4"}},
        {"pmu tdie4", TemperatureGroupKey{TemperatureCategory::soc, "Die pmu 4"}},
        {"PMU2 tdie1", TemperatureGroupKey{TemperatureCategory::soc, "Die pmu2 1"}},
        {"pACC MTR Temp Sensor0", TemperatureGroupKey{TemperatureCategory::cpu, "CPU performance core"}},
        {"eACC MTR Temp Sensor3", TemperatureGroupKey{TemperatureCategory::cpu, "CPU efficiency core"}},
        {"NAND CH0 temp", TemperatureGroupKey{TemperatureCategory::storage, "Storage"}},
        {"gas gauge battery", TemperatureGroupKey{TemperatureCategory::battery, "Battery"}},
        {"ANE MTR Temp", TemperatureGroupKey{TemperatureCategory::neuralEngine, "Neural Engine"}},
        {"ISP MTR Temp", TemperatureGroupKey{TemperatureCategory::imageProcessor, "Image Processor"}},
        {"gpu and cpu", TemperatureGroupKey{TemperatureCategory::gpu, "GPU"}},
        {"CPUTIN", TemperatureGroupKey{TemperatureCategory::cpu, "CPU"}},
        {"SOC MTR Temp", TemperatureGroupKey{TemperatureCategory::soc, "SoC"}},
        {"PMU tcal", std::nullopt},
        {"battery calibration", std::nullopt},
        {"PMU2 TP3s", std::nullopt},
    };
    // The name is printed on failure, and EXPECT lets the remaining rows run.
    for (const Case& c : cases) EXPECT_EQ(korvel::hidGroupKey(c.name), c.key) << c.name;
}

TEST(ThermalGrouping, KernelChipsFallIntoTheirCategories) {
    struct Case {
        const char* chip;
        std::optional<std::string> label;
        TemperatureCategory category;
    };
    // "iwlwifi_1" is recognised with its numeric suffix, while "acpitz_2" is not taken for
    // "acpitz" and ends as other.
    const Case cases[] = {
        {"coretemp", "Core 0", TemperatureCategory::cpu},
        {"k10temp", "Tctl", TemperatureCategory::cpu},
        {"x86_pkg_temp", std::nullopt, TemperatureCategory::cpu},
        {"cpu-thermal", std::nullopt, TemperatureCategory::cpu},
        {"amdgpu", "edge", TemperatureCategory::gpu},
        {"nvme", "Composite", TemperatureCategory::storage},
        {"drivetemp", std::nullopt, TemperatureCategory::storage},
        {"iwlwifi_1", std::nullopt, TemperatureCategory::wifi},
        {"acpitz", std::nullopt, TemperatureCategory::logicBoard},
        {"pch_cannonlake", std::nullopt, TemperatureCategory::logicBoard},
        {"BAT0", std::nullopt, TemperatureCategory::battery},
        {"spd5118", std::nullopt, TemperatureCategory::memory},
        // Chips the table does not know are placed by the words of their label, else "other".
        {"nct6798", "CPUTIN", TemperatureCategory::cpu},
        {"thinkpad", "GPU", TemperatureCategory::gpu},
        {"nct6798", "SYSTIN", TemperatureCategory::other},
        {"nct6798", std::nullopt, TemperatureCategory::other},
        {"acpitz_2", std::nullopt, TemperatureCategory::other},
    };
    // The printed chip alone does not identify a row: "nct6798" occurs three times, with different
    // labels.
    for (const Case& c : cases) {
        EXPECT_EQ(korvel::HwmonThermalSource::category(c.chip, c.label), c.category) << c.chip;
    }
}

}  // namespace
