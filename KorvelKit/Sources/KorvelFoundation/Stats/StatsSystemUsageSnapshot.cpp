#include "KorvelFoundation/Stats/StatsSystemUsageSnapshot.hpp"

namespace korvel {

void to_json(JSON& json, const StatsSystemUsageSnapshot& value) {
    KeyedEncoder encoder(json);
    encoder.optional("uptimeSeconds", value.uptimeSeconds);
    encoder.optional("bootTime", value.bootTime);
    encoder.optional("sleepTime", value.sleepTime);
    encoder.optional("wakeTime", value.wakeTime);
    encoder.required("loadAverage", value.loadAverage);
    encoder.required("updatedAt", value.updatedAt);
}

void from_json(const JSON& json, StatsSystemUsageSnapshot& value) {
    KeyedDecoder decoder(json);
    decoder.optional("uptimeSeconds", value.uptimeSeconds);
    decoder.optional("bootTime", value.bootTime);
    decoder.optional("sleepTime", value.sleepTime);
    decoder.optional("wakeTime", value.wakeTime);
    decoder.required("loadAverage", value.loadAverage);
    decoder.required("updatedAt", value.updatedAt);
}

}  // namespace korvel
