#pragma once

#include <optional>
#include <vector>

#include "KorvelDaemonStats/Temperatures/TemperatureReading.hpp"

namespace korvel {

// One sensor of the thermal source at one moment. A sensor the source knows but cannot read now has no value,
// so the collector can keep its place.
struct ThermalSensorSample {
    TemperatureGroupKey key;
    std::optional<double> celsius;

    friend bool operator==(const ThermalSensorSample&, const ThermalSensorSample&) = default;
};

// The machine's thermal sensors outside the controller, in a fixed order.
class ThermalSensorSource {
public:
    virtual ~ThermalSensorSource() = default;
    virtual std::vector<ThermalSensorSample> samples() = 0;
};

}  // namespace korvel
