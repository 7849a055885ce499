/*
 * Converts one ranked process entry to and from a keyed JSON object, with the same keys in both
 * directions.
 */
#include "KorvelFoundation/Stats/StatsProcessUsageSnapshot.hpp"

namespace korvel {

// The statistic travels with each entry, so an entry still tells which list its rank belongs to
// when it is read alone. Only the value and the fraction are optional.
void to_json(JSON& json, const StatsProcessUsageSnapshot& value) {
    KeyedEncoder encoder(json);
    encoder.required("statistic", value.statistic);
    encoder.required("index", value.index);
    encoder.required("processID", value.processID);
    encoder.required("identifier", value.identifier);
    encoder.required("name", value.name);
    encoder.required("path", value.path);
    encoder.required("applicationPath", value.applicationPath);
    encoder.optional("value", value.value);
    encoder.optional("fraction", value.fraction);
    encoder.required("updatedAt", value.updatedAt);
}

// Mirrors to_json and writes directly into value; an exception midway can leave earlier fields
// replaced.
void from_json(const JSON& json, StatsProcessUsageSnapshot& value) {
    KeyedDecoder decoder(json);
    decoder.required("statistic", value.statistic);
    decoder.required("index", value.index);
    decoder.required("processID", value.processID);
    decoder.required("identifier", value.identifier);
    decoder.required("name", value.name);
    decoder.required("path", value.path);
    decoder.required("applicationPath", value.applicationPath);
    decoder.optional("value", value.value);
    decoder.optional("fraction", value.fraction);
    decoder.required("updatedAt", value.updatedAt);
}

}  // namespace korvel
