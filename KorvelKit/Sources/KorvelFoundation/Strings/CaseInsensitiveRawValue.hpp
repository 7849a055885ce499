#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "KorvelFoundation/Coding/RawValueTable.hpp"

namespace korvel {

/// The first case, in declaration order, whose text raw value equals `text` ignoring letter case (ASCII letters;
/// raw values are ASCII identifiers); else the case that matches exactly; else none.
template <class E, std::size_t N>
std::optional<E> fromCaseInsensitiveRawValue(const RawValueTable<E, std::string_view, N>& table,
                                             std::string_view text) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    for (const auto& entry : table.cases) {
        const std::string_view raw = entry.rawValue;
        if (raw.size() != text.size()) continue;
        bool equal = true;
        for (std::size_t i = 0; i < raw.size() && equal; ++i) equal = lower(raw[i]) == lower(text[i]);
        if (equal) return entry.value;
    }
    return table.fromRawValue(text);
}

template <class E>
std::optional<E> fromCaseInsensitiveRawValue(std::string_view text) {
    return fromCaseInsensitiveRawValue(rawValueTable(E{}), text);
}

}  // namespace korvel
