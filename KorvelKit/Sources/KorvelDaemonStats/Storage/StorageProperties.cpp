/*
 * Converts loosely typed property values into optional strings, Booleans and integers by testing
 * the kind held, one after another. The lookups return null for a missing key and the converters
 * accept null, so calls nest without checks in between, as in
 * storageBoolValue(storageProperty(entry, key)). storageInternalLocation builds on the string
 * conversion, so it reads text and data alike. Nothing here keeps state.
 */
#include "KorvelDaemonStats/Storage/StorageProperties.hpp"

#include <charconv>
#include <cmath>

#include "KorvelFoundation/Strings/DataHelpers.hpp"

namespace korvel {
namespace {

std::string realText(double value) {
    // Without a precision, to_chars writes the shortest text that reads back as the same double,
    // whatever the locale: 0.1 gives "0.1". That takes at most 24 characters, so the buffer cannot
    // run out.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

}  // namespace

std::string storageLowercased(std::string text) {
    // Works byte by byte on the caller's copy. Bytes outside A to Z, including those of multi-byte
    // UTF-8 characters, stay as they are.
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

std::optional<std::string> storageStringValue(const StorageProperty* value) {
    if (!value) return std::nullopt;
    std::optional<std::string> text;
    if (const auto* plain = value->get<StorageProperty::Text>()) {
        text = *plain;
    } else if (const auto* data = value->get<StorageProperty::Data>()) {
        text = utf8String(*data);
        if (text) {
            // Tabs are not padding, and characters between the ends stay: " A B" followed by two
            // NULs becomes "A B".
            const auto isPadding = [](char c) { return c == '\0' || c == ' ' || c == '\n' || c == '\r'; };
            std::size_t first = 0;
            std::size_t last = text->size();
            while (first < last && isPadding((*text)[first])) ++first;
            while (last > first && isPadding((*text)[last - 1])) --last;
            text = text->substr(first, last - first);
        }
    } else if (const auto* integer = value->get<StorageProperty::Integer>()) {
        text = std::to_string(*integer);
    } else if (const auto* real = value->get<StorageProperty::Real>()) {
        // NaN and infinity leave the text unset, so they end as absent.
        if (std::isfinite(*real)) text = realText(*real);
    }
    // Data made up of padding alone has been cut to nothing by now and counts as absent, while a
    // plain text of spaces is passed on.
    if (!text || text->empty()) return std::nullopt;
    return text;
}

std::optional<bool> storageBoolValue(const StorageProperty* value) {
    if (!value) return std::nullopt;
    if (const auto* boolean = value->get<bool>()) return *boolean;
    if (const auto* integer = value->get<StorageProperty::Integer>()) return *integer != 0;
    if (const auto* real = value->get<StorageProperty::Real>()) return *real != 0;
    if (const auto* text = value->get<StorageProperty::Text>()) {
        const std::string lowered = storageLowercased(*text);
        if (lowered == "yes" || lowered == "true" || lowered == "1") return true;
        if (lowered == "no" || lowered == "false" || lowered == "0") return false;
    }
    return std::nullopt;
}

std::optional<std::uint64_t> storageUInt64Value(const StorageProperty* value) {
    if (!value) return std::nullopt;
    if (const auto* integer = value->get<StorageProperty::Integer>()) {
        if (*integer < 0) return std::nullopt;
        return static_cast<std::uint64_t>(*integer);
    }
    if (const auto* real = value->get<StorageProperty::Real>()) {
        // NaN and values past the 64-bit range have no whole value to give.
        if (!(*real > -1.0) || !(*real < 0x1p64)) return std::nullopt;
        // Values between -1 and 0 pass the range test and give 0, as -0.7 does; 5.9 gives 5.
        return static_cast<std::uint64_t>(std::trunc(std::max(*real, 0.0)));
    }
    return std::nullopt;
}

std::optional<std::int64_t> storageIntValue(const StorageProperty* value) {
    if (!value) return std::nullopt;
    if (const auto* integer = value->get<StorageProperty::Integer>()) return *integer;
    if (const auto* real = value->get<StorageProperty::Real>()) {
        // Both tests are negated because every comparison with NaN is false, which makes NaN
        // absent too. Converting a real outside the integer's range would be undefined behaviour.
        if (!(*real > -0x1p63 - 1.0) || !(*real < 0x1p63)) return std::nullopt;
        return static_cast<std::int64_t>(std::trunc(*real));
    }
    return std::nullopt;
}

std::optional<bool> storageInternalLocation(const StorageProperty* value) {
    const auto text = storageStringValue(value);
    if (!text) return std::nullopt;
    const std::string lowered = storageLowercased(*text);
    // Tested first, so a text containing both words counts as internal.
    if (lowered.find("internal") != std::string::npos) return true;
    if (lowered.find("external") != std::string::npos) return false;
    return std::nullopt;
}

const StorageProperty* storageProperty(const StorageDictionary& dictionary, const std::string& key) {
    const auto found = dictionary.find(key);
    // The pointer leads into the caller's dictionary and lasts only as long as that entry does.
    return found == dictionary.end() ? nullptr : &found->second;
}

const StorageDictionary* storageDictionary(const StorageDictionary& dictionary, const std::string& key) {
    const StorageProperty* value = storageProperty(dictionary, key);
    return value ? value->get<StorageDictionary>() : nullptr;
}

}  // namespace korvel
