#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace brenlow::URL {

enum class AppSupportErrorCode { unableToCreateAppSupportDir, missingDir };

inline constexpr std::array<std::pair<AppSupportErrorCode, std::string_view>, 2> kAppSupportErrorCodeTable{{
    {AppSupportErrorCode::unableToCreateAppSupportDir, "unableToCreateAppSupportDir"},
    {AppSupportErrorCode::missingDir, "missingDir"},
}};

/// Why the program's support folder could not be found or made. what() is the localized description:
/// "Unable to create Application Support directory: <text>" or "Directory not found: <text>".
class AppSupportError : public std::runtime_error {
public:
    AppSupportError(AppSupportErrorCode code, std::string text);
    AppSupportErrorCode code() const { return code_; }
    const std::string& text() const { return text_; }

private:
    AppSupportErrorCode code_;
    std::string text_;
};

/// True when the text's scheme is exactly "http", "https" or "ftp" (case-sensitive).
bool isWebURL(std::string_view url);

// File locations. Failures are std::filesystem::filesystem_error, unchanged.

/// Whether a file exists at the path: a symbolic link counts by its target, so a dangling link does not.
bool fileExists(const std::filesystem::path& location);
/// Puts `source` at `location`: nothing when they are the same path; moves it over an existing item (which is
/// replaced); copies it (recursively) when nothing is there yet.
void replaceWithItem(const std::filesystem::path& location, const std::filesystem::path& source);
/// Removes the folder's entries one by one in listing order; the first failure stops and is thrown.
void removeContents(const std::filesystem::path& folder);
void removeIfExists(const std::filesystem::path& location);
/// Creates the folder with its missing parents when nothing exists at the path; nothing otherwise.
void createDirectoryIfNeeded(const std::filesystem::path& location);
/// The last path component without its extension.
std::string nameWithoutExtension(const std::filesystem::path& location);
/// True when the item exists and its content type (from the shared MIME database's file-name patterns) is an
/// image or a video. `mimeGlobs`: the database's globs2 file.
bool isMediaFile(const std::filesystem::path& location,
                 const std::filesystem::path& mimeGlobs = "/usr/share/mime/globs2");
/// The temporary folder, with `component` appended when given.
std::filesystem::path temporaryFolder(const std::optional<std::string>& component = std::nullopt);
/// The temporary folder, the subfolder when given, then a new random UUID; nothing is created.
std::filesystem::path temporaryUniqueURL(const std::optional<std::string>& subfolder = std::nullopt);

// Application Support: the XDG data home. The program's folder is named after the main bundle's CFBundleName.

std::filesystem::path applicationSupport();
/// The program's folder, created when missing. Throws AppSupportError.
std::filesystem::path appSupportFolder();
/// The program's folder with `relativePath` appended; nothing is created. Throws AppSupportError(missingDir)
/// without a program name.
std::filesystem::path appSupportURL(const std::optional<std::string>& relativePath = std::nullopt);
/// appSupportURL, created as a folder when missing. Every failure is AppSupportError(unableToCreateAppSupportDir).
std::filesystem::path ensureAppSupportURL(const std::optional<std::string>& relativePath = std::nullopt);

namespace detail {
/// The folder-making steps with the program name and the base given, for tests.
std::filesystem::path appSupportFolder(const std::optional<std::string>& programName,
                                       const std::filesystem::path& base);
std::filesystem::path appSupportURL(const std::optional<std::string>& programName, const std::filesystem::path& base,
                                    const std::optional<std::string>& relativePath);
std::filesystem::path ensureAppSupportURL(const std::optional<std::string>& programName,
                                          const std::filesystem::path& base,
                                          const std::optional<std::string>& relativePath);
}  // namespace detail

}  // namespace brenlow::URL
