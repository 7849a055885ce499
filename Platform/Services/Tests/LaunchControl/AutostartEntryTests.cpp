#include <gtest/gtest.h>

#include <string>

#include "Platform/Services/LaunchControl/AutostartEntry.hpp"

namespace platform {
namespace {

TEST(AutostartEntryTest, SwitchesTheMarksAndKeepsEveryOtherByte) {
    struct Case {
        const char* name;
        std::string text;
        bool enabled;
        std::string expected;
    };
    const std::string plain = "# keep me\n[Desktop Entry]\nName=Notes\nExec=notes --tray\n\n[Desktop Action New]\nHidden=true\n";
    const Case cases[] = {
        {"off adds Hidden first in the group", plain, false,
         "# keep me\n[Desktop Entry]\nHidden=true\nName=Notes\nExec=notes --tray\n\n[Desktop Action New]\nHidden=true\n"},
        {"on leaves an enabled entry alone (another group's Hidden does not count)", plain, true, plain},
        {"off rewrites Hidden=false", "[Desktop Entry]\r\nHidden=false\r\nName=N\r\n", false,
         "[Desktop Entry]\r\nHidden=true\r\nName=N\r\n"},
        {"on clears both marks", "[Desktop Entry]\nHidden = true\nX-GNOME-Autostart-enabled=false\nName[de]=N", true,
         "[Desktop Entry]\nHidden=false\nX-GNOME-Autostart-enabled=true\nName[de]=N"},
        {"off keeps the GNOME key as it is", "[Desktop Entry]\nX-GNOME-Autostart-enabled=true", false,
         "[Desktop Entry]\nHidden=true\nX-GNOME-Autostart-enabled=true"},
        {"a group header without a line break", "[Desktop Entry]", false, "[Desktop Entry]\nHidden=true\n"},
        {"a localised key is another key", "[Desktop Entry]\nHidden[de]=true\n", true, "[Desktop Entry]\nHidden[de]=true\n"},
        {"no desktop entry: unchanged", "[Other]\nName=x\n", false, "[Other]\nName=x\n"},
    };
    for (const Case& c : cases) {
        const std::string result = AutostartEntry::switched(c.text, c.enabled);
        EXPECT_EQ(result, c.expected) << c.name;
        if (AutostartEntry::isDesktopEntry(c.text)) {
            EXPECT_EQ(AutostartEntry::isEnabled(result), c.enabled) << c.name;
        }
    }
}

TEST(AutostartEntryTest, ReadsWhetherTheEntryStartsAtLogin) {
    EXPECT_TRUE(AutostartEntry::isEnabled("[Desktop Entry]\nName=a\n"));
    EXPECT_FALSE(AutostartEntry::isEnabled("[Desktop Entry]\nHidden=true\n"));
    EXPECT_FALSE(AutostartEntry::isEnabled("[Desktop Entry]\nX-GNOME-Autostart-enabled=false\n"));
    EXPECT_TRUE(AutostartEntry::isEnabled("[Desktop Entry]\nName=a\n[Extra]\nHidden=true\n"));
    EXPECT_FALSE(AutostartEntry::isEnabled("Name=a\n"));
    EXPECT_FALSE(AutostartEntry::isDesktopEntry(""));
}

}  // namespace
}  // namespace platform
