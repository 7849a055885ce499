#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <fcntl.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "Korvel/General/AppDelegate.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionEntitiesViewController.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionView.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionViewCellModel.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionViewSection.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/SupplementaryViews.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/Views/CardItems.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/Views/DriveItems.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/Views/LayoutItems.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/Views/ResultRowItems.hpp"
#include "Korvel/Legacy/LegacyUI/Views/InfoTableView.hpp"
#include "Korvel/Legacy/LegacyUI/Views/KorvelButtonView.hpp"
#include "Korvel/Legacy/LegacyUI/Views/Speedometer.hpp"
#include "Korvel/Legacy/LegacyUI/Views/StateViews.hpp"
#include "Korvel/LocalizedText/LocalizedString.hpp"
#include "Korvel/LocalizedText/StoryboardScene.hpp"
#include "Korvel/Modules/Storage/Benchmark/DiskBenchmark.hpp"
#include "Korvel/Modules/Storage/Pages/DiskBenchmarkViewController.hpp"
#include "Korvel/Modules/Storage/Pages/DiskHealthProvider.hpp"
#include "Korvel/Modules/Storage/Pages/DiskStatisticsProvider.hpp"
#include "Korvel/Modules/Storage/Pages/StorageProviders.hpp"
#include "Platform/Core/Publishers/CurrentValueSubject.hpp"
#include "Platform/TestSupport/MessageBoxes.hpp"
#include "Platform/TestSupport/TemporaryFolder.hpp"
#include "Platform/UI/MainQueue/QtMainExecutor.hpp"

namespace korvel {
namespace {

namespace L = LocalizedString;
namespace fs = std::filesystem;

using Kind = StatsStorageStatisticKind;

/// The widgets of these tests need an application; made once, before the first test.
class Application : public testing::Environment {
public:
    // QApplication keeps references to argc and argv for as long as it lives, so they are static
    // and not locals of this call.
    void SetUp() override {
        static int argc = 1;
        static char name[] = "StoragePagesTests";
        static char* argv[] = {name, nullptr};
        // An application made elsewhere is used as it is, since Qt allows one per process. The new
        // one is not deleted, so widgets can still rely on it while the process winds down.
        if (!QApplication::instance()) new QApplication(argc, argv);
        executor_ = platform::QtMainExecutor::install();  // the main queue is the Qt event loop, as in the program
    }
    // Held here so that the installed executor lives as long as the environment, which is through
    // the whole test run.
    std::shared_ptr<platform::QtMainExecutor> executor_;
};
// The initialiser runs before main, so the environment is registered before any test starts.
// GoogleTest takes ownership of it and deletes it; the constant exists to give the call a place at
// namespace scope.
const testing::Environment* const application = testing::AddGlobalTestEnvironment(new Application);

// Builds one catalogue entry with just the fields the tests need. The name follows from the
// identifier ("sda" becomes "Item sda"), which is the text the tests look for in cards and rows.
// The parent and the children are set separately and nothing checks that they agree, so a caller
// has to keep both ends of a link in step.
HardwareDiskCatalogItem item(std::string id, HardwareDiskKind kind, std::optional<std::string> parent,
                             std::vector<std::string> children, std::int64_t index = 0) {
    HardwareDiskCatalogItem disk;
    disk.index = index;
    // Copied and not moved, because the name on the next line still reads it.
    disk.identifier = id;
    disk.name = "Item " + id;
    disk.kind = kind;
    disk.parentIdentifier = std::move(parent);
    disk.childIdentifiers = std::move(children);
    disk.isWholeDisk = kind == HardwareDiskKind::drive;
    return disk;
}

/// sda (internal): partition sda1 holding a container with two volumes; sdb (external) without children.
HardwareCatalogSnapshot catalogue() {
    HardwareCatalogSnapshot snapshot = HardwareCatalogSnapshot::empty();
    // The child "gone" has no entry in the snapshot, so every page built for sda also shows that
    // an identifier leading nowhere is passed over.
    auto sda = item("sda", HardwareDiskKind::drive, std::nullopt, {"sda1", "gone"}, 0);
    sda.isInternal = true;
    sda.sizeBytes = 500'000'000'000;
    sda.blockSizeBytes = 4096;
    auto sdb = item("sdb", HardwareDiskKind::drive, std::nullopt, {}, 1);
    auto sda1 = item("sda1", HardwareDiskKind::partition, "sda", {"pool"});
    auto pool = item("pool", HardwareDiskKind::container, "sda1", {"root", "home"});
    auto root = item("root", HardwareDiskKind::volume, "pool", {});
    auto home = item("home", HardwareDiskKind::volume, "pool", {});
    // sdb stands before sda here although its index is the higher one, so a page that kept the
    // order of the list would put the drives the wrong way round.
    snapshot.storage.disks = {sdb, sda, sda1, pool, root, home};
    return snapshot;
}

// Gives the model that a cell of item type C was made with. C has to be the type the cell really
// holds, as nothing is checked before the dereference. The result is a reference, so the sections
// that own the cell must stay alive while it is read.
template <class C>
const typename C::Model& modelOf(const CellModelPtr& cell) {
    return *cell->data->template get<typename C::Model>();
}

// The order is kept, so comparing the result with a list checks which sections are there and how
// they are arranged in one step.
std::vector<std::string> identifiers(const std::vector<SectionPtr>& sections) {
    std::vector<std::string> result;
    for (const auto& section : sections) result.push_back(section->identifier);
    return result;
}

// A scheduler without threads or waiting: the delay is ignored, and background work and then its
// completion run on the caller's thread before the call returns. That is why the tests can read
// the store right after refresh(). Tests that need a load to stay unfinished replace the
// background member.
ShellScheduler inline_() {
    return {[](double, std::function<void()> work) { work(); },
            [](std::function<void()> work, std::function<void()> done) {
                // The completion comes after the work, as it would with a real thread; a store
                // told that its load is done must already have the result.
                work();
                done();
            },
            [](std::function<void()> work) { work(); }};
}

/// Descriptor calls whose open waits until the test lets it go, so a run stays running while it looks.
class HeldCalls : public platform::FileCalls {
public:
    // Blocks the engine's thread until release(). The condition is checked before waiting, so a
    // release that came first is not missed. A test must call release() before waitUntilIdle(), or
    // both threads wait for ever.
    int open(const char* path, int flags, mode_t mode) override {
        std::unique_lock lock(mutex_);
        released_.wait(lock, [&] { return released; });
        return platform::FileCalls::open(path, flags, mode);
    }
    void release() {
        std::lock_guard lock(mutex_);
        // The flag stays set, so later opens pass straight through; one release frees the whole
        // run, however many files it opens.
        released = true;
        released_.notify_all();
    }
    // Shared between the test's thread and the engine's, so it is read and written under mutex_;
    // tests change it through release().
    bool released = false;

private:
    std::mutex mutex_;
    std::condition_variable released_;
};

TEST(StorageProvider, GroupsInternalDrivesFirstAndBadgesOnlyTheDriveBeingMeasured) {
    HardwareCatalogStore store([](std::stop_token) { return catalogue(); }, inline_(), "test");
    store.refresh();
    HeldCalls calls;
    testsupport::TemporaryFolder folder("korvel-storage-badge");
    // What the engine posts to the main queue is dropped, so no notice of the run reaches the
    // page. The badges below come from asking the engine at the moment sections() is called.
    auto engine = DiskBenchmark::make({}, [](std::function<void()>) {}, calls);
    std::vector<SubRoute> pushed;
    auto page = std::make_shared<StorageProvider>(
        StorageProvider::Dependencies{&store, engine, [&](SubRoute route) { pushed.push_back(route); }});

    auto sections = *page->sections();
    ASSERT_EQ(identifiers(sections), (std::vector<std::string>{"internal", "external"}));
    ASSERT_EQ(sections[0]->items.size(), 1u);
    EXPECT_EQ(sections[0]->items[0]->identifier, "sda");
    EXPECT_EQ(sections[1]->items[0]->identifier, "sdb");
    EXPECT_FALSE(modelOf<items::CardViewItem>(sections[0]->items[0]).badgeText);

    // Returns while the run is held in its first open, which keeps the engine measuring sdb for
    // the two checks that follow: no badge on sda, one on sdb.
    engine->run(catalogue().storage.disk("sdb").value(), folder.path());
    sections = *page->sections();
    EXPECT_FALSE(modelOf<items::CardViewItem>(sections[0]->items[0]).badgeText);
    EXPECT_EQ(modelOf<items::CardViewItem>(sections[1]->items[0]).badgeText, QStringLiteral("Benchmarking\u2026"));
    // Cancelled while still held, so the run finds itself cancelled when its open returns.
    // Released first, it could go on to measure and write into the folder.
    engine->cancel();
    calls.release();
    // The run uses calls and folder from its own thread, so it has to be over before these locals
    // go, and before the badge is expected to be gone.
    engine->waitUntilIdle();
    EXPECT_FALSE(modelOf<items::CardViewItem>((*page->sections())[1]->items[0]).badgeText);
}

TEST(StorageProvider, TheBadgeFollowsARunsStartAndEndWhileThePageIsShown) {
    HardwareCatalogStore store([](std::stop_token) { return catalogue(); }, inline_(), "test");
    store.refresh();
    HeldCalls calls;
    testsupport::TemporaryFolder folder("korvel-storage-badge-follows");
    std::mutex mutex;
    std::vector<std::function<void()>> posted;
    // The engine may post from its own thread, hence the lock. The work is kept until deliver()
    // runs it on the test's thread, where widgets may be touched.
    auto engine = DiskBenchmark::make({}, [&](std::function<void()> work) {
        std::lock_guard lock(mutex);
        posted.push_back(std::move(work));
    }, calls);
    // Takes the whole queue under the lock and runs it with the lock released. Work that posts
    // again would otherwise lock the same mutex twice and hang; now it lands in the emptied queue
    // and waits for the next call.
    auto deliver = [&] {
        std::vector<std::function<void()>> due;
        {
            std::lock_guard lock(mutex);
            due.swap(posted);
        }
        for (auto& work : due) work();
    };
    auto page = std::make_shared<StorageProvider>(StorageProvider::Dependencies{&store, engine, [](SubRoute) {}});
    CollectionEntitiesViewController controller;
    controller.setEntitiesProvider(page);
    controller.resize(900, 600);
    controller.show();
    // Has three answers: nothing while no card for sdb is laid out, otherwise whether its badge
    // shows. The wait below needs the first to tell a page that is not ready from a card without a
    // badge. isVisibleTo(card) looks at the badge relative to its card, whatever the state of the
    // window.
    auto badgeOfSdb = [&]() -> std::optional<bool> {
        for (auto* item : controller.collectionView()->visibleItems())
            if (auto* card = dynamic_cast<items::CardViewItem*>(item); card && card->titleLabel()->text() == "Item sdb")
                return card->badgeView()->isVisibleTo(card);
        return std::nullopt;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return badgeOfSdb().has_value(); }, 20000));
    EXPECT_EQ(badgeOfSdb(), false);
    // Showing the controller has already started the page, so this is a second start. It must not
    // add a second listener, or each run would refresh the cards twice and one entry would remain
    // after the page is hidden.
    page->startUpdating();
    EXPECT_EQ(engine->listeners().size(), 1u) << "shown twice, registered once";

