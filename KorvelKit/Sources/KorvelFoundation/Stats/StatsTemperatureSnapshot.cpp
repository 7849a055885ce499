#include "KorvelFoundation/Stats/StatsTemperatureSnapshot.hpp"

namespace korvel {

void to_json(JSON& json, const StatsTemperatureSnapshot& value) {
    KeyedEncoder encoder(json);
    encoder.required("statistic", value.statistic);
    encoder.required("index", value.index);
    encoder.required("identifier", value.identifier);
    encoder.required("name", value.name);
    encoder.required("celsius", value.celsius);
    encoder.required("updatedAt", value.updatedAt);
}

void from_json(const JSON& json, StatsTemperatureSnapshot& value) {
    KeyedDecoder decoder(json);
    decoder.required("statistic", value.statistic);
    decoder.required("index", value.index);
    decoder.required("identifier", value.identifier);
    decoder.required("name", value.name);
    decoder.required("celsius", value.celsius);
    decoder.required("updatedAt", value.updatedAt);
}

}  // namespace korvel
