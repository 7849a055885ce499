/*
 * Checks the search of a home folder for files by extension or by size. Each test fills a
 * temporary home, runs the search to its end and compares the finds as paths relative to that
 * home, in the order delivered. This covers what is left out, such as hidden and cloud folders,
 * and the order by size. The last test gives several queries to one search, where results() has a
 * list for each query and output() that of the first.
 */
#include <gtest/gtest.h>

#include "Korvel/Modules/Clean/Procedures/SpotlightQueryProcedure.hpp"
#include "Korvel/Tests/CleanTests/CleanTestSupport.hpp"
#include "Platform/TestSupport/TemporaryFolder.hpp"

namespace korvel {
namespace {

using cleantest::runToEnd;
using testsupport::TemporaryFolder;

// Keeps the order of the finds, so a comparison with the expected list checks the sorting as well.
std::vector<std::string> relative(const std::vector<FileNodePtr>& files, const std::filesystem::path& home) {
    std::vector<std::string> paths;
    for (const auto& file : files) paths.push_back(std::filesystem::path(file->url()).lexically_relative(home).string());
    return paths;
}

TEST(HomeSearchTests, FindsByExtensionWithoutRegardToCaseLargestFirst) {
    TemporaryFolder home("korvel-home");
    home.write("Setup.PKG", "12");
    // 20000 bytes against the 2 of Setup.PKG, so this file must come first although it lies
    // deeper.
    home.write("deep/er/tool.deb", std::string(20000, 't'));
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
    // The names are matched from their start and by case: OneDriveBackup is left out with
    // OneDrive, but onedrive is searched. Being below Documents does not bring OneDrive back, so
    // two of the six files remain.
    for (const char* path : {"OneDrive/a.iso", "Documents/OneDrive/b.iso", "Dropbox/x/c.iso", "OneDriveBackup/d.iso",
                             "onedrive/e.iso", "Documents/f.iso"})
        home.write(path, "x");
    auto search = SpotlightQueryProcedure::make(SpotlightQuery::fileExtensions({"iso"}), home.path().string());
    ASSERT_TRUE(runToEnd(search));
    auto found = relative(*search->output().value(), home.path());
    // The files are equally large, so the order by size says nothing about them; sorting the paths
    // makes the comparison stable.
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::string>{"Documents/f.iso", "onedrive/e.iso"}));
}

TEST(HomeSearchTests, LargeFilesAreThoseAboveTheSize) {
    TemporaryFolder home("korvel-home");
    // Sizes are allocated blocks: just above and just below the limit in whole 4 KiB blocks.
    cleantest::makeAllocatedFile(home / "films/big.mkv", 100003840);
    // 99999744 is 24414 blocks of 4096 bytes and the file above has 24415, so the limit of
    // 100000000 falls between the two.
    cleantest::makeAllocatedFile(home / "exact.bin", 99999744);
    cleantest::makeSparseFile(home / "sparse.img", 200000000);  // frees nothing when deleted: no large file
    auto search = SpotlightQueryProcedure::make(SpotlightQuery::largerThan(100000000), home.path().string());
    ASSERT_TRUE(runToEnd(search));
    EXPECT_EQ(relative(*search->output().value(), home.path()), (std::vector<std::string>{"films/big.mkv"}));
    // The find stands alone, without a node for its folder films.
    EXPECT_EQ(search->output().value()->front()->parent(), nullptr);
}

// One walk answers several queries, each with its own finds largest first; a file two queries ask for is in both.
TEST(HomeSearchTests, OneWalkAnswersEachQuery) {
    TemporaryFolder home("korvel-home");
    home.write("tool.deb", "12");
    home.write("Images/disk.ISO", "1");
    cleantest::makeAllocatedFile(home / "images/huge.img", 100003840);  // a disk image and a large file
    // One block more than huge.img, which fixes the order of the two in the list of large files.
    cleantest::makeAllocatedFile(home / "films/big.mkv", 100003840 + 4096);
    home.write(".cache/hidden.iso", "1");
    auto search = SpotlightQueryProcedure::make(
        std::vector<SpotlightQuery>{SpotlightQuery::fileExtensions({"deb"}), SpotlightQuery::fileExtensions({"iso", "img"}),
                                    SpotlightQuery::largerThan(100000000)},
        home.path().string());
    ASSERT_TRUE(runToEnd(search));
    const auto results = search->results();
    ASSERT_EQ(results.size(), 3u);
    // One list for each query, in the order the queries were given; huge.img is in the second as a
    // disk image and in the third for its size.
    const std::vector<std::vector<std::string>> expected{
        {"tool.deb"}, {"images/huge.img", "Images/disk.ISO"}, {"films/big.mkv", "images/huge.img"}};
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(relative(results[i], home.path()), expected[i]) << i;
    ASSERT_NE(search->output().value(), nullptr);
    EXPECT_EQ(relative(*search->output().value(), home.path()), expected[0]) << "the output is the first query's";
}

}  // namespace
}  // namespace korvel