    engine->run(catalogue().storage.disk("sdb").value(), folder.path());
    // Nothing else runs the posted work, and the time of its arrival depends on the engine's
    // thread, so each try delivers first and then looks at the badge.
    EXPECT_TRUE(QTest::qWaitFor([&] { deliver(); return badgeOfSdb() == true; }, 20000)) << "the start refreshes the cards";
    engine->cancel();
    calls.release();
    // When the engine is idle the notice of the stop may still be waiting in posted; the next line
    // delivers it and gives the cards time to change.
    engine->waitUntilIdle();
    EXPECT_TRUE(QTest::qWaitFor([&] { deliver(); return badgeOfSdb() == false; }, 20000)) << "the stop refreshes them";

    // Hiding the controller is enough to stop the page, without a call to stopUpdating() here.
    controller.hide();
    EXPECT_TRUE(engine->listeners().empty()) << "a hidden page hears nothing";
}

TEST(StorageProvider, ACatalogueWithoutDrivesHasNoGroups) {
    HardwareCatalogStore store([](std::stop_token) { return HardwareCatalogSnapshot::empty(); }, inline_(), "test");
    // The store has not been refreshed and the engine is null. sections() has to give an empty
    // list for both and not fail.
    auto page = std::make_shared<StorageProvider>(StorageProvider::Dependencies{&store, nullptr, [](SubRoute) {}});
    EXPECT_TRUE(page->sections()->empty());
}

