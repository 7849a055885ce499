#include "Platform/Core/DataFolder.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "Platform/Core/InstallLayout.hpp"

namespace fs = std::filesystem;

namespace {

std::string contents(const fs::path& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace

TEST(DataFolder, IsTheRunningExecutablesWithoutOverride) {
    EXPECT_EQ(platform::dataFolder(), platform::InstallLayout::current().data);
}

// An exit handler registered before the folder is first asked for runs after the folder's own clean-up would
// have: it stands for work on another thread that asks while the process exits.
TEST(DataFolder, OutlivesTheExitHandlers) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process, where nothing has asked for the folder yet
    EXPECT_EXIT(
        {
            std::atexit([] {
                if (platform::dataFolder() != platform::InstallLayout::current().data) std::_Exit(2);
            });
            [[maybe_unused]] const auto folder = platform::dataFolder();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(DataFolder, ScopedOverridesNestAndRestore) {
    const fs::path before = platform::dataFolder();
    {
        platform::ScopedDataFolderOverride outer("/no-such-folder/outer");
        EXPECT_EQ(platform::dataFolder(), "/no-such-folder/outer");
        {
            platform::ScopedDataFolderOverride inner("/no-such-folder/inner");
            EXPECT_EQ(platform::dataFolder(), "/no-such-folder/inner");
        }
        EXPECT_EQ(platform::dataFolder(), "/no-such-folder/outer");
    }
    EXPECT_EQ(platform::dataFolder(), before);
    platform::setDataFolderOverride("/no-such-folder/set");
    EXPECT_EQ(platform::dataFolder(), "/no-such-folder/set");
    platform::setDataFolderOverride(std::nullopt);
    EXPECT_EQ(platform::dataFolder(), before);
}

TEST(DataFolder, BuildTreeFolderHoldsTheFilesTheBuildCopied) {
    platform::ScopedDataFolderOverride folder(KORVEL_TEST_DATA_FOLDER);
    const fs::path copied = platform::dataFolder() / "tests/platform-core/probe.txt";
    ASSERT_TRUE(fs::is_regular_file(copied)) << copied;
    const std::string source = contents(fs::path(KORVEL_TEST_SOURCE_DIR) / "fixtures/data-folder/probe.txt");
    EXPECT_FALSE(source.empty());
    EXPECT_EQ(contents(copied), source);
}
