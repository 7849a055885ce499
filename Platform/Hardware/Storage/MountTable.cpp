/*
 * Reads the kernel's mount table and its list of file system types, and tells when the table may
 * have changed. parseMountInfo splits each line into fields and decodes the escaped ones, while
 * readMountTable feeds it the file below a given root. MountTableWatch keeps its own descriptor
 * open and polls it. A caller that caches the table should ask changed() first and read the table
 * afterwards, so that a mount made in between is reported by the next question.
 */
#include "Platform/Hardware/Storage/MountTable.hpp"

#include <fcntl.h>
#include <poll.h>

#include <algorithm>

#include "Platform/Hardware/Proc/ProcFile.hpp"

namespace platform {
namespace {

// Runs of blanks count as one separator, so no part is ever empty. The parts are views into the
// line and live only as long as its text.
std::vector<std::string_view> fields(std::string_view line) {
    std::vector<std::string_view> parts;
    std::size_t position = 0;
    while (position < line.size()) {
        while (position < line.size() && (line[position] == ' ' || line[position] == '\t')) ++position;
        const std::size_t start = position;
        while (position < line.size() && line[position] != ' ' && line[position] != '\t') ++position;
        if (position > start) parts.push_back(line.substr(start, position - start));
    }
    return parts;
}

// The kernel writes space, tab, line break and backslash in paths as three octal digits after a backslash.
std::string unescaped(std::string_view text) {
    const auto isOctal = [](char c) { return c >= '0' && c <= '7'; };
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // All three digits must lie inside the text; a shorter or malformed sequence is copied as
        // it stands.
        if (text[i] == '\\' && i + 3 < text.size() && isOctal(text[i + 1]) && isOctal(text[i + 2]) &&
            isOctal(text[i + 3])) {
            // "\040" gives 0 * 64 + 4 * 8 + 0 = 32, a space.
            const int value = (text[i + 1] - '0') * 64 + (text[i + 2] - '0') * 8 + (text[i + 3] - '0');
            // Three octal digits reach 511, more than a byte holds, so "\777" stays literal.
            if (value <= 0xFF) {
                result.push_back(static_cast<char>(value));
                i += 3;
                continue;
            }
        }
        result.push_back(text[i]);
    }
    return result;
}

}  // namespace

std::vector<MountEntry> parseMountInfo(std::string_view text) {
    std::vector<MountEntry> entries;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const auto parts = fields(text.substr(start, end - start));
        start = end + 1;

        // id parent major:minor root mount-point options [optional fields...] - type source super-options
        const auto separator = std::find(parts.begin(), parts.end(), std::string_view("-"));
        // The optional fields vary in number, so what follows them is found from the separator. In
        // "36 35 98:0 / /mnt rw - ext4 /dev/sda1 rw" it has index 6, the lowest accepted. Without
        // a separator the distance to the end is 0 and the line is skipped; this check also makes
        // separator[1] and separator[2] valid below.
        if (parts.size() < 7 || separator - parts.begin() < 6 || parts.end() - separator < 3) continue;
        const std::string_view numbers = parts[2];
        const auto colon = numbers.find(':');
        if (colon == std::string_view::npos) continue;
        const auto major = parseUnsigned(numbers.substr(0, colon));
        const auto minor = parseUnsigned(numbers.substr(colon + 1));
        // The range is checked before the casts, which would otherwise cut a large number down to
        // a different device's.
        if (!major || !minor || *major > UINT32_MAX || *minor > UINT32_MAX) continue;
        MountEntry entry;
        entry.major = static_cast<std::uint32_t>(*major);
        entry.minor = static_cast<std::uint32_t>(*minor);
        entry.root = unescaped(parts[3]);
        entry.mountPoint = unescaped(parts[4]);
        entry.fileSystemType = unescaped(separator[1]);
        entry.source = unescaped(separator[2]);
        if (entry.mountPoint.empty() || entry.mountPoint.front() != '/') continue;
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::vector<MountEntry> readMountTable(const std::filesystem::path& root) {
    const auto text = readProcFile(root, "proc/self/mountinfo");
    if (!text) return {};
    return parseMountInfo(*text);
}

std::optional<std::vector<std::string>> readDevicelessFileSystemTypes(const std::filesystem::path& root) {
    const auto text = readProcFile(root, "proc/filesystems");
    if (!text) return std::nullopt;
    std::vector<std::string> types;
    std::size_t start = 0;
    while (start < text->size()) {
        std::size_t end = text->find('\n', start);
        if (end == std::string::npos) end = text->size();
        const auto parts = fields(std::string_view(*text).substr(start, end - start));
        // "nodev" and a type make two parts; a type that needs a device stands alone on its line
        // and gives one.
        if (parts.size() == 2 && parts[0] == "nodev") types.emplace_back(parts[1]);
        start = end + 1;
    }
    return types;
}

MountTableWatch::MountTableWatch(std::filesystem::path root) : root_(std::move(root)) {}

bool MountTableWatch::changed() {
    if (root_ != "/") return true;
    if (!file_.valid()) {
        // Opened before the table is read, so a change during that reading is seen at the next question.
        file_ = UniqueFd(::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC));
        return true;
    }
    pollfd watch{file_.get(), POLLPRI, 0};
    // A timeout of 0 makes this a question, not a wait. A failed poll counts as a change, which
    // costs a reading but never hides a mount.
    if (::poll(&watch, 1, 0) < 0) return true;
    // The kernel reports a change once per open descriptor, so asking uses up the answer: a caller
    // that gets true must reread the table. No flags means nothing was mounted or unmounted since.
    return (watch.revents & (POLLPRI | POLLERR | POLLNVAL)) != 0;
}

}  // namespace platform
