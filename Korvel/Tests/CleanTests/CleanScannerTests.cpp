#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "Korvel/Modules/Clean/Scanner/CleanScanner.hpp"
#include "Korvel/Tests/CleanTests/CleanTestSupport.hpp"
#include "Platform/TestSupport/TemporaryFolder.hpp"

namespace korvel {
namespace {

namespace fs = std::filesystem;
using cleantest::PostedWork;
using testsupport::TemporaryFolder;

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
        locations_.home = home_.path();
        locations_.caches = home_ / ".cache";
        locations_.stateHome = home_ / ".local/state";
        locations_.logs = home_ / ".local/state/log";
        locations_.dataHome = home_ / ".local/share";
        locations_.downloads = home_ / "Downloads";
        locations_.desktop = home_ / "Desktop";
        locations_.systemLogs = system_ / "log";
        locations_.packageCache = system_ / "cache/apt/archives";  // absent unless a test writes it
        locations_.applicationFolders = std::vector<fs::path>{system_ / "applications"};
        system_.write("applications/org.example.Viewer.desktop",
                      "[Desktop Entry]\nType=Application\nName=Viewer\nExec=viewer\nIcon=viewer\n");
    }

    std::set<std::string> names(const CleanScanGroups& groups, CleanScanGroup group) {
        std::set<std::string> found;
        if (auto it = groups.find(group); it != groups.end())
            for (const auto& item : it->second) found.insert(item->name().value_or("?"));
        return found;
    }

    CleanScanGroups scan(RecordingListener& listener) {
        auto scanner = std::make_shared<CleanScanner>(locations_, [this](std::function<void()> work) { main_.post(std::move(work)); });
        scanner->addListener(std::shared_ptr<CleanScannerListener>(&listener, [](CleanScannerListener*) {}));
        scanner->start();
        scanner->start();  // a second start while one runs changes nothing
        EXPECT_TRUE(main_.runUntil([&] { return listener.finished == 1; }));
        EXPECT_FALSE(scanner->isRunning());
        return scanner->groups();
    }

    TemporaryFolder home_, system_;
    CleanScanner::Locations locations_;
    PostedWork main_;
};

TEST_F(CleanScannerTests, SortsTheHomeIntoCategories) {
    home_.write(".cache/org.example.Viewer/a/b/blob", std::string(100, 'v'));
    home_.write(".cache/loose.bin", "12");
    home_.write(".local/state/log/korvel.log", "l");
    home_.write(".local/state/app/session.log.1", "l");
    home_.write(".local/state/app/settings.json", "{}");
    home_.write(".local/share/Trash/files/old.txt", "t");
    home_.write(".xsession-errors", "x");
    home_.write("Downloads/a.dmg", "d");
    home_.write("Downloads/b.deb", "p");
    home_.write("Downloads/notes.txt", "n");
    home_.write("Downloads/folder/inside.txt", "i");
    cleantest::makeAllocatedFile(home_ / "Downloads/big.mkv", 150000000);
    home_.write("Desktop/stuff/d.iso", "i");
    cleantest::makeAllocatedFile(home_ / "films/huge.bin", 200000000);
    cleantest::makeAllocatedFile(home_ / "films/big.rpm", 150000000);
    cleantest::makeAllocatedFile(home_ / "films/Tool.app", 150000000);
    system_.write("log/syslog", "live");
    system_.write("log/syslog.1", "old");
    system_.write("log/apt/history.log.2.gz", "old");
    system_.write("log/journal/abc/system@0001-0002.journal", "j");
    system_.write("log/journal/abc/system.journal", "live");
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
    EXPECT_EQ(listener.progresses, (std::vector<double>{0.05, 0.15, 0.25, 0.35, 0.45, 0.65, 0.8, 0.8, 1.0}));
    EXPECT_TRUE(listener.statuses.front().ends_with(" User Logs...")) << listener.statuses.front();
    EXPECT_EQ(listener.statuses.back(), "Calculating size\u2026");

    EXPECT_EQ(names(groups, CleanScanGroup::userCache), (std::set<std::string>{"Viewer Caches", "loose.bin", "Trash"}));
    EXPECT_EQ(names(groups, CleanScanGroup::userLogs),
              (std::set<std::string>{"korvel.log", "session.log.1", ".xsession-errors"}));
    EXPECT_EQ(names(groups, CleanScanGroup::systemLogs),
              (std::set<std::string>{"syslog.1", "history.log.2.gz", "system@0001-0002.journal"}));
    EXPECT_EQ(names(groups, CleanScanGroup::downloads), (std::set<std::string>{"notes.txt", "big.mkv"}));
    EXPECT_EQ(names(groups, CleanScanGroup::diskImages), (std::set<std::string>{"a.dmg", "d.iso"}));
    // The package cache adds its own regular .deb files only, each once.
    EXPECT_EQ(names(groups, CleanScanGroup::packages),
              (std::set<std::string>{"b.deb", "big.rpm", "foo_1.0_amd64.deb"}));
    EXPECT_EQ(groups.at(CleanScanGroup::packages).size(), 3u);
    std::set<std::string> packagePaths;
    for (const auto& item : groups.at(CleanScanGroup::packages))
        if (item->file) packagePaths.insert(item->file->url());
    EXPECT_TRUE(packagePaths.contains((system_ / "cache/apt/archives/foo_1.0_amd64.deb").string()));
    // A large download is a download only; an application is never a large file.
    EXPECT_EQ(names(groups, CleanScanGroup::largeFiles), (std::set<std::string>{"huge.bin"}));
    EXPECT_TRUE(groups.at(CleanScanGroup::developer).empty());
    EXPECT_TRUE(groups.at(CleanScanGroup::mailAttachments).empty());

    // The size pass measured the whole cache folder, not the one level that the listing saw.
    for (const auto& item : groups.at(CleanScanGroup::userCache)) {
        if (item->name() == "Viewer Caches") {
            EXPECT_EQ(item->size, static_cast<std::uint64_t>(
                                      cleantest::allocatedSize(home_ / ".cache/org.example.Viewer/a/b/blob")));
            EXPECT_EQ(item->_icon, "viewer");
        }
    }
}

