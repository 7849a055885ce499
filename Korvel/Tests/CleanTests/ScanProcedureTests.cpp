#include <gtest/gtest.h>

#include "Korvel/Modules/Clean/Procedures/ScanProcedures.hpp"
#include "Korvel/Tests/CleanTests/CleanTestSupport.hpp"
#include "Platform/TestSupport/TemporaryFolder.hpp"

namespace korvel {
namespace {

using cleantest::runToEnd;
using testsupport::TemporaryFolder;

TEST(ScanProcedureTests, DepthLimitZeroReadsTheRootOnly) {
    TemporaryFolder folder("korvel-procedure");
    folder.write("a/b", "x");
    auto all = std::make_shared<FileCollector>();
    auto scan = FileScanProcedure::make(folder.path().string(), {all}, false, 0);
    ASSERT_TRUE(runToEnd(scan));
    EXPECT_EQ(scan->scanner()->settings.maxDepth, pathComponentCount(folder.path().string()));
    ASSERT_NE(scan->output().value(), nullptr);
    EXPECT_EQ(scan->output().value()->totalFilesScanned, 1);
    EXPECT_EQ(all->files().size(), 1u);

    auto unlimited = FileScanProcedure::make(folder.path().string(), {}, false, std::nullopt);
    ASSERT_TRUE(runToEnd(unlimited));
    EXPECT_FALSE(unlimited->scanner()->settings.maxDepth.has_value());
    EXPECT_EQ(unlimited->output().value()->totalFilesScanned, 2);
}

TEST(ScanProcedureTests, CancelledBeforeItRunsLeavesTheOutputPending) {
    TemporaryFolder folder("korvel-procedure");
    auto scan = FileScanProcedure::make(folder.path().string(), {}, false, std::nullopt);
    scan->cancel();
    ASSERT_TRUE(runToEnd(scan));
    EXPECT_FALSE(scan->output().isSet());
}

TEST(ScanProcedureTests, CancelledWhileRunningStillFinishesWithWhatItRead) {
    TemporaryFolder folder("korvel-procedure");
    for (int d = 0; d < 30; ++d)
        for (int f = 0; f < 20; ++f) folder.write("d" + std::to_string(d) + "/f" + std::to_string(f), "");
    auto stopper = std::make_shared<FileCollector>();
    std::shared_ptr<FileScanProcedure> scan;
    stopper->setDidCollectFileCallback([&](const std::vector<FileNodePtr>& files) {
        if (files.size() == 3) scan->cancel();
    });
    scan = FileScanProcedure::make(folder.path().string(), {stopper}, false, std::nullopt);
    testing::internal::CaptureStdout();
    ASSERT_TRUE(runToEnd(scan));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "DiskScanner Stop\n");
    ASSERT_NE(scan->output().value(), nullptr);
    EXPECT_GE(scan->output().value()->totalFilesScanned, 3);
    EXPECT_LT(scan->output().value()->totalFilesScanned, 630);
    EXPECT_EQ(scan->scanner(), nullptr);
}

TEST(ScanProcedureTests, GroupScanGathersAllLocationsInTheSameCollectors) {
    TemporaryFolder a("korvel-procedure-a"), b("korvel-procedure-b");
    a.write("one", "1");
    b.write("two", "22");
    b.write("three/x", "333");
    auto files = makeCollector(FileCollectorOptions::files);
    auto group = GroupFileScanProcedure::make({a.path().string(), b.path().string()}, {files}, false, std::nullopt);
    ASSERT_TRUE(runToEnd(group));
    EXPECT_EQ(files->files().size(), 3u);
    EXPECT_EQ(group->scanResults().size(), 2u);
    ASSERT_NE(group->output().value(), nullptr);
    EXPECT_EQ(group->output().value()->totalFilesScanned, 4);
    EXPECT_EQ(group->output().value()->root, nullptr);

    auto empty = GroupFileScanProcedure::make({}, {}, false, std::nullopt);
    ASSERT_TRUE(runToEnd(empty));
    ASSERT_NE(empty->output().value(), nullptr);
    EXPECT_EQ(empty->output().value()->totalFilesScanned, 0);
    EXPECT_TRUE(empty->scanResults().empty());
}

TEST(ScanProcedureTests, SimpleScanMapsCollectorNamesToFiles) {
    TemporaryFolder folder("korvel-procedure");
    folder.write("Setup.pkg", "p");
    folder.write(".DS_Store", "d");
    folder.write("sub/deep.pkg", "q");

    auto scan = SimpleFileScanProcedure::make(folder.path().string(),
                                              {FileCollectorOptions::filesIgnoringDsStore, FileCollectorOptions::packages}, 1);
    ASSERT_TRUE(runToEnd(scan));
    const auto output = scan->output();
    const auto* files = output.value();
    ASSERT_NE(files, nullptr);
    EXPECT_EQ(files->at("filesIgnoringDsStore").size(), 1u);
    EXPECT_EQ(files->at("packages").size(), 1u);

    auto none = SimpleFileScanProcedure::make(folder.path().string(), {}, 1);
    ASSERT_TRUE(runToEnd(none));
    EXPECT_TRUE(none->output().value()->empty());

    // Two options whose collectors share a name give one entry, the later one's.
    auto twice = SimpleFileScanProcedure::make(folder.path().string(),
                                               {FileCollectorOptions::packages, FileCollectorOptions::packages}, 3);
    ASSERT_TRUE(runToEnd(twice));
    EXPECT_EQ(twice->output().value()->size(), 1u);
    EXPECT_EQ(twice->output().value()->at("packages").size(), 2u);
}

TEST(ScanProcedureTests, SizeProcedureCountsInsideBundlesAtAnyDepth) {
    TemporaryFolder folder("korvel-procedure");
    folder.write("Tool.app/Contents/big", std::string(40, 'x'));
    folder.write("a/b/c/d", std::string(2, 'y'));
    auto size = SizeProcedure::make(folder.path().string());
    ASSERT_TRUE(runToEnd(size));
    ASSERT_NE(size->output().value(), nullptr);
    EXPECT_EQ(*size->output().value(),
              cleantest::allocatedSize(folder / "Tool.app/Contents/big") + cleantest::allocatedSize(folder / "a/b/c/d"));
}

TEST(ScanProcedureTests, DiskMapKeepsTheTreeWithFolderSizes) {
    TemporaryFolder folder("korvel-procedure");
    folder.write("top", std::string(100, 'x'));
    folder.write("sub/a", std::string(5, 'a'));
    folder.write("sub/b", std::string(5, 'b'));
    auto map = std::make_shared<DiskMapProcedure>(folder.path().string(), false, std::nullopt);
    ASSERT_TRUE(runToEnd(map));
    const auto output = map->output();
    ASSERT_NE(output.value(), nullptr);
    const auto& root = output.value()->root;
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->size(), cleantest::allocatedSize(folder / "top") + cleantest::allocatedSize(folder / "sub/a") +
                                cleantest::allocatedSize(folder / "sub/b"));
    EXPECT_EQ(root->children().size(), 2u);
    EXPECT_EQ(output.value()->totalFilesScanned, 4);
}

}  // namespace
}  // namespace korvel
