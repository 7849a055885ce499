// The uninstaller's intro and results pages over a made-up machine, for looking at them under Xvfb. The scan is
// the real one, over the made-up folders; deleting is not offered to any daemon.
#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>
#include <QTemporaryDir>
#include <QTimer>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "Korvel/General/ThemeManager.hpp"
#include "Korvel/Legacy/LegacyUI/GroupedResults/GroupedResultsEntriesViewController.hpp"
#include "Korvel/Legacy/LegacyUI/GroupedResults/GroupedResultsListViewController.hpp"
#include "Korvel/Legacy/LegacyUI/GroupedResults/GroupedResultsViewController.hpp"
#include "Korvel/Modules/Uninstall/Pages/UninstallerIntroProvider.hpp"
#include "Korvel/Modules/Uninstall/Pages/UninstallerResultsProvider.hpp"
#include "Platform/UI/Appearance/AppearanceService.hpp"
#include "Platform/UI/MainQueue/QtMainExecutor.hpp"

using namespace korvel;
namespace fs = std::filesystem;

namespace {

// Fills at most 4096 bytes and lets resize_file stretch the file to the size wanted, so that the
// 240 MB star catalogue below costs one short write. The scan then meets files of believable
// sizes, while the content is only filler.
void write(const fs::path& path, std::size_t bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << std::string(std::min<std::size_t>(bytes, 4096), 'x');
    // The stream above is a temporary, closed at the end of its own statement, so its bytes have
    // reached the file before it is stretched. Resizing first would be undone, since opening the
    // stream truncates the file.
    if (bytes > 4096) fs::resize_file(path, bytes);
}

// Writes the smallest desktop entry an application needs here. An empty `icon` still gives an
// "Icon=" line with nothing after it, which is how the application without an icon is made.
void entry(const fs::path& file, const std::string& name, const std::string& exec, const std::string& icon) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "[Desktop Entry]\nType=Application\nName=" << name << "\nExec=" << exec << "\nIcon=" << icon
                        << "\n";
}

