/*
 * Checks how .desktop entries are split into arguments, accepted as shortcuts, found by path or by
 * name, given icons and launched. The splitting and path rules run as tables of named cases, while
 * the other tests write real files into a temporary folder that one fixture creates before each
 * test and removes afterwards. A second fixture builds on it and points the XDG data variables
 * into that folder, so lookups meet the entries and icons a test has written. Those variables
 * belong to the whole process, which is why they are saved first and put back in teardown.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include <QGuiApplication>
#include <QImage>

#include <sys/stat.h>
#include <unistd.h>

#include "KorvelUI/Data/DesktopEntry.hpp"
#include "KorvelUI/Settings/WidgetSettingsSections.hpp"
#include "KorvelUI/Views/ShortcutView.hpp"
#include "KorvelFoundation/Identity/MonitorAppIdentity.hpp"
#include "Platform/Core/DataFolder.hpp"
#include "KorvelUI/Core/AnyWidget.hpp"
#include "../Core/LogCapture.hpp"
#include "Platform/TestSupport/GuiApplication.hpp"
#include "Platform/TestSupport/WaitingReader.hpp"

namespace korvel {
namespace {

namespace fs = std::filesystem;
using Words = std::vector<std::string>;

// One Exec line and its outcome. The optional is compared as a whole, so an empty list of words
// would not pass for a refusal.
struct ExecCase {
    const char* name;
    const char* exec;
    std::optional<Words> expected;  // none: refused
    // GoogleTest finds this through argument-dependent lookup and prints the case name on failure;
    // without it the struct would be dumped as raw bytes.
    friend void PrintTo(const ExecCase& c, std::ostream* out) { *out << c.name; }
};

class DesktopEntryExec : public testing::TestWithParam<ExecCase> {};

TEST_P(DesktopEntryExec, SplitsWithoutAShellAndRefusesWhatOnlyAShellReads) {
    EXPECT_EQ(DesktopEntry::parseExec(GetParam().exec), GetParam().expected);
}

// Quoting decides most cases: "a;b|c" in quotes is one literal word, while a bare ; or | refuses
// the whole line. Field codes vanish without leaving an empty word, so "gedit %U --new-window %f"
// gives two words, yet a quoted "" stays as an empty argument and %% becomes a single percent
// sign. A line with no word left, such as "%u" alone, is refused too.
INSTANTIATE_TEST_SUITE_P(
    Lines, DesktopEntryExec,
    testing::Values(
        ExecCase{"Plain", "gnome-terminal --window", Words{"gnome-terminal", "--window"}},
        ExecCase{"FieldCodesDropped", "gedit %U --new-window %f", Words{"gedit", "--new-window"}},
        ExecCase{"EmptyQuotedArgumentKept", "app \"\" x", Words{"app", "", "x"}},
        ExecCase{"PercentKept", "printf 100%%", Words{"printf", "100%"}},
        ExecCase{"QuotedArgument", "\"/opt/My App/run\" \"a b\"", Words{"/opt/My App/run", "a b"}},
        ExecCase{"EscapesInQuotes", "echo \"say \\\"hi\\\" \\$HOME\"", Words{"echo", "say \"hi\" $HOME"}},
        ExecCase{"QuotedMetacharactersAreLiteral", "tool \"a;b|c\"", Words{"tool", "a;b|c"}},
        ExecCase{"Semicolon", "app; rm -rf ~", std::nullopt},
        ExecCase{"Pipe", "app | sh", std::nullopt},
        ExecCase{"Substitution", "app $(id)", std::nullopt},
        ExecCase{"Backquote", "app `id`", std::nullopt},
        ExecCase{"Redirect", "app > /tmp/x", std::nullopt},
        ExecCase{"Background", "app &", std::nullopt},
        ExecCase{"UnterminatedQuote", "app \"open", std::nullopt},
        ExecCase{"ControlCharacter", "app\narg", std::nullopt},
        ExecCase{"Empty", "   ", std::nullopt},
        ExecCase{"OnlyAFieldCode", "%u", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

struct PathCase {
    const char* name;
    const char* path;
    bool accepted;
    friend void PrintTo(const PathCase& c, std::ostream* out) { *out << c.name; }
};

class ShortcutPaths : public testing::TestWithParam<PathCase> {};

TEST_P(ShortcutPaths, OnlyAbsoluteDesktopEntriesAreAccepted) {
    EXPECT_EQ(DesktopEntry::isAcceptedShortcutPath(GetParam().path), GetParam().accepted);
}

// Each refused path breaks a different rule. The DotDot case is absolute and ends in .desktop, so
// its parent steps alone must refuse it; MissingAppImage has a fitting name but no file behind it.
INSTANTIATE_TEST_SUITE_P(
    Paths, ShortcutPaths,
    testing::Values(PathCase{"SystemEntry", "/usr/share/applications/org.gnome.Terminal.desktop", true},
                    PathCase{"Relative", "applications/org.gnome.Terminal.desktop", false},
                    PathCase{"DotDot", "/usr/share/applications/../../../tmp/x.desktop", false},
                    PathCase{"NotAnEntry", "/bin/sh", false},
                    PathCase{"Script", "/tmp/run.sh", false},
                    PathCase{"MissingAppImage", "/nonexistent/Tool.AppImage", false}),
    [](const auto& info) { return std::string(info.param.name); });

class DesktopEntryFiles : public testing::Test {
protected:
    // The process id keeps test programs running at the same time out of each other's folder.
    // Tests within one process reuse the path in turn, which works because teardown empties it.
    fs::path folder = fs::temp_directory_path() / ("korvel-entries-" + std::to_string(::getpid()));
    void SetUp() override { fs::create_directories(folder); }
    void TearDown() override { fs::remove_all(folder); }
    // The default permissions carry no execute bit, which the AppImage test relies on. The parent
    // folder must exist already, since opening the stream does not create it.
    fs::path write(const std::string& name, const std::string& text, fs::perms perms = fs::perms::owner_read | fs::perms::owner_write) {
        const auto path = folder / name;
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the permissions change and before a caller reads the file.
        std::ofstream(path) << text;
        fs::permissions(path, perms);
        return path;
    }
};

TEST_F(DesktopEntryFiles, ReadsTheMainGroupOfAnApplication) {
    // The action group repeats Name and Exec after the main group. Reading on into it would turn
    // the name into "New" or meet an Exec line that is refused because of its semicolon.
    const auto path = write("editor.desktop",
                            "# comment\n[Desktop Entry]\nType=Application\nName=Text Editor\nIcon=accessories-text-editor\n"
                            "Exec=gedit %U\n[Desktop Action new]\nExec=evil; rm -rf ~\nName=New\n");
    const auto entry = DesktopEntry::read(path);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->name, "Text Editor");
    EXPECT_EQ(entry->icon, "accessories-text-editor");
    EXPECT_EQ(entry->argv, (Words{"gedit"}));
    // Three ways to get no entry: a type other than Application, an entry marked hidden although
    // its Exec is usable, and a file that does not exist.
    EXPECT_FALSE(DesktopEntry::read(write("link.desktop", "[Desktop Entry]\nType=Link\nURL=https://example.com\n")));
    EXPECT_FALSE(DesktopEntry::read(write("hidden.desktop", "[Desktop Entry]\nType=Application\nHidden=true\nExec=x\n")));
    EXPECT_FALSE(DesktopEntry::read(folder / "missing.desktop"));
}

// Entries are read where a shortcut shows: an entry that is a FIFO nothing writes to, a link to one or to
// /dev/zero is none, and holds nothing up.
TEST_F(DesktopEntryFiles, AnEntryThatIsNoRegularFileIsNoneAndNothingWaits) {
    ASSERT_EQ(::mkfifo((folder / "fifo.desktop").c_str(), 0600), 0);
    fs::create_symlink(folder / "fifo.desktop", folder / "fifo-link.desktop");
    fs::create_symlink("/dev/zero", folder / "zero.desktop");
    for (const char* name : {"fifo.desktop", "fifo-link.desktop", "zero.desktop"}) {
        // Starts out holding a value, so the check for none below also proves that the read ran
        // and assigned its result.
        std::optional<DesktopEntry> entry{DesktopEntry{}};
        EXPECT_TRUE(korvel::testsupport::finishesWithoutAWriter(folder / "fifo.desktop", [&] {
            entry = DesktopEntry::read(folder / name);
        })) << name;
        EXPECT_FALSE(entry) << name;
        EXPECT_FALSE(DesktopEntry::forShortcut(folder / name)) << name;
    }
}

TEST_F(DesktopEntryFiles, AnAppImageMustBeAnExecutableFile) {
    // Neither file holds real AppImage content. What the second gains is the execute permission in
    // owner_all, which the default of write() lacks.
    const auto plain = write("Tool.AppImage", "not really");
    EXPECT_FALSE(DesktopEntry::isAcceptedShortcutPath(plain));
    const auto executable = write("Run.AppImage", "#", fs::perms::owner_all);
    EXPECT_TRUE(DesktopEntry::isAcceptedShortcutPath(executable));
}

TEST_F(DesktopEntryFiles, HostileShortcutsAreRefusedAndLogged) {
    // Has to exist before the first launch so that it sees all three refusals: an Exec line with a
    // semicolon, a relative path, and an absolute path that is no desktop entry. The count of 3 at
    // the end matches one message for each.
    testing_support::LogCapture log;
    const auto shell = write("shell.desktop", "[Desktop Entry]\nType=Application\nName=x\nExec=touch /tmp/pwned; true\n");
    EXPECT_FALSE(launchShortcut(shell));
    EXPECT_FALSE(launchShortcut("relative/entry.desktop"));
    EXPECT_FALSE(launchShortcut("/etc/passwd"));
    EXPECT_EQ(log.count("shortcut"), 3u);
}

TEST_F(DesktopEntryFiles, AShortcutWithAHostDoesNotDecode) {
    // The id is well formed and the path part has the shape accepted elsewhere, which leaves the
    // host in the file URL as the reason for decoding to throw.
    const JSON option = {{"id", "7D3B1F0C-1B2A-4C3D-8E9F-0123456789AB"},
                         {"url", "file://attacker.example/usr/share/applications/x.desktop"}};
    ShortcutWidget::URLOption decoded;
    EXPECT_ANY_THROW(from_json(option, decoded));
}

// A private set of data folders (XDG_DATA_HOME and XDG_DATA_DIRS point into it) with entries and icons.
class ShortcutLookup : public DesktopEntryFiles {
protected:
    // Pixmaps need a running QGuiApplication, so it is ensured once before any test of this suite
    // touches an icon.
    static void SetUpTestSuite() {
        korvel::testsupport::ensureGuiApplication();
    }
    void SetUp() override {
        // The base class goes first because the paths below lie in the folder it creates. The old
        // values must be read before setenv replaces them.
        DesktopEntryFiles::SetUp();
        saved_ = {env("XDG_DATA_HOME"), env("XDG_DATA_DIRS")};
        ::setenv("XDG_DATA_HOME", (folder / "home").c_str(), 1);
        ::setenv("XDG_DATA_DIRS", (folder / "local").string().append(":").append((folder / "usr").string()).c_str(), 1);
        // Listed in search order: the home folder comes before the XDG_DATA_DIRS folders, and
        // there "local" precedes "usr".
        for (const char* sub : {"home/applications", "local/applications", "usr/applications"})
            fs::create_directories(folder / sub);
    }
    void TearDown() override {
        restore("XDG_DATA_HOME", saved_.first);
        restore("XDG_DATA_DIRS", saved_.second);
        DesktopEntryFiles::TearDown();
    }
    // Copies the value, because the pointer from getenv may not survive a later setenv. None means
    // unset, which differs from set but empty.
    static std::optional<std::string> env(const char* name) {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    }
    // A variable that was unset is removed again; setting it to an empty string would leave a
    // different environment for later tests.
    static void restore(const char* name, const std::optional<std::string>& value) {
        if (value) ::setenv(name, value->c_str(), 1);
        else ::unsetenv(name);
    }
    // A square image file of one colour.
    fs::path icon(const std::string& relative, QColor colour) {
        const fs::path path = folder / relative;
        fs::create_directories(path.parent_path());
        QImage image(48, 48, QImage::Format_ARGB32);
        image.fill(colour);
        // Stays an EXPECT because the ASSERT macros return without a value and so cannot be used
        // in a function that returns a path. The file extension selects the image format.
        EXPECT_TRUE(image.save(QString::fromStdString(path.string())));
        return path;
    }
    // Samples the middle of a 20 by 20 rendering. The test icons have one flat colour, so scaling
    // from 48 pixels cannot change the result.
    static QColor centre(const QIcon& icon) { return icon.pixmap(QSize(20, 20)).toImage().pixelColor(10, 10); }
    // Unlike write(), this creates the parent folders itself. The texts are pasted in unescaped,
    // so a newline in one would start another key.
    fs::path entry(const std::string& relative, const std::string& name, const std::string& iconKey,
                   const std::string& exec = "true") {
        fs::create_directories((folder / relative).parent_path());
        return write(relative, "[Desktop Entry]\nType=Application\nName=" + name + "\nIcon=" + iconKey + "\nExec=" + exec + "\n");
    }

    // XDG_DATA_HOME first, XDG_DATA_DIRS second; none where the variable was unset.
    std::pair<std::optional<std::string>, std::optional<std::string>> saved_;
};

TEST_F(ShortcutLookup, IconsComeFromTheThemeFoldersThePixmapsOrAFile) {
    // The three icons differ in colour, so each check shows which file was found: a themed one, a
    // pixmap that matches with or without its extension, and one given by absolute path.
    icon("usr/icons/hicolor/48x48/apps/org.example.Red.png", Qt::red);
    icon("local/pixmaps/example-green.png", Qt::green);
    const fs::path blue = icon("files/blue.png", Qt::blue);
    EXPECT_EQ(centre(desktopEntryIcon("org.example.Red")), QColor(Qt::red));
    EXPECT_EQ(centre(desktopEntryIcon("example-green")), QColor(Qt::green));
    EXPECT_EQ(centre(desktopEntryIcon("example-green.png")), QColor(Qt::green));
    EXPECT_EQ(centre(desktopEntryIcon(blue.string())), QColor(Qt::blue));
    EXPECT_TRUE(desktopEntryIcon("org.example.Missing").isNull());
    EXPECT_TRUE(desktopEntryIcon("../files/blue").isNull());  // a name, never a path
    EXPECT_TRUE(desktopEntryIcon((folder / "files/none.png").string()).isNull());
}

TEST_F(ShortcutLookup, AShortcutShowsItsEntrysIconAndName) {
    icon("usr/icons/hicolor/scalable/apps/org.example.Paint.png", Qt::red);
    const fs::path path = entry("usr/applications/org.example.Paint.desktop", "Paint", "org.example.Paint");
    const auto shown = shortcutIcon(path.string());
    ASSERT_TRUE(shown);
    EXPECT_EQ(centre(*shown), QColor(Qt::red));
    EXPECT_EQ(shortcutApplicationName(path.string()), "Paint");
}

TEST_F(ShortcutLookup, AnEntryStoredUnderAnotherPrefixIsFoundByItsName) {
    icon("local/icons/hicolor/32x32/apps/org.example.Moved.png", Qt::green);
    entry("local/applications/org.example.Moved.desktop", "Moved", "org.example.Moved");
    // Nothing exists at this path, so only its file name can lead to the entry in the "local" data
    // folder. The icon is then resolved from the entry that was found.
    const fs::path stored = "/nonexistent/share/applications/org.example.Moved.desktop";
    const auto found = DesktopEntry::forShortcut(stored);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->name, "Moved");
    EXPECT_EQ(centre(*shortcutIcon(stored.string())), QColor(Qt::green));
    EXPECT_FALSE(DesktopEntry::forShortcut("/nonexistent/share/applications/org.example.Nowhere.desktop"));
}

TEST_F(ShortcutLookup, KorvelNotInstalledIsTheProgramBesideThisOne) {
    const fs::path programs = folder / "bin";
    fs::create_directories(programs);
    write("bin/korvel", "#!/bin/sh\n", fs::perms::owner_all);
    // Lets the icon of the entry built for the uninstalled program be found in the test data
    // folder.
    platform::ScopedDataFolderOverride data(KORVEL_TEST_DATA_FOLDER);
    for (const bool debug : {false, true}) {
        const fs::path stored = "/nonexistent/share/applications/" + MonitorAppIdentity::mainAppBundleIdentifier(debug) + ".desktop";
        const auto own = DesktopEntry::forShortcut(stored, programs);
        ASSERT_TRUE(own) << debug;
        EXPECT_EQ(own->name, "Korvel");
        EXPECT_EQ(own->argv, (Words{(programs / "korvel").string()}));
        EXPECT_FALSE(desktopEntryIcon(own->icon).isNull()) << "the icon of the data folder";
    }
    // Installed for the user, the entry wins.
    entry("home/applications/" + MonitorAppIdentity::mainAppBundleIdentifier(false) + ".desktop", "Korvel", "x", "korvel --x");
    // The entry was written under the identifier for false and is asked for under the one for
    // true, so either form finds the installed one. The program in the bin folder is still there;
    // the --x argument proves that the entry took precedence.
    const auto installed = DesktopEntry::forShortcut("/nonexistent/" + MonitorAppIdentity::mainAppBundleIdentifier(true) + ".desktop", programs);
    ASSERT_TRUE(installed);
    EXPECT_EQ(installed->argv, (Words{"korvel", "--x"}));
}

TEST_F(ShortcutLookup, LaunchingAShortcutRunsItsCommand) {
    const fs::path marker = folder / "launched";
    const fs::path path = entry("usr/applications/org.example.Touch.desktop", "Touch", "x", "/usr/bin/touch " + marker.string());
    ASSERT_TRUE(launchShortcut(path));
    // The command runs in its own process and may finish after launchShortcut has returned, so the
    // marker is polled for up to 500 times 20 ms, or 10 seconds. The check after the loop decides
    // the result.
    for (int i = 0; i < 500 && !fs::exists(marker); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(fs::exists(marker));
}

}  // namespace
}  // namespace korvel
