#include "KorvelFoundation/Strings/DictionaryHelpers.hpp"

namespace korvel {

JSON mergedDictionaryValues(const JSON& object) {
    JSON merged = JSON::object();
    if (!object.is_object()) return merged;
    for (const auto& value : object) {
        if (!value.is_object()) continue;
        for (const auto& [key, inner] : value.items()) merged[key] = inner;
    }
    return merged;
}

}  // namespace korvel
