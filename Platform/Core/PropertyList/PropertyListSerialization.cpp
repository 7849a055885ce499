/*
 * Converts between property-list bytes and PropertyListValue by way of libplist's node tree.
 * Reading lets the library build the tree, then copies it recursively into values that no longer
 * depend on it; writing builds a tree from the value and has the library encode it as XML or
 * binary. Both directions stop at the same nesting depth, and failures are reported as
 * PropertyListError. The tree and the buffers the library hands out are held by owning pointers,
 * so an exception halfway through frees them.
 */
#include "Platform/Core/PropertyList/PropertyListSerialization.hpp"

#include <plist/plist.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>

#include "Platform/Core/UTF8.hpp"

namespace platform {
namespace {

// plist_free takes the whole tree below a node with it, so a Node may hold only a root or a node
// that has no parent yet. Children met while reading are passed as plain plist_t for that reason.
struct NodeDeleter {
    void operator()(plist_t node) const { plist_free(node); }
};
using Node = std::unique_ptr<void, NodeDeleter>;

// For the strings, data buffers and the dictionary iterator that libplist allocates and leaves to
// the caller.
struct MallocDeleter {
    void operator()(void* memory) const { std::free(memory); }
};
template <class T>
using Malloced = std::unique_ptr<T, MallocDeleter>;

constexpr std::int64_t kReferenceDateUnixSeconds = 978'307'200;
// The root has depth 0, so a value 512 levels below it still passes and one at 513 is refused.
constexpr int kMaximumDepth = 512;  // deeper nesting is refused rather than risking the stack

// Text written into a property list must be UTF-8 without NUL bytes (libplist's strings end at a NUL).
bool isWritableText(std::string_view text) {
    return text.find('\0') == std::string_view::npos && isValidUTF8(text);
}

// Copies a node and everything below it. The node stays owned by the tree it belongs to.
PropertyListValue fromNode(plist_t node, int depth) {
    if (depth > kMaximumDepth)
        throw PropertyListError(PropertyListErrorCode::invalidData, "The property list is nested too deeply.");
    switch (plist_get_node_type(node)) {
        case PLIST_BOOLEAN: {
            std::uint8_t value = 0;
            plist_get_bool_val(node, &value);
            return PropertyListValue(value != 0);
        }
        case PLIST_UINT: {
            std::uint64_t value = 0;
            plist_get_uint_val(node, &value);
            // Keeps the 64 bits and changes only how they are read: 18446744073709551615 becomes
            // -1. toNode casts the other way and gives back the same bits.
            return PropertyListValue(static_cast<PropertyListValue::Integer>(value));
        }
        case PLIST_REAL: {
            double value = 0;
            plist_get_real_val(node, &value);
            return PropertyListValue(value);
        }
        case PLIST_STRING: {
            char* raw = nullptr;
            plist_get_string_val(node, &raw);
            // Takes ownership before the std::string is built, because that may throw.
            Malloced<char> owned(raw);
            return PropertyListValue(std::string(raw ? raw : ""));
        }
        case PLIST_DATA: {
            char* raw = nullptr;
            std::uint64_t length = 0;
            plist_get_data_val(node, &raw, &length);
            Malloced<char> owned(raw);
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(raw);
            return PropertyListValue(raw ? PropertyListValue::Data(bytes, bytes + length) : PropertyListValue::Data{});
        }
        case PLIST_DATE: {
            std::int32_t seconds = 0, microseconds = 0;
            plist_get_date_val(node, &seconds, &microseconds);
            using namespace std::chrono;
            // Widened to 64 bits before the sum, as the largest 32-bit value, 2147483647, plus the
            // offset no longer fits in 32. A stored 0 gives 978307200, the start of 2001 in UTC.
            const auto unixMicroseconds = (static_cast<std::int64_t>(seconds) + kReferenceDateUnixSeconds) * 1'000'000 +
                                          microseconds;
            return PropertyListValue(PropertyListValue::Date(
                duration_cast<system_clock::duration>(std::chrono::microseconds(unixMicroseconds))));
        }
        case PLIST_ARRAY: {
            PropertyListValue::Array array;
            const auto count = plist_array_get_size(node);
            array.reserve(count);
            for (std::uint32_t i = 0; i < count; ++i) array.push_back(fromNode(plist_array_get_item(node, i), depth + 1));
            return PropertyListValue(std::move(array));
        }
        case PLIST_DICT: {
            PropertyListValue::Dictionary dictionary;
            plist_dict_iter iterator = nullptr;
            plist_dict_new_iter(node, &iterator);
            // Frees the iterator also when a nested fromNode throws.
            Malloced<void> ownedIterator(iterator);
            for (;;) {
                char* key = nullptr;
                plist_t item = nullptr;
                plist_dict_next_item(node, iterator, &key, &item);
                Malloced<char> ownedKey(key);
                // A null item marks the end of the dictionary. The key is a fresh allocation in
                // each round, freed by ownedKey after it has been copied.
                if (!item) break;
                dictionary.insert_or_assign(std::string(key ? key : ""), fromNode(item, depth + 1));
            }
            return PropertyListValue(std::move(dictionary));
        }
        default:
            throw PropertyListError(PropertyListErrorCode::invalidData,
                                    "The property list holds a value of a kind that is not supported.");
    }
}

// Applied to texts and keys alike before they go to libplist as C strings, where "a", NUL, "b"
// would be cut to "a" without an error.
void checkText(std::string_view text) {
    if (!isWritableText(text))
        throw PropertyListError(PropertyListErrorCode::unsupportedValue,
                                "A text in the property list is not valid UTF-8 or contains a NUL character.");
}

// Builds the node for a value and, recursively, for its contents. The caller owns the result until
// it releases it into a parent.
Node toNode(const PropertyListValue& value, int depth) {
    if (depth > kMaximumDepth)
        throw PropertyListError(PropertyListErrorCode::unsupportedValue, "The property list is nested too deeply.");
    // The branches test for the exact stored type and the last one takes whatever remains, which
    // is the dictionary. A kind added to Storage needs its own branch before that one.
    return std::visit(
        [depth](const auto& item) -> Node {
            using T = std::decay_t<decltype(item)>;
            if constexpr (std::is_same_v<T, PropertyListValue::Text>) {
                checkText(item);
                return Node(plist_new_string(item.c_str()));
            } else if constexpr (std::is_same_v<T, PropertyListValue::Integer>) {
                return Node(plist_new_uint(static_cast<std::uint64_t>(item)));
            } else if constexpr (std::is_same_v<T, PropertyListValue::Real>) {
                return Node(plist_new_real(item));
            } else if constexpr (std::is_same_v<T, bool>) {
                return Node(plist_new_bool(item ? 1 : 0));
            } else if constexpr (std::is_same_v<T, PropertyListValue::Date>) {
                using namespace std::chrono;
                const auto unixMicroseconds = duration_cast<microseconds>(item.time_since_epoch()).count();
                const auto referenceMicroseconds = unixMicroseconds - kReferenceDateUnixSeconds * 1'000'000;
                auto seconds = referenceMicroseconds / 1'000'000;
                auto micros = referenceMicroseconds % 1'000'000;
                // Division rounds toward zero, but the microseconds must not be negative, so one
                // second is borrowed. Half a second before 2001 is -500000, which splits into 0
                // and -500000 and becomes -1 second plus 500000 microseconds.
                if (micros < 0) {
                    micros += 1'000'000;
                    seconds -= 1;
                }
                // Tested after the borrow, which can itself push the seconds below the 32-bit
                // minimum.
                if (seconds < std::numeric_limits<std::int32_t>::min() ||
                    seconds > std::numeric_limits<std::int32_t>::max())
                    throw PropertyListError(PropertyListErrorCode::unsupportedValue,
                                            "A date in the property list is out of the supported range.");
                return Node(plist_new_date(static_cast<std::int32_t>(seconds), static_cast<std::int32_t>(micros)));
            } else if constexpr (std::is_same_v<T, PropertyListValue::Data>) {
                return Node(plist_new_data(reinterpret_cast<const char*>(item.data()), item.size()));
            } else if constexpr (std::is_same_v<T, PropertyListValue::Array>) {
                Node array(plist_new_array());
                // Appending hands the element over to the array, hence release(). If a later
                // element throws, `array` frees itself together with those already appended.
                for (const auto& element : item) plist_array_append_item(array.get(), toNode(element, depth + 1).release());
                return array;
            } else {
                Node dictionary(plist_new_dict());
                for (const auto& [key, element] : item) {
                    // The check comes before the element is built, so a bad key fails without
                    // converting what it holds.
                    checkText(key);
                    plist_dict_set_item(dictionary.get(), key.c_str(), toNode(element, depth + 1).release());
                }
                return dictionary;
            }
        },
        value.storage());
}

}  // namespace

PropertyListValue PropertyListSerialization::parse(std::string_view bytes) {
    if (bytes.empty())
        throw PropertyListError(PropertyListErrorCode::invalidData, "The data is empty, not a property list.");
    // The library takes a 32-bit length, and the cast below would cut a larger one: 4294967306
    // bytes would be read as 10.
    if (bytes.size() > std::numeric_limits<std::uint32_t>::max())
        throw PropertyListError(PropertyListErrorCode::invalidData, "The property list is too large.");
    plist_t raw = nullptr;
    plist_from_memory(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &raw);
    Node root(raw);
    // The returned code is not looked at; a root that is still null is the sign that parsing
    // failed.
    if (!root)
        throw PropertyListError(PropertyListErrorCode::invalidData,
                                "The data couldn't be read because it isn't in the correct format.");
    return fromNode(root.get(), 0);
}

std::string PropertyListSerialization::xmlData(const PropertyListValue& value) {
    // Throws for texts, dates or nesting that cannot be written, before any encoding starts.
    Node root = toNode(value, 0);
    char* raw = nullptr;
    std::uint32_t length = 0;
    plist_to_xml(root.get(), &raw, &length);
    Malloced<char> owned(raw);
    if (!raw) throw PropertyListError(PropertyListErrorCode::unsupportedValue, "The property list could not be encoded.");
    return std::string(raw, length);
}

std::string PropertyListSerialization::binaryData(const PropertyListValue& value) {
    Node root = toNode(value, 0);
    char* raw = nullptr;
    std::uint32_t length = 0;
    plist_to_bin(root.get(), &raw, &length);
    Malloced<char> owned(raw);
    if (!raw) throw PropertyListError(PropertyListErrorCode::unsupportedValue, "The property list could not be encoded.");
    // The length is essential here, as binary data holds NUL bytes and a copy made without it
    // would end at the first.
    return std::string(raw, length);
}

}  // namespace platform
