#include "KorvelFoundation/Stats/StatsStorageSmartValueSnapshot.hpp"

namespace korvel {

void to_json(JSON& json, const StatsStorageSmartValueSnapshot& value) {
    KeyedEncoder encoder(json);
    encoder.required("name", value.name);
    encoder.required("formattedValue", value.formattedValue);
    encoder.optional("current", value.current);
    encoder.required("valueType", value.valueType);
    encoder.required("status", value.status);
}

void from_json(const JSON& json, StatsStorageSmartValueSnapshot& value) {
    KeyedDecoder decoder(json);
    decoder.required("name", value.name);
    decoder.required("formattedValue", value.formattedValue);
    decoder.optional("current", value.current);
    decoder.required("valueType", value.valueType);
    decoder.required("status", value.status);
}

}  // namespace korvel