// A machine with an application of every kind and what they leave in the home.
UninstallLocations makeMachine(const fs::path& folder) {
    // `root` stands for the machine's own folders and `home` for the user's. Both lie inside the
    // folder the caller passes, so the scan reads nothing of the real machine through these
    // locations.
    const auto root = folder / "root";
    const auto home = folder / "home";
    auto at = UninstallLocations::fixture(root, home);
    const auto editor = root / "usr/share/applications/org.example.TextEditor.desktop";
    entry(editor, "Text Editor", "/usr/bin/text-editor %U", "accessories-text-editor");
    // An output stream does not create folders, so the package lists' folder has to exist before
    // the first list is opened.
    fs::create_directories(at.packageInfo);
    std::ofstream(fs::path(at.packageInfo) / "text-editor:amd64.list") << "/usr/share/applications/org.example.TextEditor.desktop\n";
    // A packaged viewer that left nothing in the home, and a tool whose entry names an icon no theme has.
    const auto viewer = root / "usr/share/applications/org.example.Viewer.desktop";
    entry(viewer, "Image Viewer", "/usr/bin/image-viewer %U", "org.example.Viewer-missing");
    // The list has to name the entry as the installed machine would see it, so the made-up root is
    // cut off the front: "/tmp/x/root/usr/share/applications/a.desktop" becomes
    // "/usr/share/applications/a.desktop".
    std::ofstream(fs::path(at.packageInfo) / "image-viewer:amd64.list") << viewer.string().substr(root.string().size()) << "\n";
    write(home / ".local/bin/packer", 230000);
    entry(home / ".local/share/applications/packer.desktop", "Packer", (home / ".local/bin/packer").string(),
          "packer-icon-that-is-nowhere");
    // The editor's settings and state lie in folders named like its desktop file without the
    // ending. Its program, /usr/bin/text-editor, is not created in the made-up root.
    write(home / ".config/org.example.TextEditor/settings.ini", 2400);
    write(home / ".local/state/org.example.TextEditor/recent.xbel", 18000);

    // One application under several spellings: the AppImage and the settings folder say "Notely",
    // the cache folder "notely". The older AppImage in Downloads is named by no desktop entry.
    const auto notes = home / "Applications/Notely-2.1.0-x86_64.AppImage";
    write(notes, 118000000);
    entry(home / ".local/share/applications/appimagekit-notely.desktop", "Notely", notes.string(), "accessories-dictionary");
    write(home / ".config/Notely/Local Storage/leveldb/000003.log", 3400000);
    write(home / ".cache/notely/Cache/Cache_Data/data_1", 52000000);
    write(home / "Downloads/Notely-2.0.AppImage", 112000000);

    // The entry's command names only bin/skyview, while the application's folder also holds a
    // library beside it, so its size on the disk is more than that of the program the entry
    // starts.
    write(root / "opt/skyview/bin/skyview", 86000000);
    write(root / "opt/skyview/lib/libsky.so", 41000000);
    entry(home / ".local/share/applications/skyview.desktop", "Skyview", (root / "opt/skyview/bin/skyview").string(),
          "applications-science");
    write(home / ".local/share/skyview/catalogue/stars.db", 240000000);
    // Only the name and the place of this autostart file are lifelike: its content is 300 filler
    // characters and no desktop entry.
    write(home / ".config/autostart/skyview.desktop", 300);

    // The command starts flatpak and not a file of the application's own, so what ties this entry
    // to its data under .var/app is the identifier org.acme.Paint.
    entry(root / "var/lib/flatpak/exports/share/applications/org.acme.Paint.desktop", "Paint",
          "/usr/bin/flatpak run org.acme.Paint", "applications-graphics");
    write(home / ".var/app/org.acme.Paint/data/brushes.bin", 14000000);
    write(home / ".var/app/org.acme.Paint/cache/tiles", 9000000);

    entry(root / "var/lib/snapd/desktop/applications/chirp_chirp.desktop", "Chirp", "/snap/bin/chirp", "applications-internet");
    write(home / "snap/chirp/common/media.db", 36000000);

    entry(home / ".local/share/applications/calc.desktop", "Calculator", (home / ".local/bin/calc").string(),
          "accessories-calculator");
    write(home / ".local/bin/calc", 420000);
    // A single hidden file directly in the home, not a folder under .config or .cache as with the
    // applications above.
    write(home / ".calc_history", 1200);

    // A long name, and no icon of its own.
    entry(home / ".local/share/applications/sysprofiler.desktop", "System Profiler and Benchmark Suite (Community Edition)",
          (home / ".local/bin/sysprofiler").string(), "");
    write(home / ".local/bin/sysprofiler", 2400000);
    write(home / ".config/sysprofiler/results.json", 96000);
    return at;
}

