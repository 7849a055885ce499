/*
 * Keeps the monitor configuration in two places, user defaults and a JSON file, and loads it back
 * from either. Saving reports failure by throwing the store's own error type, while loading turns
 * absence and decoding failures into a status in the result. Both loaders end in the same decode
 * step, so a snapshot is judged alike wherever it came from. The path functions only compose
 * paths; the folder is first created when a file is saved.
 */
#include "KorvelFoundation/Monitor/MonitorConfigurationStore.hpp"

#include <fstream>
#include <iterator>
#include <system_error>

#include "KorvelFoundation/Coding/WireFormat.hpp"
#include "Platform/Core/AtomicFile.hpp"

namespace korvel::MonitorConfigurationStore {

namespace {

using Status = MonitorConfigurationLoadResult::Status;

MonitorConfigurationLoadResult unreadable(std::string problem) {
    return {Status::unreadable, std::nullopt, problem};
}

// Turns a DecodingError into an unreadable result carrying the error's text. Exceptions of other
// types pass through to the caller.
MonitorConfigurationLoadResult decode(const JSON& json) {
    try {
        return {Status::loaded, coding::decodeValue<MonitorConfigurationSnapshot>(json), {}};
    } catch (const DecodingError& error) {
        return unreadable(error.what());
    }
}

}  // namespace

std::filesystem::path directoryURL(const platform::KnownFolders& folders) {
    return folders.applicationSupport() / "Korvel" / "Monitor";
}

std::filesystem::path snapshotFileURL(const platform::KnownFolders& folders) {
    return directoryURL(folders) / snapshotFileName;
}

std::filesystem::path settingsFileURL(const platform::KnownFolders& folders) {
    return directoryURL(folders) / settingsFileName;
}

void saveToDefaults(const MonitorConfigurationSnapshot& snapshot, platform::UserDefaults& defaults) {
    try {
        defaults.set(std::string(defaultsKey), coding::encodeValue(snapshot));
    } catch (const platform::UserDefaultsError& error) {
        // Translated so that callers handle one error type for both destinations.
        throw MonitorConfigurationStoreError(MonitorConfigurationStoreError::Code::writeFailed, error.what());
    }
}

MonitorConfigurationLoadResult loadFromDefaults(const platform::UserDefaults& defaults) {
    const auto stored = defaults.object(std::string(defaultsKey));
    // The default result has the status missing, which is kept apart from a stored value that
    // fails to decode.
    if (!stored) return {};
    return decode(*stored);
}

void saveToFile(const MonitorConfigurationSnapshot& snapshot, const std::filesystem::path& file) {
    // Encoding comes before any disk access, so a snapshot that fails to encode leaves no new
    // folder behind.
    const std::string bytes = wire::encodeJSONText(snapshot);
    std::error_code error;
    // With the error_code overload a failure comes back as a value and can be rethrown with its
    // own code. Folders that already exist are no error.
    std::filesystem::create_directories(file.parent_path(), error);
    if (error) {
        throw MonitorConfigurationStoreError(
            MonitorConfigurationStoreError::Code::createFolderFailed,
            "Cannot create " + file.parent_path().string() + ": " + error.message());
    }
    try {
        platform::AtomicFile::write(file, bytes);
    } catch (const platform::AtomicFileError& writeError) {
        throw MonitorConfigurationStoreError(MonitorConfigurationStoreError::Code::writeFailed,
                                             writeError.what());
    }
}

MonitorConfigurationLoadResult loadFromFile(const std::filesystem::path& file) {
    std::error_code error;
    const auto status = std::filesystem::status(file, error);
    // Tested before the error code, because status may set that code for a nonexistent path as
    // well; in the other order a missing file would be reported as unreadable. Links are followed,
    // so a dangling link also counts as missing.
    if (status.type() == std::filesystem::file_type::not_found) return {};
    if (error) return unreadable("Cannot examine " + file.string() + ": " + error.message());
    // Rules out folders, pipes and devices before the size query and the open, either of which
    // could fail or block on them.
    if (status.type() != std::filesystem::file_type::regular)
        return unreadable(file.string() + " is not a file.");
    const auto size = std::filesystem::file_size(file, error);
    if (error) return unreadable("Cannot examine " + file.string() + ": " + error.message());
    // The limit itself is allowed: 1048576 bytes pass, 1048577 do not.
    if (size > maximumFileSize)
        return unreadable(file.string() + " is too large to be a configuration snapshot.");

    std::ifstream stream(file, std::ios::binary);
    if (!stream.is_open()) return unreadable("Cannot open " + file.string() + ".");
    std::string bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    if (stream.bad()) return unreadable("Cannot read " + file.string() + ".");
    try {
        // The handler below serves the text parser; decode already catches the DecodingErrors of
        // its own step.
        return decode(wire::parseJSONText(bytes));
    } catch (const DecodingError& decodingError) {
        return unreadable(decodingError.what());
    }
}

}  // namespace korvel::MonitorConfigurationStore
