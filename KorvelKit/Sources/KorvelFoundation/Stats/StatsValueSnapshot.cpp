#include "KorvelFoundation/Stats/StatsValueSnapshot.hpp"

namespace korvel {

void to_json(JSON& json, const StatsValueSnapshot& value) {
    KeyedEncoder encoder(json);
    encoder.required("statistic", value.statistic);
    encoder.required("index", value.index);
    encoder.optional("value", value.value);
    encoder.optional("fraction", value.fraction);
    encoder.optional("stringValue", value.stringValue);
    encoder.required("updatedAt", value.updatedAt);
}

void from_json(const JSON& json, StatsValueSnapshot& value) {
    KeyedDecoder decoder(json);
    decoder.required("statistic", value.statistic);
    decoder.required("index", value.index);
    decoder.optional("value", value.value);
    decoder.optional("fraction", value.fraction);
    decoder.optional("stringValue", value.stringValue);
    decoder.required("updatedAt", value.updatedAt);
}

}  // namespace korvel
