/*
 * Runs the scanner over a small folder on disk and checks what it reports at the end. start()
 * returns while the search goes on elsewhere, and the scanner hands its work for the main thread
 * to main_, which the tests run with runUntil. The finish callback copies the result into
 * finished_, where the tests read it. Two tests hold the search inside an evaluator to act while
 * it is surely running.
 */
#include <gtest/gtest.h>

#include <future>

#include "Korvel/Modules/Clean/Procedures/FileScanner.hpp"
#include "Korvel/Tests/CleanTests/CleanTestSupport.hpp"
#include "Platform/TestSupport/TemporaryFolder.hpp"

namespace korvel {
namespace {

using cleantest::PostedWork;
using testsupport::TemporaryFolder;

struct Finished {
    // A count rather than a flag, so that a second report would show.
    int calls = 0;
    std::vector<FileNodePtr> files;
    std::int64_t count = 0;
};

class FileScannerTests : public testing::Test {
protected:
    FileScannerTests() : folder_("korvel-file-scanner") {
        folder_.write("a.txt", "1");
        folder_.write("sub/b.log", "22");
        // Three files and the folders sub, Tool.app and Contents make the six entries expected
        // below; the bundle is entered like a plain folder.
        folder_.write("Tool.app/Contents/c.bin", "333");
    }
    std::shared_ptr<FileScanner> make(std::vector<SearchFileCollector::Evaluator> evaluators) {
        auto scanner = std::make_shared<FileScanner>(folder_.path().string(), std::move(evaluators),
                                                     [this](std::function<void()> work) { main_.post(std::move(work)); });
        // The callback captures the fixture, so it must not run after the test's end; the tests
        // wait for the search before they return.
        scanner->callbacks.didFinishScanningFiles = [this](const std::vector<FileNodePtr>& files, std::int64_t count) {
            ++finished_.calls;
            finished_.files = files;
            finished_.count = count;
        };
        return scanner;
    }
    TemporaryFolder folder_;
    PostedWork main_;
    Finished finished_;
};

TEST_F(FileScannerTests, WithoutEvaluatorsEveryEntryIsReportedBundlesIncluded) {
    auto scanner = make({});
    scanner->start();
    ASSERT_TRUE(main_.runUntil([&] { return finished_.calls == 1; }));
    EXPECT_EQ(finished_.files.size(), 6u);  // a.txt, sub, sub/b.log, Tool.app, Contents, c.bin
    EXPECT_EQ(finished_.count, 6);
    EXPECT_FALSE(scanner->isRunning());
}

TEST_F(FileScannerTests, ARejectingEvaluatorKeepsNothingButCountsEverything) {
    auto scanner = make({[](const FileNode&) { return false; }});
    scanner->start();
    ASSERT_TRUE(main_.runUntil([&] { return finished_.calls == 1; }));
    EXPECT_TRUE(finished_.files.empty());
    EXPECT_EQ(finished_.count, 6);
}

TEST_F(FileScannerTests, AStartWhileRunningRunsOneSearch) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    // The evaluator waits until release is set, so the first search cannot end before the second
    // start(). A shared_future is used because std::function needs a callable that can be copied.
    auto scanner = make({[released](const FileNode&) { released.wait(); return true; }});
    scanner->start();
    scanner->start();
    EXPECT_TRUE(scanner->isRunning());
    release.set_value();
    ASSERT_TRUE(main_.runUntil([&] { return finished_.calls == 1 && !scanner->isRunning(); }));
    main_.runUntil([&] { return true; });
    EXPECT_EQ(finished_.calls, 1);
}

TEST_F(FileScannerTests, StopEndsTheSearchAndAnotherCanStart) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    auto scanner = make({[released](const FileNode&) { released.wait(); return true; }});
    scanner->stop();  // nothing runs: nothing happens
    EXPECT_FALSE(scanner->isRunning());
    scanner->start();
    // The evaluator is still blocked here and is released only by the next line, so stop() must
    // return without waiting for the search to end.
    scanner->stop();
    release.set_value();
    ASSERT_TRUE(main_.runUntil([&] { return !scanner->isRunning(); }));
    scanner->start();
    // At least one report is asked for, not exactly one: the test leaves open whether the stopped
    // search reported as well.
    ASSERT_TRUE(main_.runUntil([&] { return finished_.calls >= 1 && !scanner->isRunning(); }));
}

}  // namespace
}  // namespace korvel
