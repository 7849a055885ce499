/*
 * Path helpers in two groups: work on single file system items, and finding or making the
 * program's own support folder. The item functions differ in how they look at symbolic links:
 * replacing and removing test the link itself, while the existence and media checks follow it to
 * its target. The public support-folder functions fetch the program name and the base folder, then
 * pass both to their namesakes in detail, which build the path and create folders. Where a
 * function turns a failure into an AppSupportError, the cause's text is kept inside the new
 * message.
 */
#include "BrenlowFoundation/FileSystem/URL.hpp"

#include <cctype>
#include <fstream>
#include <random>

#include "BrenlowFoundation/Bundle/Bundle.hpp"
#include "Platform/Core/KnownFolders.hpp"

namespace brenlow::URL {
namespace fs = std::filesystem;
namespace {

constexpr const char* kMissingProgramName = "Missing Bundle identifier or support directory";

std::string lowercase(std::string text) {
    // tolower is undefined for negative values other than EOF, so each byte goes through unsigned
    // char first.
    for (auto& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The MIME type of a file name from the "weight:type:glob[:flags]" lines of a globs2 file; the first (heaviest)
// matching "*.ext" pattern wins, as the file is sorted by weight.
std::optional<std::string> mimeTypeFor(const std::string& fileName, const fs::path& globs) {
    std::ifstream in(globs);
    if (!in) return std::nullopt;
    const std::string lowered = lowercase(fileName);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        // For "50:image/png:*.png" the colons are at 2 and 12, so the type is the 9 characters
        // from 3 on and the glob is "*.png". With no colon at all, first + 1 wraps to 0 and the
        // second search finds nothing either, so one check after both is enough.
        const auto first = line.find(':');
        const auto second = line.find(':', first + 1);
        if (first == std::string::npos || second == std::string::npos) continue;
        const std::string type = line.substr(first + 1, second - first - 1);
        const auto third = line.find(':', second + 1);
        const std::string glob = line.substr(second + 1, third == std::string::npos ? std::string::npos : third - second - 1);
        const bool caseSensitive = third != std::string::npos && line.find("cs", third) != std::string::npos;
        // Patterns that are not "*." plus at least one character, such as literal file names, are
        // passed over; so are suffixes with further wildcards, below.
        if (glob.size() < 3 || glob[0] != '*' || glob[1] != '.') continue;
        const std::string suffix = glob.substr(1);
        if (suffix.find_first_of("*?[") != std::string::npos) continue;
        const std::string& name = caseSensitive ? fileName : lowered;
        const std::string wanted = caseSensitive ? suffix : lowercase(suffix);
        // The size test wants something before the suffix: "a.png" matches "*.png", but a file
        // called just ".png" does not.
        if (name.size() > wanted.size() && name.ends_with(wanted)) return type;
    }
    return std::nullopt;
}

std::string randomUUID() {
    std::random_device device;
    std::mt19937_64 generator((static_cast<std::uint64_t>(device()) << 32) ^ device());
    std::uniform_int_distribution<int> nibble(0, 15);
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string text;
    // 32 random digits, with a hyphen before digits 8, 12, 16 and 20, give the 8-4-4-4-12 layout
    // of 36 characters.
    for (int i = 0; i < 32; ++i) {
        int value = nibble(generator);
        if (i == 12) value = 4;                       // version 4
        // Keeps the two low random bits and sets the top two to binary 10, so the digit is 8, 9, A
        // or B; a drawn 13 becomes 9.
        if (i == 16) value = 8 | (value & 3);         // the RFC 4122 variant
        if (i == 8 || i == 12 || i == 16 || i == 20) text += '-';
        text += kHex[value];
    }
    return text;
}

std::optional<std::string> programName() { return Bundle::main().bundleName(); }

}  // namespace

// The base class is initialized before the members, so the message is put together while text
// still holds its value; the move into text_ comes last.
AppSupportError::AppSupportError(AppSupportErrorCode code, std::string text)
    : std::runtime_error((code == AppSupportErrorCode::unableToCreateAppSupportDir
                              ? "Unable to create Application Support directory: "
                              : "Directory not found: ") +
                         text),
      code_(code),
      text_(std::move(text)) {}

bool isWebURL(std::string_view url) {
    const auto colon = url.find(':');
    if (colon == std::string_view::npos) return false;
    const auto scheme = url.substr(0, colon);
    return scheme == "http" || scheme == "https" || scheme == "ftp";
}

namespace {

// Whether the path names anything at all, a dangling link included: what replacing or removing an item meets.
bool entryExists(const fs::path& location) {
    // symlink_status looks at the link itself. With the error code given, a failed lookup does not
    // throw and reads as "no entry".
    std::error_code error;
    return fs::exists(fs::symlink_status(location, error));
}

}  // namespace

bool fileExists(const fs::path& location) {
    std::error_code error;
    return fs::exists(location, error);
}

void replaceWithItem(const fs::path& location, const fs::path& source) {
    if (location == source) return;
    if (entryExists(location)) {
        // rename(2) replaces a file or an empty folder in one step; a non-empty folder is removed first.
        if (fs::is_directory(fs::symlink_status(location)) && !fs::is_empty(location)) fs::remove_all(location);
        // After this the item is gone from its source path, unlike in the copy below, which leaves
        // the source in place.
        fs::rename(source, location);
    } else {
        // Links inside the source are copied as links, not as the files they point to.
        fs::copy(source, location, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    }
}

void removeContents(const fs::path& folder) {
    // The paths are gathered first because removing entries while a directory_iterator is open
    // leaves it unspecified whether the iterator still reports them.
    std::vector<fs::path> entries;
    for (const auto& entry : fs::directory_iterator(folder)) entries.push_back(entry.path());
    for (const auto& entry : entries) fs::remove_all(entry);
}

void removeIfExists(const fs::path& location) {
    // A dangling link counts as an entry and is removed too; remove_all deletes a link, never its
    // target.
    if (entryExists(location)) fs::remove_all(location);
}

void createDirectoryIfNeeded(const fs::path& location) {
    if (!fileExists(location)) fs::create_directories(location);
}

std::string nameWithoutExtension(const fs::path& location) {
    fs::path last = location;
    // A path ending in a slash has an empty last component, so the loop steps up: "/a/b.txt/"
    // becomes "/a/b.txt" and gives "b". The comparison with the parent stops it at "/", which is
    // its own parent. Only the last extension goes: "x.tar.gz" gives "x.tar".
    while (!last.empty() && !last.has_filename() && last.has_parent_path() && last != last.parent_path())
        last = last.parent_path();
    return last.filename().stem().string();
}

bool isMediaFile(const fs::path& location, const fs::path& mimeGlobs) {
    std::error_code error;
    // Follows links, so a link to a folder is refused like the folder itself. The type then comes
    // from the name alone; the file is not opened.
    const auto status = fs::status(location, error);
    if (error || !fs::exists(status) || fs::is_directory(status)) return false;
    const auto type = mimeTypeFor(location.filename().string(), mimeGlobs);
    return type && (type->starts_with("image/") || type->starts_with("video/"));
}

fs::path temporaryFolder(const std::optional<std::string>& component) {
    fs::path folder = platform::KnownFolders().temporary();
    if (component) folder /= *component;
    return folder;
}

fs::path temporaryUniqueURL(const std::optional<std::string>& subfolder) {
    fs::path location = temporaryFolder();
    if (subfolder) location /= *subfolder;
    return location / randomUUID();
}

fs::path applicationSupport() { return platform::KnownFolders().applicationSupport(); }

fs::path appSupportFolder() {
    const auto name = programName();
    // Tested before the base folder is looked up, so a missing name is reported as missingDir even
    // when that lookup would fail as well.
    if (!name) throw AppSupportError(AppSupportErrorCode::missingDir, kMissingProgramName);
    fs::path base;
    try {
        base = applicationSupport();
    } catch (const std::exception& error) {
        throw AppSupportError(AppSupportErrorCode::unableToCreateAppSupportDir, error.what());
    }
    return detail::appSupportFolder(name, base);
}

fs::path appSupportURL(const std::optional<std::string>& relativePath) {
    // Both arguments are evaluated before the call, so an exception from applicationSupport()
    // leaves here unchanged and comes ahead of the check for a name.
    return detail::appSupportURL(programName(), applicationSupport(), relativePath);
}

fs::path ensureAppSupportURL(const std::optional<std::string>& relativePath) {
    fs::path base;
    try {
        base = applicationSupport();
    } catch (const std::exception& error) {
        throw AppSupportError(AppSupportErrorCode::unableToCreateAppSupportDir, error.what());
    }
    return detail::ensureAppSupportURL(programName(), base, relativePath);
}

namespace detail {

fs::path appSupportFolder(const std::optional<std::string>& name, const fs::path& base) {
    if (!name) throw AppSupportError(AppSupportErrorCode::missingDir, kMissingProgramName);
    const fs::path folder = base / *name;
    if (!fileExists(folder)) {
        try {
            fs::create_directories(folder);
        } catch (const std::exception& error) {
            throw AppSupportError(AppSupportErrorCode::unableToCreateAppSupportDir, error.what());
        }
    }
    return folder;
}

fs::path appSupportURL(const std::optional<std::string>& name, const fs::path& base,
                       const std::optional<std::string>& relativePath) {
    if (!name) throw AppSupportError(AppSupportErrorCode::missingDir, kMissingProgramName);
    const fs::path relative(relativePath.value_or(""));
    return base / *name / relative;
}

fs::path ensureAppSupportURL(const std::optional<std::string>& name, const fs::path& base,
                             const std::optional<std::string>& relativePath) {
    try {
        const fs::path location = appSupportURL(name, base, relativePath);
        if (!fileExists(location)) fs::create_directories(location);
        return location;
    } catch (const AppSupportError& error) {
        // A missing name changes its code here and its message is nested: "Unable to create
        // Application Support directory: Directory not found: Missing Bundle identifier or support
        // directory".
        throw AppSupportError(AppSupportErrorCode::unableToCreateAppSupportDir, error.what());
    } catch (const std::exception& error) {
        throw AppSupportError(AppSupportErrorCode::unableToCreateAppSupportDir, error.what());
    }
}

}  // namespace detail
}  // namespace brenlow::URL
