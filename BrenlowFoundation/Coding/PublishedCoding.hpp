#pragma once

#include <nlohmann/json.hpp>

#include "Platform/Core/Publishers/Published.hpp"

// A published property encodes exactly as its current value, with no container of its own; decoding reads one
// value and stores it in the property.
template <class T>
struct nlohmann::adl_serializer<platform::Published<T>> {
    static void to_json(nlohmann::json& json, const platform::Published<T>& property) { json = property.get(); }
    static void from_json(const nlohmann::json& json, platform::Published<T>& property) {
        property.set(json.get<T>());
    }
};
