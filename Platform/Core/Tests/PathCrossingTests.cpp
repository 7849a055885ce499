/*
 * Builds a small home folder with directories, a script and three directory links, then checks
 * platform::crossesLinkOrMount and platform::isMountRoot against it. Mounts are played by plain
 * path strings passed in as the table, so no real mount is made. Each test gets a freshly built
 * tree, and both tests only read it.
 */
#include "Platform/Core/PathCrossing.hpp"

#include <gtest/gtest.h>

#include "Platform/TestSupport/TemporaryFolder.hpp"

namespace fs = std::filesystem;
using platform::crossesLinkOrMount;
using platform::isMountRoot;

namespace {

class PathCrossingTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(home / "Applications/proj/bin");
        fs::create_directories(home / "Documents/proj");
        folder.write("home/Applications/proj/bin/run", "#!/bin/sh\n");
        // Linked leaves Applications altogether, Trap hides a link one level deeper, and home-link
        // reaches the same home by a path that is itself a link.
        fs::create_directory_symlink(home / "Documents", home / "Linked");
        fs::create_directory_symlink(home / "Documents/proj", home / "Applications/Trap");
        fs::create_directory_symlink(home, folder / "home-link");
    }

    // Must stay declared before home, whose initializer uses it; members are initialized in
    // declaration order.
    korvel::testsupport::TemporaryFolder folder{"path-crossing"};
    fs::path home = folder / "home";
};

}  // namespace

// Links anywhere between the folder and the last component, and mounts the mount table names there, are
// crossed; the folder itself and the last component are not judged.
TEST_F(PathCrossingTest, ALinkOrAMountBetweenTheFolderAndTheEntryIsCrossed) {
    const std::vector<std::string> mounts{(home / "Applications/proj").string(), (home / "Documents").string()};
    struct Case {
        fs::path folder, path;
        std::vector<std::string> mounts;
        bool crosses;
    };
    // Beyond links and mounts, a path that cannot be walked counts as crossed: a missing
    // directory, a regular file used as a directory, a path equal to the folder or outside it, and
    // an empty folder.
    const Case cases[] = {
        {home, home / "Applications/proj/bin/run", {}, false},
        {home, home / "Applications/proj/bin/run", mounts, true},
        {home / "Applications/proj", home / "Applications/proj/bin/run", mounts, false},
        {home, home / "Applications/proj", mounts, false},
        {home, home / "Documents/proj", mounts, true},
        {home, home / "Linked/proj", {}, true},
        {home, home / "Applications/Trap/file", {}, true},
        {home, home / "Applications/Trap", {}, false},
        {folder / "home-link", folder / "home-link/Applications/proj/bin/run", {}, false},
        {home / "Linked", home / "Linked/proj/file", {}, false},
        {home, home / "Applications/missing/run", {}, true},
        {home, home / "Applications/proj/bin/run/below", {}, true},
        {home, home, {}, true},
        {home, folder / "elsewhere", {}, true},
        {home / "Applications", home / "Documents/proj", {}, true},
        {{}, home / "Documents/proj", {}, true},
    };
    for (const auto& [from, path, table, crosses] : cases)
        EXPECT_EQ(crossesLinkOrMount(from, path, table), crosses) << from << " to " << path;
}

TEST_F(PathCrossingTest, AMountRootIsOneTheTableNamesOrTheKernelMarks) {
    const std::vector<std::string> mounts{(home / "Documents").string(), (home / "Applications/Trap").string()};
    EXPECT_TRUE(isMountRoot(home / "Documents", mounts));
    EXPECT_TRUE(isMountRoot(home / "Applications/Trap", mounts)) << "the entry itself, not where it leads";
    EXPECT_FALSE(isMountRoot(home / "Applications", mounts));
    EXPECT_FALSE(isMountRoot(home / "Documents/proj", mounts));
    // Being named in the table is not enough: the entry must also exist.
    EXPECT_FALSE(isMountRoot(home / "missing", {(home / "missing").string()}));
}