TEST_F(CleanScannerTests, EmptyHomeStillFinishes) {
    RecordingListener listener;
    const auto groups = scan(listener);
    EXPECT_EQ(listener.finished, 1);
    for (auto group : allCases<CleanScanGroup>()) {
        if (auto it = groups.find(group); it != groups.end()) {
            EXPECT_TRUE(it->second.empty()) << rawValue(group);
        }
    }
}

TEST(CleanScanItemTests, EqualityAndSizes) {
    auto node = FileNode::make("/h/f", nullptr, 10, NodeType::file);
    auto plain = CleanScanItem::make(node);
    auto again = CleanScanItem::make(FileNode::make("/h/f", nullptr, 99, NodeType::file));
    auto named = CleanScanItem::make(node, {}, std::string("App Caches"));
    CleanScanItemSet set{plain, again, named};
    EXPECT_EQ(set.size(), 2u);
    EXPECT_EQ(CleanScanItem::make(node, {}, std::string(""))->name(), "");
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
    const auto copies = std::find_if(items.begin(), items.end(), [](const auto& i) { return !i->file; });
    ASSERT_NE(copies, items.end());
    EXPECT_EQ((*copies)->name(), "report.pdf (2 copies)");
    EXPECT_EQ((*copies)->size, 12u);
    EXPECT_EQ((*copies)->children.size(), 2u);
}

TEST(CleanScanItemTests, LogNames) {
    for (const char* name : {"app.log", "app.log.1", "app.log.2.gz", "x.log.old", ".xsession-errors.old"})
        EXPECT_TRUE(looksLikeLogFile(name)) << name;
    for (const char* name : {"settings.json", "catalog", "log", "logbook.txt"}) EXPECT_FALSE(looksLikeLogFile(name)) << name;
    for (const char* name : {"syslog.1", "kern.log.4.gz", "dpkg.log.old", "syslog-20261224", "user-1000@a-b.journal",
                             "system.journal~"})
        EXPECT_TRUE(looksLikeRotatedLog(name)) << name;
    for (const char* name : {"syslog", "kern.log", "system.journal", "lastlog", "wtmp"})
        EXPECT_FALSE(looksLikeRotatedLog(name)) << name;
}

}  // namespace
}  // namespace korvel
