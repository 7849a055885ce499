/*
 * Builds a small home and a small system folder on disk, runs a CleanScanner over them and checks
 * which category each path lands in, how the sizes add up and what is left out. The fixture owns
 * both folders, the locations handed to the scanner and the queue through which the scanner posts
 * its work. A test writes its files and adjusts the locations first, then calls scan(), which
 * starts the scanner, waits for the finish callback and returns the groups. The helpers turn those
 * groups into sets of names or paths, or into one total. The last tests need no scan and check
 * items, bundling and log names directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <set>

#include "Korvel/Modules/Clean/Scanner/CleanScanner.hpp"
#include "Korvel/Tests/CleanTests/CleanTestSupport.hpp"
#include "Platform/TestSupport/TemporaryFolder.hpp"

namespace korvel {
namespace {

namespace fs = std::filesystem;
using cleantest::PostedWork;
using testsupport::TemporaryFolder;

// Statuses and progresses grow together, so entries with the same index belong to one update.
// There is no lock, so the callbacks must not overlap a read of the fields; the tests read them
// once scan() has returned.
class RecordingListener : public CleanScannerListener {
public:
    std::string listenerIdentifier() const override { return "recording"; }
    void scannerDidStart() override { ++started; }
    void scannerDidFinish() override { ++finished; }
    void scannerDidUpdate(const std::string& status, double progress) override {
        statuses.push_back(status);
        progresses.push_back(progress);
    }
    int started = 0, finished = 0;
    std::vector<std::string> statuses;
    std::vector<double> progresses;
};

class CleanScannerTests : public testing::Test {
protected:
    CleanScannerTests() : home_("korvel-clean-home"), system_("korvel-clean-system") {
        // The locations point below the two temporary folders, so the files found do not depend on
        // the real home or logs of the machine.
        locations_.home = home_.path();
        locations_.caches = home_ / ".cache";
        locations_.stateHome = home_ / ".local/state";
        locations_.logs = home_ / ".local/state/log";
        locations_.dataHome = home_ / ".local/share";
        locations_.downloads = home_ / "Downloads";
        locations_.desktop = home_ / "Desktop";
        locations_.systemLogs = system_ / "log";
        locations_.packageCache = system_ / "cache/apt/archives";  // absent unless a test writes it
        // System logs and the package cache are offered to an administrator. A test for an
        // ordinary user sets this to false before it calls scan().
        locations_.administrator = true;
        locations_.applicationFolders = std::vector<fs::path>{system_ / "applications"};
        // Installs one application whose identifier matches the folder .cache/org.example.Viewer.
        // That match is what lets the scan call the folder "Viewer Caches" and give it the icon
        // "viewer".
        system_.write("applications/org.example.Viewer.desktop",
                      "[Desktop Entry]\nType=Application\nName=Viewer\nExec=viewer\nIcon=viewer\n");
    }

    // A group that is missing and one that is empty both give an empty set. Duplicate names
    // collapse, so a test that cares about doubles also has to check the group's size. An item
    // without a name shows up as "?".
    std::set<std::string> names(const CleanScanGroups& groups, CleanScanGroup group) {
        std::set<std::string> found;
        if (auto it = groups.find(group); it != groups.end())
            for (const auto& item : it->second) found.insert(item->name().value_or("?"));
        return found;
    }

    // Runs one complete scan. The locations are handed over when the scanner is made, so changes
    // to locations_ have to come before this call.
    CleanScanGroups scan(RecordingListener& listener) {
        auto scanner = std::make_shared<CleanScanner>(locations_, [this](std::function<void()> work) { main_.post(std::move(work)); });
        // The listener lives on the test's stack, so the shared pointer gets a deleter that does
        // nothing; the default one would delete an object that was never allocated with new.
        scanner->addListener(std::shared_ptr<CleanScannerListener>(&listener, [](CleanScannerListener*) {}));
        scanner->start();
        scanner->start();  // a second start while one runs changes nothing
        // Waits for the finish callback and not for start() to return, because the groups are
        // complete only then.
        EXPECT_TRUE(main_.runUntil([&] { return listener.finished == 1; }));
        EXPECT_FALSE(scanner->isRunning());
        return scanner->groups();
    }

    // Declared before the other members and therefore destroyed after them, so the folders outlast
    // the queue and any work still held in it.
    TemporaryFolder home_, system_;
    CleanScanner::Locations locations_;
    PostedWork main_;
};

TEST_F(CleanScannerTests, SortsTheHomeIntoCategories) {
    // The file lies two levels below the cache folder, so its size is found only by a walk of the
    // whole folder.
    home_.write(".cache/org.example.Viewer/a/b/blob", std::string(100, 'v'));
    home_.write(".cache/loose.bin", "12");
    home_.write(".local/state/log/korvel.log", "l");
    // A log is recognised by its name here, outside the log folder; settings.json beside it must
    // stay out.
    home_.write(".local/state/app/session.log.1", "l");
    home_.write(".local/state/app/settings.json", "{}");
    home_.write(".local/share/Trash/files/old.txt", "t");
    home_.write(".xsession-errors", "x");
    // Downloads are split by kind: a.dmg goes to the disk images, b.deb to the packages and
    // notes.txt stays a download. The contents of the subfolder are listed in none of the groups
    // checked below.
    home_.write("Downloads/a.dmg", "d");
    home_.write("Downloads/b.deb", "p");
    home_.write("Downloads/notes.txt", "n");
    home_.write("Downloads/folder/inside.txt", "i");
    // Sizes are counted in allocated blocks, so the large files need real blocks; a sparse file of
    // the same length would count almost nothing.
    cleantest::makeAllocatedFile(home_ / "Downloads/big.mkv", 150000000);
    home_.write("Desktop/stuff/d.iso", "i");
    cleantest::makeAllocatedFile(home_ / "films/huge.bin", 200000000);
    cleantest::makeAllocatedFile(home_ / "films/big.rpm", 150000000);
    // A plain file with an application's name, big enough to be listed if size alone decided.
    cleantest::makeAllocatedFile(home_ / "films/Tool.app", 150000000);
    // Live and rotated logs are written in pairs, so the check fails both when a rotated file is
    // missed and when one still being written is offered.
    system_.write("log/syslog", "live");
    system_.write("log/syslog.1", "old");
    system_.write("log/apt/history.log.2.gz", "old");
    system_.write("log/journal/abc/system@0001-0002.journal", "j");
    system_.write("log/journal/abc/system.journal", "live");
    // Of the files from here to the link, only this one may be offered. The others each break one
    // condition: no .deb ending, inside a subfolder, inside a folder that is itself named like a
    // package, another package type, outside the archives folder, or a link.
    system_.write("cache/apt/archives/foo_1.0_amd64.deb", "p");
    system_.write("cache/apt/archives/lock", "");
    system_.write("cache/apt/archives/partial/half_2.0_amd64.deb", "p");
    system_.write("cache/apt/archives/folder.deb/inner.deb", "p");
    system_.write("cache/apt/archives/tool.rpm", "p");
    system_.write("cache/apt/pkgcache.bin", "c");
    fs::create_symlink("foo_1.0_amd64.deb", system_ / "cache/apt/archives/link.deb");

    RecordingListener listener;
    const auto groups = scan(listener);
    EXPECT_EQ(listener.started, 1);
    // The doubles are compared exactly, so the scanner has to report these very values; a progress
    // summed up step by step could differ by rounding. The list also proves that the second
    // start() caused no extra updates.
    EXPECT_EQ(listener.progresses, (std::vector<double>{0.05, 0.15, 0.25, 0.35, 0.45, 0.65, 0.8, 0.8, 1.0}));
    EXPECT_TRUE(listener.statuses.front().ends_with(" User Logs...")) << listener.statuses.front();
    EXPECT_EQ(listener.statuses.back(), "Calculating size\u2026");

    // The trash is one item named after its folder; old.txt inside it is not listed by itself.
    EXPECT_EQ(names(groups, CleanScanGroup::userCache), (std::set<std::string>{"Viewer Caches", "loose.bin", "Trash"}));
    EXPECT_EQ(names(groups, CleanScanGroup::userLogs),
              (std::set<std::string>{"korvel.log", "session.log.1", ".xsession-errors"}));
    EXPECT_EQ(names(groups, CleanScanGroup::systemLogs),
              (std::set<std::string>{"syslog.1", "history.log.2.gz", "system@0001-0002.journal"}));
    EXPECT_EQ(names(groups, CleanScanGroup::downloads), (std::set<std::string>{"notes.txt", "big.mkv"}));
    // d.iso lies one folder below the desktop and is still found.
    EXPECT_EQ(names(groups, CleanScanGroup::diskImages), (std::set<std::string>{"a.dmg", "d.iso"}));
    // The package cache adds its own regular .deb files only, each once.
    EXPECT_EQ(names(groups, CleanScanGroup::packages),
              (std::set<std::string>{"b.deb", "big.rpm", "foo_1.0_amd64.deb"}));
    // names() returns a set and would hide a package listed twice, so the number of items is
    // checked too.
    EXPECT_EQ(groups.at(CleanScanGroup::packages).size(), 3u);
    std::set<std::string> packagePaths;
    for (const auto& item : groups.at(CleanScanGroup::packages))
        if (item->file) packagePaths.insert(item->file->url());
    // The name alone would not show where the package came from; the full path ties it to the
    // package cache.
    EXPECT_TRUE(packagePaths.contains((system_ / "cache/apt/archives/foo_1.0_amd64.deb").string()));
    // A large download is a download only; an application is never a large file.
    EXPECT_EQ(names(groups, CleanScanGroup::largeFiles), (std::set<std::string>{"huge.bin"}));
    // at() throws for a missing key, so these two lines also require that the groups exist
    // although they are empty.
    EXPECT_TRUE(groups.at(CleanScanGroup::developer).empty());
    EXPECT_TRUE(groups.at(CleanScanGroup::mailAttachments).empty());

    // The size pass measured the whole cache folder, not the one level that the listing saw.
    for (const auto& item : groups.at(CleanScanGroup::userCache)) {
        if (item->name() == "Viewer Caches") {
            // The expected size is the blob's blocks and not its 100 bytes: with blocks of 4096
            // bytes that is 8 * 512 = 4096. The folders on the way add nothing of their own.
            EXPECT_EQ(item->size, static_cast<std::uint64_t>(
                                      cleantest::allocatedSize(home_ / ".cache/org.example.Viewer/a/b/blob")));
            EXPECT_EQ(item->_icon, "viewer");
        }
    }
}

// Collects the paths of the items and of their children at any depth. An item that is a mere
// bundle has no file and contributes only through its children.
std::set<std::string> pathsOf(const CleanScanGroups& groups, CleanScanGroup group) {
    std::set<std::string> found;
    std::function<void(const CleanScanItemPtr&)> add = [&](const CleanScanItemPtr& item) {
        if (item->file) found.insert(item->file->url());
        for (const auto& child : item->children) add(child);
    };
    if (auto it = groups.find(group); it != groups.end())
        for (const auto& item : it->second) add(item);
    return found;
}

// Adds the top items only, because an item's size already includes its children; descending would
// count them twice.
std::uint64_t totalOf(const CleanScanGroups& groups) {
    std::uint64_t total = 0;
    for (const auto& [group, items] : groups)
        for (const auto& item : items) total += item->size;
    return total;
}

// Each path is offered by one group, and the totals count what deleting frees: a file of several names once.
TEST_F(CleanScannerTests, EachPathIsOfferedOnceAndCountedOnce) {
    cleantest::makeAllocatedFile(home_ / ".xsession-errors", 150000000);          // a user log and large
    cleantest::makeAllocatedFile(home_ / ".cache/thumbs/huge.blob", 150000000);  // inside a listed cache folder
    // One file of 50000 bytes gets three names: this one, one in the downloads and one inside the
    // cache folder thumbs. Its blocks may enter the total once.
    home_.write(".cache/shared.bin", std::string(50000, 's'));
    fs::create_directories(home_ / "Downloads");
    fs::create_hard_link(home_ / ".cache/shared.bin", home_ / "Downloads/shared-copy.bin");
    fs::create_hard_link(home_ / ".cache/shared.bin", home_ / ".cache/thumbs/also-shared.bin");

    RecordingListener listener;
    const auto groups = scan(listener);
    EXPECT_EQ(pathsOf(groups, CleanScanGroup::userLogs), (std::set<std::string>{(home_ / ".xsession-errors").string()}));
    // thumbs is offered as a whole, so huge.blob and also-shared.bin inside it do not appear as
    // paths of their own.
    EXPECT_EQ(pathsOf(groups, CleanScanGroup::userCache),
              (std::set<std::string>{(home_ / ".cache/thumbs").string(), (home_ / ".cache/shared.bin").string()}));
    EXPECT_TRUE(pathsOf(groups, CleanScanGroup::largeFiles).empty()) << "both large files are listed elsewhere";
    EXPECT_EQ(pathsOf(groups, CleanScanGroup::downloads),
              (std::set<std::string>{(home_ / "Downloads/shared-copy.bin").string()}));
    const auto expected = cleantest::allocatedSize(home_ / ".xsession-errors") +
                          cleantest::allocatedSize(home_ / ".cache/thumbs/huge.blob") +
                          cleantest::allocatedSize(home_ / ".cache/shared.bin");
    EXPECT_EQ(totalOf(groups), static_cast<std::uint64_t>(expected)) << "three names of one file count once";
}

// The cache folders are sized beside the home walk, each on its own; a file of several names still counts once,
// at the first listed name or folder that the settled groups keep: not in a folder that is not offered.
TEST_F(CleanScannerTests, AFolderThatIsNotOfferedTakesNoShareOfAListedFile) {
    const struct Case {
        const char* what;
        bool folderOffered;  // the cache folder holding the other name
    } cases[] = {{"offered", true}, {"leads to a secret folder", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both cases share one fixture, so the files and links of the first round have to go
        // before the second is set up.
        fs::remove_all(home_.path());
        home_.write(".cache/keys/key.bin", std::string(90000, 'k'));
        home_.write(".cache/other/plain.bin", std::string(20000, 'p'));
        fs::create_directories(home_ / "Downloads");
        fs::create_hard_link(home_ / ".cache/keys/key.bin", home_ / "Downloads/key-copy.bin");
        // With .ssh leading to it, .cache/keys is the real place of a secret folder and must
        // vanish from the offer, although its path looks like any other cache folder.
        if (!c.folderOffered) fs::create_directory_symlink(home_ / ".cache/keys", home_ / ".ssh");

        RecordingListener listener;
        const auto groups = scan(listener);
        std::set<std::string> cache{(home_ / ".cache/other").string()};
        if (c.folderOffered) cache.insert((home_ / ".cache/keys").string());
        EXPECT_EQ(pathsOf(groups, CleanScanGroup::userCache), cache);
        EXPECT_EQ(pathsOf(groups, CleanScanGroup::downloads),
                  (std::set<std::string>{(home_ / "Downloads/key-copy.bin").string()}));
        // The same total holds in both cases. When the folder is offered, the shared file counts
        // in one of its two places; when it is not, the download has to carry the full size
        // instead of 0.
        const auto expected = cleantest::allocatedSize(home_ / "Downloads/key-copy.bin") +
                              cleantest::allocatedSize(home_ / ".cache/other/plain.bin");
        EXPECT_EQ(totalOf(groups), static_cast<std::uint64_t>(expected)) << "the shared file counts once, where it is offered";
    }
}

// Only what the daemon deletes for this user: no system places for one who is no administrator, nothing whose
// folder leads out of the home.
TEST_F(CleanScannerTests, OffersOnlyWhatTheDaemonDeletesForTheUser) {
    system_.write("log/syslog.1", "old");
    system_.write("cache/apt/archives/foo_1.0_amd64.deb", "p");
    system_.write("elsewhere/cache/theirs.bin", "not in the home");
    fs::create_directories(home_.path());
    // The cache location keeps its usual path inside the home, but its contents lie elsewhere, so
    // theirs.bin must not be listed.
    fs::create_directory_symlink(system_ / "elsewhere/cache", home_ / ".cache");
    home_.write(".local/state/log/mine.log", "mine");
    locations_.administrator = false;

    RecordingListener listener;
    const auto groups = scan(listener);
    EXPECT_TRUE(pathsOf(groups, CleanScanGroup::systemLogs).empty());
    EXPECT_TRUE(pathsOf(groups, CleanScanGroup::packages).empty());
    EXPECT_TRUE(pathsOf(groups, CleanScanGroup::userCache).empty()) << "the cache folder is a link out of the home";
    EXPECT_EQ(pathsOf(groups, CleanScanGroup::userLogs),
              (std::set<std::string>{(home_ / ".local/state/log/mine.log").string()}));
}

// The desktop is the one user-dirs.dirs names (a localised one is "Bureau"). One switched off as xdg-user-dirs
// does it ("$HOME/") is none, and so is the downloads folder: their categories list nothing of the home.
TEST(CleanScannerLocations, DesktopComesFromTheUserFolders) {
    TemporaryFolder home("korvel-clean-dirs");
    fs::create_directories(home / "Bureau");
    fs::create_directories(home / "T\u00e9l\u00e9chargements");
    // Writes the given user-dirs.dirs, points the environment at the temporary home, reads the
    // locations and puts the environment back. The environment belongs to the whole process, so a
    // change left behind would reach later tests.
    const auto current = [&](const std::string& userDirs) {
        home.write(".config/user-dirs.dirs", userDirs);
        const char* savedHome = std::getenv("HOME");
        // Copied at once, because the pointer from getenv may no longer be valid after setenv or
        // unsetenv.
        const std::string saved = savedHome ? savedHome : "";
        const char* savedConfig = std::getenv("XDG_CONFIG_HOME");
        const std::string savedConfigText = savedConfig ? savedConfig : "";
        ::setenv("HOME", home.path().c_str(), 1);
        ::unsetenv("XDG_CONFIG_HOME");
        auto locations = CleanScanner::Locations::current();
        // A variable that was not set is removed again and not set to an empty text, which would
        // be a different state.
        if (savedHome) ::setenv("HOME", saved.c_str(), 1); else ::unsetenv("HOME");
        if (savedConfig) ::setenv("XDG_CONFIG_HOME", savedConfigText.c_str(), 1);
        return locations;
    };
    const auto named = current("XDG_DESKTOP_DIR=\"$HOME/Bureau\"\nXDG_DOWNLOAD_DIR=\"$HOME/T\u00e9l\u00e9chargements\"\n");
    EXPECT_EQ(named.desktop, home / "Bureau");
    EXPECT_EQ(named.downloads, home / "T\u00e9l\u00e9chargements");
    // A folder that is the home itself has to come back as nullopt; taken literally it would make
    // the whole home count as desktop and downloads.
    const auto off = current("XDG_DESKTOP_DIR=\"$HOME/\"\nXDG_DOWNLOAD_DIR=\"$HOME/\"\n");
    EXPECT_EQ(off.desktop, std::nullopt);
    EXPECT_EQ(off.downloads, std::nullopt);
}

// An absent downloads folder and desktop list nothing: the files lying in the home are in no category.
TEST_F(CleanScannerTests, AbsentDownloadsAndDesktopListNothing) {
    home_.write(".bashrc", "mine");
    home_.write("letter.txt", "mine");
    // An .iso would be a disk image if the home were searched in place of the absent folders.
    home_.write(".config/restore.iso", "mine");
    locations_.downloads.reset();
    locations_.desktop.reset();
    RecordingListener listener;
    const auto groups = scan(listener);
    for (auto group : {CleanScanGroup::downloads, CleanScanGroup::diskImages, CleanScanGroup::packages})
        EXPECT_TRUE(groups.count(group) == 0 || groups.at(group).empty()) << rawValue(group);
}

TEST_F(CleanScannerTests, EmptyHomeStillFinishes) {
    RecordingListener listener;
    const auto groups = scan(listener);
    EXPECT_EQ(listener.finished, 1);
    // Goes through the groups of the enumeration and not those of the result, so a group may be
    // missing or empty but may not hold an item.
    for (auto group : allCases<CleanScanGroup>()) {
        if (auto it = groups.find(group); it != groups.end()) {
            EXPECT_TRUE(it->second.empty()) << rawValue(group);
        }
    }
}

TEST(CleanScanItemTests, EqualityAndSizes) {
    auto node = FileNode::make("/h/f", nullptr, 10, NodeType::file);
    auto plain = CleanScanItem::make(node);
    // Same path, other size: the item still equals the first. The set therefore holds two items,
    // the plain one and the one with a title of its own.
    auto again = CleanScanItem::make(FileNode::make("/h/f", nullptr, 99, NodeType::file));
    auto named = CleanScanItem::make(node, {}, std::string("App Caches"));
    CleanScanItemSet set{plain, again, named};
    EXPECT_EQ(set.size(), 2u);
    // An empty title is a title and is returned as given; it does not fall back to the file's
    // name.
    EXPECT_EQ(CleanScanItem::make(node, {}, std::string(""))->name(), "");
    // A bundle has no file. Its size is the sum of its children, 10 + 20 = 30, and it has no name
    // unless one is given.
    auto bundle = CleanScanItem::make(nullptr, {CleanScanItem::make(FileNode::make("/a", nullptr, 10, NodeType::file)),
                                                CleanScanItem::make(FileNode::make("/b", nullptr, 20, NodeType::file))});
    EXPECT_EQ(bundle->size, 30u);
    EXPECT_FALSE(bundle->name().has_value());
    EXPECT_EQ(CleanScanItem::make(nullptr)->size, 0u);
}

TEST(CleanScanItemTests, CopiesOfOneNameAreBundled) {
    const auto items = groupedByFileName({FileNode::make("/m/1/report.pdf", nullptr, 5, NodeType::file),
                                          FileNode::make("/m/2/report.pdf", nullptr, 7, NodeType::file),
                                          FileNode::make("/m/3/photo.jpg", nullptr, 1, NodeType::file)});
    ASSERT_EQ(items.size(), 2u);
    // The bundle is found by its missing file, since the order of the items is not part of the
    // check. The single photo.jpg keeps its file.
    const auto copies = std::find_if(items.begin(), items.end(), [](const auto& i) { return !i->file; });
    ASSERT_NE(copies, items.end());
    EXPECT_EQ((*copies)->name(), "report.pdf (2 copies)");
    EXPECT_EQ((*copies)->size, 12u);
    EXPECT_EQ((*copies)->children.size(), 2u);
}

TEST(CleanScanItemTests, LogNames) {
    for (const char* name : {"app.log", "app.log.1", "app.log.2.gz", "x.log.old", ".xsession-errors.old"})
        EXPECT_TRUE(looksLikeLogFile(name)) << name;
    // "catalog" and "log" lack the dot before "log", and in "logbook.txt" the word is only the
    // beginning of the name.
    for (const char* name : {"settings.json", "catalog", "log", "logbook.txt"}) EXPECT_FALSE(looksLikeLogFile(name)) << name;
    // A number, a date, .old, an @ in a journal's name or a trailing ~ marks a log that is no
    // longer written to; the names in the second list are live files.
    for (const char* name : {"syslog.1", "kern.log.4.gz", "dpkg.log.old", "syslog-20261224", "user-1000@a-b.journal",
                             "system.journal~"})
        EXPECT_TRUE(looksLikeRotatedLog(name)) << name;
    for (const char* name : {"syslog", "kern.log", "system.journal", "lastlog", "wtmp"})
        EXPECT_FALSE(looksLikeRotatedLog(name)) << name;
}

}  // namespace
}  // namespace korvel
