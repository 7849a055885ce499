/*
 * Checks how systemd unit files below a temporary root become launch items: which files are
 * listed, how each is titled, which program it is said to run, and whether it is on and can be
 * switched. The helpers for state text and program names are tested alone. The fixture tests write
 * units, build a manager from options(), call loadItems() and then read items(). A callback plays
 * the part of systemd and answers from the fixture's state maps, so a test fills those before
 * loading. Paths in the items are as seen from inside the root, such as /etc/systemd/user, not the
 * real temporary paths.
 */
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "Korvel/Modules/Optimize/LaunchItems.hpp"
#include "KorvelFoundation/Identity/MonitorAppIdentity.hpp"
#include "Platform/TestSupport/TemporaryFolder.hpp"

namespace fs = std::filesystem;
using korvel::LaunchAgentsManager;
using korvel::LaunchItem;
using korvel::testsupport::TemporaryFolder;

// A line gives an entry when it has a unit name and a state; a third column is ignored, so
// "linked.service linked" counts as much as "backup.timer enabled enabled". "loneword" and the
// empty line have no state and give nothing.
TEST(UnitFileStates, ReadsEveryListedUnitOnOrOff) {
    const auto states = korvel::parseUnitFileStates(
        "backup.timer enabled enabled\n"
        "sync.service disabled enabled\n"
        "hidden.service masked -\n"
        "linked.service linked\n"
        "runtime.service enabled-runtime\n"
        "dbus.service static -\n"
        "alias.service alias -\n"
        "broken.service bad -\n"
        "sync.service enabled enabled\n"  // a later line wins
        "loneword\n"
        "\n");
    // Eleven lines leave eight entries: two carry no state and the two for sync.service become
    // one.
    const korvel::UnitFileStates expected{{"backup.timer", "enabled"},   {"sync.service", "enabled"},
                                          {"hidden.service", "masked"},  {"linked.service", "linked"},
                                          {"runtime.service", "enabled-runtime"}, {"dbus.service", "static"},
                                          {"alias.service", "alias"},    {"broken.service", "bad"}};
    EXPECT_EQ(states, expected);
    // Static, alias and the like have no switch of their own: systemd knows them and starts them when asked.
    std::map<std::string, bool> on;
    // Of these states only masked and bad count as off. sync.service counts as on because its
    // second line replaced disabled.
    for (const auto& [unit, state] : states) on[unit] = korvel::unitFileStateIsOn(state);
    const std::map<std::string, bool> expectedOn{{"backup.timer", true},   {"sync.service", true},
                                                 {"hidden.service", false}, {"linked.service", true},
                                                 {"runtime.service", true}, {"dbus.service", true},
                                                 {"alias.service", true},   {"broken.service", false}};
    EXPECT_EQ(on, expectedOn);
}

// A name is cut to its last part when it has three clean parts, as in com.example.agent-tool. It
// stays whole with only two parts, with an empty part (a..b.c, .a.b.c, a.b.c.), with a space
// inside, or when the last part starts with a digit. White space around the name is trimmed in
// either case.
TEST(LaunchItemProgram, SimplifiesDottedNames) {
    const struct {
        const char* name;
        const char* expected;
    } cases[] = {
        {"com.example.agent-tool", "agent-tool"},
        {"example.tool", "example.tool"},
        {"com.example.2tool", "com.example.2tool"},
        {"  spaced name \n", "spaced name"},
        {"org..example..daemon", "org..example..daemon"},
        {"a..b.c", "a..b.c"},
        {".a.b.c", ".a.b.c"},
        {"a.b.c.", "a.b.c."},
        {"com.exa mple.tool", "com.exa mple.tool"},
    };
    for (const auto& c : cases) EXPECT_EQ(LaunchItem::Program::simplifiedName(c.name), c.expected) << c.name;
}

// The extension of the file decides: syncd has none and gets the tool icon, tool.AppImage has one
// and gets no icon name. The display name is the file name with its extension, not the second
// argument "x".
TEST(LaunchItemProgram, AProgramWithoutExtensionGetsTheToolIcon) {
    EXPECT_EQ(LaunchItem::Program("/usr/bin/syncd", "x").iconName, "command-tool-icon");
    EXPECT_EQ(LaunchItem::Program("/opt/Tool/tool.AppImage", "x").iconName, "");
    EXPECT_EQ(LaunchItem::Program("/opt/Tool/tool.AppImage", "x").displayName, "tool.AppImage");
}

