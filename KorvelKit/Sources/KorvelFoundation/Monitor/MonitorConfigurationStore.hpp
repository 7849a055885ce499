#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "KorvelFoundation/Monitor/MonitorConfigurationSnapshot.hpp"
#include "Platform/Core/Defaults/UserDefaults.hpp"
#include "Platform/Core/KnownFolders.hpp"

namespace korvel {

class MonitorConfigurationStoreError : public std::runtime_error {
  public:
    enum class Code { createFolderFailed, writeFailed };

    MonitorConfigurationStoreError(Code code, const std::string& description)
        : std::runtime_error(description), code_(code) {}
    Code code() const { return code_; }

  private:
    Code code_;
};

// What a load found. A snapshot that exists but cannot be read or decoded is `unreadable`, never `missing`:
// the monitor registers its login item only when there is no snapshot at all, so a damaged or newer file does
// not override the user's choice.
struct MonitorConfigurationLoadResult {
    enum class Status { loaded, missing, unreadable };

    Status status = Status::missing;
    std::optional<MonitorConfigurationSnapshot> snapshot;  // only when loaded
    std::string problem;                                   // why it is unreadable
};

// Where Korvel leaves the monitor configuration and how it is read and written. Nothing here logs.
namespace MonitorConfigurationStore {

inline constexpr std::string_view defaultsKey = "monitorConfigurationSnapshot";
inline constexpr std::string_view snapshotFileName = "MonitorConfigurationSnapshot.json";
inline constexpr std::string_view settingsFileName = "MonitorSettings.json";

// A file larger than this is not a snapshot of ours; it is refused unread.
inline constexpr std::uintmax_t maximumFileSize = 1 << 20;

// <application support>/Korvel/Monitor ($XDG_DATA_HOME/Korvel/Monitor). Nothing is created.
std::filesystem::path directoryURL(const platform::KnownFolders& folders = platform::KnownFolders());
std::filesystem::path snapshotFileURL(const platform::KnownFolders& folders = platform::KnownFolders());
std::filesystem::path settingsFileURL(const platform::KnownFolders& folders = platform::KnownFolders());

// Stores the snapshot's JSON object under defaultsKey. Throws MonitorConfigurationStoreError(writeFailed).
void saveToDefaults(const MonitorConfigurationSnapshot& snapshot, platform::UserDefaults& defaults);
MonitorConfigurationLoadResult loadFromDefaults(const platform::UserDefaults& defaults);

// Creates the missing folders, then replaces the file atomically: the old file or the complete new one.
// Throws MonitorConfigurationStoreError (createFolderFailed or writeFailed); on failure the file is
// untouched.
void saveToFile(const MonitorConfigurationSnapshot& snapshot, const std::filesystem::path& file);
MonitorConfigurationLoadResult loadFromFile(const std::filesystem::path& file);

}  // namespace MonitorConfigurationStore
}  // namespace korvel
