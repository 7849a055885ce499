/*
 * Converts the operating system description to and from a keyed JSON object. The three version
 * numbers and the version text are required; the build and the two names are optional.
 */
#include "KorvelFoundation/Inventory/SystemOSInventory.hpp"

namespace korvel {

void to_json(JSON& json, const SystemOSInventory& value) {
    KeyedEncoder encoder(json);
    encoder.required("majorVersion", value.majorVersion);
    encoder.required("minorVersion", value.minorVersion);
    encoder.required("patchVersion", value.patchVersion);
    encoder.required("versionString", value.versionString);
    encoder.optional("buildString", value.buildString);
    encoder.optional("hostName", value.hostName);
    encoder.optional("computerName", value.computerName);
}

void from_json(const JSON& json, SystemOSInventory& value) {
    KeyedDecoder decoder(json);
    decoder.required("majorVersion", value.majorVersion);
    decoder.required("minorVersion", value.minorVersion);
    decoder.required("patchVersion", value.patchVersion);
    // Read as its own value: it is neither built from the three numbers nor checked against them.
    decoder.required("versionString", value.versionString);
    decoder.optional("buildString", value.buildString);
    decoder.optional("hostName", value.hostName);
    decoder.optional("computerName", value.computerName);
}

}  // namespace korvel
