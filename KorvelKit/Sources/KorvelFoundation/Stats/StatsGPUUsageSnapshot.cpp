/*
 * Converts one graphics processor's readings to and from a keyed JSON object. The two functions
 * list the same keys with the same optionality and have to be changed together.
 */
#include "KorvelFoundation/Stats/StatsGPUUsageSnapshot.hpp"

namespace korvel {

// Index, identifier, name and time are required, while each measured figure is optional: a
// processor that reports usage but no power can still be encoded.
void to_json(JSON& json, const StatsGPUUsageSnapshot& value) {
    KeyedEncoder encoder(json);
    encoder.required("index", value.index);
    encoder.required("identifier", value.identifier);
    encoder.required("name", value.name);
    encoder.optional("usageFraction", value.usageFraction);
    encoder.optional("memoryUsedBytes", value.memoryUsedBytes);
    encoder.optional("memoryUsedFraction", value.memoryUsedFraction);
    encoder.optional("coreClockUsedFraction", value.coreClockUsedFraction);
    encoder.optional("memoryClockUsedFraction", value.memoryClockUsedFraction);
    encoder.optional("temperatureCelsius", value.temperatureCelsius);
    encoder.optional("powerWatts", value.powerWatts);
    encoder.required("updatedAt", value.updatedAt);
}

// Decodes into the caller's object field by field, without a temporary. If a call throws, the
// fields handled before it may already be replaced, so value should not be used after a failure.
void from_json(const JSON& json, StatsGPUUsageSnapshot& value) {
    KeyedDecoder decoder(json);
    decoder.required("index", value.index);
    decoder.required("identifier", value.identifier);
    decoder.required("name", value.name);
    decoder.optional("usageFraction", value.usageFraction);
    decoder.optional("memoryUsedBytes", value.memoryUsedBytes);
    decoder.optional("memoryUsedFraction", value.memoryUsedFraction);
    decoder.optional("coreClockUsedFraction", value.coreClockUsedFraction);
    decoder.optional("memoryClockUsedFraction", value.memoryClockUsedFraction);
    decoder.optional("temperatureCelsius", value.temperatureCelsius);
    decoder.optional("powerWatts", value.powerWatts);
    decoder.required("updatedAt", value.updatedAt);
}

}  // namespace korvel
