// The cleaner's intro and results pages over a made-up home folder, for looking at them under Xvfb. The scan is
// the real one, over the made-up folders; deleting is not offered to any daemon.
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QMessageBox>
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
#include "Korvel/Legacy/LegacyUI/GroupedResults/GroupedResultsRows.hpp"
#include "Korvel/Legacy/LegacyUI/Views/OutlineCellViews.hpp"
#include "Korvel/Modules/Clean/CleanIntroProvider.hpp"
#include "Korvel/Modules/Clean/CleanResultsProvider.hpp"
#include "Platform/UI/Appearance/AppearanceService.hpp"
#include "Platform/UI/MainQueue/QtMainExecutor.hpp"

using namespace korvel;
namespace fs = std::filesystem;

namespace {

// Makes a file of the given apparent size while writing 4096 bytes at most; the rest is added by
// resizing. 80 bytes are written in full, while 31000000 become 4096 letters and a grown tail, so
// the big files below are quick to make and take little room where the file system supports holes.
void write(const fs::path& path, std::size_t bytes) {
    fs::create_directories(path.parent_path());
    // The stream is a temporary, closed at the end of this statement, so the text is on file
    // before resize_file changes the length.
    std::ofstream(path) << std::string(std::min<std::size_t>(bytes, 4096), 'x');
    if (bytes > 4096) fs::resize_file(path, bytes);
}

// Writes a minimal application launcher; the id becomes the file name, as in chromium.desktop, and
// the other values its keys.
void entry(const fs::path& folder, const std::string& id, const std::string& name, const std::string& exec,
           const std::string& icon) {
    fs::create_directories(folder);
    std::ofstream(folder / (id + ".desktop")) << "[Desktop Entry]\nType=Application\nName=" << name << "\nExec=" << exec
                                               << "\nIcon=" << icon << "\n";
}

// A home with what a cleaner finds on a lived-in Linux desktop.
CleanScanner::Locations makeHome(const fs::path& root) {
    // The locations set here all lie below root, so the scan works on the made-up folders and not
    // on those of the user who runs the gallery.
    const auto home = root / "home";
    CleanScanner::Locations at;
    at.home = home;
    at.caches = home / ".cache";
    at.stateHome = home / ".local/state";
    // Built from stateHome, which therefore has to be set first; the result is .local/state/log in
    // the home.
    at.logs = at.stateHome / "log";
    at.dataHome = home / ".local/share";
    at.downloads = home / "Downloads";
    at.desktop = home / "Desktop";
    at.systemLogs = root / "var/log";
    at.applicationFolders = std::vector<fs::path>{root / "applications"};
    entry(root / "applications", "chromium", "Chromium", "chromium %U", "chromium");
    // Here id, shown name and command all differ; the cache folder made for it below, nautilus,
    // bears the name of the command.
    entry(root / "applications", "org.gnome.Nautilus", "Files", "nautilus --new-window", "org.gnome.Nautilus");
    entry(root / "applications", "thunderbird", "Thunderbird", "thunderbird %u", "thunderbird");
    // Six files of 31 MB, f_000 to f_005, give this cache 186 MB, more than the other cache
    // folders here.
    for (int i = 0; i < 6; ++i) write(at.caches / "chromium/Default/Cache/Cache_Data" / ("f_00" + std::to_string(i)), 31000000);
    write(at.caches / "thunderbird/profile/cache2/entries/A1", 48000000);
    write(at.caches / "nautilus/tracker3/meta.db", 2400000);
    // Forty small files make 7.2 MB in one folder, to show an entry with many files.
    for (int i = 0; i < 40; ++i) write(at.caches / "thumbnails/large" / (std::to_string(1000 + i) + ".png"), 180000);
    write(at.caches / "pip/http-v2/a/b/c/wheel", 86000000);
    write(at.caches / "fontconfig/5a4.cache-8", 340000);
    write(at.caches / "mesa_shader_cache/index", 5200000);
    write(at.dataHome / "Trash/files/old-draft.odt", 2100000);
    // A trashed file has its record of the same name in the sibling folder info, so the two are
    // made as a pair.
    write(at.dataHome / "Trash/info/old-draft.odt.trashinfo", 80);
    write(at.logs / "korvel.log", 640000);
    write(at.stateHome / "wireplumber/session.log.1", 120000);
    write(home / ".xsession-errors", 410000);
    write(at.dataHome / "xorg/Xorg.0.log", 56000);
    // downloads and desktop are optional values; they may be dereferenced here because both were
    // set above.
    write(*at.downloads / "debian-12.8.0-amd64-netinst.iso", 661651456);
    write(*at.downloads / "code_1.96.2-1734607745_amd64.deb", 104857600);
    write(*at.downloads / "Quarterly report.pdf", 2400000);
    write(*at.downloads / "holiday-photos.zip", 356000000);
    write(*at.downloads / "firmware-update.tar.gz", 18000000);
    write(*at.desktop / "installers/steam_latest.deb", 4200000);
    write(home / "Videos/recordings/screencast-2026-11-02.webm", 1320000000);
    // Exactly 2 GiB, one byte more than a signed 32-bit number holds, so sizes need 64 bits all
    // the way to the page.
    write(home / "Documents/backup/laptop-2026.img", 2147483648);
    write(home / "Projects/build/cache.bin", 412000000);
    write(at.systemLogs / "syslog.1", 9800000);
    write(at.systemLogs / "syslog.2.gz", 1400000);
    write(at.systemLogs / "kern.log.1", 2300000);
    write(at.systemLogs / "apt/history.log.1.gz", 12000);
    write(at.systemLogs / "journal/4f2e/system@00062a-0003.journal", 83886080);
    write(at.systemLogs / "journal/4f2e/user-1000@00062a-0001.journal", 16777216);
    return at;
}

// `deleting`: the confirmation says yes and the daemon never answers, so the page stays busy. `refused`: the daemon
// refuses every path and the question is answered yes at once, to show the box that follows.
CleanResultsProvider::Environment galleryEnvironment(const QString& page) {
    const bool deleting = page == "deleting";
    // Starts from the program's own environment and replaces deleteFiles for every page, so a
    // deletion confirmed in the gallery reaches this function and not the daemon.
    auto environment = CleanResultsProvider::programEnvironment();
    environment.deleteFiles = [deleting](const std::vector<std::string>& paths) {
        if (deleting) std::this_thread::sleep_for(std::chrono::hours(1));
        // One outcome for each path, in the same number: two paths give noPermission and failed.
        // The check for an empty list is needed because front() of an empty vector is undefined.
        std::vector<PrivilegedFileDeleteOutcome> outcomes(paths.size(), PrivilegedFileDeleteOutcome::failed);
        if (!outcomes.empty()) outcomes.front() = PrivilegedFileDeleteOutcome::noPermission;
        return outcomes;
    };
    // These two pages answer the question at once and show no box; the others keep the program's
    // confirmation, which the confirm page is there to show.
    if (deleting || page == "refused")
        environment.confirm = [](QWidget*, int, std::function<void(bool)> answer) { answer(true); };
    return environment;
}

}  // namespace

