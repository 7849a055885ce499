#pragma once

#include <cstdint>
#include <map>
#include <set>

#include "KorvelFoundation/Coding/KeyedCoding.hpp"
#include "KorvelFoundation/Stats/WidgetStatistic.hpp"

namespace korvel {

// Which statistics are wanted and, for each, which numbered items. An empty index set stands for every item
// of that statistic; an absent statistic is not wanted.
// Encoded as {"entries": [statistic, [indices], statistic, [indices], ...]}.
struct WidgetStatisticsSet {
    std::map<WidgetStatistic, std::set<std::int64_t>> entries;

    WidgetStatisticsSet() = default;
    explicit WidgetStatisticsSet(std::map<WidgetStatistic, std::set<std::int64_t>> entries)
        : entries(std::move(entries)) {}
    // Every given statistic with all of its items.
    explicit WidgetStatisticsSet(const std::set<WidgetStatistic>& statistics);

    bool contains(WidgetStatistic statistic, std::int64_t index) const;

    friend bool operator==(const WidgetStatisticsSet&, const WidgetStatisticsSet&) = default;
};

void to_json(JSON& json, const WidgetStatisticsSet& set);
void from_json(const JSON& json, WidgetStatisticsSet& set);

}  // namespace korvel
