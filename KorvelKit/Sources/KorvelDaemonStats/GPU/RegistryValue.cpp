/*
 * Looks up and classifies property values without copying them, reporting a missing key or a wrong
 * kind as nullptr.
 */
#include "KorvelDaemonStats/GPU/RegistryValue.hpp"

namespace korvel {

bool RegistryValue::isNumber() const {
    return std::holds_alternative<bool>(storage) || std::holds_alternative<std::int64_t>(storage) ||
           std::holds_alternative<std::uint64_t>(storage) || std::holds_alternative<double>(storage) ||
           std::holds_alternative<float>(storage);
}

const RegistryValue* registryValue(const RegistryDictionary& dictionary, std::string_view key) {
    // The map's transparent comparator lets a string_view be searched for without building a
    // string.
    const auto found = dictionary.find(key);
    // The pointer leads into the caller's map and is valid only while that element exists.
    return found == dictionary.end() ? nullptr : &found->second;
}

const RegistryDictionary* registryDictionary(const RegistryDictionary& dictionary, std::string_view key) {
    const RegistryValue* value = registryValue(dictionary, key);
    return value ? value->get<RegistryDictionary>() : nullptr;
}

}  // namespace korvel