// Holds the file tree and the answers of the pretended unit manager. The callback made in
// options() captures this fixture, so a manager built from it must not outlive the test.
class LaunchItemsFixture : public testing::Test {
protected:
    TemporaryFolder root{"korvel-launch-items"};
    // An empty map means that the manager answers but knows no unit; std::nullopt means that it
    // cannot be asked. The two lead to different results, so a test must choose between them.
    std::optional<korvel::UnitFileStates> userStates = korvel::UnitFileStates{},
                                          systemStates = korvel::UnitFileStates{};
    // One entry per question to the callback, in order, so that a test can check who was asked and
    // how often.
    std::vector<std::string> domainsAsked;

    LaunchAgentsManager::Options options(std::map<std::string, std::string> variables = {}) {
        LaunchAgentsManager::Options options;
        // The home is a path inside the root, so the user's units belong under home/someone in the
        // temporary folder.
        options.environment = {root.path(), "/home/someone", std::move(variables)};
        // A fixed id keeps the domain's text at user/1234 whoever runs the test.
        options.userDomain = platform::LaunchDomain::user(1234, 1234);
        // The map is copied when the callback runs, not when options() is called, so states may
        // still be changed until loadItems().
        options.states = [this](const platform::LaunchDomain& domain) {
            domainsAsked.push_back(domain.text());
            return domain.kind == platform::LaunchDomain::Kind::system ? systemStates : userStates;
        };
        return options;
    }

    void unit(const std::string& relative, const std::string& text) { root.write(relative, text); }

    // Gives nullptr for a label that is not listed, so callers assert before they read. The
    // pointer lives only as long as the vector passed in; pass a named one, not a temporary.
    static const LaunchItem* find(const std::vector<LaunchItem>& items, const std::string& label) {
        const auto found =
            std::find_if(items.begin(), items.end(), [&](const LaunchItem& item) { return item.label == label; });
        return found == items.end() ? nullptr : &*found;
    }
};

// A small unit that is listed by itself: the [Install] section makes it one that starts on its
// own. It has no Description, so its title falls back to the file name.
constexpr const char* kWanted = "[Service]\nExecStart=/usr/bin/tool --run\n[Install]\nWantedBy=default.target\n";