// Without drives the page says so once none can come: after the catalogue's load has ended, or at once while the
// daemon is known not to answer (its load would wait for it); while the catalogue may still come it shows nothing.
TEST(StorageProvider, WithoutDrivesTheEmptyStateShowsOnceNoDriveCanCome) {
    // Each row gives what the page knows and whether it may then say that there are no drives. The
    // second and the last row differ only in loadEnded: connected alone is no reason to speak,
    // connected with an ended load is. The four rows with notRegistered, notFound, unavailable and
    // requiresApproval show the text although the load is still open.
    const struct Case {
        const char* name;
        DaemonStatus daemon;
        bool loadEnded;
        bool emptyState;
    } cases[] = {
        {"first_check_running", DaemonStatus::loading, false, false},
        {"connected_catalogue_on_its_way", DaemonStatus::connected, false, false},
        {"no_daemon_set_up", DaemonStatus::notRegistered, false, true},
        {"daemon_not_found", DaemonStatus::notFound, false, true},
        {"daemon_not_answering", DaemonStatus::unavailable, false, true},
        {"waiting_for_approval", DaemonStatus::requiresApproval, false, true},
        {"loaded_without_drives", DaemonStatus::connected, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::function<void()>> held;  // the load's end, held until the case lets it go
        ShellScheduler scheduler = inline_();
        // Splits a load in two: the result is fetched at once, but its completion is put in held,
        // so the store stays in the middle of loading until the case ends it.
        scheduler.background = [&](std::function<void()> work, std::function<void()> done) {
            work();
            held.push_back(std::move(done));
        };
        HardwareCatalogStore store([](std::stop_token) { return HardwareCatalogSnapshot::empty(); }, scheduler, "test");
        platform::CurrentValueSubject<DaemonStatus> daemon{DaemonStatus::loading};
        auto page = std::make_shared<StorageProvider>(
            StorageProvider::Dependencies{&store, nullptr, [](SubRoute) {}, daemon.publisher()});
        page->startUpdating();
        // Sent after the page has started, so the page has to follow a change of the status and
        // not just read it once at its start.
        daemon.send(c.daemon);
        // The list is emptied before the completions run, so one that starts another load can add
        // to held without disturbing the loop over it.
        if (c.loadEnded)
            for (auto& done : std::exchange(held, {})) done();
        QApplication::processEvents();
        EXPECT_TRUE(page->sections()->empty());
        // emptyView() hands a new widget to its caller, so it is deleted at the end of each case.
        // It is not null even when there is nothing to say; then it is some other widget than an
        // EmptyStateView and has neither text.
        std::unique_ptr<QWidget> empty(page->emptyView());
        ASSERT_NE(empty, nullptr);
        QStringList texts;
        for (auto* label : empty->findChildren<QLabel*>()) texts << label->text();
        EXPECT_EQ(dynamic_cast<EmptyStateView*>(empty.get()) != nullptr, c.emptyState);
        EXPECT_EQ(texts.contains(QString::fromStdString(L::storageEmptyTitle())), c.emptyState) << texts.join('|').toStdString();
        EXPECT_EQ(texts.contains(QString::fromStdString(L::storageEmptyDescription())), c.emptyState);
        page->stopUpdating();
    }
}

// A page's list takes the Tab focus where its rows can be chosen: screen readers hear it by the page's title.
TEST(StoragePages, TheirListsAreHeardByThePagesTitle) {
    HardwareCatalogStore store([](std::stop_token) { return catalogue(); }, inline_(), "test");
    store.refresh();
    const auto snapshot = catalogue();
    // The storage page takes its title from the page itself and the drive's page from the name of
    // the drive. In both cases the list has to be announced by exactly that title.
    const std::pair<const char*, std::shared_ptr<CollectionEntitiesProvider>> pages[] = {
        {"Storage", std::make_shared<StorageProvider>(StorageProvider::Dependencies{&store, nullptr, [](SubRoute) {}})},
        {"Item sda", std::make_shared<DiskEntitiesProvider>(*snapshot.storage.disk("sda"), snapshot, [](SubRoute) {})},
    };
    for (const auto& [title, page] : pages) {
        SCOPED_TRACE(title);
        ASSERT_TRUE(page->title);
        EXPECT_EQ(*page->title, title);
        CollectionEntitiesViewController controller;
        controller.setEntitiesProvider(page);
        // The controller is not shown, so the accessible name has to be in place as soon as the
        // provider is set.
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(controller.collectionView());
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->role(), QAccessible::List);
        EXPECT_EQ(list->text(QAccessible::Name).toStdString(), title);
    }
}

// The level is the depth below the drive, counted from 0 for its direct children: sda1 is 0, pool
// is 1, its two volumes are 2. The four rows also show that the unknown child "gone" gets none.
TEST(DiskEntitiesProvider, ADriveHasFeaturesAndListsEverythingBelowItInPreOrder) {
    const auto snapshot = catalogue();
    auto page = std::make_shared<DiskEntitiesProvider>(*snapshot.storage.disk("sda"), snapshot, [](SubRoute) {});
    const auto sections = *page->sections();
    ASSERT_EQ(identifiers(sections), (std::vector<std::string>{"header", "features", "info", "children"}));
    const auto& rows = sections[3]->items;
    ASSERT_EQ(rows.size(), 4u);
    std::vector<std::pair<QString, int>> shown;
    for (const auto& row : rows) {
        const auto& model = modelOf<items::DiskChildViewItem>(row);
        shown.emplace_back(model.title, model.level);
    }
    // home comes before root although the pool's children and the snapshot both name root first,
    // so siblings are sorted and not taken as listed.
    EXPECT_EQ(shown, (std::vector<std::pair<QString, int>>{
                         {"Item sda1", 0}, {"Item pool", 1}, {"Item home", 2}, {"Item root", 2}}));
    // The container and both its volumes say they share it; the partition does not.
    EXPECT_FALSE(modelOf<items::DiskChildViewItem>(rows[0]).sizeDetail);
    // Rows 1 to 3 are pool, home and root. The 2 in the text is the number of volumes in the
    // container, not of all the rows that share the space.
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(modelOf<items::DiskChildViewItem>(rows[i]).sizeDetail, QStringLiteral("SHARED WITH 2 VOLUMES"));
    // The partition was given no size in catalogue(), which shows as a dash and not as zero bytes.
    EXPECT_EQ(modelOf<items::DiskChildViewItem>(rows[0]).size, QStringLiteral("-"));
}

// The drive's SMART verdict, as the daemon's catalogue carries it, in the second column of the info table.
TEST(DiskEntitiesProvider, TheInfoTableShowsTheDrivesSMARTVerdict) {
    // The verdict and the support are two separate rows of the table. The unknown status shows it:
    // a capable drive without a verdict reads as missing in one row and still as Yes in the other.
    struct Case {
        HardwareSmartStatus status;
        bool capable;
        std::string shown;
        std::string supported;
    };
    const Case cases[] = {
        {HardwareSmartStatus::verified, true, L::diskSmartValid(), L::generalYes()},
        {HardwareSmartStatus::failing, true, L::diskSmartFailed(), L::generalYes()},
        {HardwareSmartStatus::unsupported, false, L::diskSmartMissing(), L::generalNo()},
        {HardwareSmartStatus::unknown, true, L::diskSmartMissing(), L::generalYes()},
    };
    for (const Case& c : cases) {
        // A fresh snapshot for each case, changed before the page is made, because the page is
        // given both the drive and the snapshot at its construction.
        auto snapshot = catalogue();
        for (auto& disk : snapshot.storage.disks)
            if (disk.identifier == "sda") {
                disk.smartStatus = c.status;
                disk.smartCapable = c.capable;
            }
        auto page = std::make_shared<DiskEntitiesProvider>(*snapshot.storage.disk("sda"), snapshot, [](SubRoute) {});
        const auto sections = *page->sections();
        ASSERT_EQ(sections[2]->identifier, "info");
        // The info section holds one generic cell that wraps another view model, and that one
        // carries the table, so two models have to be unpacked. The indexes below are places in
        // the second column; at() throws if the table gets shorter.
        const auto& table = *modelOf<items::GenericViewItem>(sections[2]->items.at(0)).viewModel->data->get<InfoTableView::Model>();
        const auto& second = table.columns.at(1).entries;
        EXPECT_EQ(second.at(1).title, QString::fromStdString(L::storageDiskSmartStatus()));
        EXPECT_EQ(second.at(1).value, QString::fromStdString(c.shown));
        EXPECT_EQ(second.at(2).title, QString::fromStdString(L::storageDiskSmartSupport()));
        EXPECT_EQ(second.at(2).value, QString::fromStdString(c.supported));
    }
}