// Sets the appearance first, then makes the home and one page for the --page option. The intro
// pages and the scanning page return from their own event loop; the remaining pages share the last
// one, where arrange waits for the scan and then works the page as a user would.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({"appearance", "light or dark", "appearance", "light"});
    parser.addOption({"page", "intro, scanning, results, delete, confirm, deleting, refused or again", "page", "intro"});
    parser.addHelpOption();
    parser.process(app);
    // Anything but "dark" counts as light, a misspelt value too.
    const bool dark = parser.value("appearance") == "dark";
    QApplication::setStyle("Fusion");
    QApplication::setPalette(KorvelThemeManager::palette(dark));
    auto source = std::make_unique<platform::FixedAppearanceSource>();
    // The preference is set before the source is moved into the service, as the pointer is empty
    // afterwards. A fixed source keeps the pictures independent of the desktop's own setting.
    source->set(dark ? platform::ColorSchemePreference::dark : platform::ColorSchemePreference::light);
    platform::AppearanceService::setShared(std::make_unique<platform::AppearanceService>(std::move(source)));
    auto executor = platform::QtMainExecutor::install();

    // The folder is removed from the disk when main ends. It is declared before the scanner and
    // the window, so both are destroyed first.
    QTemporaryDir folder;
    const auto locations = makeHome(folder.path().toStdString());
    auto scanner = std::make_shared<CleanScanner>(locations);
    const QString page = parser.value("page");

    // Owns the page without a parent widget; declared after app, so the page is gone before the
    // QApplication is.
    std::unique_ptr<QWidget> window;
    if (page == "intro" || page == "again") {
        auto* intro = new IntroViewController;
        intro->setAutoFillBackground(true);
        if (page == "again") {
            // Stored results, though empty, are in place before the provider is set, so the intro
            // comes up as after an earlier scan.
            CleanResultsProvider::sharedState() = std::make_shared<GroupedResultsState>();
            scanner->setGroups(CleanScanGroups{});
        }
        intro->setIntroProvider(CleanIntroProvider::make([] {}));
        window.reset(intro);
        window->resize(1180, 760);
        window->show();
        return app.exec();
    }

    auto* browser = new GroupedResultsViewController;
    browser->setAutoFillBackground(true);
    auto provider = CleanResultsProvider::make(scanner, galleryEnvironment(page));
    // Set before the provider is given to the page; the scannerDidStart and scannerDidUpdate calls
    // below then play the part of a scan's messages.
    if (page == "scanning") CleanResultsProvider::sharedState() = std::make_shared<GroupedResultsState>();
    browser->setResultsProvider(provider);
    window.reset(browser);
    window->resize(1180, 760);
    window->show();
    if (page == "scanning") {
        provider->scannerDidStart();
        // The browser is the timer's context, so the call is dropped if the page is gone by then.
        // 0.45 leaves the progress a little short of half.
        QTimer::singleShot(300, browser, [provider] { provider->scannerDidUpdate("Inspecting Disk Images...", 0.45); });
        return app.exec();
    }
    // Once the scan is in: the biggest group with its first entry opened, and for the delete pages some ticks.
    auto arrange = std::make_shared<std::function<void()>>();
    *arrange = [browser, page, arrange] {
        // Looks again every 100 ms until the scan has stored its results; the function holds the
        // pointer to itself in order to pass itself to the timer again.
        if (!CleanResultsProvider::sharedState()) {
            QTimer::singleShot(100, browser, *arrange);
            return;
        }
        // The user's caches: folders with entries inside.
        auto* list = browser->groupListViewController();
        // Picks the group by its title, not by a fixed row, as its place depends on the scan. The
        // cast gives null for rows that are no group, and those are passed over.
        for (int row = 0; row < list->rowCount(); ++row)
            if (auto* group = dynamic_cast<GroupedResultsGroup*>(list->groupAt(row).get());
                group && QString::fromStdString(group->title()).startsWith("User Cache"))
                list->collectionView()->clickItem({0, row});
        auto* entries = browser->entriesListViewController();
        // The first entry is opened before row 1 is selected: the rows inside it follow it
        // directly, so row 1 is then the first of them.
        entries->setRowExpanded(0, true);
        entries->selectRow(1);
        // Only the results page ends without ticks; the delete page gets its ticks below and stops
        // there.
        if (page == "results") return;
        for (int row : {0, 2})
            if (auto* item = entries->entryRow(row)) item->checkButton()->click();
        // The delay lets the ticks show before deleteAction asks its question; in the deleting and
        // refused pages the replaced confirmation then says yes by itself.
        if (page == "confirm" || page == "deleting" || page == "refused")
            QTimer::singleShot(600, browser, [browser] { browser->resultsProvider()->deleteAction(); });
    };
    QTimer::singleShot(300, browser, *arrange);
    return app.exec();
}
