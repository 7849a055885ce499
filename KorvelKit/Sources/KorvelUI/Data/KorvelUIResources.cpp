/*
 * Turns resource names into paths of existing files, looked for under the folder set by setFolder
 * or else the default one. The override is one process-wide value behind a mutex, and folder()
 * returns a copy, so the path stays usable after the lock is released.
 */
#include "KorvelUI/Data/KorvelUIResources.hpp"

#include <mutex>
#include <system_error>

#include "Platform/Core/DataFolder.hpp"

namespace korvel {
namespace {

struct State {
    std::mutex mutex;
    std::optional<std::filesystem::path> folder;
};

State& state() {
    static State instance;
    return instance;
}

}  // namespace

std::filesystem::path KorvelUIResources::folder() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (s.folder) return *s.folder;
    return platform::dataFolder() / folderName;
}

void KorvelUIResources::setFolder(std::optional<std::filesystem::path> folder) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.folder = std::move(folder);
}

std::optional<std::filesystem::path> KorvelUIResources::url(std::string_view name, std::string_view extension) {
    const auto base = folder();
    // With an empty base the path would be relative to the working directory.
    if (base.empty()) return std::nullopt;
    auto file = base / (std::string(name) + "." + std::string(extension));
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) return std::nullopt;
    return file;
}

}  // namespace korvel
