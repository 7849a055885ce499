/*
 * Checks how applications are recognised and how scanned cache and log entries are attributed to
 * them. Desktop entries written to a temporary folder are parsed into a BundleInfo, wrapped as an
 * ApplicationBundle and handed to CleanMatchingScanProcedure, whose items then carry the name and
 * icon of the application they matched. A procedure has to be run with runToEnd before its output
 * is read, and the output is checked for null before it is dereferenced. The matching tests that
 * need no parsing build their bundles in memory instead.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "Korvel/Modules/Clean/Procedures/ApplicationProcedures.hpp"
#include "Korvel/Tests/CleanTests/CleanTestSupport.hpp"
#include "KorvelFoundation/Coding/DecodingError.hpp"
#include "Platform/TestSupport/TemporaryFolder.hpp"

namespace korvel {
namespace {

using cleantest::runToEnd;
using testsupport::TemporaryFolder;

// Builds a bundle in memory without writing the desktop file its path names. The icon is derived
// from the name, so "Viewer" gives "icon-Viewer", which lets a test tell whose icon an item took.
// The program stays empty unless a test sets it.
ApplicationBundlePtr app(const std::string& identifier, const std::string& name, const std::string& program = {}) {
    BundleInfo info(name, identifier, BundleVersion());
    info.executableName = program;
    info.icon = "icon-" + name;
    return std::make_shared<ApplicationBundle>("/usr/share/applications/" + identifier + ".desktop", info);
}

TEST(BundleInfoTests, ParseComponents) {
    struct Case {
        std::optional<std::string> text;
        BundleVersion::Version version;
    };
    // A piece that is not a usable number is dropped and the later ones move up: "1.beta.3" gives
    // 1, 3 and then a filling 0. The same happens to an empty piece and to one too large for the
    // number type, so "+4.999….5" gives 4, 5, 0, with the leading plus accepted. A fourth piece is
    // cut off.
    for (const auto& c : {Case{"1.2.3", {1, 2, 3}}, Case{"10", {10, 0, 0}}, Case{"1..2", {1, 2, 0}},
                          Case{"1.beta.3", {1, 3, 0}}, Case{"1.2.3.4", {1, 2, 3}}, Case{"", {0, 0, 0}},
                          Case{std::nullopt, {0, 0, 0}}, Case{"+4.99999999999999999999.5", {4, 5, 0}}}) {
        // The missing text prints as "(none)", so its failure can be told from that of the empty
        // string.
        EXPECT_EQ(BundleVersion::parseComponents(c.text), c.version) << c.text.value_or("(none)");
    }
}

TEST(BundleInfoTests, VendorAndOrdering) {
    EXPECT_EQ(BundleInfo("A", "com.vendor.app", {}).vendor, "vendor");
    EXPECT_EQ(BundleInfo("A", "single", {}).vendor, "");
    BundleInfo a("A", "org.x.y", {}), b("B", "org.x.y", {});
    // Hashing goes by the identifier while equality also looks at the name. Two entries may
    // therefore share a hash and still differ, which hashed containers allow; the reverse, equal
    // values with different hashes, would break them.
    EXPECT_EQ(a.hash(), b.hash());
    EXPECT_FALSE(a == b);
    // The second argument, the short version, decides first: 1.2 sorts before 1.3 even though its
    // build, 5, is the higher one. The build breaks the tie when the short versions are equal, as
    // on the next line.
    EXPECT_TRUE(BundleVersion("5", "1.2") < BundleVersion("1", "1.3"));
    EXPECT_TRUE(BundleVersion("1", "1.2") < BundleVersion("2", "1.2"));

    // A missing short version leaves its key out of the JSON, and reading that JSON gives a
    // missing value again rather than an empty string. The build is required: once it is erased,
    // decoding throws.
    JSON json = BundleVersion("3", std::nullopt);
    EXPECT_FALSE(json.contains("shortVersionString"));
    EXPECT_FALSE(json.get<BundleVersion>().shortVersionString.has_value());
    json.erase("build");
    EXPECT_THROW(json.get<BundleVersion>(), DecodingError);
}

TEST(BundleInfoTests, ReadsDesktopEntries) {
    TemporaryFolder folder("korvel-bundle");
    const auto entry = folder.write("applications/kde/org.kde.Tool.desktop",
                                    "[Desktop Entry]\nType=Application\nName=Tool\nExec=/usr/bin/ktool %f\nIcon=ktool\n");
    const auto info = BundleInfo::read(entry);
    ASSERT_TRUE(info.has_value());
    // The identifier is the path below the applications folder with the slash turned into a dash
    // and the suffix dropped: kde/org.kde.Tool.desktop becomes kde-org.kde.Tool.
    EXPECT_EQ(info->identifier, "kde-org.kde.Tool");
    EXPECT_EQ(info->name, "Tool");
    // Both the directory and the %f field code are stripped from the Exec line, leaving the bare
    // program name that cache folders are compared with.
    EXPECT_EQ(info->executableName, "ktool");
    EXPECT_EQ(info->icon, "ktool");
    // A Link entry is no application, so nothing is read from it. The text file below is refused
    // too: it has neither the .desktop suffix nor a Name.
    EXPECT_FALSE(BundleInfo::read(folder.write("applications/link.desktop", "[Desktop Entry]\nType=Link\nURL=x\n")));
    EXPECT_FALSE(BundleInfo::read(folder.write("applications/notes.txt", "[Desktop Entry]\nType=Application\n")));
}

// The program an entry starts names it, never a launcher that many applications share.
TEST(BundleInfoTests, ProgramNameIsNeverALaunchers) {
    TemporaryFolder folder("korvel-bundle-launchers");
    struct Case {
        std::string exec;
        std::string program;
    };
    // The env wrapper is looked through: its assignments and options are skipped, and -u takes
    // LANG with it, so gimp remains. With nothing after the options the program is empty. A
    // versioned interpreter such as python3.11 still counts as a launcher, whereas pythonista,
    // which merely begins like one, keeps its name.
    for (const auto& c : {Case{"/usr/bin/ktool %f", "ktool"},
                          Case{"env GDK_BACKEND=x11 -u LANG /usr/bin/gimp %U", "gimp"},
                          Case{"env -i HOME=/tmp", ""},
                          Case{"/usr/bin/flatpak run --branch=stable --command=gimp org.gimp.GIMP %U", ""},
                          Case{"steam steam://rungameid/570", ""}, Case{"/usr/bin/python3.11 /opt/tool/main.py", ""},
                          Case{"sh -c \"exec tool\"", ""}, Case{"bash /opt/run.sh", ""}, Case{"wine64 C:/x.exe", ""},
                          Case{"gtk-launch org.x.App", ""}, Case{"xdg-open https://example.org", ""},
                          Case{"snap run spotify", ""}, Case{"java -jar /opt/app.jar", ""},
                          Case{"pythonista", "pythonista"}}) {
        const auto entry = folder.write("applications/a.desktop", "[Desktop Entry]\nType=Application\nName=A\nExec=" +
                                                                      c.exec + "\n");
        const auto info = BundleInfo::read(entry);
        // A launcher costs the entry its program name, not its place among the applications: the
        // entry is still read, with an empty program.
        ASSERT_TRUE(info.has_value()) << c.exec;
        EXPECT_EQ(info->executableName, c.program) << c.exec;
    }
}

TEST(ApplicationMatchingTests, IdentifierThenNameThenProgram) {
    const auto byId = app("org.example.Viewer", "Viewer");
    const auto byName = app("org.other.Thing", "Cam");
    const auto byProgram = app("net.tool", "Tool Suite", "toolbox");
    // An empty identifier is contained in any text, so it must not count as a match. If it did,
    // this bundle would claim "nothing"; it is found by its name alone.
    const auto empty = app("", "Player");
    // byName stands before byId, so when "org.example.Viewer.Cam" goes to byId the kind of match
    // decided and not the place in the list.
    const std::vector<ApplicationBundlePtr> apps{byName, byId, byProgram, empty};
    struct Case {
        std::string entry;
        ApplicationBundlePtr expected;
    };
    for (const auto& c : {Case{"org.example.Viewer.Cam", byId},  // identifier wins over another's name
                          Case{"Cam-cache", byName}, Case{"toolbox", byProgram}, Case{"org.example.viewer", nullptr},
                          Case{"Player", empty}, Case{"nothing", nullptr}}) {
        EXPECT_EQ(CleanMatchingScanProcedure::match(c.entry, apps), c.expected) << c.entry;
    }
    const auto first = app("a.one", "One"), second = app("a.two", "Two");
    // Both identifiers occur in the entry, so the list order settles it: second is passed first
    // and wins, although a.one stands first in the text.
    EXPECT_EQ(CleanMatchingScanProcedure::match("a.one+a.two", {second, first}), second);
}

TEST(ApplicationMatchingTests, EntriesBecomeItemsNamedAfterTheirApplication) {
    TemporaryFolder folder("korvel-matching");
    folder.write("org.example.Viewer/cache.bin", "1234");
    folder.write("loose.log", "12");
    // The folder's direct entries become items. The org.example.Viewer directory is one item and
    // cache.bin inside it gets none of its own, hence two items for two files.
    auto procedure = CleanMatchingScanProcedure::make(folder.path().string(), {app("org.example.Viewer", "Viewer")});
    ASSERT_TRUE(runToEnd(procedure));
    ASSERT_NE(procedure->output().value(), nullptr);
    auto items = *procedure->output().value();
    ASSERT_EQ(items.size(), 2u);
    // Sorted by path so that the checks do not depend on the order of the scan; "loose.log" comes
    // before "org.example.Viewer".
    std::sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a->file->url() < b->file->url(); });
    EXPECT_EQ(items[0]->name(), "loose.log");
    EXPECT_FALSE(items[0]->_icon.has_value());
    EXPECT_EQ(items[1]->name(), "Viewer Caches");
    EXPECT_EQ(items[1]->_icon, "icon-Viewer");
}

// ~/.cache/flatpak and ~/.cache/steam are the launchers' own, not the application's that they start; the
// application's own cache is found by its identifier.
TEST(ApplicationMatchingTests, SharedLaunchersCachesStayUnattributed) {
    TemporaryFolder folder("korvel-matching-launchers");
    const auto gimp = ApplicationBundle::make(folder.write(
        "applications/org.gimp.GIMP.desktop",
        "[Desktop Entry]\nType=Application\nName=GNU Image Manipulation Program\nExec=/usr/bin/flatpak run org.gimp.GIMP\n"));
    const auto game = ApplicationBundle::make(folder.write(
        "applications/steam_app_570.desktop", "[Desktop Entry]\nType=Application\nName=Dota 2\nExec=steam steam://rungameid/570\n"));
    ASSERT_TRUE(gimp && game);
    for (const char* name : {"flatpak", "steam", "org.gimp.GIMP"}) folder.write(std::string("cache/") + name + "/x", "1");
    // Neither Exec line yields a program, so the folders flatpak and steam match nothing and keep
    // their own names. Had the launcher been taken as the program, each would be labelled as the
    // cache of an application it starts.
    auto procedure = CleanMatchingScanProcedure::make((folder / "cache").string(), {gimp, game});
    ASSERT_TRUE(runToEnd(procedure));
    ASSERT_NE(procedure->output().value(), nullptr);
    const auto items = *procedure->output().value();
    std::map<std::string, std::string> names;
    for (const auto& item : items) names[std::string(item->file->name())] = item->name().value_or("");
    EXPECT_EQ(names, (std::map<std::string, std::string>{{"flatpak", "flatpak"},
                                                          {"org.gimp.GIMP", "GNU Image Manipulation Program Caches"},
                                                          {"steam", "steam"}}));
}

// An attributed file is named for its kind, and the rows of one application carry their paths below the folder.
TEST(ApplicationMatchingTests, AttributedItemsAreNamedForTheirKindAndToldApart) {
    TemporaryFolder folder("korvel-matching-kinds");
    folder.write("logs/org.example.Viewer.log", "1");
    folder.write("logs/Viewer/session.log", "1");
    folder.write("logs/Player.log", "1");
    folder.write("logs/other.log", "1");
    const auto viewer = app("org.example.Viewer", "Viewer"), player = app("org.example.Player", "Player");
    // The second location supplies a function that gives the text to match in place of the file's
    // own name. For logs/Viewer/session.log it returns the parent folder's name, "Viewer", without
    // which session.log would match no application.
    auto procedure = CleanMatchingScanProcedure::make(
        {{(folder / "logs").string(), 1, {}, {}}, {(folder / "logs/Viewer").string(), 1, {},
          [](const FileNode& node) { return std::filesystem::path(node.url()).parent_path().filename().string(); }}}, {viewer, player},
        CleanMatchingScanProcedure::Kind::logs);
    ASSERT_TRUE(runToEnd(procedure));
    ASSERT_NE(procedure->output().value(), nullptr);
    const auto items = *procedure->output().value();
    std::map<std::string, std::string> names;
    // The temporary folder's path is cut off the front, so keys read like "/logs/Player.log" and
    // do not change from run to run.
    for (const auto& item : items)
        names[item->file->url().substr(folder.path().string().size())] = item->name().value_or("");
    // Viewer has three items, so each adds its path in brackets; Player has a single one and stays
    // plain "Player Logs". An unmatched file keeps its own name.
    EXPECT_EQ(names, (std::map<std::string, std::string>{{"/logs/org.example.Viewer.log", "Viewer Logs (org.example.Viewer.log)"},
                                                          {"/logs/Viewer", "Viewer Logs (Viewer)"},
                                                          {"/logs/Viewer/session.log", "Viewer Logs (session.log)"},
                                                          {"/logs/Player.log", "Player Logs"},
                                                          {"/logs/other.log", "other.log"}}));
}

TEST(ApplicationMatchingTests, ApplicationsComeFromDesktopEntries) {
    TemporaryFolder first("korvel-apps-1"), second("korvel-apps-2");
    first.write("applications/org.a.App.desktop", "[Desktop Entry]\nType=Application\nName=First\nExec=a\n");
    second.write("applications/org.a.App.desktop", "[Desktop Entry]\nType=Application\nName=Shadowed\nExec=a\n");
    second.write("applications/org.b.Other.desktop", "[Desktop Entry]\nType=Application\nName=Other\nExec=b\n");
    second.write("applications/broken.desktop", "not an entry");
    auto procedure = ApplicationBundleScanProcedure::make(
        std::vector<std::filesystem::path>{first / "applications", second / "applications"});
    ASSERT_TRUE(runToEnd(procedure));
    ASSERT_NE(procedure->output().value(), nullptr);
    const auto bundles = *procedure->output().value();
    ASSERT_EQ(bundles.size(), 3u);
    EXPECT_EQ(bundles.front()->name(), "First");  // the earlier folder's entry comes first
    // The set treats bundles with the same identifier as one, so "First" and "Shadowed" collapse
    // and three bundles become two. The scan itself keeps both and drops just broken.desktop.
    ApplicationBundleSet set(bundles.begin(), bundles.end());
    EXPECT_EQ(set.size(), 2u);
}

}  // namespace
}  // namespace korvel