// `deleting`: the confirmation says yes and the daemon never answers, so the page stays busy.
UninstallerResultsProvider::Environment galleryEnvironment(bool deleting) {
    // Starts from the program's own environment and replaces only what would reach a daemon, plus
    // the confirmation when `deleting`. Whatever else the environment offers works here as it does
    // in the program.
    auto environment = UninstallerResultsProvider::programEnvironment();
    environment.deleteFiles = [deleting](const std::vector<std::string>& paths) {
        // Blocks the thread that runs the request. It must therefore not be the GUI thread, or the
        // busy page could not be drawn.
        if (deleting) std::this_thread::sleep_for(std::chrono::hours(1));
        // One outcome for each path, as the answer is matched to the request by position. With
        // every outcome `failed`, a deletion tried in the gallery leaves the files where they are.
        return std::vector<PrivilegedFileDeleteOutcome>(paths.size(), PrivilegedFileDeleteOutcome::failed);
    };
    if (deleting) environment.confirm = [](QWidget*, int, std::function<void(bool)> answer) { answer(true); };
    return environment;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({"appearance", "light or dark", "appearance", "light"});
    parser.addOption({"page", "intro, scanning, results, deleting, none (no application left) or again", "page", "intro"});
    parser.addOption({"application", "the application the results show", "name", "Notely"});
    parser.addHelpOption();
    parser.process(app);
    // Any value other than "dark" gives the light appearance, misspelt ones included.
    const bool dark = parser.value("appearance") == "dark";
    QApplication::setStyle("Fusion");
    // Without a desktop session Qt knows no icon theme; the installed one stands in for the desktop's.
    QIcon::setFallbackThemeName("Adwaita");
    QApplication::setPalette(KorvelThemeManager::palette(dark));
    auto source = std::make_unique<platform::FixedAppearanceSource>();
    // The palette and the appearance service are set from the same flag. If only one were changed,
    // standard widgets and those that ask the service could disagree about light and dark.
    source->set(dark ? platform::ColorSchemePreference::dark : platform::ColorSchemePreference::light);
    platform::AppearanceService::setShared(std::make_unique<platform::AppearanceService>(std::move(source)));
    auto executor = platform::QtMainExecutor::install();

    // Declared before the window, so at the end of main the window is destroyed first and the
    // made-up machine is removed from the disk after it.
    QTemporaryDir folder;
    const auto locations = makeMachine(folder.path().toStdString());
    auto scanner = std::make_shared<ApplicationScanner>(locations);
    const QString page = parser.value("page");
    std::unique_ptr<QWidget> window;
    if (page == "intro" || page == "again") {
        auto* intro = new IntroViewController;
        intro->setAutoFillBackground(true);
        if (page == "again") {
            // Stored results are what make the intro page offer a new scan and a way back to the
            // list. The six groups are null pointers: they supply a number to show, not
            // applications to open.
            UninstallerResultsProvider::sharedState() = std::make_shared<GroupedResultsState>();
            UninstallerResultsProvider::sharedState()->groups.resize(6);
        }
        // The callback for opening the results does nothing, so the page stays in place when its
        // scan button is pressed.
        intro->setIntroProvider(UninstallerIntroProvider::make([] {}, locations.applicationFolders));
        window.reset(intro);
        window->resize(1180, 760);
        window->show();
        return app.exec();
    }
    auto* browser = new GroupedResultsViewController;
    browser->setAutoFillBackground(true);
    auto provider = UninstallerResultsProvider::make(scanner, galleryEnvironment(page == "deleting"));
    // These two pages get an empty stored state before the provider is set. The others leave it
    // null, which is how `arrange` below can tell that the scan has not delivered yet.
    if (page == "scanning" || page == "none") UninstallerResultsProvider::sharedState() = std::make_shared<GroupedResultsState>();
    browser->setResultsProvider(provider);
    window.reset(browser);
    window->resize(1180, 760);
    window->show();
    if (page == "none") return app.exec();
    if (page == "scanning") {
        provider->scannerDidStart();
        // The progress is sent by hand and no scan result follows, so the page stays at 55 percent
        // for as long as it is looked at. With `browser` as the context, the timer is dropped if
        // the page goes first.
        QTimer::singleShot(300, browser, [provider] { provider->scannerDidUpdate("Inspecting Support Files...", 0.55); });
        return app.exec();
    }
    // Once the scan is in: the chosen application shown, one of Notely's categories ticked.
    const QString shownName = parser.value("application");
    // Held through a pointer so that the function can name itself and be handed to the timer again
    // until the results are there.
    auto arrange = std::make_shared<std::function<void()>>();
    *arrange = [browser, arrange, shownName, page] {
        auto state = UninstallerResultsProvider::sharedState();
        if (!state) {
            QTimer::singleShot(100, browser, *arrange);
            return;
        }
        for (std::size_t row = 0; row < state->allGroups.size(); ++row) {
            const auto& node = state->allGroups[row];
            auto* group = dynamic_cast<ApplicationResultGroup*>(node.get());
            // Notely's first category is ticked whichever application is shown, so the delete
            // button has something to offer and the "deleting" page has files to send.
            if (group && group->title() == "Notely" && !node->children().empty())
                browser->setSelection(node->children().front(), true);
            // With Notely as the third group (row 2) the highlighted index becomes 3. A name that
            // matches no group leaves the index as it was.
            if (group && QString::fromStdString(group->title()) == shownName)
                state->highlightedGroupIndex = static_cast<int>(row) + 1;  // row 0 is the search row
        }
        // The ticks and the highlighted index were changed in the stored state, so the page is
        // told to read it again.
        browser->reload(true);
        if (page == "deleting")
            QTimer::singleShot(600, browser, [browser] { browser->resultsProvider()->deleteAction(); });
    };
    QTimer::singleShot(100, browser, *arrange);
    return app.exec();
}
