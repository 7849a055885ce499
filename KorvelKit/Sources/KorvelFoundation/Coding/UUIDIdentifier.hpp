#pragma once

#include <compare>
#include <cstddef>
#include <functional>

#include "KorvelFoundation/Coding/KeyedCoding.hpp"

namespace korvel {

// A distinct identifier type wrapping a UUID, encoded as the record {"rawValue": "<uuid>"}. Each use names
// its own tag, so two identifiers of identical shape never convert into one another:
//     using StatsClientID = UUIDIdentifier<struct StatsClientIDTag>;
template <class Tag>
struct UUIDIdentifier {
    UUID rawValue;

    constexpr UUIDIdentifier() = default;
    constexpr explicit UUIDIdentifier(const UUID& uuid) : rawValue(uuid) {}

    static UUIDIdentifier random() { return UUIDIdentifier(UUID::random()); }

    friend bool operator==(const UUIDIdentifier&, const UUIDIdentifier&) = default;
    friend auto operator<=>(const UUIDIdentifier&, const UUIDIdentifier&) = default;
};

template <class Tag>
void to_json(JSON& json, const UUIDIdentifier<Tag>& identifier) {
    KeyedEncoder encoder(json);
    encoder.required("rawValue", identifier.rawValue);
}

template <class Tag>
void from_json(const JSON& json, UUIDIdentifier<Tag>& identifier) {
    KeyedDecoder decoder(json);
    decoder.required("rawValue", identifier.rawValue);
}

}  // namespace korvel

template <class Tag>
struct std::hash<korvel::UUIDIdentifier<Tag>> {
    std::size_t operator()(const korvel::UUIDIdentifier<Tag>& identifier) const noexcept {
        return std::hash<korvel::UUID>{}(identifier.rawValue);
    }
};
