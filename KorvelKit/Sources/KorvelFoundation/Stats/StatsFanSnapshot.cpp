/*
 * Converts one fan's readings to and from a keyed JSON object, with matching keys in both
 * directions.
 */
#include "KorvelFoundation/Stats/StatsFanSnapshot.hpp"

namespace korvel {

// Position, identity and time are required; the speed figures are optional, so a fan can be
// reported without them.
void to_json(JSON& json, const StatsFanSnapshot& value) {
    KeyedEncoder encoder(json);
    encoder.required("index", value.index);
    encoder.required("identifier", value.identifier);
    encoder.required("name", value.name);
    encoder.optional("currentRPM", value.currentRPM);
    encoder.optional("targetRPM", value.targetRPM);
    encoder.optional("minimumRPM", value.minimumRPM);
    encoder.optional("maximumRPM", value.maximumRPM);
    encoder.optional("fraction", value.fraction);
    encoder.required("updatedAt", value.updatedAt);
}

// Mirrors to_json key for key. It writes straight into value, so an exception midway can leave a
// mix of old and new fields.
void from_json(const JSON& json, StatsFanSnapshot& value) {
    KeyedDecoder decoder(json);
    decoder.required("index", value.index);
    decoder.required("identifier", value.identifier);
    decoder.required("name", value.name);
    decoder.optional("currentRPM", value.currentRPM);
    decoder.optional("targetRPM", value.targetRPM);
    decoder.optional("minimumRPM", value.minimumRPM);
    decoder.optional("maximumRPM", value.maximumRPM);
    decoder.optional("fraction", value.fraction);
    decoder.required("updatedAt", value.updatedAt);
}

}  // namespace korvel
