/*
 * Converts one network service to and from a keyed JSON object, using the same keys and the same
 * optional or required choice in both directions.
 */
#include "KorvelFoundation/Stats/StatsNetworkServiceSnapshot.hpp"

namespace korvel {

// Addresses and wireless details are optional, so a service without a connection can still be
// encoded. The kind is required and has other as its fallback.
void to_json(JSON& json, const StatsNetworkServiceSnapshot& value) {
    KeyedEncoder encoder(json);
    encoder.required("index", value.index);
    encoder.required("identifier", value.identifier);
    encoder.optional("name", value.name);
    encoder.required("interfaceKind", value.interfaceKind);
    encoder.optional("ssid", value.ssid);
    encoder.optional("mode", value.mode);
    encoder.optional("linkQuality", value.linkQuality);
    encoder.optional("publicIP", value.publicIP);
    encoder.optional("localIP", value.localIP);
    encoder.optional("subnetMask", value.subnetMask);
    encoder.optional("router", value.router);
    encoder.required("updatedAt", value.updatedAt);
}

// Has to follow any change made to to_json. Fields are stored directly in value as they are read,
// so an exception can leave it partly updated.
void from_json(const JSON& json, StatsNetworkServiceSnapshot& value) {
    KeyedDecoder decoder(json);
    decoder.required("index", value.index);
    decoder.required("identifier", value.identifier);
    decoder.optional("name", value.name);
    decoder.required("interfaceKind", value.interfaceKind);
    decoder.optional("ssid", value.ssid);
    decoder.optional("mode", value.mode);
    decoder.optional("linkQuality", value.linkQuality);
    decoder.optional("publicIP", value.publicIP);
    decoder.optional("localIP", value.localIP);
    decoder.optional("subnetMask", value.subnetMask);
    decoder.optional("router", value.router);
    decoder.required("updatedAt", value.updatedAt);
}

}  // namespace korvel
