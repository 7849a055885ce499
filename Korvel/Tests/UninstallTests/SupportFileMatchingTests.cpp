/*
 * Checks which application a support file is given to, by its name alone, and which of the
 * matching files are kept. One shared matcher holds six applications whose names and identifiers
 * overlap on purpose, so that a careless prefix or substring match gives a wrong owner. The first
 * test asks for the owner of single names; the later ones pass file nodes through matchingFiles,
 * where blocked names, nested files and files listed twice are dropped. Applications are known by
 * their index in the matcher's list, which the enum names.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "Korvel/Modules/Uninstall/SupportFileMatching.hpp"

using korvel::BundleInfo;
using korvel::FileNode;
using korvel::FileNodePtr;
using korvel::NodeType;
using korvel::SupportFileMatcher;

namespace {

BundleInfo bundle(const std::string& name, const std::string& identifier, const std::string& executable = "") {
    BundleInfo info(name, identifier, {});
    info.executableName = executable;
    return info;
}

// The values are positions in the list that matcher() builds, from foo = 0 to cafe = 5. An
// application added or moved there has to be added or moved here too.
enum App : std::size_t { foo, foobar, acme, code, shortId, cafe };

// Each inner list is one application with all its bundles. "Foo Agent" is a second bundle of
// application 0, so a file of the agent is owned by foo.
SupportFileMatcher matcher() {
    return SupportFileMatcher({
        {bundle("Foo", "com.acme.foo"), bundle("Foo Agent", "com.acme.foo.agent")},
        {bundle("FooBar", "com.acme.foobar")},
        {bundle("Acme Suite", "com.acme")},
        {bundle("Visual Code", "com.example.Code", "code")},
        {bundle("x", "x")},      // an identifier of one part claims nothing by containment
        {bundle("Café", "")},    // no identifier at all
    });
}

}  // namespace

TEST(SupportFileMatcher, GivesEachFileToTheLongestWholeToken) {
    const auto match = matcher();
    // Identifiers may stand inside a longer file name, but plain names must be the whole of it,
    // apart from case and a leading dot: "com.acme.foo.plist" is Foo's, while "Foo.plist" is
    // nobody's.
    const struct {
        const char* fileName;
        std::optional<std::size_t> owner;
    } cases[] = {
        {"com.acme.foo.plist", foo},
        {"com.acme.foo.agent.plist", foo},
        {"com.acme.foo", foo},
        {"COM.ACME.FOO.conf", foo},
        {"com.acme.foo-backup", foo},
        {"my-com.acme.foo.json", foo},
        {"app-com.acme.foo@autostart.service", foo},
        {"com.acme.foobar.plist", foobar},  // not the shorter com.acme.foo
        {"com.acme.foobarbaz.plist", acme},  // neither foo nor foobar as a whole token; com.acme is
        {"com.acme.other", acme},
        {"org.com.acme.foo.plist", std::nullopt},  // another identifier that ends in ours
        {"com.acme.fo", acme},  // the suite's own identifier is the whole token here
        {"com.acmes", std::nullopt},
        {"xcom.acme.foo", std::nullopt},
        {"Foo", foo},
        {"foo", foo},
        {".foo", foo},
        {"Foo Backup", std::nullopt},
        {"Foo.plist", std::nullopt},
        {"FooBar", foobar},
        {"foo agent", foo},
        {"code", code},
        {".code", code},
        {"com.example.code", code},
        {"codeine", std::nullopt},
        {"x", shortId},
        {"x.conf", std::nullopt},
        {"xyz.x.plist", std::nullopt},
        {"CAFÉ", cafe},
        {"Cafe\xCC\x81", cafe},  // the same name, decomposed
        {"", std::nullopt},
        {".", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(match.owner(c.fileName), c.owner) << c.fileName;
}

TEST(SupportFileMatcher, SharedDesktopFoldersAreNeverMatched) {
    // The bundles are named exactly like the folders, so without the block the folder below would
    // match the first application by its whole name.
    const SupportFileMatcher match({{bundle("autostart", "org.example.autostart")}, {bundle("icons", "a.icons")}});
    for (const char* name : {"autostart", "systemd", "applications", "icons", "mimeapps.list", "Trash"})
        EXPECT_TRUE(SupportFileMatcher::isBlocked(name)) << name;
    // Blocked names are compared with their case, unlike the names of applications.
    EXPECT_FALSE(SupportFileMatcher::isBlocked("Autostart"));
    const auto folder = FileNode::make("/home/u/.config/autostart", nullptr, 0, NodeType::directory);
    EXPECT_TRUE(match.matchingFiles(0, {folder}).empty());
}

TEST(SupportFileMatcher, KeepsAMatchedFolderAndDropsWhatItHolds) {
    const auto match = matcher();
    const auto logs = FileNode::make("/var/log", nullptr, 0, NodeType::directory);
    const auto folder = FileNode::make("/var/log/Foo", logs, 10, NodeType::directory);
    const auto inside = FileNode::make("/var/log/Foo/com.acme.foo.log", folder, 5, NodeType::file);
    const auto alone = FileNode::make("/var/log/com.acme.foo.log", logs, 5, NodeType::file);
    const auto other = FileNode::make("/var/log/com.acme.foobar.log", logs, 5, NodeType::file);
    // A second node with the same path, so duplicates have to be recognised by path and not by
    // pointer.
    const auto again = FileNode::make("/var/log/com.acme.foo.log", logs, 5, NodeType::file);  // listed twice
    // The file inside comes before its folder, so dropping it cannot depend on the folder having
    // been met already.
    const std::vector<FileNodePtr> candidates{inside, folder, alone, other, again};

    std::vector<std::string> urls;
    for (const auto& node : match.matchingFiles(foo, candidates)) urls.push_back(node->url());
    EXPECT_EQ(urls, (std::vector<std::string>{"/var/log/Foo", "/var/log/com.acme.foo.log"}));

    urls.clear();
    for (const auto& node : match.matchingFiles(foobar, candidates)) urls.push_back(node->url());
    EXPECT_EQ(urls, (std::vector<std::string>{"/var/log/com.acme.foobar.log"}));
    // Application "x" has a one-part identifier. The x in other file names must not count for it,
    // and none of these files is named just "x".
    EXPECT_TRUE(match.matchingFiles(shortId, candidates).empty());
}
