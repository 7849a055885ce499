/*
 * Converts one performance level to and from a keyed JSON object. All three keys are required, so
 * a level cannot be decoded from a name without its two core counts.
 */
#include "KorvelFoundation/Inventory/SystemCPUPerformanceLevel.hpp"

namespace korvel {

void to_json(JSON& json, const SystemCPUPerformanceLevel& value) {
    KeyedEncoder encoder(json);
    encoder.required("name", value.name);
    encoder.required("physicalCores", value.physicalCores);
    encoder.required("logicalCores", value.logicalCores);
}

void from_json(const JSON& json, SystemCPUPerformanceLevel& value) {
    KeyedDecoder decoder(json);
    decoder.required("name", value.name);
    decoder.required("physicalCores", value.physicalCores);
    decoder.required("logicalCores", value.logicalCores);
}

}  // namespace korvel
