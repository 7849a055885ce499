/*
 * Checks which desktop entries in the autostart folders are listed as login items and what
 * removing one does. Tests write entries below a temporary root, take a manager from the fixture,
 * call loadItems() and compare loginItems(). A file in the user's folder replaces the system's
 * file of the same name. Removal goes one of two ways: the manager changes the user's own file
 * itself, while a system entry is passed to the switchLaunchItem callback, which here notes the
 * call or throws.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "Korvel/Modules/Optimize/LoginItems.hpp"
#include "Platform/TestSupport/TemporaryFolder.hpp"

namespace fs = std::filesystem;
using korvel::LoginAppItem;
using korvel::LoginItemsManager;
using korvel::testsupport::readFile;
using korvel::testsupport::TemporaryFolder;

namespace {

// The text in more lands in the same [Desktop Entry] group, so each added key needs its own
// newline. The --tray argument lets a test see that arguments are not taken for part of the
// program's path.
std::string entry(const std::string& name, const std::string& more = "") {
    return "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=/usr/bin/" + name + " --tray\nIcon=" + name +
           "\n" + more;
}

}  // namespace

class LoginItemsFixture : public testing::Test {
protected:
    TemporaryFolder root{"korvel-login-items"};
    // Calls that the callback accepted, as path and wanted state. A refused call throws before it
    // is noted and leaves no trace here.
    std::vector<std::pair<fs::path, bool>> switched;
    bool switchFails = false;

    LoginItemsManager manager() {
        LoginItemsManager::Options options;
        options.environment = {root.path(), "/home/someone", {}};
        // Captures the fixture, so switchFails can be changed after the manager was made.
        options.switchLaunchItem = [this](const fs::path& url, bool enabled) {
            if (switchFails) throw std::runtime_error("refused");
            switched.emplace_back(url, enabled);
        };
        return LoginItemsManager(std::move(options));
    }

    void user(const std::string& file, const std::string& text) { root.write("home/someone/.config/autostart/" + file, text); }
    void system(const std::string& file, const std::string& text) { root.write("etc/xdg/autostart/" + file, text); }

    // The suffix " (system)" lets one comparison check the order, the names and the folder each
    // entry came from.
    static std::vector<std::string> identifiers(const std::vector<LoginAppItem>& items) {
        std::vector<std::string> names;
        for (const auto& item : items) names.push_back(item.identifier + (item.isSystemEntry ? " (system)" : ""));
        return names;
    }
};

TEST_F(LoginItemsFixture, ListsTheEntriesThatStartAtLoginTheUsersOverridingTheSystems) {
    user("com.example.notes.desktop", entry("notes"));
    // An entry can be switched off by this key as well as by Hidden=true; either way it is not
    // listed.
    user("off.desktop", entry("off", "X-GNOME-Autostart-enabled=false\n"));
    // Only entries of type Application start a program, so a link is skipped.
    user("link.desktop", "[Desktop Entry]\nType=Link\nName=l\nURL=https://example.org\n");
    user("readme.txt", entry("readme"));
    system("org.example.tray.desktop", entry("tray"));
    system("hidden-by-user.desktop", entry("sys"));
    user("hidden-by-user.desktop", "[Desktop Entry]\nHidden=true\n");  // the user's override switches it off
    system("replaced.desktop", entry("system-copy"));
    user("replaced.desktop", entry("user-copy"));
    system("org.brenlow.KorvelMonitor.desktop", entry("ours"));            // the product's own, exactly
    system("org.brenlow.KorvelMonitor.extra.desktop", entry("theirs"));    // merely contains our name

    auto logins = manager();
    logins.loadItems();
    const auto items = logins.loginItems();
    // The user's entries come first and the system's after them, each group in order: "replaced"
    // stands before "org.example.tray", which a single sorted list would not give.
    EXPECT_EQ(identifiers(items),
              (std::vector<std::string>{"com.example.notes", "replaced", "org.brenlow.KorvelMonitor.extra (system)",
                                        "org.example.tray (system)"}));
    const auto notes = items.front();
    EXPECT_EQ(notes.name, "notes");
    // The middle part of com.example.notes. An identifier of one part, such as "replaced", has an
    // empty vendor.
    EXPECT_EQ(notes.vendor, "example");
    EXPECT_EQ(notes.iconName, "notes");
    EXPECT_EQ(notes.parentAppUrl, fs::path("/usr/bin/notes"));
    EXPECT_EQ(notes.url, fs::path("/home/someone/.config/autostart/com.example.notes.desktop"));
    EXPECT_TRUE(notes.isEnabled);
    EXPECT_EQ(items[1].name, "user-copy");
    EXPECT_EQ(items[1].vendor, "");
    EXPECT_EQ(items[3].url, fs::path("/etc/xdg/autostart/org.example.tray.desktop"));
}

TEST_F(LoginItemsFixture, RemovingTheUsersEntryRemovesThatFileOnly) {
    user("notes.desktop", entry("notes"));
    user("other.desktop", entry("other"));
    auto logins = manager();
    logins.loadItems();
    const auto items = logins.loginItems();
    ASSERT_EQ(items.size(), 2u);
    // A copy, needed again after the entry has left the list.
    const LoginAppItem notes = items[0];
    ASSERT_EQ(notes.identifier, "notes");

    EXPECT_TRUE(logins.removeLoginItem(notes));
    EXPECT_FALSE(fs::exists(root / "home/someone/.config/autostart/notes.desktop"));
    EXPECT_TRUE(fs::exists(root / "home/someone/.config/autostart/other.desktop"));
    EXPECT_EQ(identifiers(logins.loginItems()), (std::vector<std::string>{"other"}));
    // The user's own file is handled without the callback.
    EXPECT_TRUE(switched.empty());

    // Gone already: nothing to remove, nothing changes.
    EXPECT_FALSE(logins.removeLoginItem(notes));
    EXPECT_EQ(logins.loginItems().size(), 1u);
}

// Deleting the user's file alone would bring the system's entry of the same name back at the next
// login, so removal has to leave an override behind.
TEST_F(LoginItemsFixture, RemovingTheUsersOverrideOfASystemEntryKeepsTheSystemsOff) {
    system("tray.desktop", entry("tray"));
    user("tray.desktop", entry("my-tray"));
    auto logins = manager();
    logins.loadItems();
    ASSERT_EQ(identifiers(logins.loginItems()), (std::vector<std::string>{"tray"}));

    EXPECT_TRUE(logins.removeLoginItem(logins.loginItems()[0]));
    // Removal updates the list at once, without another loadItems().
    EXPECT_TRUE(logins.loginItems().empty());
    // The user's file stays as an override that switches the system's entry off; the system's file is untouched.
    const std::string override = readFile(root / "home/someone/.config/autostart/tray.desktop");
    // The override is built from the system's entry: its Exec is /usr/bin/tray, not
    // /usr/bin/my-tray as in the user's former file.
    EXPECT_NE(override.find("Hidden=true"), std::string::npos) << override;
    EXPECT_NE(override.find("Exec=/usr/bin/tray --tray"), std::string::npos) << "the system's entry, switched off";
    EXPECT_EQ(readFile(root / "etc/xdg/autostart/tray.desktop"), entry("tray"));
    EXPECT_TRUE(switched.empty()) << "the user's own file needs no daemon";
    // Reads the folders again, so the result must hold on disk and not only in the manager's list.
    logins.loadItems();
    EXPECT_TRUE(logins.loginItems().empty()) << "nothing starts at the next login";
}

TEST_F(LoginItemsFixture, ASystemEntryIsSwitchedOffForTheUserByTheDaemon) {
    system("tray.desktop", entry("tray"));
    auto logins = manager();
    logins.loadItems();
    ASSERT_EQ(logins.loginItems().size(), 1u);
    const LoginAppItem tray = logins.loginItems()[0];

    // A refusal by the callback is reported as false, not thrown on, and the item stays listed.
    switchFails = true;
    EXPECT_FALSE(logins.removeLoginItem(tray));
    EXPECT_EQ(logins.loginItems().size(), 1u);

    switchFails = false;
    EXPECT_TRUE(logins.removeLoginItem(tray));
    // The callback gets the path as seen inside the root, and false for off.
    EXPECT_EQ(switched, (std::vector<std::pair<fs::path, bool>>{{"/etc/xdg/autostart/tray.desktop", false}}));
    EXPECT_TRUE(logins.loginItems().empty());
    EXPECT_EQ(readFile(root / "etc/xdg/autostart/tray.desktop"), entry("tray"));  // the system's file stays
}

TEST_F(LoginItemsFixture, AnItemThatClaimsAFileOutsideTheUsersFolderIsNotRemoved) {
    root.write("home/someone/elsewhere/notes.desktop", entry("notes"));
    // Built by hand, not taken from loginItems(): a plausible identifier with a url beside the
    // autostart folder. The call must return false and leave the file alone.
    LoginAppItem forged;
    forged.identifier = "notes";
    forged.url = "/home/someone/elsewhere/notes.desktop";
    auto logins = manager();
    EXPECT_FALSE(logins.removeLoginItem(forged));
    EXPECT_TRUE(fs::exists(root / "home/someone/elsewhere/notes.desktop"));
}

// OnlyShowIn needs one of its names among the current desktops, while NotShowIn needs none of them
// there.
TEST_F(LoginItemsFixture, ListsOnlyTheEntriesMeantForThisDesktop) {
    user("everywhere.desktop", entry("everywhere"));
    user("gnome-only.desktop", entry("gnome-only", "OnlyShowIn=GNOME;\n"));
    user("kde-only.desktop", entry("kde-only", "OnlyShowIn=KDE;\n"));
    system("not-gnome.desktop", entry("not-gnome", "NotShowIn=GNOME;Unity;\n"));
    system("not-kde.desktop", entry("not-kde", "NotShowIn=KDE;\n"));

    struct Case {
        std::vector<std::string> desktops;
        std::vector<std::string> listed;
    };
    // With "ubuntu" and "GNOME" one match is enough, so gnome-only is listed and not-gnome is
    // dropped. With no desktop known, nothing can match: both OnlyShowIn entries go and both
    // NotShowIn entries stay.
    const Case cases[] = {
        {{"ubuntu", "GNOME"}, {"everywhere", "gnome-only", "not-kde (system)"}},
        {{"KDE"}, {"everywhere", "kde-only", "not-gnome (system)"}},
        {{}, {"everywhere", "not-gnome (system)", "not-kde (system)"}},
    };
    for (const Case& c : cases) {
        // Built here and not by manager(), which leaves desktops unset. No callback is given, as
        // nothing is removed.
        LoginItemsManager::Options options;
        options.environment = {root.path(), "/home/someone", {}};
        options.desktops = c.desktops;
        LoginItemsManager logins(std::move(options));
        logins.loadItems();
        EXPECT_EQ(identifiers(logins.loginItems()), c.listed) << testing::PrintToString(c.desktops);
    }
}
