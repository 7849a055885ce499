#include "KorvelFoundation/Inventory/DisplayModeSnapshot.hpp"

namespace korvel {

void to_json(JSON& json, const DisplayModeSnapshot& mode) {
    KeyedEncoder encoder(json);
    encoder.required("id", mode.id);
    encoder.required("width", mode.width);
    encoder.required("height", mode.height);
    encoder.required("isUsableForDesktopGUI", mode.isUsableForDesktopGUI);
    encoder.required("isStretched", mode.isStretched);
    encoder.required("isSafeForHardware", mode.isSafeForHardware);
    encoder.required("isTVOutput", mode.isTVOutput);
    encoder.required("isBuiltIn", mode.isBuiltIn);
    encoder.required("isNative", mode.isNative);
    encoder.required("isDefault", mode.isDefault);
    encoder.optional("ppi", mode.ppi);
    encoder.optional("depthFormat", mode.depthFormat);
    encoder.optional("samplesPerPixel", mode.samplesPerPixel);
    encoder.optional("refreshRate", mode.refreshRate);
    encoder.optional("pixelEncoding", mode.pixelEncoding);
}

void from_json(const JSON& json, DisplayModeSnapshot& mode) {
    KeyedDecoder decoder(json);
    decoder.required("id", mode.id);
    decoder.required("width", mode.width);
    decoder.required("height", mode.height);
    decoder.required("isUsableForDesktopGUI", mode.isUsableForDesktopGUI);
    decoder.required("isStretched", mode.isStretched);
    decoder.required("isSafeForHardware", mode.isSafeForHardware);
    decoder.required("isTVOutput", mode.isTVOutput);
    decoder.required("isBuiltIn", mode.isBuiltIn);
    decoder.required("isNative", mode.isNative);
    decoder.required("isDefault", mode.isDefault);
    decoder.optional("ppi", mode.ppi);
    decoder.optional("depthFormat", mode.depthFormat);
    decoder.optional("samplesPerPixel", mode.samplesPerPixel);
    decoder.optional("refreshRate", mode.refreshRate);
    decoder.optional("pixelEncoding", mode.pixelEncoding);
}

}  // namespace korvel
