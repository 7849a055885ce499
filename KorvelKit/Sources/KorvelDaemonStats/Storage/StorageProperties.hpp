#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Platform/Core/PropertyList/PropertyListValue.hpp"

// Property values of the storage registry and disk descriptions turned into plain values. Each gives nothing
// (rather than failing) for no value, a value of another kind or one out of range. A null pointer is "no value".
namespace korvel {

using StorageProperty = platform::PropertyListValue;
using StorageDictionary = platform::PropertyListDictionary;

// A text unchanged; data decoded as UTF-8 and trimmed of NUL characters, spaces and line breaks at both ends;
// a number's decimal text. Absent for invalid UTF-8 and for a result that is empty.
std::optional<std::string> storageStringValue(const StorageProperty* value);
// A Boolean; a number (not 0 is true); a text "yes", "true", "1" or "no", "false", "0" in any case.
std::optional<bool> storageBoolValue(const StorageProperty* value);
// A number that is not negative; a real is cut toward zero.
std::optional<std::uint64_t> storageUInt64Value(const StorageProperty* value);
// An integer; a real cut toward zero when it fits.
std::optional<std::int64_t> storageIntValue(const StorageProperty* value);
// The lowercased text of storageStringValue: true when it contains "internal", false when it contains
// "external", absent otherwise.
std::optional<bool> storageInternalLocation(const StorageProperty* value);

// The value under a key, or null.
const StorageProperty* storageProperty(const StorageDictionary& dictionary, const std::string& key);
// The dictionary under a key when it is one, else null.
const StorageDictionary* storageDictionary(const StorageDictionary& dictionary, const std::string& key);

// ASCII lower case (the texts compared against are all ASCII).
std::string storageLowercased(std::string text);

}  // namespace korvel