TEST_F(LaunchItemsFixture, ListsTheUnitsOfTheThreeFoldersThatStartByThemselves) {
    // The characters -@ before the path are systemd's prefixes for ExecStart and must not end up
    // in the program's path.
    unit("home/someone/.config/systemd/user/sync.service", "[Service]\nExecStart=-@/home/someone/bin/syncd a\n"
                                                            "[Install]\nWantedBy=default.target\n");
    // Neither an [Install] section nor a Restart= line, so nothing says that it starts by itself
    // and it is not listed.
    unit("home/someone/.config/systemd/user/once.service", "[Service]\nExecStart=/usr/bin/true\n");
    // Listed without [Install] because of Restart=always. The quotes keep the space in the path
    // from ending the program's name.
    unit("home/someone/.config/systemd/user/keep.service",
         "[Service]\nExecStart=\"/opt/My Tool/keeper\" --x\nRestart=always\n");
    unit("home/someone/.config/systemd/user/nested/inner.service", kWanted);  // listings are shallow
    // Named in the way systemd's autostart generator names units made from desktop entries; such a
    // unit is left out although its text would qualify.
    unit("home/someone/.config/systemd/user/app-editor@autostart.service", kWanted);
    unit("home/someone/.config/systemd/user/notes.txt", kWanted);
    unit("etc/systemd/user/com.example.agent-tool.service", kWanted);
    // The timer is listed and takes its program from the service of the same name. That service
    // has no [Install] section, so it gets no item of its own.
    unit("etc/systemd/system/backup.timer", "[Timer]\nOnCalendar=daily\n");
    unit("etc/systemd/system/backup.service", "[Service]\nExecStart=/usr/sbin/backupd\n");
    unit("etc/systemd/system/orphan.timer", "[Timer]\nOnCalendar=daily\n");  // its service is missing
    unit("etc/systemd/system/broken.service", "ExecStart=/usr/bin/x\n");     // no section at all
    unit("usr/lib/systemd/user/vendor.service", kWanted);                   // vendor units are not ours to list
    // A link to /dev/null is how systemd masks a unit, and a masked unit is not listed.
    fs::create_symlink("/dev/null", root / "etc/systemd/system/masked.service");
    // Covers the three answers for user units: sync.service is known and off, keep.service is
    // known and on, com.example.agent-tool.service is not known at all.
    userStates = {{{"sync.service", "disabled"}, {"keep.service", "enabled"}}};
    systemStates = {{{"backup.timer", "enabled"}}};

    LaunchAgentsManager manager(options());
    // Building the manager reads nothing; the items appear only with loadItems().
    EXPECT_TRUE(manager.items().empty());
    manager.loadItems();
    const auto items = manager.items();
    std::vector<std::string> labels;
    for (const auto& item : items) labels.push_back(item.label);
    // Sorted here so that the check does not depend on the order in which the folders are read.
    std::sort(labels.begin(), labels.end());
    EXPECT_EQ(labels, (std::vector<std::string>{"backup.timer", "com.example.agent-tool.service", "keep.service",
                                                "sync.service"}));
    // Three folders but two questions: etc/systemd/user and the home's folder share the answer of
    // the user's manager.
    EXPECT_EQ(domainsAsked, (std::vector<std::string>{"system", "user/1234"}));

    const LaunchItem* sync = find(items, "sync.service");
    ASSERT_NE(sync, nullptr);
    EXPECT_EQ(sync->type, LaunchItem::JobType::userAgent);
    EXPECT_EQ(sync->url, fs::path("/home/someone/.config/systemd/user/sync.service"));
    // Left of "-@/home/someone/bin/syncd a" once the prefixes and the argument are taken off.
    EXPECT_EQ(sync->program.url, fs::path("/home/someone/bin/syncd"));
    EXPECT_EQ(sync->program.displayName, "syncd");
    EXPECT_FALSE(sync->isEnabled);  // the manager's word

    const LaunchItem* keep = find(items, "keep.service");
    ASSERT_NE(keep, nullptr);
    EXPECT_EQ(keep->program.url, fs::path("/opt/My Tool/keeper"));
    EXPECT_TRUE(keep->isEnabled);
    EXPECT_EQ(keep->notSwitchable, "");

    const LaunchItem* agent = find(items, "com.example.agent-tool.service");
    ASSERT_NE(agent, nullptr);
    EXPECT_EQ(agent->type, LaunchItem::JobType::agent);
    // systemd does not list it: it never starts it, and no switch can reach it.
    EXPECT_FALSE(agent->isEnabled);
    EXPECT_EQ(agent->notSwitchable, "systemd does not know com.example.agent-tool.service, so it does not start it");

    const LaunchItem* timer = find(items, "backup.timer");
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->type, LaunchItem::JobType::daemon);
    EXPECT_EQ(timer->url, fs::path("/etc/systemd/system/backup.timer"));
    // Comes from ExecStart in backup.service, as the timer's own file names no program.
    EXPECT_EQ(timer->program.url, fs::path("/usr/sbin/backupd"));
    EXPECT_TRUE(timer->startsAutomatically);
}

// An empty Description= counts as none, and of two the later wins, so twice.service is titled
// "Second".
TEST_F(LaunchItemsFixture, AUnitIsTitledByItsDescriptionElseByItsFileName) {
    const struct {
        const char* file;
        const char* text;
        const char* title;
    } cases[] = {
        {"notes.service", "[Unit]\nDescription=Back up notes\n[Service]\nExecStart=/usr/bin/true\n"
                          "[Install]\nWantedBy=default.target\n", "Back up notes"},
        {"plain.service", kWanted, "plain.service"},
        {"empty.service", "[Unit]\nDescription=\n[Service]\nExecStart=/usr/bin/true\n[Install]\n"
                          "WantedBy=default.target\n", "empty.service"},
        {"twice.service", "[Unit]\nDescription=First\nDescription=Second\n[Service]\nExecStart=/usr/bin/true\n"
                          "[Install]\nWantedBy=default.target\n", "Second"},
        // A timer is titled by its own description, not by the one of the service it runs.
        {"backup.timer", "[Unit]\nDescription=Daily backup\n[Timer]\nOnCalendar=daily\n", "Daily backup"},
    };
    // Gives backup.timer a program to run, without which it would not be listed. Its different
    // description shows up if a title is taken from the wrong file.
    unit("etc/systemd/user/backup.service", "[Unit]\nDescription=The backup service\n[Service]\nExecStart=/usr/bin/b\n");
    for (const auto& c : cases) unit(std::string("etc/systemd/user/") + c.file, c.text);
    LaunchAgentsManager manager(options());
    manager.loadItems();
    const auto items = manager.items();  // a copy: find() points into it
    for (const auto& c : cases) {
        const LaunchItem* item = find(items, c.file);
        ASSERT_NE(item, nullptr) << c.file;
        EXPECT_EQ(item->title, c.title) << c.file;
    }
}

