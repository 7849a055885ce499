/*
 * Reads a property-list file into a dictionary and writes one back. Reading loads all bytes before
 * parsing, so file trouble gives an empty result while malformed content surfaces as the parser's
 * exception. Writing serialises fully before the file is replaced.
 */
#include "KorvelFoundation/PropertyList/PropertyList.hpp"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include "Platform/Core/AtomicFile.hpp"
#include "Platform/Core/UniqueFd.hpp"

namespace korvel::PropertyList {

namespace {

// The file's bytes, or none when it is missing or cannot be read (a folder, no permission, an I/O error).
std::optional<std::string> contents(const std::filesystem::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    // Owns the descriptor from here on, so every return below closes it, as does an exception from
    // append.
    platform::UniqueFd owned(fd);
    std::string bytes;
    char buffer[16384];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        // Zero means end of file. Short reads are fine, since just the count received is appended.
        if (count == 0) return bytes;
        if (count < 0) {
            // A signal interrupted the call before any data arrived, so the read is simply
            // repeated.
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        bytes.append(buffer, static_cast<std::size_t>(count));
    }
}

}  // namespace

std::optional<platform::PropertyListDictionary> read(const std::filesystem::path& file) {
    const auto bytes = contents(file);
    if (!bytes) return std::nullopt;
    auto value = platform::PropertyListSerialization::parse(*bytes);
    // A valid list with another top level, such as an array, yields a null pointer here and so no
    // result.
    if (const auto* dictionary = value.get<platform::PropertyListDictionary>()) return *dictionary;
    return std::nullopt;
}

void write(const platform::PropertyListDictionary& dictionary, const std::filesystem::path& file) {
    const std::string xml = platform::PropertyListSerialization::xmlData(platform::PropertyListValue(dictionary));
    platform::AtomicFile::write(file, xml);
}

}  // namespace korvel::PropertyList
