#pragma once

#include <cstdint>

#include "KorvelFoundation/Coding/KeyedCoding.hpp"
#include "KorvelFoundation/Stats/WidgetStatistic.hpp"

namespace korvel {

// One statistic with one item number, with an identity of its own. Encoded as {"id", "kind", "index"}.
class WidgetStatisticOption {
  public:
    WidgetStatisticOption() = default;
    // A new option with a fresh random id.
    WidgetStatisticOption(WidgetStatistic kind, std::int64_t index);
    WidgetStatisticOption(UUID id, WidgetStatistic kind, std::int64_t index)
        : id(id), index(index), kind_(kind) {}

    UUID id;
    std::int64_t index = 0;

    WidgetStatistic kind() const { return kind_; }
    // Choosing another statistic restarts at item 0; choosing the same one keeps the index.
    void setKind(WidgetStatistic kind);

    friend bool operator==(const WidgetStatisticOption&, const WidgetStatisticOption&) = default;

  private:
    WidgetStatistic kind_ = WidgetStatistic::cpuUsage;
};

void to_json(JSON& json, const WidgetStatisticOption& option);
void from_json(const JSON& json, WidgetStatisticOption& option);

}  // namespace korvel
