#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "KorvelDaemonStats/Storage/StorageEnvironment.hpp"
#include "Platform/Core/ManualClock.hpp"
#include "Platform/Hardware/Proc/ProcFile.hpp"

namespace storagetests {

// The fixture trees of the platform's storage tests: sysfs, the mount table and a blkid export per machine.
inline std::filesystem::path fixture(const std::string& name) {
    return std::filesystem::path(KORVEL_SOURCE_DIR) / "Platform/Hardware/Tests/Storage/fixtures" / name;
}

// An environment over a fixture tree: content from its blkid export, fixed file-system figures, the given
// NVMe logs and tool answers, and a manual clock.
inline korvel::StorageEnvironment fixtureEnvironment(
    const std::filesystem::path& root, std::map<std::string, platform::FileSystemFigures> figures = {},
    std::shared_ptr<const platform::NVMeHealthLogReading> nvme = std::make_shared<platform::FixedNVMeHealthLogs>(),
    std::shared_ptr<const platform::DiskUtilityInfo> tool = std::make_shared<platform::FixedDiskUtilityInfo>()) {
    korvel::StorageEnvironment environment;
    environment.root = root;
    environment.identityProbe =
        std::make_shared<platform::ExportedBlockIdentities>(platform::readProcFile(root, "blkid.export").value_or(""));
    environment.fileSystems = std::make_shared<platform::FixedFileSystemStatistics>(std::move(figures));
    environment.nvmeLogs = std::move(nvme);
    environment.diskUtility = std::move(tool);
    environment.clock = std::make_shared<platform::ManualClock>();
    return environment;
}

// A folder for a test's own sysfs tree, removed afterwards; it may start as a copy of a fixture.
class TemporaryTree {
public:
    explicit TemporaryTree(const std::string& copyOf = "")
        : root_(std::filesystem::temp_directory_path() /
                ("korvel-storage-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++))) {
        std::filesystem::remove_all(root_);
        if (copyOf.empty()) std::filesystem::create_directories(root_);
        else std::filesystem::copy(fixture(copyOf), root_, std::filesystem::copy_options::recursive |
                                                              std::filesystem::copy_options::copy_symlinks);
    }
    ~TemporaryTree() { std::filesystem::remove_all(root_); }
    TemporaryTree(const TemporaryTree&) = delete;
    TemporaryTree& operator=(const TemporaryTree&) = delete;

    void write(const std::string& relative, const std::string& text) const {
        const auto path = root_ / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::trunc) << text;
    }
    const std::filesystem::path& root() const { return root_; }

private:
    static inline int counter_ = 0;
    std::filesystem::path root_;
};

}  // namespace storagetests