// A unit is hidden when its name without the suffix equals an excluded identifier. Containing one
// is not enough, be it with text before it or after it.
TEST_F(LaunchItemsFixture, LeavesOutOnlyTheProductsOwnUnitsByTheirExactName) {
    for (const auto& identifier : LaunchAgentsManager::excludedIdentifiers())
        unit("etc/systemd/system/" + identifier + ".service", kWanted);
    // Anyone can put our name into theirs; that does not hide them.
    unit("etc/systemd/system/org.brenlow.KorvelMonitor.helper.service", kWanted);
    unit("home/someone/.config/systemd/user/my-org.brenlow.Korvel.Daemon.service", kWanted);
    // The rule holds for a timer as for a service, and in the user folder as in the system folder.
    unit("etc/systemd/user/org.brenlow.KorvelMonitor.timer", "[Timer]\nOnBootSec=1\n");
    unit("etc/systemd/user/org.brenlow.KorvelMonitor.service", kWanted);

    LaunchAgentsManager manager(options());
    manager.loadItems();
    std::vector<std::string> labels;
    for (const auto& item : manager.items()) labels.push_back(item.label);
    std::sort(labels.begin(), labels.end());
    EXPECT_EQ(labels, (std::vector<std::string>{"my-org.brenlow.Korvel.Daemon.service",
                                                "org.brenlow.KorvelMonitor.helper.service"}));
    // The released programs' names in every build, this build's own forms beside them, each once: a release build
    // has fewer names than a debug build, as its own forms are the released ones.
    const std::string own = korvel::MonitorAppIdentity::isDebugBuild() ? "-debug" : "";
    // In a release build own is empty, so the seven entries fall together to five; in a debug
    // build all seven differ.
    const std::set<std::string> expected{"org.brenlow.Korvel.Daemon",         "org.brenlow.KorvelMonitor",
                                         "org.brenlow.Korvel.Daemon" + own,   "org.brenlow.KorvelMonitor" + own,
                                         "org.brenlow.KorvelDaemon" + own,    "org.brenlow.KorvelHelper" + own,
                                         "com.brenlow.KorvelDaemon" + own};
    const auto& excluded = LaunchAgentsManager::excludedIdentifiers();
    EXPECT_EQ(std::set<std::string>(excluded.begin(), excluded.end()), expected);
    // The set comparison above would hide a name listed twice, so the sizes are compared as well.
    EXPECT_EQ(excluded.size(), expected.size()) << "each name once";
}

// The variable replaces ~/.config and is not searched in addition to it: stale.service in the old
// place must not appear. Its value, too, is a path inside the root.
TEST_F(LaunchItemsFixture, TheUsersUnitsFollowXdgConfigHome) {
    unit("srv/conf/systemd/user/sync.service", kWanted);
    unit("home/someone/.config/systemd/user/stale.service", kWanted);
    LaunchAgentsManager manager(options({{"XDG_CONFIG_HOME", "/srv/conf"}}));
    manager.loadItems();
    ASSERT_EQ(manager.items().size(), 1u);
    EXPECT_EQ(manager.items()[0].url, fs::path("/srv/conf/systemd/user/sync.service"));
    EXPECT_EQ(manager.items()[0].type, LaunchItem::JobType::userAgent);
}

// XDG_CONFIG_HOME set elsewhere than the manager's: the units there are ones it does not know. Not on, and off
// limits, whatever their files say; where the manager cannot be asked at all they are off but may be tried.
TEST_F(LaunchItemsFixture, AUnitTheManagerDoesNotKnowIsNotShownAsOn) {
    unit("srv/conf/systemd/user/notes.service", "[Unit]\nDescription=Back up notes\n" + std::string(kWanted));
    struct Case {
        std::optional<korvel::UnitFileStates> states;
        bool isEnabled;
        const char* notSwitchable;
    };
    // The unit's file is the same in all four rows, so the outcome depends on the manager's answer
    // alone. An answer without the unit gives a reason; no answer at all gives none.
    const Case cases[] = {
        {korvel::UnitFileStates{{"other.service", "enabled"}}, false,
         "systemd does not know notes.service, so it does not start it"},
        {std::nullopt, false, ""},
        {korvel::UnitFileStates{{"notes.service", "enabled"}}, true, ""},
        {korvel::UnitFileStates{{"notes.service", "disabled"}}, false, ""},
    };
    for (const Case& c : cases) {
        // Set before loadItems(), which is when the callback reads it.
        userStates = c.states;
        auto ours = options({{"XDG_CONFIG_HOME", "/srv/conf"}});
        ours.userDomain = platform::LaunchDomain::user(::getuid(), ::getgid());  // the folder is the user's own
        LaunchAgentsManager manager(std::move(ours));
        manager.loadItems();
        ASSERT_EQ(manager.items().size(), 1u);
        const LaunchItem notes = manager.items()[0];
        EXPECT_EQ(notes.isEnabled, c.isEnabled) << testing::PrintToString(c.states);
        EXPECT_EQ(notes.notSwitchable, c.notSwitchable) << testing::PrintToString(c.states);
    }
}

