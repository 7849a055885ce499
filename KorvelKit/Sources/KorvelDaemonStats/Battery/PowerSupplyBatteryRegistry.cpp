/*
 * Translates a Linux power supply's sysfs attributes into the property names and units that
 * BatteryStatsCollector reads. The reader supplies the attributes, and propertiesOf converts them
 * into a fresh dictionary on each call, leaving out keys whose attribute is missing. Capacity and
 * current are worked out before the time estimates, which fall back on them when the kernel offers
 * none. The one state held is the reader, so a battery is identified by its name alone.
 */
#include "KorvelDaemonStats/Battery/PowerSupplyBatteryRegistry.hpp"

#include <cmath>
#include <cstdlib>
#include <utility>

namespace korvel {

namespace {

// Has to equal the collector's constant of the same name, or a missing estimate would be shown as
// 65535 minutes.
constexpr std::int64_t noEstimateMinutes = 65535;

// The kernel counts charge in µAh and energy in µWh. Capacities are published in mAh; a battery that only
// gives energy is converted with its design voltage, or kept in mWh when it has none (the ratios stay right).
struct Capacities {
    std::optional<std::int64_t> now, full, design;
};

// Brings micro units to milli units, dropping the remainder: 4380500 becomes 4380.
std::optional<std::int64_t> thousandths(std::optional<std::int64_t> micro) {
    if (!micro) return std::nullopt;
    return *micro / 1000;
}

Capacities capacities(const platform::PowerSupply& battery) {
    // One charge attribute is enough to take all three figures from the charge side. Filling a gap
    // from the energy side could mix units and spoil the ratios.
    if (battery.integer("charge_full") || battery.integer("charge_now")) {
        return {thousandths(battery.integer("charge_now")), thousandths(battery.integer("charge_full")),
                thousandths(battery.integer("charge_full_design"))};
    }
    const auto voltage = battery.integer("voltage_min_design");
    // µWh divided by µV is Ah, and the factor 1000 makes it mAh: 50000000 µWh at 11400000 µV gives
    // 4386. The same voltage is used for all three figures, so their ratios hold apart from
    // rounding.
    const auto convert = [&](std::optional<std::int64_t> microWattHours) -> std::optional<std::int64_t> {
        if (!microWattHours) return std::nullopt;
        if (voltage && *voltage > 0)
            return static_cast<std::int64_t>(std::llround(static_cast<double>(*microWattHours) * 1000.0 / static_cast<double>(*voltage)));
        return *microWattHours / 1000;
    };
    return {convert(battery.integer("energy_now")), convert(battery.integer("energy_full")),
            convert(battery.integer("energy_full_design"))};
}

// Current in mA, negative while the battery is being drained.
std::optional<std::int64_t> amperage(const platform::PowerSupply& battery) {
    std::optional<std::int64_t> milliamps;
    // A measured current is preferred; otherwise it is worked out from power and voltage, where µW
    // * 1000 / µV is mA.
    if (const auto current = battery.integer("current_now")) {
        milliamps = *current / 1000;
    } else if (const auto power = battery.integer("power_now"), voltage = battery.integer("voltage_now");
               power && voltage && *voltage > 0) {
        milliamps = static_cast<std::int64_t>(std::llround(static_cast<double>(*power) * 1000.0 / static_cast<double>(*voltage)));
    }
    if (!milliamps) return std::nullopt;
    const auto status = battery.text("status");
    // The status decides the sign, whichever one the attribute carried. With any other status the
    // figure is passed on unchanged.
    if (status == "Discharging") return -std::llabs(*milliamps);
    if (status == "Charging") return std::llabs(*milliamps);
    return milliamps;
}

// Minutes from the kernel's own estimate in seconds, else from the charge and the current flowing; the
// "no estimate" figure when neither gives one.
std::int64_t minutesEstimate(const platform::PowerSupply& battery, const char* averageKey, const char* nowKey,
                             std::optional<std::int64_t> remaining, std::optional<std::int64_t> milliamps) {
    auto seconds = battery.integer(averageKey);
    if (!seconds) seconds = battery.integer(nowKey);
    // A negative kernel figure is treated as no estimate, and the calculation below is tried
    // instead.
    if (seconds && *seconds >= 0) return *seconds / 60;
    // mAh over mA is hours, so 3000 left at 1500 mA is 120 minutes. A current of zero is excluded
    // because it would divide by zero, and its sign is dropped because only the rate matters.
    if (remaining && milliamps && *milliamps != 0 && *remaining >= 0)
        return static_cast<std::int64_t>(static_cast<double>(*remaining) * 60.0 / static_cast<double>(std::llabs(*milliamps)));
    return noEstimateMinutes;
}

}  // namespace

PowerSupplyBatteryRegistry::PowerSupplyBatteryRegistry(std::filesystem::path root) : reader_(std::move(root)) {}

std::optional<BatteryRegistry::Handle> PowerSupplyBatteryRegistry::findBuiltInBattery() {
    const auto battery = reader_.firstSystemBattery();
    if (!battery) return std::nullopt;
    return battery->name;
}

std::optional<RegistryDictionary> PowerSupplyBatteryRegistry::properties(const Handle& battery) {
    const auto supply = reader_.read(battery);
    // The supply is read and checked again on every call, since the name may by now belong to
    // nothing or to another kind of device. The empty result makes the collector drop its handle.
    if (!supply || !supply->isSystemBattery()) return std::nullopt;
    return propertiesOf(*supply);
}

RegistryDictionary PowerSupplyBatteryRegistry::propertiesOf(const platform::PowerSupply& battery) {
    RegistryDictionary p;
    p["built-in"] = 1;
    // sysfs pads some of these with blanks.
    const auto putText = [&](const char* key, const char* attribute) {
        auto value = battery.text(attribute);
        if (!value) return;
        const auto first = value->find_first_not_of(' ');
        const auto last = value->find_last_not_of(' ');
        // A text made up of blanks alone leaves the key out, so the collector sees it as absent
        // and can try its other sources.
        if (first != std::string::npos) p[key] = value->substr(first, last - first + 1);
    };
    const auto putInteger = [&](const char* key, std::optional<std::int64_t> value) {
        if (value) p[key] = *value;
    };
    putText("DeviceName", "model_name");
    putText("Manufacturer", "manufacturer");
    putText("Serial", "serial_number");

    const auto capacity = capacities(battery);
    putInteger("AppleRawCurrentCapacity", capacity.now);
    putInteger("AppleRawMaxCapacity", capacity.full);
    putInteger("DesignCapacity", capacity.design);
    if (const auto percent = battery.integer("capacity")) {
        p["CurrentCapacity"] = *percent;
        // Published as a pair with the percentage, so the collector can still form a charge
        // fraction when the battery gives no capacities.
        p["MaxCapacity"] = 100;
    }
    putInteger("CycleCount", battery.integer("cycle_count"));
    putInteger("Voltage", thousandths(battery.integer("voltage_now")));
    const auto milliamps = amperage(battery);
    putInteger("Amperage", milliamps);

    const auto status = battery.text("status");
    p["IsCharging"] = status == "Charging" ? 1 : 0;
    // Both start as "no estimate", and at most one is replaced below, so a status such as "Not
    // charging" leaves the two unknown.
    std::int64_t toFull = noEstimateMinutes;
    std::int64_t toEmpty = noEstimateMinutes;
    if (status == "Full") {
        toFull = 0;
    } else if (status == "Charging") {
        // The charge still to be added. If the present charge is above the full one this is
        // negative, which minutesEstimate refuses.
        const auto missing = capacity.full && capacity.now ? std::optional<std::int64_t>(*capacity.full - *capacity.now) : std::nullopt;
        toFull = minutesEstimate(battery, "time_to_full_avg", "time_to_full_now", missing, milliamps);
    } else if (status == "Discharging") {
        toEmpty = minutesEstimate(battery, "time_to_empty_avg", "time_to_empty_now", capacity.now, milliamps);
    }
    p["AvgTimeToFull"] = toFull;
    p["AvgTimeToEmpty"] = toEmpty;

    // The kernel writes tenths of a degree; the property is in hundredths.
    if (const auto temperature = battery.integer("temp")) p["BatteryTemperature"] = static_cast<double>(*temperature) * 10.0;

    const auto year = battery.integer("manufacture_year");
    const auto month = battery.integer("manufacture_month");
    const auto day = battery.integer("manufacture_day");
    // These ranges keep each part inside its bit field and match what
    // BatteryManufactureDate::packed accepts. 9 June 2021 becomes 41 * 512 + 6 * 32 + 9 = 21193.
    if (year && month && day && *year >= 1980 && *year <= 2100 && *month >= 1 && *month <= 12 && *day >= 1 && *day <= 31)
        p["ManufactureDate"] = (*year - 1980) << 9 | *month << 5 | *day;
    return p;
}

}  // namespace korvel
