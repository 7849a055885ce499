/*
 * Converts one network interface to and from a keyed JSON object. Encoder and decoder repeat the
 * same keys and the same optional or required choice, so they have to be edited as a pair.
 */
#include "KorvelFoundation/Stats/StatsNetworkInterfaceSnapshot.hpp"

namespace korvel {

// The radio figures are optional, which lets a wired link share this layout with a wireless one;
// the kind is required because it has a fallback member, other.
void to_json(JSON& json, const StatsNetworkInterfaceSnapshot& value) {
    KeyedEncoder encoder(json);
    encoder.required("index", value.index);
    encoder.required("identifier", value.identifier);
    encoder.optional("name", value.name);
    encoder.required("interfaceKind", value.interfaceKind);
    encoder.optional("macAddress", value.macAddress);
    encoder.optional("transmitRate", value.transmitRate);
    encoder.optional("channel", value.channel);
    encoder.optional("bssid", value.bssid);
    encoder.optional("rssi", value.rssi);
    encoder.optional("noise", value.noise);
    encoder.optional("signalNoiseRatio", value.signalNoiseRatio);
    encoder.optional("linkQuality", value.linkQuality);
    encoder.required("updatedAt", value.updatedAt);
}

// Works in place on value, so after an exception it may hold some new fields and some old ones.
void from_json(const JSON& json, StatsNetworkInterfaceSnapshot& value) {
    KeyedDecoder decoder(json);
    decoder.required("index", value.index);
    decoder.required("identifier", value.identifier);
    decoder.optional("name", value.name);
    decoder.required("interfaceKind", value.interfaceKind);
    decoder.optional("macAddress", value.macAddress);
    decoder.optional("transmitRate", value.transmitRate);
    decoder.optional("channel", value.channel);
    decoder.optional("bssid", value.bssid);
    decoder.optional("rssi", value.rssi);
    decoder.optional("noise", value.noise);
    decoder.optional("signalNoiseRatio", value.signalNoiseRatio);
    // Decoded into a float; the service snapshot uses the same key for an integer, so the two
    // objects are not interchangeable.
    decoder.optional("linkQuality", value.linkQuality);
    decoder.required("updatedAt", value.updatedAt);
}

}  // namespace korvel
