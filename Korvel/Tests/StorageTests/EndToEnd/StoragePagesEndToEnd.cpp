// The storage pages in Korvel's main window against a real daemon in user mode (storage-pages-end-to-end.sh sets
// up the folders, the session bus and the daemon, and runs this program as "korvel"): the storage route is
// chosen in the sidebar by the keys and by the mouse, the overview shows this machine's drives from the daemon's
// catalogue, a drive's card opens its detail page, whose cards open the I/O statistics page (live figures must
// arrive), the health page (a report or the empty state) and the benchmark screen.
//   korvel (this program) --daemon DAEMON-EXECUTABLE [--shots FOLDER] [--dark] [--run-benchmark]
// With --shots the window is saved at each step (storage.png, detail.png, health.png, statistics.png,
// benchmark.png and, with --run-benchmark, benchmark-running.png and benchmark-result.png).
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "Korvel/General/SettingsKeys.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionEntitiesViewController.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/Views/CardItems.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/Views/DriveItems.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/Views/LayoutItems.hpp"
#include "Korvel/Legacy/LegacyUI/Controllers/StatisticsViewerViewController.hpp"
#include "Korvel/Legacy/LegacyUI/Views/BenchmarkSpeedometer.hpp"
#include "Korvel/Legacy/LegacyUI/Views/KorvelButtonView.hpp"
#include "Korvel/Legacy/LegacyUI/Views/StateViews.hpp"
#include "Korvel/Modules/Storage/Pages/DiskBenchmarkViewController.hpp"
#include "Korvel/Modules/Storage/Pages/DiskStatisticsProvider.hpp"
#include "Korvel/New/ContentView.hpp"
#include "Korvel/New/Router.hpp"
#include "Korvel/New/Sidebar.hpp"
#include "Korvel/New/Stores/CatalogStore.hpp"
#include "Korvel/Tests/EndToEnd/EndToEndSupport.hpp"
#include "KorvelKit/Daemon/DaemonEndpoint.hpp"

namespace {

using namespace korvel;
using endtoend::fail;
using endtoend::shown;
using endtoend::waitFor;

QString shots;
void shoot(QWidget& window, const char* name) {
    if (shots.isEmpty()) return;
    QTest::qWait(600);  // let animations settle
    window.grab().save(QDir(shots).filePath(QString::fromLatin1(name) + ".png"));
}

void clickThumbnail(QWidget* page, const QString& title) {
    auto* card = shown<items::LargeThumbnailViewItem>(page, [&](items::LargeThumbnailViewItem& item) {
        for (auto* label : item.findChildren<QLabel*>())
            if (label->text() == title) return true;
        return false;
    });
    if (!card) fail("the detail page shows no \"" + title.toStdString() + "\" card");
    QTest::mouseClick(card, Qt::LeftButton, {}, card->rect().center());
}

}  // namespace

