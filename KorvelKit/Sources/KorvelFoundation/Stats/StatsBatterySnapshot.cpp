/*
 * Converts a battery snapshot to and from a keyed JSON object. Both directions name the same keys
 * and make the same split between optional and required fields, so a change to a key, a field or
 * its optionality has to be made in both functions.
 */
#include "KorvelFoundation/Stats/StatsBatterySnapshot.hpp"

namespace korvel {

// Members held in std::optional go through optional(), the others through required(). A new member
// has to be added by hand, since nothing here walks the struct.
void to_json(JSON& json, const StatsBatterySnapshot& value) {
    KeyedEncoder encoder(json);
    encoder.optional("name", value.name);
    encoder.optional("manufacturer", value.manufacturer);
    encoder.optional("serialNumber", value.serialNumber);
    encoder.optional("manufactureDate", value.manufactureDate);
    encoder.optional("currentCapacity", value.currentCapacity);
    encoder.optional("maximumCapacity", value.maximumCapacity);
    encoder.optional("designCapacity", value.designCapacity);
    encoder.optional("currentPercent", value.currentPercent);
    encoder.optional("healthFraction", value.healthFraction);
    // Required although the reading may be unknown: the enum has its own missing member for that
    // case, and thermalStatus below works the same way.
    encoder.required("healthStatus", value.healthStatus);
    encoder.optional("cycleCount", value.cycleCount);
    encoder.optional("designCycleCount", value.designCycleCount);
    encoder.optional("packReserve", value.packReserve);
    encoder.optional("voltageMillivolts", value.voltageMillivolts);
    encoder.optional("amperageMilliamps", value.amperageMilliamps);
    encoder.required("cellCount", value.cellCount);
    encoder.optional("chargeFraction", value.chargeFraction);
    encoder.required("isCharging", value.isCharging);
    encoder.optional("timeToFullSeconds", value.timeToFullSeconds);
    encoder.optional("timeToEmptySeconds", value.timeToEmptySeconds);
    encoder.optional("temperatureCelsius", value.temperatureCelsius);
    encoder.required("thermalStatus", value.thermalStatus);
    encoder.required("updatedAt", value.updatedAt);
}

// Fills value in place, field by field, rather than through a temporary. If a call throws midway,
// the fields before it may already hold new data, so a caller that needs all or nothing should
// decode into a fresh snapshot.
void from_json(const JSON& json, StatsBatterySnapshot& value) {
    KeyedDecoder decoder(json);
    decoder.optional("name", value.name);
    decoder.optional("manufacturer", value.manufacturer);
    decoder.optional("serialNumber", value.serialNumber);
    decoder.optional("manufactureDate", value.manufactureDate);
    decoder.optional("currentCapacity", value.currentCapacity);
    decoder.optional("maximumCapacity", value.maximumCapacity);
    decoder.optional("designCapacity", value.designCapacity);
    decoder.optional("currentPercent", value.currentPercent);
    decoder.optional("healthFraction", value.healthFraction);
    // Must stay required as long as to_json writes it with required(); the same holds for
    // cellCount, isCharging, thermalStatus and updatedAt.
    decoder.required("healthStatus", value.healthStatus);
    decoder.optional("cycleCount", value.cycleCount);
    decoder.optional("designCycleCount", value.designCycleCount);
    decoder.optional("packReserve", value.packReserve);
    decoder.optional("voltageMillivolts", value.voltageMillivolts);
    decoder.optional("amperageMilliamps", value.amperageMilliamps);
    decoder.required("cellCount", value.cellCount);
    decoder.optional("chargeFraction", value.chargeFraction);
    decoder.required("isCharging", value.isCharging);
    decoder.optional("timeToFullSeconds", value.timeToFullSeconds);
    decoder.optional("timeToEmptySeconds", value.timeToEmptySeconds);
    decoder.optional("temperatureCelsius", value.temperatureCelsius);
    decoder.required("thermalStatus", value.thermalStatus);
    decoder.required("updatedAt", value.updatedAt);
}

}  // namespace korvel