TEST(DiskEntitiesProvider, AVolumeHasNoFeaturesAndALoopInTheTreeEndsTheWalk) {
    auto snapshot = catalogue();
    for (auto& disk : snapshot.storage.disks)
        if (disk.identifier == "root") disk.childIdentifiers = {"pool"};  // a broken tree: root below pool below root
    // The page is that of the container pool, so pool itself has to count as visited from the
    // start. The walk gives home and root, finds pool again below root and ends there.
    auto page = std::make_shared<DiskEntitiesProvider>(*snapshot.storage.disk("pool"), snapshot, [](SubRoute) {});
    const auto sections = *page->sections();
    ASSERT_EQ(identifiers(sections), (std::vector<std::string>{"header", "info", "children"}));
    EXPECT_EQ(sections[2]->items.size(), 2u);  // home and root, and not pool again below root
}

TEST(DiskHealthProvider, VerdictsChangeAtTheirThresholds) {
    // The values stand on both sides of each threshold, which itself belongs to the better
    // verdict: 19 is critical and 20 poor, 59 poor and 60 good, 99 good and 100 perfect. 140 shows
    // that figures above 100 stay perfect. Just a word of each text is compared, so the wording
    // around it can change.
    const std::vector<std::pair<unsigned, std::string>> health{
        {19, "critical"}, {20, "poor"}, {59, "poor"}, {60, "good"}, {99, "good"}, {100, "perfect"}, {140, "perfect"}};
    for (const auto& [percentage, word] : health)
        EXPECT_NE(DiskHealthProvider::healthDescription(percentage).find(word), std::string::npos) << percentage;
    // Here too the threshold belongs to the upper range: 79.9 is normal and 80 is not, 109.9 is in
    // the higher range and 110 exceeds it.
    const std::vector<std::pair<double, std::string>> heat{
        {79.9, "normal"}, {80, "higher range"}, {109.9, "higher range"}, {110, "exceeding"}};
    for (const auto& [celsius, words] : heat)
        EXPECT_NE(DiskHealthProvider::temperatureDescription(celsius).find(words), std::string::npos) << celsius;
    EXPECT_EQ(DiskHealthProvider::temperatureDescription(std::nullopt), "Unknown");
}

TEST(DiskHealthProvider, TakesTheFirstReportOfTheDriveOrOfAnItemBelowItAndStopsFollowing) {
    const auto snapshot = catalogue();
    platform::Published<std::vector<StatsStorageSmartReportSnapshot>> reports{{}};
    int feeds = 0;
    // The dependencies are the list of reports, a call that asks for the reports to be fed, which
    // feeds counts, and the temperature unit. Building the page does not ask; startUpdating()
    // does, once.
    auto page = std::make_shared<DiskHealthProvider>(
        *snapshot.storage.disk("sda"), snapshot,
        DiskHealthProvider::Dependencies{&reports, [&] { ++feeds; }, [] { return TemperatureUnitFormat::celsius; }});
    EXPECT_TRUE(page->sections()->empty()) << "no report yet: the empty state";
    page->startUpdating();
    EXPECT_EQ(feeds, 1);
    StatsStorageSmartReportSnapshot other{"sdb", 10, {}, 30.0, {}, {}};
    StatsStorageSmartReportSnapshot below{"sda1", 77, {}, std::nullopt, {}, {}};
    StatsStorageSmartReportSnapshot own{"sda", 90, {}, 40.0, {}, {}};
    below.values = {{"Power On Hours", "1,204 h", 1204.0, StatsSmartValueType::time, StatsHealthStatus::ok},
                    {"Temperature", "", std::nullopt, StatsSmartValueType::temperature, StatsHealthStatus::failed},
                    {"Spare", "100 %", 100.0, StatsSmartValueType::percentage, StatsHealthStatus::missing}};
    // The order matters. The report of sdb is passed over because it is outside the tree of sda;
    // then sda1 comes before the drive's own report and is taken, although sda is the drive the
    // page is for.
    reports.set({other, below, own});
    ASSERT_TRUE(page->report());
    EXPECT_EQ(page->report()->identifier, "sda1");
    const auto sections = *page->sections();
    ASSERT_EQ(identifiers(sections), (std::vector<std::string>{"summary", "smart values"}));
    const auto& rows = sections[1]->items;
    using Style = items::SmartValueViewItem::Model::Style;
    // The first, the inner and the last row get different styles, and the second has the
    // alternative background. Its value has neither text nor number, which reads as Unknown.
    EXPECT_EQ(modelOf<items::SmartValueViewItem>(rows[0]).style, Style::top);
    EXPECT_EQ(modelOf<items::SmartValueViewItem>(rows[1]).style, Style::middle);
    EXPECT_TRUE(modelOf<items::SmartValueViewItem>(rows[1]).alternativeBackground);
    EXPECT_EQ(modelOf<items::SmartValueViewItem>(rows[1]).value, QStringLiteral("Unknown"));
    EXPECT_EQ(modelOf<items::SmartValueViewItem>(rows[1]).subtitle, QStringLiteral("Temperature"));
    EXPECT_EQ(modelOf<items::SmartValueViewItem>(rows[2]).style, Style::bottom);
    // The report for sda1 has no value where the other two have 30.0 and 40.0; the second summary
    // card then shows a dash.
    EXPECT_EQ(modelOf<items::BadgeCardViewItem>(sections[0]->items[1]).title, QStringLiteral("-"));

    page->stopUpdating();
    reports.set({own});
    EXPECT_EQ(page->report()->identifier, "sda1") << "a stopped page does not follow the list";
    page->startUpdating();
    // No new list is set here: starting again has to pick up the list that arrived while the page
    // was stopped.
    EXPECT_EQ(page->report()->identifier, "sda");
    // A list without any report for this tree clears the one shown before, so the page goes back
    // to having no sections.
    reports.set({other});
    EXPECT_FALSE(page->report());
    EXPECT_TRUE(page->sections()->empty());
}