// Units that systemctl cannot switch (no [Install] of their own, made by a generator, a template without a
// default instance) keep their state and say why; the others can be switched.
TEST_F(LaunchItemsFixture, AUnitWithoutASwitchOfItsOwnSaysWhy) {
    // Each row pairs a unit's text with the state systemd reports for it. "static" and "indirect"
    // still count as on although they cannot be switched. The two getty@ rows show that
    // DefaultInstance=tty1 turns a template into a unit that can be switched.
    const struct {
        const char* file;
        const char* text;
        const char* state;
        bool isEnabled;
        const char* notSwitchable;
    } cases[] = {
        {"plain.service", kWanted, "enabled", true, ""},
        {"plain.service", kWanted, "disabled", false, ""},
        {"dbus.service", "[Service]\nExecStart=/usr/bin/dbusd\nBusName=org.example.Bus\n", "static", true,
         "dbus.service has no switch of its own: it has no [Install] section and starts when another unit needs it"},
        {"helper.service", kWanted, "indirect", true,
         "helper.service has no switch of its own: systemd switches it with the units its [Install] section names"},
        {"mount.service", kWanted, "generated", true,
         "mount.service is made by a systemd generator from other settings, and is switched there"},
        {"getty@.service", kWanted, "enabled", true,
         "getty@.service is a template: systemd switches its instances (getty@name.service), not the template "
         "itself"},
        {"getty@.service", "[Service]\nExecStart=/usr/bin/tool\n[Install]\nWantedBy=default.target\n"
                           "DefaultInstance=tty1\n",
         "disabled", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.state);
        // Units of the row before would stay on disk and break the check for exactly one item.
        fs::remove_all(root.path() / "etc");
        unit(std::string("etc/systemd/system/") + c.file, c.text);
        // Must go into systemStates, as the file is written to the system folder.
        systemStates = korvel::UnitFileStates{{c.file, c.state}};
        LaunchAgentsManager manager(options());
        manager.loadItems();
        ASSERT_EQ(manager.items().size(), 1u);
        EXPECT_EQ(manager.items()[0].isEnabled, c.isEnabled);
        EXPECT_EQ(manager.items()[0].notSwitchable, c.notSwitchable);
    }
}

// The unit's text is the same both times, so only the folder decides whether item() gives a
// result.
TEST_F(LaunchItemsFixture, AFileOutsideTheThreeFoldersIsNoItem) {
    const fs::path file = root.write("etc/systemd/other/tool.service", kWanted);
    EXPECT_FALSE(LaunchAgentsManager(options()).item(file, true));
    EXPECT_TRUE(LaunchAgentsManager(options()).item(root.write("etc/systemd/user/tool.service", kWanted), true));
}

TEST(LaunchItemsHome, TheHomeComesFromTheUserDatabaseNotFromTheEnvironment) {
    const passwd* entry = ::getpwuid(::getuid());
    ASSERT_NE(entry, nullptr);
    const char* previous = std::getenv("HOME");
    // Copied before setenv(), which may invalidate the pointer that getenv() returned.
    const std::string saved = previous ? previous : "";
    ::setenv("HOME", "/nonexistent/elsewhere", 1);
    // Read while HOME points to a folder that does not exist. HOME is put back before the checks,
    // so later tests see the old environment even when one fails; it is unset again if it was
    // unset before, not left empty.
    const auto options = LaunchAgentsManager::Options::current();
    if (previous) ::setenv("HOME", saved.c_str(), 1);
    else ::unsetenv("HOME");
    EXPECT_EQ(options.environment.home, fs::path(entry->pw_dir));
    EXPECT_EQ(options.userDomain, platform::LaunchDomain::user(::getuid(), ::getgid()));
}
