/*
 * Converts a drive's health report to and from a keyed JSON object, with the same keys in both
 * directions.
 */
#include "KorvelFoundation/Stats/StatsStorageSmartReportSnapshot.hpp"

namespace korvel {

void to_json(JSON& json, const StatsStorageSmartReportSnapshot& value) {
    KeyedEncoder encoder(json);
    encoder.required("identifier", value.identifier);
    encoder.required("healthPercentage", value.healthPercentage);
    encoder.required("status", value.status);
    encoder.optional("temperatureCelsius", value.temperatureCelsius);
    // The values are encoded as a nested part under one key, so their own JSON conversion decides
    // how they look.
    encoder.required("values", value.values);
    encoder.required("updatedAt", value.updatedAt);
}

// Only the temperature is optional. Decoding fills value in place, so an exception can leave it
// partly updated.
void from_json(const JSON& json, StatsStorageSmartReportSnapshot& value) {
    KeyedDecoder decoder(json);
    decoder.required("identifier", value.identifier);
    decoder.required("healthPercentage", value.healthPercentage);
    decoder.required("status", value.status);
    decoder.optional("temperatureCelsius", value.temperatureCelsius);
    decoder.required("values", value.values);
    decoder.required("updatedAt", value.updatedAt);
}

}  // namespace korvel
