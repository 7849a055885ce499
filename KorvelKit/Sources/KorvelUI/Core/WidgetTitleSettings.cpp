/*
 * Stores a widget's title settings under three keys and reads them back; both functions must use
 * the same key names, or settings already written can no longer be read.
 */
#include "KorvelUI/Core/WidgetTitleSettings.hpp"

namespace korvel {

void to_json(JSON& json, const WidgetTitleSettings& value) {
    KeyedEncoder encoder(json);
    encoder.required("showTitle", value.showTitle);
    encoder.required("customTitle", value.customTitle);
    encoder.required("customOverride", value.customOverride);
}

void from_json(const JSON& json, WidgetTitleSettings& value) {
    KeyedDecoder decoder(json);
    decoder.required("showTitle", value.showTitle);
    decoder.required("customTitle", value.customTitle);
    decoder.required("customOverride", value.customOverride);
}

}  // namespace korvel
