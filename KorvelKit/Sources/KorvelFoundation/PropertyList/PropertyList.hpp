#pragma once

#include <filesystem>
#include <optional>

#include "Platform/Core/PropertyList/PropertyListSerialization.hpp"
#include "Platform/Core/PropertyList/PropertyListValue.hpp"

namespace korvel::PropertyList {

/// The dictionary in a property-list file (XML or binary, detected from the bytes). None when the file is
/// missing or cannot be read, or when its top level is not a dictionary. Throws platform::PropertyListError when
/// the content is not a property list (an empty file included).
std::optional<platform::PropertyListDictionary> read(const std::filesystem::path& file);

/// Writes the dictionary as an XML property list, atomically: a reader sees the old file or the new one. Throws
/// platform::PropertyListError before touching any file when a value cannot be encoded, and
/// platform::AtomicFileError when writing fails (an existing file then stays as it was).
void write(const platform::PropertyListDictionary& dictionary, const std::filesystem::path& file);

}  // namespace korvel::PropertyList
