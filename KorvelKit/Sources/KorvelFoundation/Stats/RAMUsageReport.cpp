/*
 * Converts a combined swap and memory reading to and from JSON, leaving the two nested samples to
 * their own conversions. Encoding and decoding must use the same three keys, all required.
 */
#include "KorvelFoundation/Stats/RAMUsageReport.hpp"

namespace korvel {

void to_json(JSON& json, const RAMUsageReport& value) {
    KeyedEncoder encoder(json);
    encoder.required("swapUsage", value.swapUsage);
    encoder.required("ramUsage", value.ramUsage);
    encoder.required("timestamp", value.timestamp);
}

void from_json(const JSON& json, RAMUsageReport& value) {
    KeyedDecoder decoder(json);
    decoder.required("swapUsage", value.swapUsage);
    decoder.required("ramUsage", value.ramUsage);
    decoder.required("timestamp", value.timestamp);
}

}  // namespace korvel
