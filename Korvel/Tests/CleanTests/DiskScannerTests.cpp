/*
 * Runs DiskScanner over folders made for each case and compares its nodes, counts, bytes and
 * reports with values found by plain system calls. scan() is the usual path: it installs
 * collectors and settings, resets the run state, reads one root and gathers the outcome in a Scan.
 * Tests about cancelling, several roots or a preset counter drive the scanner themselves. Many of
 * them also check that activeThreads is back at 0, the sign that no operation is still counted.
 * Tests that change the mounts, the user or the descriptor limit work in a child process and learn
 * the outcome from its exit status.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <dirent.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <thread>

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
    // The child inherits the prepared folders but keeps its changes to itself. An EXPECT failing
    // there would not reach the parent, so the bodies return 0 for success, 1 for failure and 77
    // when the setup is impossible here.
    const pid_t child = ::fork();
    if (child < 0) return -1;
    // _exit ends the child without the exit handlers and buffered output it copied from the test
    // program, which would otherwise run or print twice.
    if (child == 0) ::_exit(body());
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child killed by a signal gives -1, so a crash is not mistaken for success or for a skipped
    // case.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct Scan {
    DiskScanResult result;
    FileNodePtr root;
    std::vector<FileNodePtr> nodes;  // everything a filesAndDirectories collector kept
    // Starts at -1, so a value that was never filled in cannot pass for a settled count of 0.
    int activeThreadsAfter = -1;
};

// Reads one root with a collector that keeps files and folders alike. Without buildTree the nodes
// are found only in that collector, while the root stays without children and size.
Scan scan(const fs::path& root, DiskScanner::Settings settings = {}, bool buildTree = false,
          std::vector<FileCollectorPtr> extra = {}) {
    DiskScanner scanner({}, buildTree);
    auto all = std::make_shared<FileCollector>();
    // The keep-everything collector comes first and the test's own ones follow, so s.nodes is
    // complete whatever the extra collectors keep.
    scanner.collectors = {all};
    scanner.collectors.insert(scanner.collectors.end(), extra.begin(), extra.end());
    scanner.settings = settings;
    scanner.resetRunState();
    Scan out;
    out.root = FileNode::make(root.string(), nullptr, 0, NodeType::directory);
    out.result = scanner.run(out.root);
    out.nodes = all->files();
    // Read after run() has returned, when no operation may be counted any more.
    out.activeThreadsAfter = scanner.activeThreads.load();
    return out;
}

// The relative path is worked out from the text alone, without touching the disk. A set hides
// doubles, so tests compare totalFilesScanned as well.
std::set<std::string> relativePaths(const Scan& s, const fs::path& root) {
    std::set<std::string> paths;
    for (const auto& node : s.nodes) paths.insert(fs::path(node->url()).lexically_relative(root).string());
    return paths;
}

DiskScanner::Settings depth(const fs::path& root, int limit, bool searchBundles = false) {
    DiskScanner::Settings settings;
    settings.searchBundles = searchBundles;
    // maxDepth counts path components from the file system's root, so the components of the
    // scanned folder are added: a root of 3 components with a limit of 2 gives 5.
    settings.maxDepth = pathComponentCount(root.string()) + limit;
    return settings;
}

// What a plain walk of the tree gives, one lstat per entry and never across a link or a mount: the paths of
// the files and folders below `root`, and their bytes (allocated blocks; a file of several names once).
struct Reference {
    std::set<std::string> paths;
    std::int64_t bytes = 0;
};

// Deliberately simple and single-threaded, so it can serve as the measure for the threaded
// scanner. It has to run after the folder is filled and before anything in it changes.
Reference referenceWalk(const fs::path& root) {
    Reference reference;
    struct stat top {};
    ::lstat(root.c_str(), &top);
    // Device and inode number together identify a file; a second name of the same file fails to
    // insert and adds no bytes, though its path is still recorded.
    std::set<std::pair<dev_t, ino_t>> seen;
    std::function<void(const fs::path&)> walk = [&](const fs::path& folder) {
        DIR* directory = ::opendir(folder.c_str());
        if (!directory) return;
        while (const dirent* entry = ::readdir(directory)) {
            const std::string name = entry->d_name;
            if (name == "." || name == "..") continue;
            const auto path = folder / name;
            struct stat info {};
            // An entry on another device is a mount and is left out whole, neither listed nor
            // entered.
            if (::lstat(path.c_str(), &info) != 0 || info.st_dev != top.st_dev) continue;
            // Links, pipes and other special files are no entries, matching what the scanner makes
            // nodes of by default.
            if (!S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) continue;
            reference.paths.insert(path.lexically_relative(root).string());
            if (S_ISDIR(info.st_mode)) {
                walk(path);
            } else if (seen.insert({info.st_dev, info.st_ino}).second) {
                // st_blocks counts units of 512 bytes, whatever the block size of the file system.
                // Folders add no bytes of their own.
                reference.bytes += static_cast<std::int64_t>(info.st_blocks) * 512;
            }
        }
        ::closedir(directory);
    };
    walk(root);
    return reference;
}

// The names of a folder's files and folders in the order the folder gives them.
std::vector<std::string> namesInReadOrder(const fs::path& folder) {
    std::vector<std::string> names;
    DIR* directory = ::opendir(folder.c_str());
    if (!directory) return names;
    while (const dirent* entry = ::readdir(directory)) {
        const std::string name = entry->d_name;
        struct stat info {};
        if (name == "." || name == ".." || ::lstat((folder / name).c_str(), &info) != 0) continue;
        if (S_ISREG(info.st_mode) || S_ISDIR(info.st_mode)) names.push_back(name);
    }
    ::closedir(directory);
    return names;
}

// Holds the first node it is offered until a node comes from another thread (ten seconds at most): the rest of
// that node's folder can then only be read by others. Keeps nothing.
class HoldsTheFirstNode final : public FileCollector {
public:
    // Passing true lets several threads call predicate at once. If the calls were made one at a
    // time, the wait in the first would block the very threads it waits for.
    HoldsTheFirstNode() : FileCollector(true) {}
    std::string name() const override { return "holdsTheFirstNode"; }
    bool predicate(const FileNode&) override {
        std::unique_lock lock(mutex_);
        // The thread is noted before the checks, so the second thread to arrive already makes the
        // size 2 and wakes the first.
        threads_.insert(std::this_thread::get_id());
        if (!held_) {
            held_ = true;
            // wait_for gives up the lock while it waits, which lets other threads enter predicate.
            // When the time runs out with one thread in the set it yields false, and the test
            // fails instead of hanging.
            others_ = changed_.wait_for(lock, std::chrono::seconds(10), [&] { return threads_.size() > 1; });
        } else if (threads_.size() > 1) {
            changed_.notify_all();
        }
        // Returns false in each case, so holding an entry does not change what is kept.
        return false;
    }
    bool othersReadWhileItWasHeld() const {
        std::lock_guard lock(mutex_);
        return others_;
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::set<std::thread::id> threads_;
    bool held_ = false, others_ = false;
};

// A folder with `files` files of several sizes, some of them two names of one file, beside a subfolder, a link
// out, a pipe and names a path rarely holds.
void fillFolder(const TemporaryFolder& folder, const std::string& under, int files) {
    // The sizes run from 0 to 8 * 700 = 5600 bytes and repeat every nine files, so empty files are
    // among them.
    for (int i = 0; i < files; ++i)
        folder.write(under + "/f" + std::to_string(i), std::string(static_cast<std::size_t>((i % 9) * 700), 'f'));
    // Each 97th file gets a second name. With 700 files these are i = 0, 97, ... 679, eight links
    // in all, whose bytes may not count again.
    for (int i = 0; i < files; i += 97)
        fs::create_hard_link(folder / under / ("f" + std::to_string(i)), folder / under / ("again" + std::to_string(i)));
    folder.write(under + "/sub/inner", std::string(5000, 's'));
    // A line break, a leading dash, a space, bytes that are no valid UTF-8 and a name of 255
    // bytes, the usual limit on Linux: the names have to come back byte for byte.
    for (const auto& odd : std::vector<std::string>{"new\nline", "-dash", "sp ace", "bytes\xff\xfe", std::string(255, 'l')})
        folder.write(under + "/" + odd, odd);
    // The link and the pipe must not turn up as nodes; following the link would bring in all of
    // /usr.
    fs::create_directory_symlink("/usr", folder / under / "link-out");
    ::mkfifo((folder / under / "pipe").c_str(), 0600);
}

TEST(DiskScannerTests, EmptyRootGivesNothingAndSettlesTheCount) {
    TemporaryFolder folder("korvel-scan");
    const auto s = scan(folder.path());
    // The root itself is not counted, so an empty folder gives 0 and not 1.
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
    // A root that does not exist is not the same as one that may not be read, so it is not
    // reported.
    EXPECT_TRUE(s.result.unreadableFolders.empty());
    EXPECT_EQ(s.activeThreadsAfter, 0);
}

TEST(DiskScannerTests, TreeSizesAreSummedExactly) {
    TemporaryFolder folder("korvel-scan");
    folder.write("top", std::string(100, 'x'));
    folder.write("sub/a", std::string(5, 'a'));
    folder.write("sub/b", std::string(5, 'b'));

    const auto tree = scan(folder.path(), {}, true);
    // The four entries are top, sub, sub/a and sub/b.
    EXPECT_EQ(tree.result.totalFilesScanned, 4);
    // The sizes are taken from the disk, since a file of 5 bytes usually occupies a whole block.
    const auto top = allocatedSize(folder / "top"), a = allocatedSize(folder / "sub/a"), b = allocatedSize(folder / "sub/b");
    EXPECT_EQ(tree.root->size(), top + a + b);
    ASSERT_EQ(tree.root->children().size(), 2u);
    const auto sub = std::find_if(tree.root->children().begin(), tree.root->children().end(),
                                  [](const FileNodePtr& n) { return n->isDirectory(); });
    ASSERT_NE(sub, tree.root->children().end());
    EXPECT_EQ((*sub)->size(), a + b);
    EXPECT_EQ((*sub)->children().size(), 2u);

    // The flat run must give the same count, while the sizes are not added up into folders.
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
        // Each round adds two folders and 30 files, so 40 rounds give 40 * 32 = 1280 entries.
        expectedEntries += 2;  // the folder and its inner folder
        for (int f = 0; f < 30; ++f) {
            // The lengths run from 0 to 39 * 31 + 29 = 1238 bytes, and the bytes actually expected
            // are read back from the disk.
            const std::string text(static_cast<std::size_t>(d * 31 + f), 'z');
            folder.write(dir + "/f" + std::to_string(f), text);
            expectedBytes += allocatedSize(folder / dir / ("f" + std::to_string(f)));
            ++expectedEntries;
        }
    }
    const auto s = scan(folder.path(), {}, true);
    EXPECT_EQ(s.result.totalFilesScanned, expectedEntries);
    EXPECT_EQ(s.root->size(), expectedBytes);
    // Together with the count above this excludes both kinds of error: an entry counted twice and
    // an entry missed.
    EXPECT_EQ(relativePaths(s, folder.path()).size(), static_cast<std::size_t>(expectedEntries));
    EXPECT_EQ(s.activeThreadsAfter, 0);
}

TEST(DiskScannerTests, LinksAreNeitherNodesNorFollowed) {
    // The target lies outside the scanned folder, so a followed link would show up as a foreign
    // path and as extra bytes.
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
    // This setting adds links as nodes but does not add pipes, which stay out in either case.
    settings.listLinks = true;
    const auto s = scan(folder.path(), settings);
    EXPECT_EQ(relativePaths(s, folder.path()), (std::set<std::string>{"plain", "linked-folder"}));
    for (const auto& node : s.nodes) {
        if (node->name() != "linked-folder") continue;
        EXPECT_EQ(node->type(), NodeType::link);
        // The size must be that of the link and not of the file in the folder it leads to.
        EXPECT_EQ(node->size(), allocatedSize(folder / "linked-folder")) << "the link's own size";
    }
}

TEST(DiskScannerTests, BundleFoldersAreListedButNotEnteredUnlessAsked) {
    TemporaryFolder folder("korvel-scan");
    for (const char* name : {"Tool.app", "Foo.bundle", "Bar.kext", "Foo.APP", "Setup.pkg"})
        folder.write(std::string(name) + "/inside", "x");

    const auto closed = scan(folder.path());
    // The three closed endings are .app, .bundle and .kext, compared with their case: Foo.APP is
    // entered like an ordinary folder, and so is Setup.pkg.
    EXPECT_EQ(relativePaths(closed, folder.path()),
              (std::set<std::string>{"Tool.app", "Foo.bundle", "Bar.kext", "Foo.APP", "Foo.APP/inside", "Setup.pkg",
                                     "Setup.pkg/inside"}));
    DiskScanner::Settings open;
    open.searchBundles = true;
    // Five folders and the five files inside them; with the three bundles closed it would be 7.
    EXPECT_EQ(scan(folder.path(), open).result.totalFilesScanned, 10);
}

TEST(DiskScannerTests, DepthLimitCountsLevelsBelowTheRoot) {
    TemporaryFolder folder("korvel-scan");
    folder.write("a/b/c/file", "x");
    struct Case {
        int limit;
        std::set<std::string> paths;
    };
    // The entries directly below the root are listed even with a limit of 0, so 0 and 1 give the
    // same result. From there on each step adds one level, and the file on level four needs a
    // limit of 4.
    for (const auto& c : {Case{0, {"a"}}, Case{1, {"a"}}, Case{2, {"a", "a/b"}}, Case{3, {"a", "a/b", "a/b/c"}},
                          Case{4, {"a", "a/b", "a/b/c", "a/b/c/file"}}}) {
        EXPECT_EQ(relativePaths(scan(folder.path(), depth(folder.path(), c.limit)), folder.path()), c.paths)
            << "depth " << c.limit;
    }
}

TEST(DiskScannerTests, FolderSpanningSeveralReadsGivesEveryEntryOnce) {
    TemporaryFolder folder("korvel-scan");
    const std::string longName(200, 'n');
    // Names of more than 200 bytes make the listing too large for one read, so an entry lost or
    // repeated between two reads would show.
    for (int i = 0; i < 1500; ++i) folder.write("big/" + longName + std::to_string(i), "");  // ~330 KB of entries
    folder.write("big/sub/last", "1");
    const auto s = scan(folder.path());
    // 1500 files, plus big, big/sub and big/sub/last.
    EXPECT_EQ(s.result.totalFilesScanned, 1503);
    EXPECT_EQ(relativePaths(s, folder.path()).size(), 1503u);
}

// A folder of thousands of entries is read by several threads at once; the nodes, their order in the tree, the
// count and the bytes are those of a plain walk, also for a large folder below the root.
TEST(DiskScannerTests, ALargeFolderIsReadByManyThreadsAsAPlainWalkReadsIt) {
    struct Case {
        const char* name;
        int rootFiles, nestedFiles;
    };
    // The sizes put a large folder at the root, below it, in both places and in neither, so the
    // shared and the plain way of reading are both covered.
    for (const auto& c : {Case{"small", 20, 30}, Case{"large root", 3000, 30}, Case{"large below", 20, 2500},
                          Case{"both", 1200, 1500}}) {
        SCOPED_TRACE(c.name);
        TemporaryFolder folder("korvel-scan");
        fillFolder(folder, ".", c.rootFiles);
        fillFolder(folder, "deep/er", c.nestedFiles);
        const auto reference = referenceWalk(folder.path());

        const auto tree = scan(folder.path(), {}, true);
        EXPECT_EQ(relativePaths(tree, folder.path()), reference.paths);
        EXPECT_EQ(tree.result.totalFilesScanned, static_cast<std::int64_t>(reference.paths.size()));
        EXPECT_EQ(tree.root->size(), reference.bytes);
        EXPECT_EQ(tree.result.totalBytes, reference.bytes);
        EXPECT_EQ(tree.activeThreadsAfter, 0);
        std::vector<std::string> children;
        for (const auto& child : tree.root->children()) children.emplace_back(child->name());
        // Compared as a list and not as a set: entries read by several threads still have to be
        // put back in the order of the folder.
        EXPECT_EQ(children, namesInReadOrder(folder.path())) << "the tree keeps the folder's order";

        // Without a tree there are no folder sizes to add up, so the bytes have to come from the
        // result itself.
        const auto flat = scan(folder.path(), {}, false);
        EXPECT_EQ(relativePaths(flat, folder.path()), reference.paths);
        EXPECT_EQ(flat.result.totalBytes, reference.bytes);
    }
}

// The entries of one large read are shared out: while the thread that read the folder is held at its first
// entry, the others are made nodes by other threads.
TEST(DiskScannerTests, TheEntriesOfALargeFolderAreSharedOut) {
    TemporaryFolder folder("korvel-scan");
    for (int i = 0; i < 2000; ++i) folder.write("f" + std::to_string(i), "");
    auto holder = std::make_shared<HoldsTheFirstNode>();
    const auto s = scan(folder.path(), {}, false, {holder});
    EXPECT_TRUE(holder->othersReadWhileItWasHeld());
    // Holding one entry back must not lose it or have it read twice.
    EXPECT_EQ(s.result.totalFilesScanned, 2000);
    EXPECT_EQ(s.nodes.size(), 2000u);
}

// Cancelled while the entries of a large folder are shared out, or while roots wait their turn: the run ends
// with what was read and leaves no operation counted.
TEST(DiskScannerTests, CancelWhileALargeFolderIsSharedOutOrRootsWaitEndsTheRun) {
    TemporaryFolder folder("korvel-scan");
    // One folder with many entries tests the sharing of a single read; the 40 small ones below are
    // needed as roots that wait.
    for (int i = 0; i < 2000; ++i) folder.write("big/f" + std::to_string(i), "");
    for (int d = 0; d < 40; ++d)
        for (int f = 0; f < 10; ++f) folder.write("small" + std::to_string(d) + "/s/f" + std::to_string(f), "");
    for (const bool manyRoots : {false, true}) {
        SCOPED_TRACE(manyRoots ? "many roots" : "one root");
        DiskScanner scanner;
        auto stopper = std::make_shared<FileCollector>();
        stopper->setDidCollectFileCallback([&](const std::vector<FileNodePtr>& files) {
            // The cancel comes from inside the run, from whichever thread delivers the fifth
            // collected node. The callback refers to the local scanner, so it may not be called
            // after this round.
            if (files.size() == 5) scanner.cancel();
        });
        scanner.collectors = {stopper};
        std::vector<DiskScanner::Root> roots;
        if (manyRoots) {
            for (int d = 0; d < 40; ++d)
                roots.push_back({FileNode::make((folder / ("small" + std::to_string(d))).string(), nullptr, 0,
                                                NodeType::directory), std::nullopt, nullptr});
        }
        roots.push_back({FileNode::make((folder / "big").string(), nullptr, 0, NodeType::directory), std::nullopt, nullptr});
        std::int64_t read = 0;
        for (const auto& result : scanner.run(roots)) read += result.totalFilesScanned;
        EXPECT_GE(read, 5);
        if (manyRoots) {
            // Each small root holds the folder s and ten files, 11 entries, so a full read would
            // give 2000 + 40 * 11 = 2440.
            EXPECT_LT(read, 2000 + 40 * 11) << "the roots that had not started are not read";
        } else {
            // With one root the operations already under way may finish the folder, so reading all
            // 2000 is allowed here.
            EXPECT_LE(read, 2000);
        }
        EXPECT_EQ(scanner.activeThreads.load(), 0);
    }
}

// Several folders read by one run: each root's count, bytes and reports are those of a run of its own, with a
// ledger of its own (a file named in two roots counts in both) or a shared one (once in all).
TEST(DiskScannerTests, SeveralRootsInOneRunGiveEachItsOwnResult) {
    TemporaryFolder folder("korvel-scan");
    fillFolder(folder, "one", 700);
    fillFolder(folder, "two/deep", 40);
    // Gives one file a name in two different roots; it is the only one whose bytes depend on
    // whether the ledger is shared.
    fs::create_hard_link(folder / "one/f1", folder / "two/shared");
    folder.write("three/only", "3");
    const std::vector<fs::path> paths{folder / "one", folder / "two", folder / "missing", folder / "three"};

    std::vector<DiskScanResult> alone;
    // Separate runs give the measure for each root. The missing folder is among them, so an empty
    // result must keep its place in the list.
    for (const auto& path : paths) alone.push_back(scan(path).result);
    for (const bool sharedLedger : {false, true}) {
        SCOPED_TRACE(sharedLedger ? "one ledger" : "a ledger each");
        DiskScanner scanner;
        auto everything = std::make_shared<FileCollector>();
        scanner.collectors = {everything};
        scanner.resetRunState();
        const auto ledger = std::make_shared<InodeLedger>();
        std::vector<DiskScanner::Root> roots;
        std::vector<std::shared_ptr<FileCollector>> own;
        for (const auto& path : paths) {
            own.push_back(std::make_shared<FileCollector>());
            roots.push_back({FileNode::make(path.string(), nullptr, 0, NodeType::directory),
                             std::vector<FileCollectorPtr>{own.back()}, sharedLedger ? ledger : nullptr});
        }
        // An empty optional, unlike an empty list, hands the root's nodes to scanner.collectors.
        roots.back().collectors.reset();  // the scanner's own collectors
        const auto results = scanner.run(roots);
        ASSERT_EQ(results.size(), paths.size());
        std::int64_t bytes = 0, aloneBytes = 0;
        for (std::size_t i = 0; i < paths.size(); ++i) {
            SCOPED_TRACE(paths[i].filename().string());
            EXPECT_EQ(results[i].root, roots[i].node);
            EXPECT_EQ(results[i].totalFilesScanned, alone[i].totalFilesScanned);
            EXPECT_EQ(results[i].unreadableFolders, alone[i].unreadableFolders);
            EXPECT_EQ(results[i].otherFileSystems, alone[i].otherFileSystems);
            // With one ledger the shared file counts in whichever root reaches it first. That
            // varies from run to run, so only the sum below is fixed.
            if (!sharedLedger) {
                EXPECT_EQ(results[i].totalBytes, alone[i].totalBytes);
            }
            bytes += results[i].totalBytes;
            aloneBytes += alone[i].totalBytes;
        }
        // The separate runs count the shared file twice, so with a common ledger the sum is
        // smaller by exactly that file's blocks.
        EXPECT_EQ(bytes, sharedLedger ? aloneBytes - allocatedSize(folder / "one/f1") : aloneBytes);
        EXPECT_EQ(own[0]->files().size(), static_cast<std::size_t>(alone[0].totalFilesScanned));
        EXPECT_TRUE(own[3]->files().empty()) << "the last root offers its nodes to the scanner's collectors";
        // Only three/only reaches the scanner's collectors, since the other roots brought their
        // own.
        EXPECT_EQ(everything->files().size(), 1u);
        EXPECT_EQ(scanner.activeThreads.load(), 0);
    }
}

TEST(DiskScannerTests, FilesAndDirectoriesCollectorsSplitEveryNode) {
    TemporaryFolder folder("korvel-scan");
    folder.write("x/y", "1");
    folder.write("z", "2");
    auto files = makeCollector(FileCollectorOptions::files);
    auto directories = makeCollector(FileCollectorOptions::directories);
    const auto s = scan(folder.path(), {}, false, {files, directories});
    // y and z are the files and x is the folder; 2 + 1 matches the three nodes of the collector
    // that keeps everything.
    EXPECT_EQ(files->files().size(), 2u);
    EXPECT_EQ(directories->files().size(), 1u);
    EXPECT_EQ(s.nodes.size(), 3u);
}

TEST(DiskScannerTests, CancelledBeforeTheRunReadsNothing) {
    TemporaryFolder folder("korvel-scan");
    folder.write("a", "1");
    DiskScanner scanner;
    // Cancelled before run(), which must respect that and not start afresh. resetRunState() is
    // therefore not called here.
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
    // Each of the 30 branches has two folders and 20 files, 660 entries in all. A cancel after the
    // fifth leaves part of them unread.
    EXPECT_LT(result.totalFilesScanned, 30 * 22);
    EXPECT_EQ(scanner.activeThreads.load(), 0);
}

// The folder is reported and the rest of the scan goes on, also when it is one of the entries of a folder read
// by many threads. Root reads every folder, so a root test runs the scan in a child process as an unprivileged
// user.
TEST(DiskScannerTests, UnreadableFolderIsReportedAndSkipped) {
    // Without filler the folder is small; with 600 files the closed folder is one entry of a large
    // read that several threads share.
    for (const int filler : {0, 600}) {
        SCOPED_TRACE(std::to_string(filler) + " other entries");
        TemporaryFolder folder("korvel-scan");
        ::chmod(folder.path().c_str(), 0755);
        folder.write("open/file", "1");
        folder.write("closed/hidden", "2");
        // The closed folder is listed itself, since its parent can be read, but closed/hidden must
        // not appear.
        std::set<std::string> expected{"open", "open/file", "closed"};
        for (int i = 0; i < filler; ++i) {
            folder.write("filler" + std::to_string(i), "");
            expected.insert("filler" + std::to_string(i));
        }
        ::chmod((folder / "open").c_str(), 0755);
        ::chmod((folder / "open/file").c_str(), 0644);
        ::chmod((folder / "closed").c_str(), 0000);

        // Gives a truth value instead of using EXPECT, because it may run in the child, where only
        // the exit status reaches the parent.
        auto check = [&] {
            const auto s = scan(folder.path());
            return relativePaths(s, folder.path()) == expected &&
                   s.result.unreadableFolders == std::vector<std::string>{(folder / "closed").string()};
        };
        if (::geteuid() != 0) {
            EXPECT_TRUE(check());
        } else {
            // The unprivileged child has to pass through each parent folder. If one of them is
            // closed to others the scan would fail for that reason alone, so the test is skipped.
            for (fs::path p = folder.path(); p != p.root_path(); p = p.parent_path()) {
                struct stat info {};
                if (::stat(p.c_str(), &info) != 0 || (info.st_mode & S_IXOTH) == 0) GTEST_SKIP() << p << " is closed to others";
            }
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                // The group has to change first: once the process has given up root, it may no
                // longer change its group. Status 3 tells this failure apart from a failed check.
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
}

// /dev holds the mounts of /dev/pts and /dev/shm on most systems: they are listed but not entered.
TEST(DiskScannerTests, OtherFileSystemsAreNotEntered) {
    struct stat dev {}, pts {};
    // Without a separate mount there is no border to test.
    if (::stat("/dev", &dev) != 0 || ::stat("/dev/pts", &pts) != 0 || dev.st_dev == pts.st_dev)
        GTEST_SKIP() << "/dev/pts is not a mount of its own here";
    const auto s = scan("/dev", depth("/dev", 3));
    // The mount is reported by path, so a caller can tell a folder that was left out from an empty
    // one.
    EXPECT_NE(std::find(s.result.otherFileSystems.begin(), s.result.otherFileSystems.end(), "/dev/pts"),
              s.result.otherFileSystems.end());
    for (const auto& node : s.nodes) EXPECT_FALSE(node->url().starts_with("/dev/pts")) << node->url();
}

// A bind mount inside the scanned folder (of a folder, and of a single file) is no node and is not entered:
// its files are not the scanned folder's to offer, also among the entries of a folder read by many threads.
// Made in a mount namespace of a child process.
TEST(DiskScannerTests, MountPointsAndBindMountedFilesAreNoNodes) {
    for (const int filler : {0, 600}) {
        SCOPED_TRACE(std::to_string(filler) + " other entries");
        TemporaryFolder outside("korvel-scan-outside");
        outside.write("mounted/inside", "x");
        outside.write("file", "y");
        TemporaryFolder folder("korvel-scan");
        folder.write("cache/plain", "1");
        // A bind mount needs a target that exists and is of the same kind, a file for a file and a
        // folder for a folder.
        folder.write("cache/bound-file", "");
        fs::create_directories(folder / "cache/bound-folder");
        // The two mount targets are missing here on purpose: they may appear in the report of
        // other file systems but not among the nodes.
        std::set<std::string> expected{"cache", "cache/plain"};
        for (int i = 0; i < filler; ++i) {
            folder.write("cache/filler" + std::to_string(i), "");
            expected.insert("cache/filler" + std::to_string(i));
        }
        const int status = inChild([&] {
            // Root needs only a mount namespace. Another user also needs a user namespace, which
            // grants the right to mount inside it.
            const int flags = ::geteuid() == 0 ? CLONE_NEWNS : CLONE_NEWUSER | CLONE_NEWNS;
            // The mounts are made private first, so the bind mounts below do not spread to the
            // parent's namespace. They disappear with the child, and the temporary folders can
            // then be removed as usual.
            if (::unshare(flags) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                ::mount((outside / "mounted").c_str(), (folder / "cache/bound-folder").c_str(), nullptr, MS_BIND, nullptr) != 0 ||
                ::mount((outside / "file").c_str(), (folder / "cache/bound-file").c_str(), nullptr, MS_BIND, nullptr) != 0)
                return 77;
            const auto s = scan(folder.path());
            const std::vector<std::string> reported{(folder / "cache/bound-file").string(), (folder / "cache/bound-folder").string()};
            auto others = s.result.otherFileSystems;
            // The threads may report in any order. Sorted, bound-file comes before bound-folder,
            // as in the expected list.
            std::sort(others.begin(), others.end());
            return relativePaths(s, folder.path()) == expected && others == reported ? 0 : 1;
        });
        if (status == 77) GTEST_SKIP() << "no bind mount can be made here (no mount namespace for this user)";
        EXPECT_EQ(status, 0);
    }
}

// 24 levels of 200-byte names: far past the path limit, and read whole.
TEST(DiskScannerTests, TreeDeeperThanThePathLimitIsReadWhole) {
    TemporaryFolder folder("korvel-scan");
    // 24 levels of 200 bytes and a slash make 24 * 201 = 4824 bytes, more than the 4096 that Linux
    // takes as one path.
    const std::string name(200, 'n');
    constexpr int kLevels = 24;
    int fd = ::open(folder.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    // Goes down one level at a time relative to an open folder, because the full path would be
    // refused. The next folder is opened before the current one is closed.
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
    // The 24 folders and the file at the bottom.
    EXPECT_EQ(s.result.totalFilesScanned, kLevels + 1);
    // The exact size cannot be asked for by path at this depth, so it is enough that the bottom
    // file's blocks reached the root through all levels.
    EXPECT_GT(s.root->size(), 0) << "the bottom file is counted";
    // The paths are longer than the file system tools take: removed level by level from the top.
    std::function<void(int, int)> removeBelow = [&](int parent, int level) {
        if (level == kLevels) {
            ::unlinkat(parent, "bottom", 0);
            return;
        }
        const int child = ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (child < 0) return;
        // The deeper level goes first, because a folder can be removed only when it is empty.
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
    // The limit holds for the whole process and cannot be raised again by an ordinary user, so it
    // is set in a child.
    const int status = inChild([&] {
        const rlimit limit{48, 48};
        if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) return 77;
        DiskScanner scanner;
        auto all = std::make_shared<FileCollector>();
        scanner.collectors = {all};
        scanner.resetRunState();
        // Set after resetRunState(), which would undo it. With the counter at its maximum no
        // folder is handed to another operation, so one thread goes down all 80 levels.
        scanner.activeThreads.store(DiskScanner::kMaxActiveOperations);  // every subfolder read inline
        const auto result = scanner.run(FileNode::make(folder.path().string(), nullptr, 0, NodeType::directory));
        // 80 folders and one file. Holding each level open would need 80 descriptors and exceed
        // the limit of 48, which would show as unreadable folders.
        return result.totalFilesScanned == 81 && result.unreadableFolders.empty() ? 0 : 1;
    });
    if (status == 77) GTEST_SKIP() << "the descriptor limit cannot be set here";
    EXPECT_EQ(status, 0);
}

// Every entry is offered to each collector once, whether or not anything keeps it, with its path, size, type and
// folder; what a collector keeps is a node of its own, the same node for two collectors that keep one entry. Also
// in a flat run, where an entry nothing keeps is made no node, and from a large folder read by several threads.
TEST(DiskScannerTests, CollectorsSeeEveryEntryAndKeepNodesOfTheirOwn) {
    // What a collector was told about one entry. times counts repeated offers of the same path,
    // which must end at 1.
    struct Offer {
        std::string folder;
        std::int64_t size = 0;
        NodeType type = NodeType::file;
        int times = 0;
    };
    // Keeps the files whose name ends in "7"; notes every entry it is offered.
    class Sevens final : public FileCollector {
    public:
        // The flag says whether predicate may be called by several threads at once. The notes have
        // a lock of their own, so the class works in both modes.
        explicit Sevens(bool concurrent) : FileCollector(concurrent) {}
        std::string name() const override { return "sevens"; }
        bool predicate(const FileNode& node) override {
            const auto parent = node.parent();
            std::lock_guard lock(offersMutex_);
            auto& offer = offers_[node.url()];
            // An entry offered without its folder is noted with an empty text, which then fails
            // the comparison with the parent path.
            offer.folder = parent ? parent->url() : std::string();
            offer.size = node.size();
            offer.type = node.type();
            ++offer.times;
            return node.type() == NodeType::file && node.name().ends_with('7');
        }
        std::map<std::string, Offer> offers() const {
            // Returns a copy made under the lock, so the checks work on notes that no longer
            // change.
            std::lock_guard lock(offersMutex_);
            return offers_;
        }

    private:
        mutable std::mutex offersMutex_;
        std::map<std::string, Offer> offers_;
    };
    TemporaryFolder folder("korvel-scan");
    fillFolder(folder, ".", 1200);
    fillFolder(folder, "deep/er", 300);
    const auto reference = referenceWalk(folder.path());
    std::set<std::string> sevens;
    // The expected names come from the plain walk, so a mistake of the scanner cannot slip into
    // the expectation.
    for (const auto& path : reference.paths)
        if (path.ends_with('7') && fs::is_regular_file(folder / path)) sevens.insert(path);
    // Makes sure that the comparison has substance: 120 names f7, f17 ... f1197 and 30 in the
    // smaller folder, besides some of the second names.
    ASSERT_GT(sevens.size(), 100u);

    for (const bool buildTree : {false, true}) {
        SCOPED_TRACE(buildTree ? "tree" : "flat");
        auto unlocked = std::make_shared<Sevens>(true);
        auto locked = std::make_shared<Sevens>(false);
        DiskScanner scanner({}, buildTree);
        // Both collectors hang on the same scanner, one called concurrently and one not, so their
        // notes and their nodes can be compared.
        scanner.collectors = {unlocked, locked};
        scanner.resetRunState();
        const auto result = scanner.run(FileNode::make(folder.path().string(), nullptr, 0, NodeType::directory));
        EXPECT_EQ(result.totalBytes, reference.bytes);

        for (const auto& collector : {unlocked, locked}) {
            const auto offers = collector->offers();
            std::set<std::string> offered;
            std::int64_t bytes = 0;
            for (const auto& [url, offer] : offers) {
                offered.insert(fs::path(url).lexically_relative(folder.path()).string());
                EXPECT_EQ(offer.times, 1) << url;
                EXPECT_EQ(offer.folder, fs::path(url).parent_path().string()) << url;
                EXPECT_EQ(offer.type, fs::is_directory(fs::symlink_status(url)) ? NodeType::directory : NodeType::file) << url;
                bytes += offer.size;
            }
            EXPECT_EQ(offered, reference.paths);
            // A file of several names is offered under each of them, yet the sizes add up to the
            // plain walk's bytes. One name therefore carries the blocks and the others are offered
            // with size 0.
            EXPECT_EQ(bytes, reference.bytes);

            std::set<std::string> kept;
            for (const auto& node : collector->files()) {
                kept.insert(fs::path(node->url()).lexically_relative(folder.path()).string());
                const auto offer = offers.find(node->url());
                ASSERT_NE(offer, offers.end()) << node->url();
                // The node that is kept must show the same size as the entry did when it was
                // offered.
                EXPECT_EQ(node->size(), offer->second.size) << node->url();
                EXPECT_EQ(node->type(), NodeType::file) << node->url();
            }
            EXPECT_EQ(kept, sevens);
        }
        // Compares addresses and not paths, since equal paths would not prove one shared node. The
        // collectors are still alive and keep the nodes in existence.
        std::set<const FileNode*> fromUnlocked, fromLocked;
        for (const auto& node : unlocked->files()) fromUnlocked.insert(node.get());
        for (const auto& node : locked->files()) fromLocked.insert(node.get());
        EXPECT_EQ(fromUnlocked, fromLocked) << "an entry kept twice is one node";
    }
}

// Sizes are what deleting frees: a sparse file counts its allocated blocks, a file with two names counts once,
// also over two runs that share a ledger.
TEST(DiskScannerTests, HardLinksCountOnceAndSparseFilesByTheirBlocks) {
    TemporaryFolder folder("korvel-scan");
    folder.write("one/data", std::string(20000, 'd'));
    fs::create_directories(folder / "two");
    fs::create_hard_link(folder / "one/data", folder / "two/same-data");
    // One gigabyte in length with no data written, so its blocks count next to nothing.
    cleantest::makeSparseFile(folder / "one/sparse", 1 << 30);
    const auto data = allocatedSize(folder / "one/data");
    ASSERT_GT(data, 0);

    const auto whole = scan(folder.path(), {}, true);
    EXPECT_EQ(whole.root->size(), data + allocatedSize(folder / "one/sparse"));
    EXPECT_LT(whole.root->size(), 1 << 29) << "the hole counts nothing";

    DiskScanner::Settings shared;
    // The ledger lives in the settings and is passed to both scans, so the second one knows which
    // files the first has counted.
    shared.inodes = std::make_shared<InodeLedger>();
    const auto first = scan(folder / "one", shared, true);
    const auto second = scan(folder / "two", shared, true);
    // The first run counts the data and the second adds 0 for its other name. With a ledger each,
    // the sum would be larger by the size of data.
    EXPECT_EQ(first.root->size() + second.root->size(), data + allocatedSize(folder / "one/sparse"));
    EXPECT_EQ(second.nodes.size(), 1u) << "the second name is still listed";
}

}  // namespace
}  // namespace korvel
