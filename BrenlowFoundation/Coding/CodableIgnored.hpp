#pragma once

#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

namespace brenlow {

/// A field that is never written and always comes back empty.
template <class T>
struct CodableIgnored {
    std::optional<T> wrappedValue;

    /// Writes nothing into a record's object: no key, no value.
    void encode(nlohmann::json& /*record*/, std::string_view /*key*/) const {}
    /// Reads nothing and never fails: the result holds none.
    static CodableIgnored decode(const nlohmann::json& /*record*/, std::string_view /*key*/) { return {}; }
};

/// Decoding from any value at all gives an empty field.
template <class T>
void from_json(const nlohmann::json&, CodableIgnored<T>& field) {
    field.wrappedValue.reset();
}

}  // namespace brenlow
