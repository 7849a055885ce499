#pragma once

#include <filesystem>
#include <optional>

namespace platform {

/// The folder of Korvel's run-time data files (texts, tables...), in subfolders named by the module that adds
/// them with korvel_add_data_files(DESTINATION <subfolder> ...). Found from the running executable
/// (InstallLayout::current().data): `<prefix>/share/korvel` for an installed program or daemon, `<build>/share/korvel`
/// for a program of the build tree. While an override is set (tests), that folder instead. Nothing is created
/// and the folder is not checked: a missing file is the reader's error to report.
std::filesystem::path dataFolder();

/// Makes dataFolder() return `folder` (nullopt: the executable's again). For tests, whose executables live
/// outside the build tree's bin folder: KORVEL_TEST_DATA_FOLDER is the build tree's data folder.
void setDataFolderOverride(std::optional<std::filesystem::path> folder);

/// Sets the override for its lifetime and puts back the one before.
class ScopedDataFolderOverride {
public:
    explicit ScopedDataFolderOverride(std::filesystem::path folder);
    ~ScopedDataFolderOverride();
    ScopedDataFolderOverride(const ScopedDataFolderOverride&) = delete;
    ScopedDataFolderOverride& operator=(const ScopedDataFolderOverride&) = delete;

private:
    std::optional<std::filesystem::path> previous_;
};

}  // namespace platform
