#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "../Privileged/PrivilegedFixture.hpp"
#include "KorvelDaemon/Launchd/Launchd.hpp"
#include "KorvelFoundation/PropertyList/PropertyList.hpp"

namespace korvel {
namespace {

using platform::PropertyListDictionary;
using platform::PropertyListValue;

TEST(RestoreEnabledStateTest, UndoesTheSwitchOffMarksOfAPropertyList) {
    struct Case {
        const char* name;
        PropertyListDictionary before;
        bool written;
        PropertyListDictionary after;
    };
    const PropertyListDictionary keepAliveBoth{{"SuccessfulExit", false}, {"SuccessfulExitBackup", true}};
    const Case cases[] = {
        {"disabled: switched on, and a false RunAtLoad with it",
         {{"Label", "a"}, {"Disabled", true}, {"RunAtLoad", false}}, true,
         {{"Label", "a"}, {"Disabled", false}, {"RunAtLoad", true}}},
        {"disabled without RunAtLoad", {{"Label", "a"}, {"Disabled", true}}, true, {{"Label", "a"}, {"Disabled", false}}},
        {"a backup comes back; RunAtLoad stays when Disabled did not change",
         {{"Label", "a"}, {"RunAtLoad", false}, {"KeepAlive", PropertyListDictionary{{"SuccessfulExitBackup", true}}}},
         true,
         {{"Label", "a"}, {"RunAtLoad", false}, {"KeepAlive", PropertyListDictionary{{"SuccessfulExit", true}}}}},
        {"an existing SuccessfulExit wins over the backup",
         {{"Label", "a"}, {"KeepAlive", keepAliveBoth}}, true,
         {{"Label", "a"}, {"KeepAlive", PropertyListDictionary{{"SuccessfulExit", false}}}}},
        {"nothing to repair", {{"Label", "a"}, {"Disabled", false}, {"KeepAlive", true}, {"RunAtLoad", false}}, false,
         {{"Label", "a"}, {"Disabled", false}, {"KeepAlive", true}, {"RunAtLoad", false}}},
        {"Disabled as an integer is not a mark", {{"Label", "a"}, {"Disabled", 1}}, false,
         {{"Label", "a"}, {"Disabled", 1}}},
    };
    for (const Case& c : cases) {
        testing::FakeRoot root;
        const auto file = root.at("/item.plist");
        PropertyList::write(c.before, file);
        ::chmod(file.c_str(), 0600);
        struct stat before {};
        ::stat(file.c_str(), &before);
        EXPECT_EQ(Launchd::restoreEnabledState(file), c.written) << c.name;
        EXPECT_EQ(PropertyList::read(file), c.after) << c.name;
        struct stat after {};
        ::stat(file.c_str(), &after);
        EXPECT_EQ(after.st_mode & 07777, 0600u) << c.name;
        if (!c.written) {
            EXPECT_EQ(after.st_ino, before.st_ino) << c.name << ": rewritten without need";
        }
    }
}

TEST(RestoreEnabledStateTest, RepairsAutostartEntriesAndLeavesOtherFilesAlone) {
    testing::FakeRoot root;
    root.file("/a.desktop", "[Desktop Entry]\nX-GNOME-Autostart-enabled=false\n");
    root.file("/b.service", "[Service]\nHidden=true\n");
    EXPECT_TRUE(Launchd::restoreEnabledState(root.at("/a.desktop")));
    EXPECT_EQ(root.read("/a.desktop"), "[Desktop Entry]\nX-GNOME-Autostart-enabled=true\n");
    EXPECT_FALSE(Launchd::restoreEnabledState(root.at("/a.desktop")));
    EXPECT_FALSE(Launchd::restoreEnabledState(root.at("/b.service")));
    EXPECT_FALSE(Launchd::restoreEnabledState(root.at("/missing.plist")));
    root.file("/broken.plist", "not a property list");
    EXPECT_THROW(Launchd::restoreEnabledState(root.at("/broken.plist")), platform::PropertyListError);
    EXPECT_EQ(root.read("/broken.plist"), "not a property list");
}

}  // namespace
}  // namespace korvel
