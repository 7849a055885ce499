#include "KorvelFoundation/Stats/StatsStorageStatisticSnapshot.hpp"

namespace korvel {

void to_json(JSON& json, const StatsStorageStatisticSnapshot& value) {
    KeyedEncoder encoder(json);
    encoder.required("identifier", value.identifier);
    encoder.required("statistic", value.statistic);
    encoder.required("valuePerSecond", value.valuePerSecond);
    encoder.required("updatedAt", value.updatedAt);
}

void from_json(const JSON& json, StatsStorageStatisticSnapshot& value) {
    KeyedDecoder decoder(json);
    decoder.required("identifier", value.identifier);
    decoder.required("statistic", value.statistic);
    decoder.required("valuePerSecond", value.valuePerSecond);
    decoder.required("updatedAt", value.updatedAt);
}

}  // namespace korvel