TEST(DiskStatisticsProvider, EachBatchGivesOneValuePerKindTheDrivesOwnElseTheSumBelowIt) {
    const auto snapshot = catalogue();
    // The third argument stands for the subscription to the daemon's batches. It returns a
    // function that ends the subscription and delivers nothing, so the page sees just what the
    // test hands to it.
    DiskStatisticsProvider page(*snapshot.storage.disk("sda"), snapshot, [](auto) { return [] {}; });
    auto sample = [](std::string id, Kind kind, double value) {
        return StatsStorageStatisticSnapshot{std::move(id), kind, value, {}};
    };
    StatsUpdateBatch batch;
    // Bytes read have a figure for sda itself, so 1000 stands and the 900 of sda1 is left out;
    // adding them would count the same traffic twice. Bytes written have none for sda, so root and
    // home give 30 + 12 = 42. The read operations belong to sdb, so no third sample comes out.
    batch.storageStatistics = {sample("sda", Kind::readBytes, 1000), sample("sda1", Kind::readBytes, 900),
                               sample("root", Kind::writeBytes, 30), sample("home", Kind::writeBytes, 12),
                               sample("sdb", Kind::readOperations, 5)};
    const auto samples = page.samplesOf(batch);
    ASSERT_EQ(samples.size(), 2u);
    EXPECT_EQ(samples[0].statistic, Kind::readBytes);
    EXPECT_EQ(samples[0].valuePerSecond, 1000);  // the drive's own figure; its partition's is not mixed in
    EXPECT_EQ(samples[1].statistic, Kind::writeBytes);
    EXPECT_EQ(samples[1].valuePerSecond, 42);  // no figure of its own: the sum below it
    StatsUpdateBatch unrelated;
    unrelated.storageStatistics = {sample("sdb", Kind::readBytes, 7)};
    EXPECT_TRUE(page.samplesOf(unrelated).empty());

    // Feeds the values 0 to 200, one more than the 200 a chart keeps. The oldest, 0, is dropped,
    // so the first value left is 1.
    for (int i = 0; i < 201; ++i) page.applySamples({sample("sda", Kind::writeOperations, i)});
    page.applySamples(samples);
    // The charts in statistics are read after this call; the two applySamples() before it add the
    // values they are made from. The three kinds fed give three charts.
    page.rebuildStatistics();
    ASSERT_EQ(page.statistics.size(), 3u);
    EXPECT_EQ(page.statistics[0].identifier, "Operations (Write)");  // the kinds' order, not arrival order
    EXPECT_EQ(page.statistics[0].statisticsModel.values.size(), 200u);
    EXPECT_EQ(page.statistics[0].statisticsModel.values.front(), 1);
    EXPECT_EQ(page.statistics[1].identifier, "Bytes (Read)");
}

