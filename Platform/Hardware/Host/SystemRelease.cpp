/*
 * Gathers the system's identity from uname and from files of "KEY=value" lines. readOsRelease and
 * readPrettyHostName fetch text under the given root and hand it to parseEnvironmentFile, which
 * cuts it into lines, checks the key and has unquote decode the value. A line that fails a check
 * is dropped alone, so the rest of the file still counts.
 */
#include "Platform/Hardware/Host/SystemRelease.hpp"

#include <sys/utsname.h>

#include <cctype>

#include "Platform/Hardware/Host/SysfsAttribute.hpp"
#include "Platform/Hardware/Proc/ProcFile.hpp"

namespace platform {

namespace {

// A quoted or bare value; absent when a quote is not closed.
std::optional<std::string> unquote(std::string_view value) {
    if (value.empty()) return std::string{};
    const char quote = value.front();
    if (quote != '"' && quote != '\'') {
        // A bare value may not contain a quote anywhere: a"b" is refused, not joined into ab as a
        // shell would do.
        if (value.find_first_of("\"'") != std::string_view::npos) return std::nullopt;
        return std::string(value);
    }
    std::string text;
    for (std::size_t i = 1; i < value.size(); ++i) {
        const char c = value[i];
        // The closing quote has to be the last character, so "a"b is refused. Blanks after the
        // quote do no harm because the caller has trimmed the line.
        if (c == quote) return i + 1 == value.size() ? std::optional<std::string>(text) : std::nullopt;
        // The character after a backslash is taken as it stands: \" adds a quote without ending
        // the value, and \n adds the letter n.
        if (c == '\\' && quote == '"' && i + 1 < value.size()) text += value[++i];
        else text += c;
    }
    return std::nullopt;
}

}  // namespace

KernelIdentity readKernelIdentity() {
    struct utsname name {};
    if (::uname(&name) != 0) return {};
    return {name.sysname, name.nodename, name.release, name.version, name.machine};
}

std::map<std::string, std::string> parseEnvironmentFile(std::string_view text) {
    std::map<std::string, std::string> entries;
    while (!text.empty()) {
        const auto end = text.find('\n');
        const std::string line = trimmedText(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (line.empty() || line.front() == '#') continue;
        const auto equals = line.find('=');
        if (equals == std::string::npos || equals == 0) continue;
        const std::string key = line.substr(0, equals);
        bool validKey = true;
        for (const char c : key) validKey = validKey && (std::isalnum(static_cast<unsigned char>(c)) || c == '_');
        if (!validKey) continue;
        // A repeated key keeps its last well-formed value; a later malformed line leaves the
        // earlier one in place.
        if (auto value = unquote(std::string_view(line).substr(equals + 1))) entries[key] = std::move(*value);
    }
    return entries;
}

std::map<std::string, std::string> readOsRelease(const std::filesystem::path& root) {
    for (const char* path : {"etc/os-release", "usr/lib/os-release"}) {
        // The first file that can be read settles the result, even if it yields no entries; the
        // two are not merged.
        if (const auto text = readProcFile(root, path)) return parseEnvironmentFile(*text);
    }
    return {};
}

std::optional<std::string> readPrettyHostName(const std::filesystem::path& root) {
    const auto text = readProcFile(root, "etc/machine-info");
    if (!text) return std::nullopt;
    const auto entries = parseEnvironmentFile(*text);
    const auto found = entries.find("PRETTY_HOSTNAME");
    if (found == entries.end() || found->second.empty()) return std::nullopt;
    return found->second;
}

}  // namespace platform
