#include <gtest/gtest.h>

#include "Korvel/Modules/Clean/Procedures/SpotlightQueryProcedure.hpp"
#include "Korvel/Tests/CleanTests/CleanTestSupport.hpp"
#include "Platform/TestSupport/TemporaryFolder.hpp"

namespace korvel {
namespace {

using cleantest::runToEnd;
using testsupport::TemporaryFolder;

std::vector<std::string> relative(const std::vector<FileNodePtr>& files, const std::filesystem::path& home) {
    std::vector<std::string> paths;
    for (const auto& file : files) paths.push_back(std::filesystem::path(file->url()).lexically_relative(home).string());
    return paths;
}

TEST(HomeSearchTests, FindsByExtensionWithoutRegardToCaseLargestFirst) {
    TemporaryFolder home("korvel-home");
    home.write("Setup.PKG", "12");
    home.write("deep/er/tool.deb", "1234");
    home.write("notes.txt", "1");
    home.write("folder.pkg/inside", "1");  // a folder is not a file result
    home.write(".cache/hidden.deb", "123456");  // hidden folders are not searched
    auto search = SpotlightQueryProcedure::make(SpotlightQuery::fileExtensions({"pkg", "deb"}), home.path().string());
    ASSERT_TRUE(runToEnd(search));
    ASSERT_NE(search->output().value(), nullptr);
    EXPECT_EQ(relative(*search->output().value(), home.path()), (std::vector<std::string>{"deep/er/tool.deb", "Setup.PKG"}));
}

TEST(HomeSearchTests, LeavesOutTheCloudFoldersByPrefix) {
    TemporaryFolder home("korvel-home");
    for (const char* path : {"OneDrive/a.iso", "Documents/OneDrive/b.iso", "Dropbox/x/c.iso", "OneDriveBackup/d.iso",
                             "onedrive/e.iso", "Documents/f.iso"})
        home.write(path, "x");
    auto search = SpotlightQueryProcedure::make(SpotlightQuery::fileExtensions({"iso"}), home.path().string());
    ASSERT_TRUE(runToEnd(search));
    auto found = relative(*search->output().value(), home.path());
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::string>{"Documents/f.iso", "onedrive/e.iso"}));
}

TEST(HomeSearchTests, LargeFilesAreThoseAboveTheSize) {
    TemporaryFolder home("korvel-home");
    cleantest::makeSparseFile(home / "films/big.mkv", 100000001);
    cleantest::makeSparseFile(home / "exact.bin", 100000000);
    auto search = SpotlightQueryProcedure::make(SpotlightQuery::largerThan(100000000), home.path().string());
    ASSERT_TRUE(runToEnd(search));
    EXPECT_EQ(relative(*search->output().value(), home.path()), (std::vector<std::string>{"films/big.mkv"}));
    EXPECT_EQ(search->output().value()->front()->parent(), nullptr);
}

}  // namespace
}  // namespace korvel
