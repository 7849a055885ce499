#include "Platform/Core/DataFolder.hpp"

#include <mutex>

#include "Platform/Core/InstallLayout.hpp"

namespace platform {

namespace {

std::mutex overrideMutex;
std::optional<std::filesystem::path> overrideFolder;

std::optional<std::filesystem::path> exchangeOverride(std::optional<std::filesystem::path> folder) {
    std::lock_guard lock(overrideMutex);
    std::swap(overrideFolder, folder);
    return folder;
}

}  // namespace

std::filesystem::path dataFolder() {
    {
        std::lock_guard lock(overrideMutex);
        if (overrideFolder) return *overrideFolder;
    }
    // The executable does not move while it runs. Never destroyed: work on other threads may still ask while the
    // process exits (Qt ends the program with exit() when the display goes away).
    static const auto* fromExecutable = new std::filesystem::path(InstallLayout::current().data);
    return *fromExecutable;
}

void setDataFolderOverride(std::optional<std::filesystem::path> folder) { exchangeOverride(std::move(folder)); }

ScopedDataFolderOverride::ScopedDataFolderOverride(std::filesystem::path folder)
    : previous_(exchangeOverride(std::move(folder))) {}

ScopedDataFolderOverride::~ScopedDataFolderOverride() { exchangeOverride(std::move(previous_)); }

}  // namespace platform
