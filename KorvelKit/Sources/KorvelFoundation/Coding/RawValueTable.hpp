#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <type_traits>

namespace korvel {

template <class E, class Raw>
struct RawValueCase {
    E value;
    Raw rawValue;
};

// The constexpr table behind an enumeration with raw values: declaration order is table order, so it also
// gives `allCases`. Raw is std::string_view for text raw values and std::int64_t for integer ones.
template <class E, class Raw, std::size_t N>
struct RawValueTable {
    using Value = E;
    using RawType = Raw;

    std::array<RawValueCase<E, Raw>, N> cases;

    constexpr std::array<E, N> allCases() const {
        std::array<E, N> all{};
        for (std::size_t i = 0; i < N; ++i) all[i] = cases[i].value;
        return all;
    }

    constexpr Raw rawValue(E value) const {
        // Enumerations declared in table order are found by position; the scan covers the others.
        const auto position = static_cast<std::size_t>(value);
        if (position < N && cases[position].value == value) return cases[position].rawValue;
        for (const auto& entry : cases) {
            if (entry.value == value) return entry.rawValue;
        }
        throw std::out_of_range("enumeration value outside its raw-value table");
    }

    // Exact match only (text is case-sensitive); no value for anything else.
    constexpr std::optional<E> fromRawValue(Raw raw) const {
        for (const auto& entry : cases) {
            if (entry.rawValue == raw) return entry.value;
        }
        return std::nullopt;
    }
};

// Generic access for every enumeration declared with KORVEL_RAW_VALUE_CODING (which defines the
// rawValueTable(E) that these find by argument-dependent lookup):
//     rawValue(DaemonService::cpu) == 5
//     fromRawValue<WidgetStatistic>("cpuUsage") == WidgetStatistic::cpuUsage
//     allCases<StatisticUpdateFrequency>()
template <class E>
constexpr auto rawValue(E value) -> decltype(rawValueTable(value).rawValue(value)) {
    return rawValueTable(value).rawValue(value);
}

template <class E>
constexpr auto fromRawValue(typename std::remove_cvref_t<decltype(rawValueTable(E{}))>::RawType raw)
    -> std::optional<E> {
    return rawValueTable(E{}).fromRawValue(raw);
}

template <class E>
constexpr auto allCases() {
    return rawValueTable(E{}).allCases();
}

}  // namespace korvel
