/*
 * Exercises the collectors that decide which file nodes stay in a list, using nodes made from
 * invented paths. Each test offers nodes through collect() and then reads files(), with
 * evaluatedCount() or totalSize() for the collectors that count or sum. The kind, name and case
 * rules sit in one table, and the last test offers nodes from several threads to a single
 * collector.
 */
#include <gtest/gtest.h>

#include <thread>

#include "Korvel/Modules/Clean/Scanning/FileCollectors.hpp"

namespace korvel {
namespace {

// The null parent makes a node that stands alone; a size is passed only where a total is summed.
FileNodePtr file(const std::string& path, std::int64_t size = 0) {
    return FileNode::make(path, nullptr, size, NodeType::file);
}
FileNodePtr folder(const std::string& path) { return FileNode::make(path, nullptr, 0, NodeType::directory); }

TEST(FileCollectorTests, OptionsAreExactCaseNames) {
    EXPECT_EQ(fromRawValue<FileCollectorOptions>("files"), FileCollectorOptions::files);
    EXPECT_FALSE(fromRawValue<FileCollectorOptions>("Files").has_value());
    // Going through allCases covers an option added later too: its collector must carry the
    // option's raw value as its name.
    for (auto option : allCases<FileCollectorOptions>()) EXPECT_EQ(makeCollector(option)->name(), rawValue(option));
}

TEST(FileCollectorTests, RulesByKindAndName) {
    struct Case {
        FileCollectorOptions option;
        FileNodePtr node;
        bool kept;
    };
    // Case matters in these rules: .DS_Store is dropped while .ds_store is kept, and Setup.PKG is
    // no package although Setup.pkg is one, as a file and as a folder alike.
    const Case cases[] = {
        {FileCollectorOptions::files, file("/a/f"), true},
        {FileCollectorOptions::files, folder("/a/d"), false},
        {FileCollectorOptions::filesIgnoringDsStore, file("/a/b/c/.DS_Store"), false},
        {FileCollectorOptions::filesIgnoringDsStore, file("/a/.ds_store"), true},
        {FileCollectorOptions::filesIgnoringDsStore, folder("/a/folder"), false},
        {FileCollectorOptions::directories, folder("/a/d"), true},
        {FileCollectorOptions::directories, file("/a/f"), false},
        {FileCollectorOptions::filesAndDirectories, folder("/a/d"), true},
        {FileCollectorOptions::packages, file("/a/Setup.pkg"), true},
        {FileCollectorOptions::packages, folder("/a/Setup.pkg"), true},
        {FileCollectorOptions::packages, file("/a/Setup.PKG"), false},
        {FileCollectorOptions::packages, file("/a/tool_1.0_amd64.deb"), true},
        {FileCollectorOptions::diskImages, file("/a/Installer.dmg"), true},
        {FileCollectorOptions::diskImages, file("/a/debian.iso"), true},
        {FileCollectorOptions::diskImages, file("/a/notes.txt"), false},
        {FileCollectorOptions::xcodeArchives, folder("/a/App.xcarchive"), true},
    };
    for (const auto& c : cases) {
        // A new collector for each case means files() holds one node at most, so its size is the
        // verdict.
        auto collector = makeCollector(c.option);
        collector->collect(c.node);
        EXPECT_EQ(collector->files().size(), c.kept ? 1u : 0u) << rawValue(c.option) << " " << c.node->url();
    }
}

TEST(FileCollectorTests, SearchCountsEveryNodeAndStopsAtTheFirstRejection) {
    SearchFileCollector all({});
    for (int i = 0; i < 3; ++i) all.collect(file("/f" + std::to_string(i)));
    EXPECT_EQ(all.files().size(), 3u);
    EXPECT_EQ(all.evaluatedCount(), 3);

    int laterCalls = 0;
    // The second evaluator adds to laterCalls and accepts. As the first one rejects, it must not
    // be reached, yet each node still counts as evaluated.
    SearchFileCollector none({[](const FileNode&) { return false; }, [&](const FileNode&) { return ++laterCalls, true; }});
    for (int i = 0; i < 3; ++i) none.collect(file("/f" + std::to_string(i)));
    EXPECT_TRUE(none.files().empty());
    EXPECT_EQ(none.evaluatedCount(), 3);
    EXPECT_EQ(laterCalls, 0);
}

TEST(FileCollectorTests, SizeCollectorSumsAndKeepsNothing) {
    SizeCollector sizes;
    sizes.collect(file("/a", 10));
    sizes.collect(folder("/d"));
    sizes.collect(file("/b", 32));
    EXPECT_EQ(sizes.totalSize(), 42);
    EXPECT_TRUE(sizes.files().empty());
}

TEST(FileCollectorTests, CallbackSeesTheGrowingList) {
    FileCollector collector;
    std::vector<std::size_t> seen;
    collector.setDidCollectFileCallback([&](const std::vector<FileNodePtr>& files) { seen.push_back(files.size()); });
    for (int i = 0; i < 3; ++i) collector.collect(file("/f" + std::to_string(i)));
    // The callback runs after the node is added: the first call already sees one file, the third
    // sees three.
    EXPECT_EQ(seen, (std::vector<std::size_t>{1, 2, 3}));
}

TEST(FileCollectorTests, EqualByName) {
    // Separate objects are equal when their names are, and the hash has to agree with that.
    EXPECT_TRUE(FileCollector() == FileCollector());
    EXPECT_FALSE(PackageCollector() == DiskImageCollector());
    EXPECT_EQ(NonDirectoryCollector().hash(), NonDirectoryCollector().hash());
}

TEST(FileCollectorTests, ConcurrentOffersLoseNothing) {
    FileCollector collector;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            // The paths differ between threads and rounds, so 8 threads with 1000 files each must
            // leave 8000; an unguarded append could lose some.
            for (int i = 0; i < 1000; ++i) collector.collect(file("/t" + std::to_string(t) + "/" + std::to_string(i)));
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(collector.files().size(), 8000u);
}

}  // namespace
}  // namespace korvel
