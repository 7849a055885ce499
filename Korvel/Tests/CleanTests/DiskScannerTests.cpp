#include <gtest/gtest.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "Korvel/Modules/Clean/Scanning/DiskScanner.hpp"
#include "Korvel/Modules/Clean/Scanning/FileCollectors.hpp"
#include "Korvel/Tests/CleanTests/CleanTestSupport.hpp"
#include "Platform/TestSupport/TemporaryFolder.hpp"

namespace korvel {
namespace {

namespace fs = std::filesystem;
using testsupport::TemporaryFolder;
using cleantest::allocatedSize;

// Runs `body` in a child process and gives its exit status (-1 when it did not exit).
int inChild(const std::function<int()>& body) {
    const pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) ::_exit(body());
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct Scan {
    DiskScanResult result;
    FileNodePtr root;
    std::vector<FileNodePtr> nodes;  // everything a filesAndDirectories collector kept
    int activeThreadsAfter = -1;
};

Scan scan(const fs::path& root, DiskScanner::Settings settings = {}, bool buildTree = false,
          std::vector<FileCollectorPtr> extra = {}) {
    DiskScanner scanner({}, buildTree);
    auto all = std::make_shared<FileCollector>();
    scanner.collectors = {all};
    scanner.collectors.insert(scanner.collectors.end(), extra.begin(), extra.end());
    scanner.settings = settings;
    scanner.resetRunState();
    Scan out;
    out.root = FileNode::make(root.string(), nullptr, 0, NodeType::directory);
    out.result = scanner.run(out.root);
    out.nodes = all->files();
    out.activeThreadsAfter = scanner.activeThreads.load();
    return out;
}

std::set<std::string> relativePaths(const Scan& s, const fs::path& root) {
    std::set<std::string> paths;
    for (const auto& node : s.nodes) paths.insert(fs::path(node->url()).lexically_relative(root).string());
    return paths;
}

DiskScanner::Settings depth(const fs::path& root, int limit, bool searchBundles = false) {
    DiskScanner::Settings settings;
    settings.searchBundles = searchBundles;
    settings.maxDepth = pathComponentCount(root.string()) + limit;
    return settings;
}

TEST(DiskScannerTests, EmptyRootGivesNothingAndSettlesTheCount) {
    TemporaryFolder folder("korvel-scan");
    const auto s = scan(folder.path());
    EXPECT_EQ(s.result.totalFilesScanned, 0);
    EXPECT_TRUE(s.nodes.empty());
    EXPECT_EQ(s.activeThreadsAfter, 0);
    EXPECT_TRUE(s.result.unreadableFolders.empty());
}

TEST(DiskScannerTests, MissingRootIsEmptyAndNotAnError) {
    TemporaryFolder folder("korvel-scan");
    const auto s = scan(folder / "missing", {}, true);
    EXPECT_EQ(s.result.totalFilesScanned, 0);
    EXPECT_TRUE(s.root->children().empty());
    EXPECT_TRUE(s.result.unreadableFolders.empty());
    EXPECT_EQ(s.activeThreadsAfter, 0);
}

TEST(DiskScannerTests, TreeSizesAreSummedExactly) {
    TemporaryFolder folder("korvel-scan");
    folder.write("top", std::string(100, 'x'));
    folder.write("sub/a", std::string(5, 'a'));
    folder.write("sub/b", std::string(5, 'b'));

    const auto tree = scan(folder.path(), {}, true);
    EXPECT_EQ(tree.result.totalFilesScanned, 4);
    const auto top = allocatedSize(folder / "top"), a = allocatedSize(folder / "sub/a"), b = allocatedSize(folder / "sub/b");
    EXPECT_EQ(tree.root->size(), top + a + b);
    ASSERT_EQ(tree.root->children().size(), 2u);
    const auto sub = std::find_if(tree.root->children().begin(), tree.root->children().end(),
                                  [](const FileNodePtr& n) { return n->isDirectory(); });
    ASSERT_NE(sub, tree.root->children().end());
    EXPECT_EQ((*sub)->size(), a + b);
    EXPECT_EQ((*sub)->children().size(), 2u);

    const auto flat = scan(folder.path(), {}, false);
    EXPECT_EQ(flat.result.totalFilesScanned, 4);
    EXPECT_EQ(flat.root->size(), 0);
    EXPECT_TRUE(flat.root->children().empty());
    for (const auto& node : flat.nodes) {
        if (node->isDirectory()) {
            EXPECT_EQ(node->size(), 0);
        }
    }
}

// A tree big enough that folders are handed to several operations: the count and the sizes are still exact.
TEST(DiskScannerTests, ParallelScanCountsEveryEntryOnce) {
    TemporaryFolder folder("korvel-scan");
    std::int64_t expectedBytes = 0;
    int expectedEntries = 0;
    for (int d = 0; d < 40; ++d) {
        const std::string dir = "d" + std::to_string(d) + "/inner" + std::to_string(d % 3);
        expectedEntries += 2;  // the folder and its inner folder
        for (int f = 0; f < 30; ++f) {
            const std::string text(static_cast<std::size_t>(d * 31 + f), 'z');
            folder.write(dir + "/f" + std::to_string(f), text);
            expectedBytes += allocatedSize(folder / dir / ("f" + std::to_string(f)));
            ++expectedEntries;
        }
    }
    const auto s = scan(folder.path(), {}, true);
    EXPECT_EQ(s.result.totalFilesScanned, expectedEntries);
    EXPECT_EQ(s.root->size(), expectedBytes);
    EXPECT_EQ(relativePaths(s, folder.path()).size(), static_cast<std::size_t>(expectedEntries));
    EXPECT_EQ(s.activeThreadsAfter, 0);
}

TEST(DiskScannerTests, LinksAreNeitherNodesNorFollowed) {
    TemporaryFolder outside("korvel-scan-outside");
    outside.write("secret/inside", "data");
    TemporaryFolder folder("korvel-scan");
    folder.write("plain", "12345");
    fs::create_directory_symlink(outside / "secret", folder / "linked-folder");
    fs::create_symlink(folder / "plain", folder / "linked-file");
    ::mkfifo((folder / "pipe").c_str(), 0600);

    const auto s = scan(folder.path(), {}, true);
    EXPECT_EQ(relativePaths(s, folder.path()), (std::set<std::string>{"plain"}));
    EXPECT_EQ(s.result.totalFilesScanned, 1);
    EXPECT_EQ(s.root->size(), allocatedSize(folder / "plain"));
}

TEST(DiskScannerTests, ListedLinksAreNodesOfTheirOwnAndNeverEntered) {
    TemporaryFolder outside("korvel-scan-outside");
    outside.write("secret/inside", "data");
    TemporaryFolder folder("korvel-scan");
    folder.write("plain", "12345");
    fs::create_directory_symlink(outside / "secret", folder / "linked-folder");
    ::mkfifo((folder / "pipe").c_str(), 0600);

    DiskScanner::Settings settings;
    settings.listLinks = true;
    const auto s = scan(folder.path(), settings);
    EXPECT_EQ(relativePaths(s, folder.path()), (std::set<std::string>{"plain", "linked-folder"}));
    for (const auto& node : s.nodes) {
        if (node->name() != "linked-folder") continue;
        EXPECT_EQ(node->type(), NodeType::link);
        EXPECT_EQ(node->size(), allocatedSize(folder / "linked-folder")) << "the link's own size";
    }
}

TEST(DiskScannerTests, BundleFoldersAreListedButNotEnteredUnlessAsked) {
    TemporaryFolder folder("korvel-scan");
    for (const char* name : {"Tool.app", "Foo.bundle", "Bar.kext", "Foo.APP", "Setup.pkg"})
        folder.write(std::string(name) + "/inside", "x");

    const auto closed = scan(folder.path());
    EXPECT_EQ(relativePaths(closed, folder.path()),
              (std::set<std::string>{"Tool.app", "Foo.bundle", "Bar.kext", "Foo.APP", "Foo.APP/inside", "Setup.pkg",
                                     "Setup.pkg/inside"}));
    DiskScanner::Settings open;
    open.searchBundles = true;
    EXPECT_EQ(scan(folder.path(), open).result.totalFilesScanned, 10);
}

TEST(DiskScannerTests, DepthLimitCountsLevelsBelowTheRoot) {
    TemporaryFolder folder("korvel-scan");
    folder.write("a/b/c/file", "x");
    struct Case {
        int limit;
        std::set<std::string> paths;
    };
    for (const auto& c : {Case{0, {"a"}}, Case{1, {"a"}}, Case{2, {"a", "a/b"}}, Case{3, {"a", "a/b", "a/b/c"}},
                          Case{4, {"a", "a/b", "a/b/c", "a/b/c/file"}}}) {
        EXPECT_EQ(relativePaths(scan(folder.path(), depth(folder.path(), c.limit)), folder.path()), c.paths)
            << "depth " << c.limit;
    }
}

TEST(DiskScannerTests, FolderSpanningSeveralReadsGivesEveryEntryOnce) {
    TemporaryFolder folder("korvel-scan");
    const std::string longName(200, 'n');
    for (int i = 0; i < 1500; ++i) folder.write("big/" + longName + std::to_string(i), "");  // ~330 KB of entries
    folder.write("big/sub/last", "1");
    const auto s = scan(folder.path());
    EXPECT_EQ(s.result.totalFilesScanned, 1503);
    EXPECT_EQ(relativePaths(s, folder.path()).size(), 1503u);
}

TEST(DiskScannerTests, FilesAndDirectoriesCollectorsSplitEveryNode) {
    TemporaryFolder folder("korvel-scan");
    folder.write("x/y", "1");
    folder.write("z", "2");
    auto files = makeCollector(FileCollectorOptions::files);
    auto directories = makeCollector(FileCollectorOptions::directories);
    const auto s = scan(folder.path(), {}, false, {files, directories});
    EXPECT_EQ(files->files().size(), 2u);
    EXPECT_EQ(directories->files().size(), 1u);
    EXPECT_EQ(s.nodes.size(), 3u);
}

TEST(DiskScannerTests, CancelledBeforeTheRunReadsNothing) {
    TemporaryFolder folder("korvel-scan");
    folder.write("a", "1");
    DiskScanner scanner;
    scanner.cancel();
    const auto result = scanner.run(FileNode::make(folder.path().string(), nullptr, 0, NodeType::directory));
    EXPECT_EQ(result.totalFilesScanned, 0);
    EXPECT_EQ(scanner.activeThreads.load(), 0);
}

TEST(DiskScannerTests, CancelDuringTheRunEndsItWithWhatWasRead) {
    TemporaryFolder folder("korvel-scan");
    for (int d = 0; d < 30; ++d)
        for (int f = 0; f < 20; ++f) folder.write("d" + std::to_string(d) + "/s/f" + std::to_string(f), "");
    DiskScanner scanner;
    auto stopper = std::make_shared<FileCollector>();
    stopper->setDidCollectFileCallback([&](const std::vector<FileNodePtr>& files) {
        if (files.size() == 5) scanner.cancel();
    });
    scanner.collectors = {stopper};
    const auto result = scanner.run(FileNode::make(folder.path().string(), nullptr, 0, NodeType::directory));
    EXPECT_GE(result.totalFilesScanned, 5);
    EXPECT_LT(result.totalFilesScanned, 30 * 22);
    EXPECT_EQ(scanner.activeThreads.load(), 0);
}

// The folder is reported and the rest of the scan goes on. Root reads every folder, so a root test runs the scan
// in a child process as an unprivileged user.
TEST(DiskScannerTests, UnreadableFolderIsReportedAndSkipped) {
    TemporaryFolder folder("korvel-scan");
    ::chmod(folder.path().c_str(), 0755);
    folder.write("open/file", "1");
    folder.write("closed/hidden", "2");
    ::chmod((folder / "open").c_str(), 0755);
    ::chmod((folder / "open/file").c_str(), 0644);
    ::chmod((folder / "closed").c_str(), 0000);

    auto check = [&] {
        const auto s = scan(folder.path());
        return relativePaths(s, folder.path()) == std::set<std::string>{"open", "open/file", "closed"} &&
               s.result.unreadableFolders == std::vector<std::string>{(folder / "closed").string()};
    };
    if (::geteuid() != 0) {
        EXPECT_TRUE(check());
    } else {
        for (fs::path p = folder.path(); p != p.root_path(); p = p.parent_path()) {
            struct stat info {};
            if (::stat(p.c_str(), &info) != 0 || (info.st_mode & S_IXOTH) == 0) GTEST_SKIP() << p << " is closed to others";
        }
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
            ::_exit(check() ? 0 : 1);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    ::chmod((folder / "closed").c_str(), 0755);
}

// /dev holds the mounts of /dev/pts and /dev/shm on most systems: they are listed but not entered.
TEST(DiskScannerTests, OtherFileSystemsAreNotEntered) {
    struct stat dev {}, pts {};
    if (::stat("/dev", &dev) != 0 || ::stat("/dev/pts", &pts) != 0 || dev.st_dev == pts.st_dev)
        GTEST_SKIP() << "/dev/pts is not a mount of its own here";
    const auto s = scan("/dev", depth("/dev", 3));
    EXPECT_NE(std::find(s.result.otherFileSystems.begin(), s.result.otherFileSystems.end(), "/dev/pts"),
              s.result.otherFileSystems.end());
    for (const auto& node : s.nodes) EXPECT_FALSE(node->url().starts_with("/dev/pts")) << node->url();
}

// A bind mount inside the scanned folder (of a folder, and of a single file) is no node and is not entered:
// its files are not the scanned folder's to offer. Made in a mount namespace of a child process.
TEST(DiskScannerTests, MountPointsAndBindMountedFilesAreNoNodes) {
    TemporaryFolder outside("korvel-scan-outside");
    outside.write("mounted/inside", "x");
    outside.write("file", "y");
    TemporaryFolder folder("korvel-scan");
    folder.write("cache/plain", "1");
    folder.write("cache/bound-file", "");
    fs::create_directories(folder / "cache/bound-folder");
    const int status = inChild([&] {
        const int flags = ::geteuid() == 0 ? CLONE_NEWNS : CLONE_NEWUSER | CLONE_NEWNS;
        if (::unshare(flags) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount((outside / "mounted").c_str(), (folder / "cache/bound-folder").c_str(), nullptr, MS_BIND, nullptr) != 0 ||
            ::mount((outside / "file").c_str(), (folder / "cache/bound-file").c_str(), nullptr, MS_BIND, nullptr) != 0)
            return 77;
        const auto s = scan(folder.path());
        const std::set<std::string> expected{"cache", "cache/plain"};
        const std::vector<std::string> reported{(folder / "cache/bound-file").string(), (folder / "cache/bound-folder").string()};
        auto others = s.result.otherFileSystems;
        std::sort(others.begin(), others.end());
        return relativePaths(s, folder.path()) == expected && others == reported ? 0 : 1;
    });
    if (status == 77) GTEST_SKIP() << "no bind mount can be made here (no mount namespace for this user)";
    EXPECT_EQ(status, 0);
}

// 24 levels of 200-byte names: far past the path limit, and read whole.
TEST(DiskScannerTests, TreeDeeperThanThePathLimitIsReadWhole) {
    TemporaryFolder folder("korvel-scan");
    const std::string name(200, 'n');
    constexpr int kLevels = 24;
    int fd = ::open(folder.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    for (int level = 0; level < kLevels; ++level) {
        ASSERT_EQ(::mkdirat(fd, name.c_str(), 0755), 0);
        const int next = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(fd);
        ASSERT_GE(next, 0);
        fd = next;
    }
    const int file = ::openat(fd, "bottom", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(file, 0);
    ASSERT_EQ(::write(file, "deep", 4), 4);
    ::close(file);
    ::close(fd);

    const auto s = scan(folder.path(), {}, true);
    EXPECT_TRUE(s.result.unreadableFolders.empty()) << s.result.unreadableFolders.size() << " unreadable";
    EXPECT_EQ(s.result.totalFilesScanned, kLevels + 1);
    EXPECT_GT(s.root->size(), 0) << "the bottom file is counted";
    // The paths are longer than the file system tools take: removed level by level from the top.
    std::function<void(int, int)> removeBelow = [&](int parent, int level) {
        if (level == kLevels) {
            ::unlinkat(parent, "bottom", 0);
            return;
        }
        const int child = ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (child < 0) return;
        removeBelow(child, level + 1);
        ::close(child);
        ::unlinkat(parent, name.c_str(), AT_REMOVEDIR);
    };
    const int top = ::open(folder.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    removeBelow(top, 0);
    ::close(top);
}

// A thread that reads a deep tree inline holds a bounded number of folders open: 80 levels are read whole
// with 48 descriptors allowed.
TEST(DiskScannerTests, DeepInlineTraversalHoldsFewDescriptors) {
    TemporaryFolder folder("korvel-scan");
    fs::path deep = folder.path();
    for (int level = 0; level < 80; ++level) deep /= "l" + std::to_string(level % 10);
    fs::create_directories(deep);
    folder.write((deep / "bottom").lexically_relative(folder.path()).string(), "b");
    const int status = inChild([&] {
        const rlimit limit{48, 48};
        if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) return 77;
        DiskScanner scanner;
        auto all = std::make_shared<FileCollector>();
        scanner.collectors = {all};
        scanner.resetRunState();
        scanner.activeThreads.store(DiskScanner::kMaxActiveOperations);  // every subfolder read inline
        const auto result = scanner.run(FileNode::make(folder.path().string(), nullptr, 0, NodeType::directory));
        return result.totalFilesScanned == 81 && result.unreadableFolders.empty() ? 0 : 1;
    });
    if (status == 77) GTEST_SKIP() << "the descriptor limit cannot be set here";
    EXPECT_EQ(status, 0);
}

// Sizes are what deleting frees: a sparse file counts its allocated blocks, a file with two names counts once,
// also over two runs that share a ledger.
TEST(DiskScannerTests, HardLinksCountOnceAndSparseFilesByTheirBlocks) {
    TemporaryFolder folder("korvel-scan");
    folder.write("one/data", std::string(20000, 'd'));
    fs::create_directories(folder / "two");
    fs::create_hard_link(folder / "one/data", folder / "two/same-data");
    cleantest::makeSparseFile(folder / "one/sparse", 1 << 30);
    const auto data = allocatedSize(folder / "one/data");
    ASSERT_GT(data, 0);

    const auto whole = scan(folder.path(), {}, true);
    EXPECT_EQ(whole.root->size(), data + allocatedSize(folder / "one/sparse"));
    EXPECT_LT(whole.root->size(), 1 << 29) << "the hole counts nothing";

    DiskScanner::Settings shared;
    shared.inodes = std::make_shared<InodeLedger>();
    const auto first = scan(folder / "one", shared, true);
    const auto second = scan(folder / "two", shared, true);
    EXPECT_EQ(first.root->size() + second.root->size(), data + allocatedSize(folder / "one/sparse"));
    EXPECT_EQ(second.nodes.size(), 1u) << "the second name is still listed";
}

}  // namespace
}  // namespace korvel