TEST(DiskStatisticsProvider, FormatsCountsTimesAndBytesPerSecond) {
    // A punctuation space (U+2008) stands between the number and the sign. It looks like a plain
    // space in most fonts, but a plain one would not match.
    const std::string percent = "\u2008%";
    // Times are in nanoseconds per second, shown as milliseconds and as a share of that second:
    // 250,000,000 ns are 250 ms, or 25 %. Milliseconds round to the nearest, so 499,999 ns give 0
    // and 500,000 give 1, while counts are cut, so 12.7 gives 12. A negative or undefined value
    // becomes an en dash and no number.
    const std::vector<std::tuple<Kind, double, std::string>> cases{
        {Kind::readOperations, 12.7, "12/s"},
        {Kind::writeRetries, 0, "0/s"},
        {Kind::readTotalTime, 0, "0ms (0" + percent + ")"},
        {Kind::writeLatency, 250'000'000, "250ms (25" + percent + ")"},
        {Kind::readTotalTime, 999'999, "1ms (0" + percent + ")"},
        {Kind::readTotalTime, 500'000, "1ms (0" + percent + ")"},
        {Kind::readTotalTime, 499'999, "0ms (0" + percent + ")"},
        {Kind::readOperations, -5, "\u2013"},
        {Kind::readBytes, std::nan(""), "\u2013"},
    };
    for (const auto& [kind, value, expected] : cases)
        EXPECT_EQ(storageStatisticFormattedValue(kind, value), expected) << value;
    EXPECT_EQ(storageStatisticFormattedValue(Kind::writeBytes, 2'000'000.9), "2 MB/s");
}

class DiskBenchmarkScreen : public testing::Test {
protected:
    // The members are initialised in the order of their declaration. folder_ has to come first
    // because defaults_ is stored below its path, and it is removed last for the same reason.
    DiskBenchmarkScreen()
        : folder_("korvel-bench-screen"),
          defaults_(std::make_shared<platform::UserDefaults>("org.example.bench", folder_.path())),
          store_([](std::stop_token) { return catalogue(); }, inline_(), "test") {
        store_.refresh();
    }
    testsupport::TemporaryFolder folder_;
    std::shared_ptr<platform::UserDefaults> defaults_;
    HardwareCatalogStore store_;
};

TEST_F(DiskBenchmarkScreen, KeepsEveryRunOfADriveInOneReportShownNewestFirst) {
    auto engine = DiskBenchmark::make({}, [](std::function<void()>) {});
    // The list gives the engine, the defaults and the catalogue, then the folder for unreadable
    // histories, the question to the user, the folder picker and a last entry left empty
    // throughout these tests.
    DiskBenchmarkViewController screen({engine, defaults_, &store_, {}, {}, {}, {}});
    screen.setDiskIdentifier("sda");
    // The identifier is only a name; this call looks up the drive for it in the store. drive() has
    // to have a value before a result can be saved under it.
    screen.updateDrive();
    ASSERT_TRUE(screen.drive());
    screen.benchmarkDidFinish(screen.drive(), {500'000'000, 200'000'000});
    screen.benchmarkDidFinish(screen.drive(), {600'000'000, 300'000'000});
    auto sdb = store_.snapshot.get().storage.disk("sdb");
    screen.benchmarkDidFinish(sdb, {1, 2});
    screen.benchmarkDidFinish(std::nullopt, {9, 9});  // no drive: not saved

    const auto stored = benchmarkhistory::decode(*defaults_->object("benchmarkResults-v2"));
    ASSERT_TRUE(stored);
    // Four results went in and two reports come out: both runs of sda share one, sdb has its own,
    // and the run without a drive left no trace.
    ASSERT_EQ(stored->size(), 2u);
    // The key is made of the model, whether the drive is internal, and the serial number, with a
    // fixed word where the catalogue has none. Changing how it is put together would separate a
    // drive from the runs already saved for it.
    const auto& report = stored->at("Item sda true unknown_serial");
    EXPECT_EQ(report.diskModel, "Item sda");
    EXPECT_TRUE(report.isInternal);
    ASSERT_EQ(report.results.size(), 2u);
    // New runs are added at the end of the stored list; the order with the newest first is made
    // for the display.
    EXPECT_EQ(report.results[1].read, 600'000'000u);

    const auto sections = screen.makeSections();
    ASSERT_EQ(sections.size(), 2u);
    const auto& rows = sections[0]->items;
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_GE(modelOf<items::DiskBenchmarkResultViewItem>(rows[0]).readResult, 500'000'000u);
    // The later run of the two comes first (both may share a second; the stable sort then keeps the order).
    const auto first = stored->at("Item sda true unknown_serial").results;
    EXPECT_EQ(modelOf<items::DiskBenchmarkResultViewItem>(rows[0]).readResult,
              first[1].date > first[0].date ? 600'000'000u : 500'000'000u);
}

// The speedometer shows the history row's speed to the nearest whole megabyte: 593.96 MB/s, which the row writes
// "594 MB/s", is 594 on the gauge too, not 593.
TEST(DiskBenchmarkScreenSpeeds, TheGaugeAndTheHistoryRowShowOneRounding) {
    // The gauge rounds to whole megabytes and the row to one decimal, so they may differ in that
    // decimal but not in the rounding: 593,600,000 gives 594 and "593.6 MB/s". At 999,960,000 the
    // gauge shows 1000, while the row moves on to the next unit and shows "1 GB/s".
    const struct {
        std::uint64_t bytesPerSecond;
        const char* gauge;
        const char* row;
    } cases[] = {
        {593'960'000, "594", "594 MB/s"},   {593'600'000, "594", "593.6 MB/s"}, {593'400'000, "593", "593.4 MB/s"},
        {999'960'000, "1000", "1 GB/s"},    {450'999'999, "451", "451 MB/s"},   {0, "0", "0 bytes/s"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytesPerSecond);
        EXPECT_EQ(Speedometer::speedText(DiskBenchmarkViewController::gaugeSpeed(c.bytesPerSecond)).toStdString(), c.gauge);
        EXPECT_EQ(items::DiskBenchmarkResultViewItem::speedText(c.bytesPerSecond).toStdString(), c.row);
    }
}

TEST_F(DiskBenchmarkScreen, WhileNoResultIsSavedAnEmptyStateStandsInForTheList) {
    // What is stored when the screen opens, and whether a run then finishes on it.
    struct Case {
        const char* name;
        const char* stored;  // nullptr: nothing stored
        bool runFinishes;
        bool listShown;
    };
    // Three different stores lead to the empty state: nothing at all, a report whose list of runs
    // is empty, and a history that does not decode. The last case starts empty and gets its first
    // run while the screen is shown, so the list has to replace the empty state without reopening
    // the page.
    const Case cases[] = {
        {"nothing stored", nullptr, false, false},
        {"a report without results", R"({"k": {"diskModel": "X", "isInternal": true, "results": []}})", false, false},
        {"a history that cannot be read", R"({"k": {"diskModel": "X"}})", false, false},
        {"a saved result", R"({"k": {"diskModel": "X", "isInternal": true, "results": [{"read": 5, "write": 2, "date": 1}]}})",
         false, true},
        {"nothing stored, then a run", nullptr, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The defaults belong to the fixture and are shared by all the cases, so what an earlier
        // case stored or a run saved has to go first.
        defaults_->remove("benchmarkResults-v2");
        if (c.stored) defaults_->set("benchmarkResults-v2", platform::UserDefaults::Json::parse(c.stored));
        auto engine = DiskBenchmark::make({}, [](std::function<void()>) {});
        // One case stores a history that cannot be read, and the screen moves such a history aside
        // when it opens, so it is given a folder of the test's own for that.
        DiskBenchmarkViewController screen({engine, defaults_, &store_, folder_.path() / "backups", {}, {}, {}});
        screen.resize(720, 600);
        // isVisible() is true just for widgets in a shown window, so the checks below need the
        // screen on display.
        screen.show();
        if (c.runFinishes) {
            screen.setDiskIdentifier("sda");
            screen.updateDrive();
            screen.benchmarkDidFinish(screen.drive(), {1, 2});
        }
        QCoreApplication::processEvents();
        EmptyStateView* empty = screen.emptyView();
        ASSERT_NE(empty, nullptr);
        EXPECT_EQ(screen.collectionView()->isVisible(), c.listShown);
        EXPECT_EQ(empty->isVisible(), !c.listShown);
        if (c.listShown) continue;
        EXPECT_EQ(empty->titleLabel()->text(), QString::fromStdString(L::storageBenchmarkEmptyTitle()));
        EXPECT_EQ(empty->descriptionLabel()->text(), QString::fromStdString(L::storageBenchmarkEmptyDescription()));
        // It stands in the area below the speedometers and the run button, down to the screen's bottom, and
        // takes only the room left: the button stays clear of the speedometers even at the page's size in the
        // window's least size (720 x 468), and of its texts it shows only those that fit whole (none there).
        for (const QSize size : {QSize(720, 600), QSize(720, 520), QSize(720, 468)}) {
            SCOPED_TRACE(size.height());
            screen.resize(size);
            // The layout follows the new size when its events are handled; positions read before
            // that would belong to the size before.
            QCoreApplication::processEvents();
            // Gives a widget's rectangle in the coordinates of the screen. The widgets compared
            // may have different parents, so their own geometry() could not be set side by side.
            const auto placed = [&](const QWidget* widget) { return QRect(widget->mapTo(&screen, QPoint(0, 0)), widget->size()); };
            const QRect button = placed(screen.runBenchmarkButton());
            // QRect::bottom() is the last row inside the rectangle, so being greater means that
            // the two do not share a row.
            EXPECT_GT(button.top(), placed(screen.speedometerView()).bottom());
            const QRect area = placed(empty);
            EXPECT_GT(area.top(), button.bottom());
            EXPECT_EQ(area.bottom(), screen.rect().bottom());
            EXPECT_EQ(area.width(), screen.width());
            // At the full height both the area and the description have to show. At the lower
            // heights a label may be hidden, and just the visible ones are checked for fitting.
            if (size.height() == 600) {
                EXPECT_TRUE(empty->isVisible());
                EXPECT_TRUE(empty->descriptionLabel()->isVisible());
            }
            for (const QLabel* label : {static_cast<QLabel*>(empty->titleLabel()), static_cast<QLabel*>(empty->descriptionLabel())}) {
                if (!label->isVisible()) continue;
                SCOPED_TRACE(label->text().toStdString());
                EXPECT_TRUE(area.contains(placed(label))) << "inside the area";
                // heightForWidth() is the height the wrapped text needs at the label's present
                // width; a label lower than that would cut off lines.
                EXPECT_GE(label->height(), label->heightForWidth(label->width())) << "not cut";
            }
        }
    }
}

TEST(BenchmarkHistory, AHistoryWithAnyPartNotAsStoredCannotBeRead) {
    using platform::UserDefaults;
    // Wraps the given runs in a report that is otherwise valid, so that a refusal can come from
    // the runs alone.
    const auto report = [](const char* results) {
        return UserDefaults::Json::parse(std::string(R"({"k": {"diskModel": "X", "isInternal": true, "results": )") +
                                         results + "}}");
    };
    // Each entry breaks one part of the form. A single bad part refuses the whole history, and
    // nothing is repaired or left out, since a history read in part and saved again would lose the
    // rest.
    const std::vector<std::pair<const char*, UserDefaults::Json>> broken{
        {"no results", UserDefaults::Json::parse(R"({"k": {"diskModel": "X", "isInternal": true}})")},
        {"a number for the model", UserDefaults::Json::parse(R"({"k": {"diskModel": 4, "isInternal": true, "results": []}})")},
        {"text that is not JSON", UserDefaults::Json("not json")},
        {"a negative speed", report(R"([{"read": -5, "write": 2, "date": 1}])")},
        {"an object for the results", report(R"({"a": {"read": 1, "write": 2, "date": 3}})")},
        {"a fractional speed", report(R"([{"read": 1.5, "write": 2, "date": 1}])")},
        {"text for a date", report(R"([{"read": 1, "write": 2, "date": "today"}])")},
        {"a run that is not an object", report(R"([7])")},
        {"a report that is not an object", UserDefaults::Json::parse(R"({"k": []})")},
        {"a list for the history", UserDefaults::Json::parse(R"([])")},
    };
    for (const auto& [name, value] : broken) EXPECT_FALSE(benchmarkhistory::decode(value)) << name;
    // The dates are fractions that binary numbers hold exactly, so the reports can be compared for
    // equality after the round trip through JSON.
    const benchmarkhistory::Reports reports{{"k", {"Disk", false, {{1, 2, 3.5}, {4, 5, 6.25}}}}};
    EXPECT_EQ(benchmarkhistory::decode(benchmarkhistory::encode(reports)), reports);
    EXPECT_EQ(benchmarkhistory::decode(UserDefaults::Json(benchmarkhistory::encode(reports).dump())), reports)
        << "the JSON text of a history reads as the history";
}

TEST_F(DiskBenchmarkScreen, AHistoryThatCannotBeReadIsKeptAsideAndThePageStartsEmpty) {
    const auto broken = platform::UserDefaults::Json::parse(
        R"({"k": {"diskModel": "X", "isInternal": true, "results": [{"read": -5, "write": 2, "date": 1}]}})");
    // Stored before the screen is made, because its constructor reads the history: the checks
    // below find the backup without the screen being shown.
    defaults_->set("benchmarkResults-v2", broken);
    const auto backups = folder_.path() / "backups";
    auto engine = DiskBenchmark::make({}, [](std::function<void()>) {});
    DiskBenchmarkViewController screen({engine, defaults_, &store_, backups, {}, {}, {}});
    EXPECT_TRUE(screen.reports().empty());
    EXPECT_TRUE(screen.makeSections().empty());
    std::vector<std::filesystem::path> kept;
    // The folder was not made by the test, so the iterator would throw if the screen had not
    // created it.
    for (const auto& entry : std::filesystem::directory_iterator(backups)) kept.push_back(entry.path());
    ASSERT_EQ(kept.size(), 1u);
    // rfind() with position 0 asks whether the name begins with this text. What follows the last
    // dash is left open.
    EXPECT_EQ(kept[0].filename().string().rfind("benchmarkResults-v2.json.broken-", 0), 0u) << kept[0];
    // Compared as JSON values and not as text, so spacing and the order of keys in the backup do
    // not matter.
    EXPECT_EQ(platform::UserDefaults::Json::parse(testsupport::readFile(kept[0])), broken) << "kept as it was";
    EXPECT_FALSE(defaults_->object("benchmarkResults-v2")) << "taken out of the defaults once kept";

    // The next run starts the history afresh; the backup stays.
    screen.setDiskIdentifier("sda");
    screen.updateDrive();
    screen.benchmarkDidFinish(screen.drive(), {1, 2});
    EXPECT_EQ(screen.reports().size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(kept[0]));
}

TEST_F(DiskBenchmarkScreen, AHistoryThatCannotBeKeptAsideStaysStored) {
    // The number 1 stands where true or false belongs, which is enough to refuse the history.
    const auto broken = platform::UserDefaults::Json::parse(R"({"k": {"diskModel": "X", "isInternal": 1, "results": []}})");
    defaults_->set("benchmarkResults-v2", broken);
    // A plain file lies where the backup folder should be, so no backup can be written there. The
    // history must then stay in the defaults, as removing it would destroy the single copy.
    testsupport::writeFile(folder_.path() / "a-file", "not a folder");
    auto engine = DiskBenchmark::make({}, [](std::function<void()>) {});
    DiskBenchmarkViewController screen({engine, defaults_, &store_, folder_.path() / "a-file", {}, {}, {}});
    EXPECT_TRUE(screen.reports().empty());
    EXPECT_EQ(defaults_->object("benchmarkResults-v2"), broken) << "nothing is lost";
}

TEST_F(DiskBenchmarkScreen, WithoutAWritableVolumeTheUserBrowsesOrNothingStarts) {
    auto engine = DiskBenchmark::make({}, [](std::function<void()>) {});
    int asked = 0;
    // The first question is answered with Browse and the second with Cancel. The run finds no
    // volume and asks; the picker gives a folder that does not exist, so the screen asks again,
    // and the Cancel ends it. That makes two questions and no run. An answer of Browse each time
    // would go round for ever.
    DiskBenchmarkViewController screen(
        {engine, defaults_, &store_, {}, [&](QWidget*, std::function<void(bool)> answer) { answer(++asked == 1); },
         [&](QWidget*, const QString& title) -> std::optional<std::filesystem::path> {
             EXPECT_EQ(title, QStringLiteral("Choose a directory on Item sda"));
             return folder_.path() / "missing";  // not a writable folder: asked again
         },
         {}});
    screen.setDiskIdentifier("sda");
    screen.updateDrive();
    screen.runBenchmark();  // the catalogue's volumes have no mount points
    EXPECT_EQ(asked, 2);
    EXPECT_FALSE(engine->isRunning());
}

TEST_F(DiskBenchmarkScreen, ItsAlertsAreWindowModalAndTheScreenGoesOnWhileTheyAreShown) {
    auto engine = DiskBenchmark::make({}, [](std::function<void()>) {});
    struct Case {
        const char* name;
        Qt::Key key;
        int chosen;  // folder pickers shown after the answer
    };
    for (const Case c : {Case{"Browse (Return)", Qt::Key_Return, 1}, Case{"Cancel (Escape)", Qt::Key_Escape, 0}}) {
        SCOPED_TRACE(c.name);
        int chosen = 0;
        // The question is left empty, so the screen shows its own alert, while the picker is
        // replaced. The picker returns nothing, as if it were closed without a choice, so the
        // Browse case also ends without a run.
        DiskBenchmarkViewController screen(
            {engine, defaults_, &store_, {}, {},
             [&](QWidget*, const QString&) -> std::optional<std::filesystem::path> {
                 ++chosen;
                 return std::nullopt;
             },
             {}});
        screen.resize(600, 500);
        screen.show();
        screen.setDiskIdentifier("sda");
        screen.updateDrive();
        // An alert that waited in its own event loop would hold the test here, and the keys that
        // answer it would never be sent.
        EXPECT_TRUE(testsupport::returnsWithoutWaiting([&] { screen.runBenchmark(); }));
        auto* box = screen.findChild<QMessageBox*>();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowModality(), Qt::WindowModal);
        EXPECT_EQ(box->text(), QString::fromStdString(L::storageBenchmarkInvalidVolumeTitle()));
        EXPECT_EQ(box->informativeText(), QString::fromStdString(L::storageBenchmarkInvalidVolumeMessage()));
        ASSERT_NE(box->defaultButton(), nullptr);
        EXPECT_EQ(box->defaultButton()->text(), QString::fromStdString(L::storageBenchmarkBrowse()));
        EXPECT_EQ(chosen, 0) << "nothing is chosen before the user answers";
        QTest::keyClick(box, c.key);
        EXPECT_EQ(chosen, c.chosen);
        // A widget given to deleteLater() goes when its deferred delete is handled, and
        // processEvents() does not do that here. Sending these events removes the answered alert
        // while its screen still exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(engine->isRunning());
    }

    DiskBenchmarkViewController screen({engine, defaults_, &store_, {}, {}, {}, {}});
    screen.resize(600, 500);
    screen.show();
    // The message contains markup on purpose. QMessageBox guesses the format by default and could
    // draw part of a path in italics and hide the tags, so the text has to be set as plain.
    EXPECT_TRUE(testsupport::returnsWithoutWaiting([&] { screen.showError({std::nullopt, "Cannot write /mnt/<i>x</i>"}); }));
    auto* box = screen.findChild<QMessageBox*>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowModality(), Qt::WindowModal);
    EXPECT_EQ(box->text(), "Cannot write /mnt/<i>x</i>");
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    EXPECT_EQ(box->informativeText(), QString::fromStdString(L::generalErrorOccurred()));
    QTest::keyClick(box, Qt::Key_Return);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The closed alert must be deleted and not merely hidden; otherwise each error would leave
    // another box below the screen.
    EXPECT_EQ(screen.findChild<QMessageBox*>(), nullptr);
}

TEST(DiskBenchmarkTarget, NeedsFiveGigabytesFreeAndAWritableFolderOnTheVolume) {
    // The folder is asked for below /var/tmp because /tmp is a memory file system on many Linux
    // systems, and such a folder would be refused whatever space is free.
    testsupport::TemporaryFolder folder("korvel-bench-target", "/var/tmp");
    HardwareDiskCatalogItem volume;
    volume.kind = HardwareDiskKind::volume;
    volume.mountPoint = folder.path().string();
    volume.freeBytes = 5'000'000'000;
    EXPECT_FALSE(benchmarktarget::defaultDirectory({volume})) << "5 GB is not more than 5 GB";
    volume.freeBytes = 5'000'000'001;
    EXPECT_EQ(benchmarktarget::defaultDirectory({volume}), folder.path());
    // A copy of the volume that was accepted just before, so its free space is enough and the
    // refusal can come from the place alone.
    HardwareDiskCatalogItem memory = volume;
    memory.mountPoint = "/dev/shm";
    // HOME points to the same place, so a home folder on this volume is no way round the refusal
    // either.
    setenv("HOME", "/dev/shm", 1);
    EXPECT_FALSE(benchmarktarget::defaultDirectory({memory})) << "a tmpfs measures memory";
}

TEST(DiskBenchmarkTarget, TheVolumesOfADriveAreItsWritableMountedOnesBelowItself) {
    auto storage = catalogue().storage;
    // After this loop root is mounted and writable, home is mounted but read-only, and sda1 and
    // pool are writable but have no mount point, so each of the ones left out fails for a single
    // reason.
    for (auto& disk : storage.disks) {
        if (disk.identifier == "root") disk.mountPoint = "/";
        if (disk.identifier == "home") disk.mountPoint = "/home";
        if (disk.identifier == "sdb") disk.mountPoint = "/media/stick";  // a file system on the whole drive
        disk.isWritable = disk.identifier != "home";
    }
    const auto names = [](const std::vector<HardwareDiskCatalogItem>& volumes) {
        std::vector<std::string> found;
        for (const auto& volume : volumes) found.push_back(volume.identifier);
        return found;
    };
    EXPECT_EQ(names(benchmarktarget::volumes(*storage.disk("sda"), storage)), std::vector<std::string>{"root"})
        << "the read-only home and the unmounted partition and container are no place for a run";
    EXPECT_EQ(names(benchmarktarget::volumes(*storage.disk("sdb"), storage)), std::vector<std::string>{"sdb"});
}

TEST(DiskBenchmarkScene, InstantiatesTheScreenForItsDrive) {
    auto screen = StoryboardScene::instantiate<StoryboardScene::DiskBenchmark>(std::string("no-such-drive"));
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->diskIdentifier(), "no-such-drive");
    EXPECT_EQ(screen->windowTitle(), QStringLiteral("Benchmark"));
    // No drive has this identifier, so the screen stays without one. The button is enabled all the
    // same.
    EXPECT_FALSE(screen->drive());
    screen->show();
    QTest::qWait(20);
    EXPECT_TRUE(screen->runBenchmarkButton()->isEnabled());
    EXPECT_EQ(screen->runBenchmarkButton()->title(), QStringLiteral("Run Benchmark"));
}

// Quitting while the program's benchmark runs ends the run at once and cleans up after it: the program is not kept
// alive writing into the drive until the run's 30 s budget is spent. Run in a child process, which quits as
// Korvel does; the folder lies in the test's working folder (the build tree, on a disk: the engine refuses
// memory file systems).
TEST(DiskBenchmarkAtQuit, QuittingEndsTheRunningBenchmarkAndItsCleanUpRuns) {
    // In this style the child starts the test program anew and runs this test by itself. A plain
    // fork would copy a process with Qt and perhaps engine threads, of which just the forking one
    // goes on in the child.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The block runs in the child, so its findings come back through the exit code and the text on
    // stderr. It waits up to 100 times 20 ms for the run to have its working folder; without one,
    // cleaned is false and the child exits with 1. Prompt means under 10 s, far enough below the
    // 30 s budget to tell a stopped run from one that went to its end. The folder's path is read
    // before finishKorvel(), as it is needed afterwards to see that it is gone.
    EXPECT_EXIT(
        {
            testsupport::TemporaryFolder folder("korvel-quit-bench", fs::current_path());
            HardwareDiskCatalogItem drive;
            drive.identifier = "vdz";
            drive.name = "Test Drive";
            drive.kind = HardwareDiskKind::drive;
            const auto& engine = DiskBenchmark::shared();
            engine->run(drive, folder.path());
            for (int i = 0; i < 100 && !engine->benchmarkDirectory(); ++i) QTest::qWait(20);
            const auto working = engine->benchmarkDirectory();
            const auto began = std::chrono::steady_clock::now();
            finishKorvel();
            engine->waitUntilIdle();
            const bool prompt = std::chrono::steady_clock::now() - began < std::chrono::seconds(10);
            const bool cleaned = working && !fs::exists(*working);
            std::fprintf(stderr, "stopped %s, %s\n", prompt ? "at once" : "after the budget",
                         cleaned ? "cleaned up" : "left behind");
            std::_Exit(prompt && cleaned ? 0 : 1);
        },
        testing::ExitedWithCode(0), "stopped at once, cleaned up");
}

}  // namespace
}  // namespace korvel
