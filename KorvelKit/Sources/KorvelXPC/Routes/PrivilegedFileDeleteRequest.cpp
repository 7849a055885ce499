/*
 * Maps deletion requests and their per-path outcomes to JSON and back, strict about the shape but
 * lenient about outcome names.
 */
#include "KorvelXPC/Routes/PrivilegedFileDeleteRequest.hpp"

namespace korvel {

void to_json(JSON& json, const PrivilegedFileDeleteRequest& request) {
    KeyedEncoder encoder(json);
    encoder.required("paths", request.paths);
    encoder.required("reason", request.reason);
}

void from_json(const JSON& json, PrivilegedFileDeleteRequest& request) {
    KeyedDecoder decoder(json);
    decoder.required("paths", request.paths);
    decoder.required("reason", request.reason);
}

void to_json(JSON& json, PrivilegedFileDeleteOutcome outcome) {
    coding::encodeRawValue(json, kPrivilegedFileDeleteOutcomeRawValues, outcome);
}

// Only an unknown text falls back to a value; a number or null is a type mismatch, and the check
// must come before get_ref, which needs a string.
void from_json(const JSON& json, PrivilegedFileDeleteOutcome& outcome) {
    if (!json.is_string()) coding::throwTypeMismatch("a text", json);
    outcome = kPrivilegedFileDeleteOutcomeRawValues.fromRawValue(json.get_ref<const std::string&>())
                  .value_or(PrivilegedFileDeleteOutcome::failed);
}

}  // namespace korvel