int main(int argc, char** argv) {
    bool dark = false, runBenchmark = false;
    std::string daemon;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--shots" && i + 1 < argc) shots = QString::fromLocal8Bit(argv[++i]);
        if (argument == "--daemon" && i + 1 < argc) daemon = argv[++i];
        if (argument == "--dark") dark = true;
        if (argument == "--run-benchmark") runBenchmark = true;
    }
    if (daemon.empty()) fail("usage: korvel --daemon DAEMON-EXECUTABLE [--shots FOLDER] [--dark] [--run-benchmark]");
    // The daemon of this test runs in the user session, as the one the program starts itself would.
    DaemonEndpoint::setCurrent(DaemonEndpoint::userSession(daemon));
    endtoend::PageProgram program(argc, argv);
    auto& router = Router::shared();
    const auto mainWindow = endtoend::openMainWindow({.size = {1180, 820}, .dark = dark, .defaults = appDefaults()});
    AppNavigationView& window = *mainWindow;
    auto* sidebar = window.sidebar();
    if (!waitFor([&] { return sidebar->row(AppRoute::storage) != nullptr; })) fail("the sidebar lists no Storage row");

    // By the keys: the sidebar takes the focus and moves to the storage row.
    router.navigate(AppRoute::monitor);
    sidebar->collectionView()->setFocus();
    for (int step = 0; step < 12 && router.route.get() != AppRoute::storage; ++step) {
        QTest::keyClick(sidebar->collectionView(), Qt::Key_Down);
        QTest::qWait(50);
    }
    if (router.route.get() != AppRoute::storage) fail("the keys do not reach the storage route");

    // By the mouse: away and back.
    router.navigate(AppRoute::settings);
    if (!waitFor([&] { return sidebar->row(AppRoute::storage) != nullptr; })) fail("the Storage row went");
    SidebarItemView* row = sidebar->row(AppRoute::storage);
    QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
    if (!waitFor([&] { return router.route.get() == AppRoute::storage; })) fail("a click on Storage does not open it");

    // The overview: the daemon's catalogue arrives and every physical drive has a card.
    auto& store = HardwareCatalogStore::shared();
    if (!waitFor([&] { return !store.neverFilled(); })) fail("the hardware catalogue never arrived from the daemon");
    const auto drives = store.snapshot.get().storage.physicalDrives();
    if (drives.empty()) fail("the daemon's catalogue lists no physical drive");
    items::CardViewItem* card = nullptr;
    if (!waitFor([&] {
            card = shown<items::CardViewItem>(window.content()->currentPage(), [&](items::CardViewItem& item) {
                return item.titleLabel()->text() == QString::fromStdString(drives.front().name);
            });
            return card != nullptr;
        }))
        fail("the storage page shows no card for " + drives.front().name);
    std::printf("end to end: storage page shows %s (%s)\n", drives.front().name.c_str(),
                card->subtitleLabel()->text().toStdString().c_str());
    shoot(window, "storage");

    // The drive's detail page.
    QTest::mouseClick(card, Qt::LeftButton, {}, card->rect().center());
    if (!waitFor([&] { return router.path.get().size() == 1; })) fail("a click on the card opens no detail page");
    if (!waitFor([&] { return shown<items::LargeEntityHeaderViewItem>(window.content()->currentPage()) != nullptr; }))
        fail("the detail page shows no header");
    shoot(window, "detail");

    // The statistics page: live figures of this drive.
    clickThumbnail(window.content()->currentPage(), QStringLiteral("Statistics"));
    if (!waitFor([&] { return router.path.get().size() == 2; })) fail("the Statistics card opens nothing");
    auto* viewer = qobject_cast<QWidget*>(window.content()->currentPage());
    StatisticsViewerViewController* statisticsPage = nullptr;
    if (!waitFor([&] {
            statisticsPage = dynamic_cast<StatisticsViewerViewController*>(viewer);
            if (!statisticsPage) statisticsPage = shown<StatisticsViewerViewController>(viewer);
            return statisticsPage && statisticsPage->provider() && !statisticsPage->provider()->statistics.empty();
        }))
        fail("the statistics page received no figures from the daemon");
    std::printf("end to end: statistics page shows %zu charts\n", statisticsPage->provider()->statistics.size());
    QTest::qWait(4500);  // a few more batches, so the curves have points
    shoot(window, "statistics");
    router.pop();

    // The health page: the drive's report, or the empty state where the drive reports none (virtual drives).
    if (!waitFor([&] { return router.path.get().size() == 1; })) fail("back does not return to the detail page");
    clickThumbnail(window.content()->currentPage(), QStringLiteral("Health"));
    if (!waitFor([&] { return router.path.get().size() == 2; })) fail("the Health card opens nothing");
    if (!waitFor([&] {
            QWidget* page = window.content()->currentPage();
            return shown<items::BadgeCardViewItem>(page) || shown<EmptyStateView>(page);
        }))
        fail("the health page shows neither a report nor its empty state");
    std::printf("end to end: health page shows %s\n",
                shown<items::BadgeCardViewItem>(window.content()->currentPage()) ? "a report" : "its empty state");
    QTest::qWait(1000);
    shoot(window, "health");
    router.pop();

    // The benchmark screen.
    if (!waitFor([&] { return router.path.get().size() == 1; })) fail("back does not return to the detail page");
    clickThumbnail(window.content()->currentPage(), QStringLiteral("Benchmark"));
    DiskBenchmarkViewController* bench = nullptr;
    if (!waitFor([&] {
            bench = dynamic_cast<DiskBenchmarkViewController*>(window.content()->currentPage());
            return bench && bench->drive().has_value();
        }))
        fail("the Benchmark card opens no benchmark screen for the drive");
    if (!waitFor([&] { return bench->runBenchmarkButton()->isEnabled(); })) fail("the run button stays disabled");
    shoot(window, "benchmark");
    if (runBenchmark) {
        // A modal alert (no writable folder found on the drive) would stop this program: it fails instead.
        QTimer::singleShot(15000, [] {
            if (QApplication::activeModalWidget()) fail("the benchmark found no folder to write into on the drive");
        });
        bench->runBenchmarkButton()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(bench->runBenchmarkButton(), Qt::Key_Space);
        if (!waitFor([&] { return DiskBenchmark::shared()->isRunning(); }, 10)) fail("the run button starts no run");
        QTest::qWait(9000);
        shoot(window, "benchmark-running");
        if (!waitFor([&] { return !DiskBenchmark::shared()->isRunning(); }, 240)) fail("the benchmark never ended");
        // The engine is idle before its finish reaches the screen on the main queue.
        if (!waitFor([&] { return bench->speedometerView()->state() == BenchmarkSpeedometer::State::finished; }, 20))
            fail("the benchmark ended without a result");
        DiskBenchmark::shared()->waitUntilIdle();  // its closing clean-up
        QTest::qWait(2500);
        shoot(window, "benchmark-result");
        std::printf("end to end: benchmark saved %zu reports\n", bench->reports().size());
    }
    return endtoend::passed();
}
