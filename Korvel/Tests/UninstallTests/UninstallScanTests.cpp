/*
 * Builds small pretend machines on disk, runs the uninstaller's application scan over them and
 * checks which applications are found and which files each one would have removed. Most tests
 * write desktop entries, programs and settings below a temporary root and home, take locations
 * from UninstallLocations::fixture, pass them to scan() and compare the paths in the returned
 * groups. scan() has to pump posted work until the listener records a finish, because the results
 * are read only after that. The remaining tests call one part directly: the support file matcher,
 * the package database, the AppImage name rule, the user folder lookup or the procedure that lists
 * support files.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <tuple>

#include "Korvel/Modules/Uninstall/Applications/ApplicationScanProcedures.hpp"
#include "Korvel/Modules/Uninstall/Applications/ApplicationScanner.hpp"
#include "Korvel/Modules/Uninstall/Applications/PackageDatabase.hpp"
#include "Korvel/Modules/Uninstall/Applications/SimpleMatchSupportingFilesProcedure.hpp"
#include "Platform/Core/KnownFolders.hpp"
#include "Platform/TestSupport/PostedWork.hpp"
#include "Platform/TestSupport/TemporaryFolder.hpp"

namespace korvel {
namespace {

namespace fs = std::filesystem;
using Category = ApplicationResourceGroup::Category;

// Name doubles as Icon, and the text in extra lands after the Icon line, still inside the [Desktop
// Entry] section. It has to bring its own line end, as "NoDisplay=true\n" does for the hidden
// entry.
std::string entry(const std::string& name, const std::string& exec, const std::string& extra = "") {
    return "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=" + exec + "\nIcon=" + name + "\n" + extra;
}

// A machine with five applications of the five kinds, each with something of its own in the home:
// - Editor: a desktop entry the package "example-editor" lists (its settings ~/.config/org.example.Editor);
// - Notely: an AppImage in ~/Applications with the user's entry for it (its settings are a link into a dotfiles
//   folder, its cache ~/.cache/notely); a second copy in ~/Downloads;
// - Skyview: a program in /opt/skyview that no package lists, the user's entry (its data ~/.local/share/skyview);
// - Paint: a system Flatpak (its data ~/.var/app/org.acme.Paint);
// - Chirp: a Snap (its data ~/snap/chirp).
// Beside them, a hidden entry and Korvel's own entry, which are no applications to remove.
class FixtureMachine {
public:
    // Everything is written in the body because root and home depend on folder_, which is declared
    // after them and so is constructed later than they are. Assigning them here, once folder_
    // exists, keeps that order harmless.
    FixtureMachine() : folder_("korvel-uninstall-scan") {
        root = folder_.path() / "root";
        home = folder_.path() / "home";
        locations = UninstallLocations::fixture(root, home);
        const auto editorEntry = root / "usr/share/applications/org.example.Editor.desktop";
        write(editorEntry, entry("Editor", "/usr/bin/example-editor %F"));
        // dpkg lists the paths as the system sees them.
        write(root / "var/lib/dpkg/info/example-editor:amd64.list",
              "/.\n/usr\n/usr/bin/example-editor\n/usr/share/applications/org.example.Editor.desktop\n");
        // The folder is named after the entry's file without ".desktop", not after the visible
        // name "Editor", so it can only be found through the identifier org.example.Editor.
        write(home / ".config/org.example.Editor/settings.ini", "x=1\n");

        // Version and architecture have to be cut from this name before it equals "Notely", the
        // name in the user's entry. The copy in Downloads carries another version and reduces to
        // the same name, so all three should end up under one application.
        notely = home / "Applications/Notely-2.1.0-x86_64.AppImage";
        writeProgram(notely, std::string(3000, 'n'));
        write(home / "Downloads/Notely-2.0.AppImage", std::string(1000, 'o'));
        write(home / ".local/share/applications/appimagekit-notely.desktop", entry("Notely", notely.string()));
        write(home / "dotfiles/notely/config.json", "{}");
        // A link cannot be created in a folder that does not exist. The call does nothing when an
        // earlier write already made ~/.config.
        fs::create_directories(home / ".config");
        // The link is called "Notely" while its target folder is "notely" in dotfiles. The scan
        // must report the link's own path: reporting the target would offer the user's dotfiles
        // for removal.
        fs::create_symlink(home / "dotfiles/notely", home / ".config/Notely");
        write(home / ".cache/notely/blob", std::string(500, 'c'));

        // The program lies two levels below the install folder, so the scan has to climb from
        // opt/skyview/bin/skyview to opt/skyview to offer the folder whole.
        writeProgram(root / "opt/skyview/bin/skyview", std::string(2000, 's'));
        write(home / ".local/share/applications/skyview.desktop",
              entry("Skyview", (root / "opt/skyview/bin/skyview").string()));
        write(home / ".local/share/skyview/stars.db", std::string(700, 'd'));

        // The command here is flatpak itself, and the application's identity stands in the last
        // argument, after an option. The exported entry's file name carries the same identifier.
        write(root / "var/lib/flatpak/exports/share/applications/org.acme.Paint.desktop",
              entry("Paint", "/usr/bin/flatpak run --branch=stable org.acme.Paint"));
        write(home / ".var/app/org.acme.Paint/config/paint.conf", "a=b\n");

        // The file name has the form snap_application, here chirp twice. The removal command and
        // the folder ~/snap/chirp are both expected under the plain name chirp.
        write(root / "var/lib/snapd/desktop/applications/chirp_chirp.desktop", entry("Chirp", "/snap/bin/chirp"));
        write(home / "snap/chirp/common/data", "c");

        // Named after Skyview, but a package's: never a support file.
        write(root / "opt/skyview-data/readme", "r");
        // This folder differs from var/log/Skyview, written below, only in the case of one letter.
        // The first is in a package's list and the second is not, so the pair needs a file system
        // that tells upper from lower case.
        write(root / "var/log/skyview/skyview.log", "l");
        // The package is skyview-data, not skyview. Its list claims the lower-case log folder and
        // /opt/skyview-data, which keeps both away from Skyview although their names fit it.
        write(root / "var/lib/dpkg/info/skyview-data.list", "/opt/skyview-data\n/var/log/skyview\n");
        write(root / "var/crash/skyview/core.txt", "a crash report: the daemon deletes nothing there");
        write(root / "var/log/Skyview/run.log", "its own log");
        // Only NoDisplay keeps this entry out of the result. Together with Korvel's own entry it
        // would raise the count of applications from five to seven.
        write(root / "usr/share/applications/helper.desktop", entry("Helper", "/usr/bin/helper", "NoDisplay=true\n"));
        write(root / "usr/share/applications/org.brenlow.Korvel.desktop", entry("Korvel", "/usr/bin/korvel"));
        // Shared folders of the desktop that no application owns, whatever it is called.
        write(home / ".local/share/applications/mimeapps.list", "");
    }

    // Static, as is writeProgram, so that tests which lay out their own folders can use it without
    // building the whole machine.
    static void write(const fs::path& file, const std::string& text) { testsupport::writeFile(file, text); }
    static void writeProgram(const fs::path& file, const std::string& text) {
        write(file, text);
        // Replaces the file's mode with 0750: the owner may read, write and run it, the group may
        // read and run it, others nothing. A file has to be executable before the scan accepts it
        // as an entry's program.
        fs::permissions(file, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    }

    fs::path root, home, notely;
    // Tests that need other conditions copy this and change the copy, for example to clear the
    // administrator flag.
    UninstallLocations locations;

private:
    testsupport::TemporaryFolder folder_;
};

// Notes each call in the order it arrives. Entry i of statuses and entry i of progresses belong to
// the same update, since both are filled only in scannerDidUpdate. There is no lock, so the calls
// must come on the thread that reads the lists, which is why the scanner is given a function that
// posts to the test's own work queue.
class RecordingListener final : public ApplicationScannerListener {
public:
    std::string listenerIdentifier() const override { return "recording"; }
    void scannerDidStart() override { events.push_back("start"); }
    void scannerDidFinish() override { events.push_back("finish"); }
    void scannerDidUpdate(const std::string& status, double progress) override {
        events.push_back("update");
        statuses.push_back(status);
        progresses.push_back(progress);
    }
    std::vector<std::string> events, statuses;
    std::vector<double> progresses;
};

// Holds what the tests look at after scan() has returned, when its scanner and work queue are
// already gone.
struct ScanOutcome {
    std::map<std::string, ApplicationItemPtr> byName;
    std::shared_ptr<RecordingListener> listener;
};

// Runs one scan from start to finish and returns its applications keyed by name. Names must
// therefore differ within a test's machine; two applications with one name are reported as a
// failure.
ScanOutcome scan(const UninstallLocations& locations, bool startTwice = false) {
    testsupport::PostedWork main;
    // The function given to the scanner refers to main, so main is declared first and is destroyed
    // after the local scanner pointer.
    auto scanner = std::make_shared<ApplicationScanner>(locations, [&](std::function<void()> work) { main.post(std::move(work)); });
    ScanOutcome outcome;
    outcome.listener = std::make_shared<RecordingListener>();
    scanner->addListener(outcome.listener);
    scanner->start();
    if (startTwice) scanner->start();  // refused while the first runs: only a warning
    // The emptiness check has to come first, because back() on an empty vector is undefined.
    // EXPECT is used and not ASSERT since the fatal form returns without a value, which a function
    // that returns an outcome cannot do.
    EXPECT_TRUE(main.runUntil([&] { return !outcome.listener->events.empty() && outcome.listener->events.back() == "finish"; }));
    for (const auto& application : scanner->applications()) {
        // The map would silently replace the first of two applications with the same name, and a
        // later check of its size would still pass. This catches, for instance, an AppImage and
        // its entry listed as two applications.
        EXPECT_FALSE(outcome.byName.count(application->bundleInfo.name)) << "two applications named " << application->bundleInfo.name;
        outcome.byName[application->bundleInfo.name] = application;
    }
    return outcome;
}

// What a file takes on disk, as the scan counts it.
std::int64_t allocated(const fs::path& path) {
    struct stat info {};
    // st_blocks counts units of 512 bytes whatever the file system's block size: a file of 3000
    // bytes that takes one block of 4096 gives 8 * 512 = 4096. lstat measures a link itself and
    // not its target. A file that cannot be read gives -1, which no real size equals.
    return ::lstat(path.c_str(), &info) == 0 ? static_cast<std::int64_t>(info.st_blocks) * 512 : -1;
}

// Sorted, so that a comparison does not depend on the order of the listing; a file listed twice
// still shows up twice. Tests that care about order read files directly.
std::vector<std::string> paths(const ApplicationResourceGroup& group) {
    std::vector<std::string> found;
    for (const auto& file : group.files) found.push_back(file->url);
    std::sort(found.begin(), found.end());
    return found;
}

// An empty group is returned like any other, so "no files of this kind" and "no such group" stay
// distinct: the first gives an empty list, the second null.
ApplicationResourceGroupPtr groupOf(const ApplicationItem& application, Category category) {
    for (const auto& group : application.allGroups())
        if (group->category == category) return group;
    return nullptr;
}

TEST(UninstallScanTests, FiveKindsOfApplicationsWithTheirSupportFiles) {
    FixtureMachine machine;
    const auto outcome = scan(machine.locations);
    const auto& apps = outcome.byName;
    // ASSERT here and on the next line, because at() below would throw for an application that is
    // not there.
    ASSERT_EQ(apps.size(), 5u) << "hidden and protected entries are no applications";
    for (const char* name : {"Editor", "Notely", "Skyview", "Paint", "Chirp"}) ASSERT_TRUE(apps.count(name)) << name;

    const auto& editor = *apps.at("Editor");
    EXPECT_EQ(editor.source, InstallSource::package);
    EXPECT_TRUE(editor.binaries->files.empty()) << "the package's files are the package manager's";
    // The package name comes from the name of the list file with the architecture cut off:
    // example-editor:amd64.list gives example-editor.
    EXPECT_EQ(editor.removalCommand, "sudo apt remove example-editor");
    EXPECT_EQ(paths(*groupOf(editor, Category::preferences)),
              std::vector<std::string>{(machine.home / ".config/org.example.Editor").string()});
    // The folder is measured whole once the scan has listed it.
    EXPECT_EQ(groupOf(editor, Category::preferences)->files.front()->size,
              allocated(machine.home / ".config/org.example.Editor/settings.ini"));

    const auto& notely = *apps.at("Notely");
    EXPECT_EQ(notely.source, InstallSource::appImage);
    // The three places are checked by index below, so the order matters as well: the AppImage that
    // the entry starts, then the entry, then the other copy.
    ASSERT_EQ(notely.binaries->files.size(), 3u) << "the AppImage, the user's entry for it, the copy in Downloads";
    EXPECT_EQ(notely.binaries->files[0]->url, machine.notely.string());
    EXPECT_EQ(notely.binaries->files[0]->size, allocated(machine.notely));
    EXPECT_EQ(notely.binaries->files[1]->url, (machine.home / ".local/share/applications/appimagekit-notely.desktop").string());
    EXPECT_EQ(notely.binaries->files[2]->url, (machine.home / "Downloads/Notely-2.0.AppImage").string());
    const auto preferences = groupOf(notely, Category::preferences);
    ASSERT_EQ(preferences->files.size(), 1u);
    EXPECT_EQ(preferences->files[0]->url, (machine.home / ".config/Notely").string());
    EXPECT_EQ(preferences->files[0]->type, NodeType::link) << "a link is listed as itself";
    // The visible name is "Notely" and the cache folder is "notely", so this match has to ignore
    // case.
    EXPECT_EQ(paths(*groupOf(notely, Category::caches)), std::vector<std::string>{(machine.home / ".cache/notely").string()});
    EXPECT_EQ(groupOf(notely, Category::caches)->files[0]->size, allocated(machine.home / ".cache/notely/blob"));

    const auto& skyview = *apps.at("Skyview");
    EXPECT_EQ(skyview.source, InstallSource::optFolder);
    ASSERT_EQ(skyview.binaries->files.size(), 2u);
    EXPECT_EQ(skyview.binaries->files[0]->url, (machine.root / "opt/skyview").string());
    // As with settings folders, an install folder's size is the sum of what lies in it, here a
    // single program.
    EXPECT_EQ(skyview.binaries->files[0]->size, allocated(machine.root / "opt/skyview/bin/skyview"));
    // Two folders in /opt could wrongly appear here: opt/skyview, which is already among the
    // binaries, and opt/skyview-data, which belongs to a package.
    EXPECT_TRUE(groupOf(skyview, Category::other)->files.empty()) << "its own folder is no support file";
    EXPECT_EQ(paths(*groupOf(skyview, Category::logs)), std::vector<std::string>{(machine.root / "var/log/Skyview").string()})
        << "the package's log folder stays the package's; the crash folder is not the daemon's to delete";
    EXPECT_EQ(paths(*groupOf(skyview, Category::supportFiles)),
              std::vector<std::string>{(machine.home / ".local/share/skyview").string()});

    const auto& paint = *apps.at("Paint");
    EXPECT_EQ(paint.source, InstallSource::flatpak);
    EXPECT_EQ(paint.removalCommand, "flatpak uninstall org.acme.Paint");
    EXPECT_EQ(paths(*groupOf(paint, Category::containers)),
              std::vector<std::string>{(machine.home / ".var/app/org.acme.Paint").string()});
    // The entry's command begins with /usr/bin/flatpak. Were that kept as the executable's name,
    // files called flatpak would be matched to Paint.
    EXPECT_TRUE(paint.bundleInfo.executableName.empty()) << "\"flatpak\" names no application's files";

    const auto& chirp = *apps.at("Chirp");
    EXPECT_EQ(chirp.source, InstallSource::snap);
    EXPECT_EQ(chirp.removalCommand, "sudo snap remove chirp");
    EXPECT_EQ(paths(*groupOf(chirp, Category::containers)), std::vector<std::string>{(machine.home / "snap/chirp").string()});

    // The number of resource groups does not depend on what was found: a category without files
    // still has its empty group. The binaries are held apart from these eleven.
    for (const auto& [name, application] : apps) EXPECT_EQ(application->resources.size(), 11u) << name;
}

// Desktop entries whose Exec names what is no program of theirs: only a regular executable file inside the
// place the application was classed from is a binary, and an unpacked application's own folder replaces it.
TEST(UninstallScanTests, OnlyARealProgramOrItsOwnInstallFolderIsABinary) {
    testsupport::TemporaryFolder folder("korvel-uninstall-exec");
    const auto root = folder.path() / "root", home = folder.path() / "home";
    const auto locations = UninstallLocations::fixture(root, home);
    const auto entries = home / ".local/share/applications";
    FixtureMachine::write(home / "Documents/letter.odt", "dear");
    FixtureMachine::write(home / "notes.txt", "not a program");
    // Lies outside both root and home. It is a proper executable, so the entries that reach it
    // through the two links below can be refused only for where it is.
    FixtureMachine::writeProgram(folder.path() / "elsewhere/tool", "#!/bin/sh\n");
    fs::create_symlink(folder.path() / "elsewhere/tool", home / "linked-tool");
    fs::create_directory_symlink(folder.path() / "elsewhere", home / "linked-folder");
    // A folder with an AppImage's name: the suffix alone must not be enough to make it a binary.
    fs::create_directories(home / "Documents/Fake.AppImage");
    // The target of the "Rooted" case. Its Exec is spelled root/opt/../x, which begins like a path
    // in /opt but resolves to root/x. The opt folder that Gauge needs below must exist, or the
    // path would not resolve at all.
    FixtureMachine::writeProgram(root / "x", "root's own");
    // One application has this folder to itself, so the folder stands in for the program and the
    // README goes with it.
    FixtureMachine::writeProgram(home / "Applications/SkyProbe/bin/skyprobe", "#!/bin/sh\n");
    FixtureMachine::write(home / "Applications/SkyProbe/README", "read me");
    // Two entries start programs from this one folder. Offering the folder for either would remove
    // the other's program, so each gets only its own file.
    FixtureMachine::writeProgram(home / "Applications/Suite/bin/write", "#!/bin/sh\n");
    FixtureMachine::writeProgram(home / "Applications/Suite/bin/draw", "#!/bin/sh\n");
    // Lies directly in ~/Applications. Its parent is the shared folder, which must never be
    // offered, so the file itself is the binary.
    FixtureMachine::writeProgram(home / "Applications/loose-tool", "#!/bin/sh\n");
    FixtureMachine::writeProgram(root / "opt/Gauge/bin/gauge", "#!/bin/sh\n");
    const std::string h = home.string();
    // Each case holds the entry's name, its Exec value and the paths expected beside the entry. An
    // empty list means that the command is refused and only the entry is offered.
    const std::vector<std::tuple<std::string, std::string, std::vector<std::string>>> cases{
        {"Docs", h + "/Documents", {}},
        {"Homey", h + "/", {}},
        {"Rooted", (root / "opt/../x").string(), {}},
        {"Textual", h + "/notes.txt", {}},
        {"Linky", h + "/linked-tool", {}},
        {"Outward", h + "/linked-folder/tool", {}},
        {"Faker", h + "/Documents/Fake.AppImage", {}},
        {"SkyProbe", h + "/Applications/SkyProbe/bin/skyprobe --start", {h + "/Applications/SkyProbe"}},
        {"Write", h + "/Applications/Suite/bin/write", {h + "/Applications/Suite/bin/write"}},
        {"Draw", h + "/Applications/Suite/bin/draw", {h + "/Applications/Suite/bin/draw"}},
        {"Loose", h + "/Applications/loose-tool", {h + "/Applications/loose-tool"}},
    };
    // All entries are written before the scan runs: that Suite is shared can be seen only when
    // both Write and Draw are there.
    for (const auto& [name, exec, expected] : cases)
        FixtureMachine::write(entries / ("org.test." + name + ".desktop"), entry(name, exec));
    FixtureMachine::write(entries / "org.test.Gauge.desktop", entry("Gauge", (root / "opt/Gauge/bin/gauge").string()));

    const auto outcome = scan(locations);
    for (const auto& [name, exec, expected] : cases) {
        // An application whose program is refused is still listed, since its entry can be removed.
        ASSERT_TRUE(outcome.byName.count(name)) << name;
        std::vector<std::string> binaries;
        for (const auto& file : outcome.byName.at(name)->binaries->files) binaries.push_back(file->url);
        // Compared without sorting, so the order is part of the check: here the entry comes first
        // and the program or folder after it. Gauge, in /opt, is checked separately below because
        // its folder precedes the entry.
        std::vector<std::string> wanted{(entries / ("org.test." + name + ".desktop")).string()};
        wanted.insert(wanted.end(), expected.begin(), expected.end());
        EXPECT_EQ(binaries, wanted) << "Exec=" << exec;
    }
    const auto& gauge = *outcome.byName.at("Gauge");
    ASSERT_EQ(gauge.binaries->files.size(), 2u);
    EXPECT_EQ(gauge.binaries->files[0]->url, (root / "opt/Gauge").string()) << "its folder in /opt first";
    EXPECT_EQ(gauge.binaries->files[0]->size, allocated(root / "opt/Gauge/bin/gauge")) << "measured whole";
}

// A program or install folder reached through a link, and the user's own files, are no application's: only
// what lies, links resolved, where it was classed from and in no user folder. An AppImage is the application
// itself wherever it was put.
TEST(UninstallScanTests, NoProgramOrFolderIsTakenThroughALinkOrFromTheUsersOwnFiles) {
    testsupport::TemporaryFolder folder("korvel-uninstall-links");
    const auto home = folder.path() / "home";
    auto locations = UninstallLocations::fixture(folder.path() / "root", home);
    // An install folder that is a link to the documents, as ~/Applications may be.
    locations.installFolders.push_back(home / "Linked");
    const auto entries = home / ".local/share/applications";
    FixtureMachine::writeProgram(home / "Documents/proj/run.sh", "#!/bin/sh\n");
    FixtureMachine::write(home / "Documents/proj/notes.txt", "mine");
    FixtureMachine::writeProgram(home / "Documents/trapdir/run", "#!/bin/sh\n");
    FixtureMachine::writeProgram(home / "Documents/Notes-1.0.AppImage", "an AppImage");
    // Makes ~/Linked an install folder by its spelling and ~/Documents by its target. Project's
    // program, Linked/proj/run.sh, resolves to Documents/proj/run.sh, a user folder, and is
    // refused.
    fs::create_directory_symlink(home / "Documents", home / "Linked");
    // A relative target is resolved from the folder that holds the link, so this one leads to
    // ~/Documents too.
    fs::create_directory_symlink("Documents", home / "apps-link");
    fs::create_directories(home / "Applications");
    // Here ~/Applications is a real folder and only the one below it is a link, so checking the
    // install folder alone would let Trap through.
    fs::create_directory_symlink(home / "Documents/trapdir", home / "Applications/Trap");
    // Executables at places that belong to the user: a hidden file, a settings folder, the home
    // itself and the music folder. No link is involved, so the place alone has to rule them out.
    for (const char* own : {".bashrc", ".config/fish/run.fish", "run.sh", "Music/tune/run"})
        FixtureMachine::writeProgram(home / own, "#!/bin/sh\n");
    FixtureMachine::writeProgram(home / "Applications/Suite/bin/write", "#!/bin/sh\n");
    FixtureMachine::writeProgram(home / "Applications/Suite/bin/draw", "#!/bin/sh\n");
    fs::create_directory_symlink(home / "Applications/Suite/bin", home / "suite-bin");
    // The plain case among the refusals: no link on the way and no second application in the
    // folder, so the whole folder is offered. It shows that the rules do not refuse everything.
    FixtureMachine::writeProgram(home / "Applications/Real/bin/real", "#!/bin/sh\n");
    const std::string h = home.string();
    const std::vector<std::tuple<std::string, std::string, std::vector<std::string>>> cases{
        {"Project", h + "/Linked/proj/run.sh", {}},
        {"Trap", h + "/Applications/Trap/run", {}},
        {"Through", h + "/apps-link/proj/run.sh", {}},
        {"Bashrc", h + "/.bashrc", {}},
        {"Fishy", h + "/.config/fish/run.fish", {}},
        {"Loose", h + "/run.sh", {}},
        {"Tune", h + "/Music/tune/run", {}},
        {"Notes", h + "/Documents/Notes-1.0.AppImage", {h + "/Documents/Notes-1.0.AppImage"}},
        // Draw's program lies in Suite's folder through a link: the folder holds another application's program.
        {"Write", h + "/Applications/Suite/bin/write", {h + "/Applications/Suite/bin/write"}},
        {"Draw", h + "/suite-bin/draw", {}},
        {"Real", h + "/Applications/Real/bin/real", {h + "/Applications/Real"}},
    };
    for (const auto& [name, exec, expected] : cases)
        FixtureMachine::write(entries / ("org.test." + name + ".desktop"), entry(name, exec));

    const auto outcome = scan(locations);
    for (const auto& [name, exec, expected] : cases) {
        ASSERT_TRUE(outcome.byName.count(name)) << name;
        // Collects from all groups and not just the binaries, so a refused program that turned up
        // as a support file would fail the test too.
        std::vector<std::string> offered;
        for (const auto& group : outcome.byName.at(name)->allGroups())
            for (const auto& file : group->files) offered.push_back(file->url);
        std::vector<std::string> wanted{(entries / ("org.test." + name + ".desktop")).string()};
        wanted.insert(wanted.end(), expected.begin(), expected.end());
        // Both lists are sorted because the files come from several groups. Sorting keeps
        // duplicates, so a path offered twice is still a mismatch.
        std::sort(offered.begin(), offered.end());
        std::sort(wanted.begin(), wanted.end());
        EXPECT_EQ(offered, wanted) << "Exec=" << exec;
    }
}

// A mount on the way from where a program was found to it (a folder bound where ~/Applications, a folder of
// it or ~/.local/bin is) counts like a link: the program is no binary, its folder no install folder, and a file
// of a bound ~/.local/bin no helper tool; the entry alone goes. The mount table names the mounts here, as it
// names the bind mounts an old kernel cannot tell apart.
TEST(UninstallScanTests, AMountOnTheWayToAProgramCountsLikeALink) {
    testsupport::TemporaryFolder folder("korvel-uninstall-mounts");
    const auto home = folder.path() / "home";
    const auto entries = home / ".local/share/applications";
    FixtureMachine::writeProgram(home / "Bound/proj/run.sh", "#!/bin/sh\n");
    FixtureMachine::write(home / "Bound/proj/notes.txt", "mine");
    FixtureMachine::writeProgram(home / "Applications/Trap/run", "#!/bin/sh\n");
    FixtureMachine::writeProgram(home / ".local/bin/tool", "#!/bin/sh\n");
    // Found through its name, which equals Helper's, and not through an Exec: the entry starts
    // helper-window. It is expected as a helper tool only while ~/.local/bin is no mount.
    FixtureMachine::writeProgram(home / ".local/bin/helper", "#!/bin/sh\n");
    FixtureMachine::writeProgram(home / "Applications/Helper/bin/helper-window", "#!/bin/sh\n");
    // On no mounted path, so its result must be the same in both rounds.
    FixtureMachine::writeProgram(home / "Applications/Real/bin/real", "#!/bin/sh\n");
    const std::string h = home.string();
    // One row serves both rounds. Project, Trap and Tool lose their only extra path once the
    // mounts are named; Helper loses the tool in ~/.local/bin and keeps its own folder.
    struct Case {
        std::string name, exec;
        std::vector<std::string> unbound, bound;  // offered beside the entry without the mounts and with them
    };
    const std::vector<Case> cases{
        {"Project", h + "/Bound/proj/run.sh", {h + "/Bound/proj"}, {}},
        {"Trap", h + "/Applications/Trap/run", {h + "/Applications/Trap"}, {}},
        {"Tool", h + "/.local/bin/tool", {h + "/.local/bin/tool"}, {}},
        {"Helper", h + "/Applications/Helper/bin/helper-window", {h + "/.local/bin/helper", h + "/Applications/Helper"},
         {h + "/Applications/Helper"}},
        {"Real", h + "/Applications/Real/bin/real", {h + "/Applications/Real"}, {h + "/Applications/Real"}},
    };
    for (const auto& test : cases)
        FixtureMachine::write(entries / ("org.test." + test.name + ".desktop"), entry(test.name, test.exec));

    // The round without mounts shows that each path would otherwise be offered, so its absence in
    // the second round can only come from the mount points. The files on disk are the same both
    // times.
    for (const bool bound : {false, true}) {
        auto locations = UninstallLocations::fixture(folder.path() / "root", home);
        locations.installFolders.push_back(home / "Bound");
        // Nothing is really mounted: the scan is merely told of these mount points, so the test
        // needs no special rights. One is an install folder, one a folder inside ~/Applications
        // and one the folder for helper tools.
        if (bound)
            locations.mountPoints = {(home / "Bound").string(), (home / "Applications/Trap").string(),
                                     (home / ".local/bin").string()};
        const auto outcome = scan(locations);
        for (const auto& test : cases) {
            ASSERT_TRUE(outcome.byName.count(test.name)) << test.name;
            std::vector<std::string> wanted{(entries / ("org.test." + test.name + ".desktop")).string()};
            const auto& beside = bound ? test.bound : test.unbound;
            wanted.insert(wanted.end(), beside.begin(), beside.end());
            std::sort(wanted.begin(), wanted.end());
            std::vector<std::string> offered;
            for (const auto& group : outcome.byName.at(test.name)->allGroups())
                for (const auto& file : group->files) offered.push_back(file->url);
            std::sort(offered.begin(), offered.end());
            EXPECT_EQ(offered, wanted) << "Exec=" << test.exec << (bound ? " with the mounts" : " without them");
        }
    }
}

// An entry that starts its AppImage through env ("env VAR=1 PROGRAM") is one application with the AppImage, and
// a login item that starts the same program is its, whatever the login item is called.
TEST(UninstallScanTests, AProgramStartedThroughEnvIsOneApplicationWithItsLoginItems) {
    testsupport::TemporaryFolder folder("korvel-uninstall-env");
    const auto home = folder.path() / "home";
    const auto program = home / "Applications/Gadget-1.0-x86_64.AppImage";
    FixtureMachine::writeProgram(program, "an AppImage");
    const auto entryPath = home / ".local/share/applications/org.test.Gadget.desktop";
    // The words to pass over are env itself and the assignment GDK_BACKEND=x11. The first word
    // after them is the program, and %U is only a placeholder for arguments.
    FixtureMachine::write(entryPath, entry("Gadget", "env GDK_BACKEND=x11 " + program.string() + " %U"));
    const auto autostart = home / ".config/autostart";
    // The -u option of env takes the next word as its value, so DISPLAY must be skipped along with
    // it. Read as the program, it would leave this login item without its application.
    FixtureMachine::write(autostart / "start-at-login.desktop", entry("Start at login", "env -u DISPLAY FOO=1 " +
                                                                                            program.string() + " --tray"));
    // The same program spelled with "/./" in its path. It matches only if paths are brought to one
    // form before they are compared.
    FixtureMachine::write(autostart / "through-a-dot.desktop", entry("Again", (home / "Applications/./Gadget-1.0-x86_64.AppImage").string()));
    // A login item that starts another program through env. It must not be given to Gadget merely
    // because both commands begin with env.
    FixtureMachine::write(autostart / "elsewhere.desktop", entry("Elsewhere", "env A=1 /usr/bin/elsewhere"));
    const auto outcome = scan(UninstallLocations::fixture(folder.path() / "root", home));
    // The AppImage and the entry that starts it count as one application, and the three login
    // items add none.
    ASSERT_EQ(outcome.byName.size(), 1u);
    ASSERT_TRUE(outcome.byName.count("Gadget"));
    const auto& gadget = *outcome.byName.at("Gadget");
    std::vector<std::string> binaries;  // the AppImage first, then the entry
    for (const auto& file : gadget.binaries->files) binaries.push_back(file->url);
    EXPECT_EQ(binaries, (std::vector<std::string>{program.string(), entryPath.string()}));
    const auto loginItems = groupOf(gadget, Category::loginItems);
    // Checked before paths() dereferences it, since groupOf may return null.
    ASSERT_TRUE(loginItems);
    EXPECT_EQ(paths(*loginItems), (std::vector<std::string>{(autostart / "start-at-login.desktop").string(),
                                                            (autostart / "through-a-dot.desktop").string()}));
}

// A user folder that is absent (xdg-user-dirs' "$HOME/" for one that was removed) is not searched for
// applications, nor taken for the home's protection.
TEST(UninstallScanTests, AnAbsentUserFolderIsNotSearched) {
    testsupport::TemporaryFolder folder("korvel-uninstall-user-dirs");
    const auto home = folder.path() / "home";
    // The configuration folder is set explicitly, so that user-dirs.dirs is read from this test's
    // home and not from the account that runs the tests.
    const platform::FolderEnvironment environment{"/", home, {{"XDG_CONFIG_HOME", (home / ".config").string()}}};
    for (const char* name : {"Downloads", "Desktop", "Documents", "Music"}) fs::create_directories(home / name);
    // Builds the locations anew at each call, so the second call sees the user-dirs.dirs written
    // in between. It returns the folders searched for applications and the folders treated as the
    // user's own.
    const auto searched = [&] {
        auto locations = UninstallLocations::current(platform::KnownFolders(environment));
        auto folders = locations.userApplicationFolders;
        // /opt is taken out so that the comparisons below deal only with folders of the home.
        folders.erase(std::remove(folders.begin(), folders.end(), fs::path("/opt")), folders.end());
        return std::make_pair(folders, locations.userFolders);
    };
    // Applications and .local/bin are expected although this test never creates them.
    const std::vector<fs::path> usual{home / "Downloads", home / "Desktop", home / "Documents", home / "Applications",
                                      home / ".local/bin"};
    EXPECT_EQ(searched().first, usual);
    // Both spellings of an absent folder are used, "$HOME/" with the slash and "$HOME" without it.
    // Documents keeps a real value and must stay in both lists.
    FixtureMachine::write(home / ".config/user-dirs.dirs",
                          "XDG_DOWNLOAD_DIR=\"$HOME/\"\nXDG_DESKTOP_DIR=\"$HOME\"\nXDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n"
                          "XDG_MUSIC_DIR=\"$HOME/\"\n");
    const auto [folders, userFolders] = searched();
    EXPECT_EQ(folders, (std::vector<fs::path>{home / "Documents", home / "Applications", home / ".local/bin"}));
    // Programs in the user's own folders are refused, so the home in this list would rule out
    // everything below it, ~/Applications included.
    EXPECT_EQ(std::count(userFolders.begin(), userFolders.end(), home), 0);
    EXPECT_EQ(std::count(userFolders.begin(), userFolders.end(), home / "Documents"), 1);
}

// An AppImage unpacked with its notes into a folder of its own is one application, its entry's, with the folder.
TEST(UninstallScanTests, AnAppImageInAFolderOfItsOwnIsOneApplicationWithItsFolder) {
    testsupport::TemporaryFolder folder("korvel-uninstall-appimage-folder");
    const auto home = folder.path() / "home";
    const auto program = home / "Applications/Foo/Foo-1.0-x86_64.AppImage";
    FixtureMachine::writeProgram(program, "an AppImage");
    FixtureMachine::write(home / "Applications/Foo/README", "notes");
    const auto entryPath = home / ".local/share/applications/org.test.Foo.desktop";
    FixtureMachine::write(entryPath, entry("Foo", program.string()));
    const auto outcome = scan(UninstallLocations::fixture(folder.path() / "root", home));
    ASSERT_EQ(outcome.byName.size(), 1u);
    std::vector<std::string> binaries;
    for (const auto& file : outcome.byName.begin()->second->binaries->files) binaries.push_back(file->url);
    // The folder takes the AppImage's place and comes first, so README goes with it. Gadget's
    // AppImage, which lies directly in ~/Applications, is listed as the file itself instead.
    EXPECT_EQ(binaries, (std::vector<std::string>{(home / "Applications/Foo").string(), entryPath.string()}));
}

// To a user who is no administrator only the home's files are offered: the daemon deletes nothing else for them.
TEST(UninstallScanTests, ANonAdministratorIsOfferedOnlyTheHomesFiles) {
    FixtureMachine machine;
    // A copy, so that only the administrator flag differs from the machine the other tests scan.
    auto locations = machine.locations;
    locations.administrator = false;
    const auto outcome = scan(locations);
    // The slash added to the home's path matters: without it a sibling folder whose name merely
    // begins with "home" would pass.
    for (const auto& [name, application] : outcome.byName)
        for (const auto& group : application->allGroups())
            for (const auto& file : group->files)
                EXPECT_TRUE(file->url.starts_with(machine.home.string() + "/")) << name << ": " << file->url;
    // Skyview is still listed. Its folder in /opt is dropped and the entry in the home is left as
    // the only binary.
    EXPECT_EQ(paths(*outcome.byName.at("Skyview")->binaries),
              std::vector<std::string>{(machine.home / ".local/share/applications/skyview.desktop").string()});
}

// Applications named like the desktop's shared folders or the user's own files own none of them.
TEST(UninstallScanTests, GenericNamesClaimNoneOfTheUsersOwnFiles) {
    testsupport::TemporaryFolder folder("korvel-uninstall-generic");
    const auto home = folder.path() / "home";
    const auto locations = UninstallLocations::fixture(folder.path() / "root", home);
    // Each name equals, or with its case ignored resembles, something in the shared folders
    // written below: User meets dconf/user and systemd/user, Cookie meets pulse/cookie. The
    // command is a bare "true", so no entry names a program by its path.
    for (const char* name : {"Fonts", "Profile", "Bashrc", "Local", "Keyrings", "Autostart", "Applications", "Bookmarks",
                             "User", "Cookie"})
        FixtureMachine::write(home / ".local/share/applications" / (std::string("org.test.") + name + ".desktop"),
                              entry(name, "true"));
    for (const char* path : {".fonts/a.ttf", ".local/share/fonts/b.ttf", ".profile", ".bashrc", ".local/share/keyrings/login",
                             ".config/autostart/x.desktop", ".cache/fontconfig/c", ".config/fontconfig/fonts.conf",
                             // inside the desktop's shared folders: the file manager's bookmarks, the settings
                             // database, the user's units folder, the sound server's cookie
                             ".config/gtk-3.0/bookmarks", ".config/dconf/user", ".config/systemd/user/x.service",
                             ".config/pulse/cookie"})
        FixtureMachine::write(home / path, "mine");
    // Its own files still are: a settings folder named after it, its login items in the shared folders.
    FixtureMachine::write(home / ".config/Profile/settings", "its own");
    // The folder is shared but the file carries the full identifier org.test.Profile, so it is
    // Profile's. The x.desktop beside it names no application here and stays unclaimed.
    FixtureMachine::write(home / ".config/autostart/org.test.Profile.desktop", "its own");
    FixtureMachine::write(home / ".config/systemd/user/org.test.Profile.service", "its own");
    const auto outcome = scan(locations);
    // Only resources are gathered, since each application's own entry stands among its binaries. A
    // key appears only when a file is claimed, so the comparison below also proves that the other
    // nine applications claimed nothing.
    std::map<std::string, std::vector<std::string>> claimed;
    for (const auto& [name, application] : outcome.byName)
        for (const auto& group : application->resources)
            for (const auto& file : group->files) claimed[name].push_back(fs::path(file->url).lexically_relative(home).string());
    EXPECT_EQ(claimed, (std::map<std::string, std::vector<std::string>>{
                           {"Profile",
                            {".config/Profile", ".config/autostart/org.test.Profile.desktop",
                             ".config/systemd/user/org.test.Profile.service"}}}));
}

TEST(UninstallScanTests, ProgressGoesThroughSixMilestonesBeforeTheFinish) {
    FixtureMachine machine;
    // The scan is started twice, and the events still show one start and one finish: the refused
    // call tells the listener nothing.
    const auto outcome = scan(machine.locations, true);
    const auto& listener = *outcome.listener;
    EXPECT_EQ(listener.events, (std::vector<std::string>{"start", "update", "update", "update", "update", "update",
                                                         "update", "finish"}));
    // The doubles are compared exactly, so the scanner has to report these very values. A number
    // added up from steps might differ in its last bit and fail.
    EXPECT_EQ(listener.progresses, (std::vector<double>{0.05, 0.15, 0.25, 0.35, 0.55, 0.85}));
    ASSERT_FALSE(listener.statuses.empty());
    EXPECT_TRUE(listener.statuses[0].ends_with(" Binaries...")) << listener.statuses[0];
}

TEST(UninstallScanTests, AnEmptyMachineStillFinishes) {
    testsupport::TemporaryFolder folder("korvel-uninstall-empty");
    // Neither root nor home is created, so the scan meets missing folders and not just empty ones.
    // It must still pass its six updates and finish, or a caller waiting for the finish would
    // never get it.
    const auto outcome = scan(UninstallLocations::fixture(folder.path() / "root", folder.path() / "home"));
    EXPECT_TRUE(outcome.byName.empty());
    EXPECT_EQ(outcome.listener->progresses.size(), 6u);
    EXPECT_EQ(outcome.listener->events.back(), "finish");
}

TEST(UninstallScanTests, AnApplicationsFileGoesToTheLongestIdentifierOnly) {
    // Two applications whose identifiers nest: a file of the longer one is not the shorter one's.
    testsupport::TemporaryFolder folder("korvel-uninstall-match");
    const auto home = folder.path() / "home";
    auto locations = UninstallLocations::fixture(folder.path() / "root", home);
    // The shorter identifier, com.acme.foo, is a prefix of the other one, com.acme.foo.agent. The
    // file com.acme.foo.agent.conf fits both and must go to the longer.
    FixtureMachine::write(home / ".local/share/applications/com.acme.foo.desktop", entry("Foo", "foo"));
    FixtureMachine::write(home / ".local/share/applications/com.acme.foo.agent.desktop", entry("Foo Agent", "foo-agent"));
    FixtureMachine::write(home / ".config/com.acme.foo.agent.conf", "");
    FixtureMachine::write(home / ".config/com.acme.foo.conf", "");
    // Continues com.acme.foo with a letter and not with a separator, so it belongs to neither
    // application.
    FixtureMachine::write(home / ".config/com.acme.foobar.conf", "");
    const auto outcome = scan(locations);
    ASSERT_EQ(outcome.byName.size(), 2u);
    EXPECT_EQ(paths(*groupOf(*outcome.byName.at("Foo"), Category::preferences)),
              std::vector<std::string>{(home / ".config/com.acme.foo.conf").string()});
    EXPECT_EQ(paths(*groupOf(*outcome.byName.at("Foo Agent"), Category::preferences)),
              std::vector<std::string>{(home / ".config/com.acme.foo.agent.conf").string()});
}

TEST(UninstallScanTests, MatchingGivesElevenGroupsInOrderAndSkipsBinaries) {
    // The lists run parallel to these categories: lists[0] holds the candidates for other and
    // lists[1] those for caches. They are given in a different order from the result's, so the
    // order checked below cannot come from the input.
    auto files = std::make_shared<ApplicationSupportFiles>(std::vector<Category>{Category::other, Category::caches});
    files->lists[0] = {FileNode::make("/opt/foo", nullptr, 0, NodeType::directory),
                       FileNode::make("/opt/foo-notes.txt", nullptr, 3, NodeType::file)};
    files->lists[1] = {FileNode::make("/h/.cache/foo", nullptr, 9, NodeType::directory)};
    BundleInfo foo("foo", "org.example.foo", BundleVersion());
    auto matcher = std::make_shared<const SupportFileMatcher>(std::vector<std::vector<BundleInfo>>{{foo}});
    // Excludes one exact path. /opt/foo-notes.txt is not covered by it and has to be turned down
    // by the matcher, because the name goes on after "foo".
    auto excluded = std::make_shared<const std::unordered_set<std::string>>(std::unordered_set<std::string>{"/opt/foo"});
    SimpleMatchSupportingFilesProcedure procedure(0, matcher, files, excluded);
    const auto groups = procedure.groups();
    ASSERT_EQ(groups.size(), 11u);
    std::vector<Category> order;
    for (const auto& group : groups) order.push_back(group->category);
    // The nine categories without candidates have their groups too, at their fixed places.
    EXPECT_EQ(order, SimpleMatchSupportingFilesProcedure::categoryOrder());
    EXPECT_EQ(order.front(), Category::preferences);
    EXPECT_EQ(order.back(), Category::other);
    EXPECT_TRUE(groups.back()->files.empty()) << "the application's own folder and a file that only starts like it";
    // Caches comes fourth in the fixed order, and the one candidate given for it is found there.
    EXPECT_EQ(paths(*groups[3]), std::vector<std::string>{"/h/.cache/foo"});
}

TEST(UninstallScanTests, PackageDatabaseKeepsEntriesAndOptPathsByPackage) {
    testsupport::TemporaryFolder folder("korvel-dpkg");
    // The architecture after the colon is no part of the package's name: the owner is "editor".
    FixtureMachine::write(folder.path() / "editor:amd64.list", "/usr/bin/editor\n/usr/share/applications/editor.desktop\n");
    // The last line ends in a carriage return and a line feed. If the carriage return stayed in
    // the path, looking up /opt/vendor/bin/tool would find no owner.
    FixtureMachine::write(folder.path() / "vendor-tool.list", "/opt\n/opt/vendor\n/opt/vendor/bin/tool\r\n");
    // Names a desktop entry, but only files ending in .list are read as lists of a package's
    // files, so this one must give no owner.
    FixtureMachine::write(folder.path() / "notes.md5sums", "/usr/share/applications/other.desktop\n");
    const auto database = PackageDatabase::load(folder.path());
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases{
        {"/usr/share/applications/editor.desktop", "editor"},
        {"/opt/vendor", "vendor-tool"},
        {"/opt/vendor/bin/tool", "vendor-tool"},
        {"/usr/bin/editor", std::nullopt},   // not a path the uninstaller asks about
        {"/usr/share/applications/other.desktop", std::nullopt},  // not a file list
        {"/opt/elsewhere", std::nullopt},
    };
    for (const auto& [path, owner] : cases) EXPECT_EQ(database->owner(path), owner) << path;
    // A folder that does not exist gives an empty database and not a null one, so callers can ask
    // it for owners without a check.
    EXPECT_EQ(PackageDatabase::load(folder.path() / "missing")->size(), 0u);
    // Below another root the same lists answer for that root's paths.
    const auto fixture = PackageDatabase::load(folder.path(), "/srv/machine/");
    // The root ends in a slash and the listed path begins with one; joined, they have to give
    // /srv/machine/opt/vendor with a single slash. The next line shows that the root replaces the
    // bare path and does not add a second spelling.
    EXPECT_EQ(fixture->owner("/srv/machine/opt/vendor"), "vendor-tool");
    EXPECT_EQ(fixture->owner("/opt/vendor"), std::nullopt);
}

TEST(UninstallScanTests, AppImageNamesEndWhereAVersionOrArchitectureBegins) {
    // The version or architecture may follow a hyphen, an underscore or a space, and the version
    // may begin with "v". A digit at the very start is no version: 3D-Viewer-2 loses only its
    // "-2". The suffix counts in lower case as well.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"Obsidian-1.4.16.AppImage", "Obsidian"},
        {"Notely-2.1.0-x86_64.AppImage", "Notely"},
        {"balenaEtcher-v1.18.11-x64.AppImage", "balenaEtcher"},
        {"Tool_x86_64.appimage", "Tool"},
        {"Krita.AppImage", "Krita"},
        {"3D-Viewer-2.AppImage", "3D-Viewer"},
        {"My App 5.AppImage", "My App"},
    };
    for (const auto& [file, name] : cases) EXPECT_EQ(ApplicationItem::appImageName(file), name) << file;
}

TEST(UninstallScanTests, SupportFileLocationsListLinksAsThemselvesAndSkipAutostartInPreferences) {
    testsupport::TemporaryFolder folder("korvel-uninstall-locations");
    const auto home = folder.path() / "home";
    const auto locations = UninstallLocations::fixture(folder.path() / "root", home);
    // Must not show up below: it can be reached only by following the link in ~/.config, which is
    // to be listed and not entered.
    FixtureMachine::write(home / "elsewhere/real/inside", "x");
    FixtureMachine::write(home / ".config/autostart/foo.desktop", "");
    FixtureMachine::write(home / ".config/foo/foo.conf", "");
    fs::create_symlink(home / "elsewhere/real", home / ".config/linked");
    ProcedureQueue queue(1);
    auto procedure = SupportFilesScanProcedure::make(supportFileLocations(locations));
    queue.add(procedure);
    // The output is read only after the queue has run dry; before that the procedure may not have
    // produced it.
    queue.waitUntilAllFinished();
    const auto output = procedure->output();
    ASSERT_NE(output.value(), nullptr);
    std::map<std::string, NodeType> preferences;
    for (const auto& node : (*output.value())->candidates(Category::preferences)) preferences[node->url()] = node->type();
    const std::string config = (home / ".config").string();
    // The contents of foo are listed beside foo itself, one level down, while autostart appears
    // without its contents. The file in it is offered once, as a login item, and not a second time
    // as a preference.
    EXPECT_EQ(preferences, (std::map<std::string, NodeType>{{config + "/autostart", NodeType::directory},
                                                            {config + "/foo", NodeType::directory},
                                                            {config + "/foo/foo.conf", NodeType::file},
                                                            {config + "/linked", NodeType::link}}));
    const auto loginItems = (*output.value())->candidates(Category::loginItems);
    ASSERT_EQ(loginItems.size(), 1u);
    EXPECT_EQ(loginItems[0]->url(), config + "/autostart/foo.desktop");
}

// A second scan of one scanner, without a reset between them, lists the machine once, not twice.
TEST(UninstallScanTests, AScanAfterAFinishedOneReplacesItsApplications) {
    FixtureMachine machine;
    testsupport::PostedWork main;
    // Built by hand and not through scan(), which makes a new scanner at each call and so could
    // not show what a second start does to the first result.
    auto scanner = std::make_shared<ApplicationScanner>(machine.locations,
                                                        [&](std::function<void()> work) { main.post(std::move(work)); });
    auto listener = std::make_shared<RecordingListener>();
    scanner->addListener(listener);
    // Finishes are counted because after the first scan the last event is already "finish". The
    // condition scan() waits for would hold at once and the second result would be read too early.
    const auto finishes = [&] { return std::count(listener->events.begin(), listener->events.end(), "finish"); };
    scanner->start();
    ASSERT_TRUE(main.runUntil([&] { return finishes() == 1; }));
    // Files are kept in the order listed and with repeats, under the application's identifier. An
    // application listed twice would double its files here and so differ from the first listing.
    const auto listing = [&] {
        std::map<std::string, std::vector<std::string>> files;
        for (const auto& application : scanner->applications())
            for (const auto& group : application->allGroups())
                for (const auto& file : group->files) files[application->bundleInfo.identifier].push_back(file->url);
        return files;
    };
    const auto first = listing();
    // Two empty listings would be equal as well, so the first must hold something for the
    // comparison to mean anything.
    ASSERT_FALSE(first.empty());
    scanner->start();
    ASSERT_TRUE(main.runUntil([&] { return finishes() == 2; }));
    EXPECT_EQ(listing(), first) << "every application and file once, as the first scan listed them";
}

}  // namespace
}  // namespace korvel
