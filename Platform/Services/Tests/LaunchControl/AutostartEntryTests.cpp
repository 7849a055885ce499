#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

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

TEST(AutostartEntryTest, StartsOnlyOnTheDesktopsItIsMeantFor) {
    struct Case {
        const char* name;
        const char* lines;
        std::vector<std::string> desktops;
        bool starts;
    };
    const Case cases[] = {
        {"no list: everywhere", "", {"GNOME"}, true},
        {"no list, no desktop", "", {}, true},
        {"only on a listed desktop", "OnlyShowIn=KDE;GNOME;\n", {"GNOME"}, true},
        {"any of the session's names", "OnlyShowIn=GNOME;\n", {"ubuntu", "GNOME"}, true},
        {"only elsewhere", "OnlyShowIn=KDE;\n", {"GNOME"}, false},
        {"only somewhere, no desktop", "OnlyShowIn=GNOME;\n", {}, false},
        {"names compare exactly", "OnlyShowIn=gnome;\n", {"GNOME"}, false},
        {"not on this desktop", "NotShowIn=GNOME;\n", {"GNOME"}, false},
        {"not on another", "NotShowIn=KDE;\n", {"GNOME"}, true},
        {"not somewhere, no desktop", "NotShowIn=KDE;\n", {}, true},
        {"empty items are no desktop", "OnlyShowIn=;;\n", {""}, false},
        {"an escaped semicolon stays in the name", "OnlyShowIn=A\\;B;\n", {"A;B"}, true},
        {"outside the entry's group", "[Desktop Action new]\nOnlyShowIn=KDE;\n", {"GNOME"}, true},
    };
    for (const Case& c : cases) {
        const std::string text = std::string("[Desktop Entry]\nName=a\n") + c.lines;
        EXPECT_EQ(AutostartEntry::startsOnDesktop(text, c.desktops), c.starts) << c.name;
    }
    EXPECT_FALSE(AutostartEntry::startsOnDesktop("Name=a\n", {"GNOME"})) << "not a desktop entry";
}

TEST(AutostartEntryTest, ReadsTheSessionsDesktopNames) {
    const char* saved = std::getenv("XDG_CURRENT_DESKTOP");
    const std::optional<std::string> previous = saved ? std::optional<std::string>(saved) : std::nullopt;
    ::setenv("XDG_CURRENT_DESKTOP", "ubuntu::GNOME", 1);
    EXPECT_EQ(AutostartEntry::currentDesktops(), (std::vector<std::string>{"ubuntu", "GNOME"}));
    ::unsetenv("XDG_CURRENT_DESKTOP");
    EXPECT_TRUE(AutostartEntry::currentDesktops().empty());
    if (previous) ::setenv("XDG_CURRENT_DESKTOP", previous->c_str(), 1);
}

}  // namespace
}  // namespace platform
