#include "KorvelFoundation/Stats/WidgetStatisticOption.hpp"

namespace korvel {

WidgetStatisticOption::WidgetStatisticOption(WidgetStatistic kind, std::int64_t index)
    : id(UUID::random()), index(index), kind_(kind) {}

void WidgetStatisticOption::setKind(WidgetStatistic kind) {
    if (kind != kind_) index = 0;
    kind_ = kind;
}

void to_json(JSON& json, const WidgetStatisticOption& option) {
    KeyedEncoder encoder(json);
    encoder.required("id", option.id);
    encoder.required("kind", option.kind());
    encoder.required("index", option.index);
}

void from_json(const JSON& json, WidgetStatisticOption& option) {
    KeyedDecoder decoder(json);
    const auto id = decoder.required<UUID>("id");
    const auto kind = decoder.required<WidgetStatistic>("kind");
    const auto index = decoder.required<std::int64_t>("index");
    option = WidgetStatisticOption(id, kind, index);
}

}  // namespace korvel
