/*
 * Builds the folder layout of the developer tools in a temporary home, runs
 * DeveloperCleanScanProcedure over it and checks the names, nesting and sizes of the items.
 * Property lists are written first, since the names of archives and simulators come from them. The
 * procedure then runs to its end on a queue of its own, and only after that is its output read.
 * The last test calls the naming functions directly with incomplete lists.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "Korvel/Modules/Clean/Procedures/DeveloperCleanScanProcedure.hpp"
#include "Korvel/Tests/CleanTests/CleanTestSupport.hpp"
#include "KorvelFoundation/PropertyList/PropertyList.hpp"
#include "Platform/TestSupport/TemporaryFolder.hpp"

namespace korvel {
namespace {

using cleantest::runToEnd;
using testsupport::TemporaryFolder;
using Dictionary = platform::PropertyListDictionary;

// The parent folders are made first, so a test can name a list at any depth.
void writePlist(const Dictionary& dictionary, const std::filesystem::path& file) {
    std::filesystem::create_directories(file.parent_path());
    PropertyList::write(dictionary, file);
}

// Gives the items fixed positions, so the tests can address them by index whatever order the set
// has.
std::vector<CleanScanItemPtr> sortedByName(const CleanScanItemSet& items) {
    std::vector<CleanScanItemPtr> list(items.begin(), items.end());
    std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a->name() < b->name(); });
    return list;
}

// Without the tools' folders there is nothing to offer: no phantom "Archives" or "Simulators" of 0 bytes whose
// deletion could only fail.
TEST(DeveloperScanTests, MissingFoldersGiveNoItems) {
    TemporaryFolder home("korvel-developer");
    auto procedure = DeveloperCleanScanProcedure::make(home.path());
    ASSERT_TRUE(runToEnd(procedure));
    // A scan that finds nothing still delivers a set; a null output would mean that it delivered
    // no result.
    ASSERT_NE(procedure->output().value(), nullptr);
    EXPECT_TRUE(procedure->output().value()->empty());
}

TEST(DeveloperScanTests, ItemsAreNamedFromTheToolsListsAndSized) {
    TemporaryFolder home("korvel-developer");
    home.write("Library/Developer/Xcode/iOS DeviceSupport/16.4 (20E247)/Symbols/lib", std::string(10, 's'));
    const auto archive = home / "Library/Developer/Xcode/Archives/2026-01-02/MyApp.xcarchive";
    writePlist(Dictionary{{"Name", "MyApp"},
                                   {"ApplicationProperties",
                                    Dictionary{{"CFBundleShortVersionString", "1.0"}, {"CFBundleVersion", "12"}}}},
                        archive / "Info.plist");
    home.write("Library/Developer/Xcode/Archives/2026-01-02/MyApp.xcarchive/Products/app", std::string(100, 'a'));
    const auto device = home / "Library/Developer/CoreSimulator/Devices/0A1B";
    // The last part of the runtime becomes readable text: "watchOS-10-2" turns into "watchOS
    // 10.2", with a space for the first hyphen and a dot for the next.
    writePlist(Dictionary{{"name", "My Watch"}, {"runtime", "com.apple.CoreSimulator.SimRuntime.watchOS-10-2"}},
                        device / "device.plist");
    home.write("Library/Developer/CoreSimulator/Devices/empty-device/data", "12345");

    auto procedure = DeveloperCleanScanProcedure::make(home.path());
    ASSERT_TRUE(runToEnd(procedure));
    ASSERT_NE(procedure->output().value(), nullptr);
    // Capitals sort before small letters, so the order is "Archives", "Simulators", "iOS Device
    // Support".
    const auto items = sortedByName(*procedure->output().value());
    ASSERT_EQ(items.size(), 3u);

    EXPECT_EQ(items[0]->name(), "Archives");
    ASSERT_EQ(items[0]->children.size(), 1u);
    EXPECT_EQ(items[0]->children[0]->name(), "MyApp 1.0 (12)");

    EXPECT_EQ(items[1]->name(), "Simulators");
    auto devices = items[1]->children;
    // "0A1B" sorts before "empty-device", which puts the device with a list first.
    std::sort(devices.begin(), devices.end(), [](const auto& a, const auto& b) { return a->file->url() < b->file->url(); });
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(devices[0]->name(), "My Watch \u00b7 watchOS 10.2");
    EXPECT_EQ(devices[1]->name(), "empty-device");  // no device.plist: the folder's own name
    EXPECT_EQ(devices[1]->size,
              static_cast<std::uint64_t>(cleantest::allocatedSize(home / "Library/Developer/CoreSimulator/Devices/empty-device/data")));
    // The group's size is the sum of its children, with nothing added for the folders themselves.
    EXPECT_EQ(items[1]->size, devices[0]->size + devices[1]->size);

    EXPECT_EQ(items[2]->name(), "iOS Device Support");
    ASSERT_EQ(items[2]->children.size(), 1u);
    EXPECT_EQ(items[2]->children[0]->name(), "iOS 16.4 (20E247)");
    EXPECT_EQ(items[2]->size, static_cast<std::uint64_t>(cleantest::allocatedSize(
                                  home / "Library/Developer/Xcode/iOS DeviceSupport/16.4 (20E247)/Symbols/lib")));
}

TEST(DeveloperScanTests, ArchiveAndSimulatorNames) {
    TemporaryFolder folder("korvel-developer");
    writePlist(Dictionary{{"Name", "Weather"}}, folder / "a/Info.plist");
    EXPECT_EQ(DeveloperCleanScanProcedure::archiveName(folder / "a"), "Weather");
    // A name that is a number gives no archive name at all; it is not turned into the text "3".
    writePlist(Dictionary{{"Name", 3}}, folder / "b/Info.plist");
    EXPECT_FALSE(DeveloperCleanScanProcedure::archiveName(folder / "b"));
    folder.write("c/Info.plist", "not a list");
    EXPECT_FALSE(DeveloperCleanScanProcedure::archiveName(folder / "c"));
    writePlist(Dictionary{{"name", "Phone"}, {"runtime", "iOS"}}, folder / "d/device.plist");
    // A runtime without a version still gets the space that separates the two, so the text ends in
    // one.
    EXPECT_EQ(DeveloperCleanScanProcedure::simulatorName(folder / "d"), "Phone \u00b7 iOS ");
    // Without a runtime there is no simulator name, although the list does hold a name.
    writePlist(Dictionary{{"name", "Phone"}}, folder / "e/device.plist");
    EXPECT_FALSE(DeveloperCleanScanProcedure::simulatorName(folder / "e"));
}

}  // namespace
}  // namespace korvel
