#include "KorvelUI/Data/KorvelUIResources.hpp"

#include <mutex>
#include <system_error>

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

std::filesystem::path defaultFolder() {
    std::error_code error;
    const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    return executable.parent_path().parent_path() / "share" / "korvel" / KorvelUIResources::folderName;
}

}  // namespace

std::filesystem::path KorvelUIResources::folder() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (s.folder) return *s.folder;
    static const std::filesystem::path fallback = defaultFolder();
    return fallback;
}

void KorvelUIResources::setFolder(std::optional<std::filesystem::path> folder) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.folder = std::move(folder);
}

std::optional<std::filesystem::path> KorvelUIResources::url(std::string_view name, std::string_view extension) {
    const auto base = folder();
    if (base.empty()) return std::nullopt;
    auto file = base / (std::string(name) + "." + std::string(extension));
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) return std::nullopt;
    return file;
}

}  // namespace korvel
