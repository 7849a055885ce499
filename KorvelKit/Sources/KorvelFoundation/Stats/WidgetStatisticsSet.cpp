#include "KorvelFoundation/Stats/WidgetStatisticsSet.hpp"

namespace korvel {

WidgetStatisticsSet::WidgetStatisticsSet(const std::set<WidgetStatistic>& statistics) {
    for (const auto statistic : statistics) entries.emplace(statistic, std::set<std::int64_t>{});
}

bool WidgetStatisticsSet::contains(WidgetStatistic statistic, std::int64_t index) const {
    const auto found = entries.find(statistic);
    if (found == entries.end()) return false;
    return found->second.empty() || found->second.contains(index);
}

void to_json(JSON& json, const WidgetStatisticsSet& set) {
    KeyedEncoder encoder(json);
    encoder.required("entries", set.entries);
}

void from_json(const JSON& json, WidgetStatisticsSet& set) {
    KeyedDecoder decoder(json);
    decoder.required("entries", set.entries);
}

}  // namespace korvel
