#include "KorvelFoundation/Inventory/HardwareGPUFirmwareSnapshot.hpp"

namespace korvel {

void to_json(JSON& json, const HardwareGPUFirmwareSnapshot& firmware) {
    KeyedEncoder encoder(json);
    encoder.optional("data", firmware.data);
    encoder.optional("compileDate", firmware.compileDate);
    encoder.optional("efiVersion", firmware.efiVersion);
    encoder.optional("revision", firmware.revision);
    encoder.optional("vBiosRevision", firmware.vBiosRevision);
}

void from_json(const JSON& json, HardwareGPUFirmwareSnapshot& firmware) {
    KeyedDecoder decoder(json);
    decoder.optional("data", firmware.data);
    decoder.optional("compileDate", firmware.compileDate);
    decoder.optional("efiVersion", firmware.efiVersion);
    decoder.optional("revision", firmware.revision);
    decoder.optional("vBiosRevision", firmware.vBiosRevision);
}

}  // namespace korvel
