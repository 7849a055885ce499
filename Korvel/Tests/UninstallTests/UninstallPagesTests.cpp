/*
 * Drives the uninstaller's result tree, results page, intro page and sidebar row without a daemon.
 * The tree tests build applications in memory and look at the nodes made from them; the page tests
 * put such a tree into the stored results, tick files and let a fake environment record what the
 * provider asks of it. The stored results and the cached wall icons are shared by the whole
 * process, so tests that depend on them reset them first. Work may finish on another thread or in
 * a later turn of the event loop, which is why results are mostly awaited with waitUntil.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <fstream>
#include <mutex>

#include <QApplication>
#include <QBoxLayout>
#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QPainter>
#include <QThread>
#include <QtTest/QTest>

#include "Korvel/Legacy/LegacyUI/GroupedResults/GroupedResultsListViewController.hpp"
#include "Korvel/Legacy/LegacyUI/GroupedResults/GroupedResultsText.hpp"
#include "Korvel/Legacy/LegacyUI/GroupedResults/GroupedResultsViewController.hpp"
#include "Korvel/Legacy/LegacyUI/Source/Shared/OverlayPresentation.hpp"
#include "Korvel/LocalizedText/LocalizedString.hpp"
#include "Korvel/Legacy/LegacyUI/Views/AnimatingGridView.hpp"
#include "Korvel/Modules/Uninstall/Pages/UninstallerIntroProvider.hpp"
#include "Korvel/Modules/Uninstall/Pages/UninstallerResultsProvider.hpp"
#include "Korvel/New/ContentView.hpp"
#include "Korvel/New/PageFactory.hpp"
#include "Korvel/New/Sidebar.hpp"
#include "Platform/Core/Defaults/UserDefaults.hpp"
#include "Platform/TestSupport/TemporaryFolder.hpp"
#include "Platform/UI/MainQueue/BackgroundWork.hpp"
#include "Platform/UI/MainQueue/QtMainExecutor.hpp"

namespace korvel {
namespace {

using Outcome = PrivilegedFileDeleteOutcome;
namespace fs = std::filesystem;

using Category = ApplicationResourceGroup::Category;

// Widgets and pixmaps need a QApplication, and a process may have only one, so every test that
// needs it calls this and the first call creates it. QApplication keeps references to argc and
// argv, hence the statics. The executor is installed once, after the application exists.
void ensureApplication() {
    static int argc = 1;
    static char name[] = "uninstall-pages-tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
    static auto executor = platform::QtMainExecutor::install();
}

// Turns the event loop between checks, so that timers and calls queued for the GUI thread can run;
// a plain sleep would keep back the very result that is awaited. Gives up after 20 seconds and
// returns false, which the caller has to assert.
bool waitUntil(const std::function<bool()>& condition) {
    QDeadlineTimer deadline(20000);
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        QTest::qWait(10);
    }
    return true;
}

// Describes a file by path and size only. Nothing is created on the disk, so the paths under /h
// need not exist.
ApplicationResourcePtr file(const std::string& path, std::int64_t size, NodeType type = NodeType::file) {
    return std::make_shared<ApplicationResource>(path, size, type);
}

// The binaries go into the group the item already has, the other categories are appended in the
// order given. The identifier follows from the name: "Foo" becomes "org.example.Foo".
ApplicationItemPtr application(const std::string& name, std::vector<ApplicationResourcePtr> binaries,
                               std::vector<std::pair<Category, std::vector<ApplicationResourcePtr>>> groups = {}) {
    auto item = std::make_shared<ApplicationItem>("/h/.local/share/applications/" + name + ".desktop", InstallSource::local,
                                                  BundleInfo(name, "org.example." + name, BundleVersion()));
    item->binaries->files = std::move(binaries);
    for (auto& [category, files] : groups)
        item->resources.push_back(std::make_shared<ApplicationResourceGroup>(category, std::move(files)));
    return item;
}

// Names the direct children in their order, files by name and groups by title, so that a test can
// compare order and content in one step. A child of neither kind would be left out.
std::vector<std::string> childNames(const GroupedResultNode& node) {
    std::vector<std::string> names;
    for (const auto& child : node.children()) {
        if (auto* item = dynamic_cast<GroupedResultsItem*>(child.get())) names.push_back(item->name());
        else if (auto* group = dynamic_cast<GroupedResultsGroup*>(child.get())) names.push_back(group->title());
    }
    return names;
}

TEST(UninstallerResultTreeTests, CategoriesAndFilesAreLargestFirstAndEmptyOnesLeftOut) {
    auto app = application("Foo", {file("/h/Foo.AppImage", 500)},
                           {{Category::preferences, {}},
                            {Category::caches, {file("/h/.cache/foo/a", 0), file("/h/.cache/foo/b", 10),
                                                file("/h/.cache/foo/c", 2000), file("/h/.cache/foo/d", 10)}}});
    auto node = ApplicationResultGroup::make(*app);
    // Caches hold 0 + 10 + 2000 + 10 = 2020 bytes and the binary 500, so Caches come first
    // although Binaries were there before, and the application counts 2520. Preferences has no
    // file and gets no node.
    EXPECT_EQ(childNames(*node), (std::vector<std::string>{"Caches", "Binaries"}));
    EXPECT_EQ(node->size(), 2520u);
    auto caches = node->children().front();
    EXPECT_EQ(childNames(*caches), (std::vector<std::string>{"c", "b", "d", "a"})) << "stable for equal sizes";
    EXPECT_EQ(caches->size(), 2020u);
    auto* category = dynamic_cast<ApplicationResultResourceGroup*>(caches.get());
    ASSERT_NE(category, nullptr);
    // A category is a heading and not a folder on the disk, so it has no path that could be sent
    // for deletion.
    EXPECT_EQ(category->path(), "");
    EXPECT_TRUE(category->isExpanded());
    auto* entry = dynamic_cast<ApplicationResultResourceItem*>(caches->children().front().get());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->path(), "/h/.cache/foo/c");

    // Equal totals keep Binaries first.
    auto even = ApplicationResultGroup::make(*application("Bar", {file("/h/Bar", 10)}, {{Category::logs, {file("/h/l", 10)}}}));
    EXPECT_EQ(childNames(*even), (std::vector<std::string>{"Binaries", "Logs"}));
}

TEST(UninstallerResultTreeTests, TickingOneOfThreeFilesMakesItsCategoryAndApplicationMixed) {
    auto node = ApplicationResultGroup::make(*application(
        "Foo", {file("/h/Foo", 1)}, {{Category::caches, {file("/h/c1", 5), file("/h/c2", 4), file("/h/c3", 3)}}}));
    // Caches total 12 bytes against 1 for the binary, which makes them the first child.
    auto caches = node->children().front();
    caches->children()[0]->setTicked(true);
    // -1 means that some of the files below are ticked, 1 that all are. After the other two ticks
    // the category is at 1, but the application stays at -1 because its binary is still unticked.
    EXPECT_EQ(caches->selectionState(), -1);
    EXPECT_EQ(node->selectionState(), -1);
    caches->children()[1]->setTicked(true);
    caches->children()[2]->setTicked(true);
    EXPECT_EQ(caches->selectionState(), 1);
    EXPECT_EQ(node->selectionState(), -1);
}

TEST(UninstallerResultTreeTests, APackagedApplicationSaysHowToRemoveThePackage) {
    ensureApplication();
    auto item = std::make_shared<ApplicationItem>("/usr/share/applications/editor.desktop", InstallSource::package,
                                                  BundleInfo("Editor", "editor", BundleVersion()));
    item->removalCommand = "sudo apt remove example-editor";
    item->resources.push_back(std::make_shared<ApplicationResourceGroup>(
        Category::preferences, std::vector<ApplicationResourcePtr>{file("/h/.config/editor", 7)}));
    auto node = ApplicationResultGroup::make(*item);
    EXPECT_EQ(node->subtitle(), "Installed by the system's package manager: Korvel deletes only its support files. "
                                "Remove the application itself with \"sudo apt remove example-editor\".");
    // The item has no binaries listed, so the tree offers the support files alone: what the
    // package manager installed cannot be ticked.
    EXPECT_EQ(childNames(*node), std::vector<std::string>{"Preferences"});
    EXPECT_TRUE(node->image().has_value());
    EXPECT_EQ(ApplicationResultGroup::make(*application("Plain", {file("/h/p", 1)}))->subtitle(), "/h/p")
        << "where it is installed";
}

// Where the icon theme has no generic application icon, an application without an icon shows our application
// window: in the accent colour on the list, and in the selection's text colour on a selected row, never blue on blue.
TEST(UninstallerResultTreeTests, AnApplicationsFallbackIconStaysVisibleOnTheSelection) {
    ensureApplication();
    // The icon theme is global to the process. Its three settings are kept here and put back
    // before the first assertion, so that a failure does not leave later tests without icons.
    const QString theme = QIcon::themeName(), fallback = QIcon::fallbackThemeName();
    const QStringList paths = QIcon::themeSearchPaths();
    QIcon::setThemeSearchPaths({});
    QIcon::setThemeName("no-such-theme");
    QIcon::setFallbackThemeName("no-such-theme");
    // The image has to be asked for while no theme can be found; with a usable theme the generic
    // icon could be taken instead of the drawn window.
    const auto icon = ApplicationResultGroup::make(*application("Iconless", {file("/h/iconless", 1)}))->image();
    QIcon::setThemeSearchPaths(paths);
    QIcon::setThemeName(theme);
    QIcon::setFallbackThemeName(fallback);
    ASSERT_TRUE(icon.has_value());
    // The most opaque pixel's colour of each mode.
    const auto ink = [&](QIcon::Mode mode) {
        // The pixmap may be larger than 32 by 32 on a scaled screen, so the loops go by the
        // image's own size. The conversion gives a format with a plain alpha channel to compare.
        const QImage image = icon->pixmap(QSize(32, 32), mode).toImage().convertToFormat(QImage::Format_ARGB32);
        // Starting from alpha 0 and replacing only on a greater alpha, this finds the first of the
        // most opaque pixels. Softened edge pixels, whose colour is less exact, lose to solid
        // ones.
        QColor strongest(Qt::transparent);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y).alpha() > strongest.alpha()) strongest = image.pixelColor(x, y);
        return strongest;
    };
    const QColor selected = QApplication::palette().color(QPalette::HighlightedText);
    const QColor onSelection = ink(QIcon::Selected);
    // The differences of the three channels are added up. 10 + 10 + 10 = 30 still passes as the
    // selection's text colour, while a blue icon beside white text is far beyond 40.
    EXPECT_LT(std::abs(onSelection.red() - selected.red()) + std::abs(onSelection.green() - selected.green()) +
                  std::abs(onSelection.blue() - selected.blue()),
              40)
        << onSelection.name().toStdString();
    EXPECT_NE(ink(QIcon::Normal).rgb(), onSelection.rgb());
    // An application's window, not a bare outline: there is ink in its middle (its title bar and lines).
    const QImage drawn = icon->pixmap(QSize(32, 32)).toImage().convertToFormat(QImage::Format_ARGB32);
    int inkInside = 0;
    // Looks at the middle 14 by 14 of a 32 by 32 grid, 196 points in all. The coordinates are
    // scaled to the real image: on one 64 pixels wide, x = 9 reads column 18. More than 10 points
    // must be over half opaque, which an outline alone would not give.
    for (int y = 9; y < 23; ++y)
        for (int x = 9; x < 23; ++x) inkInside += qAlpha(drawn.pixel(x * drawn.width() / 32, y * drawn.height() / 32)) > 128;
    EXPECT_GT(inkInside, 10);
}

// An application's own icon is drawn as itself on a selected row, not tinted with the selection's blue.
TEST(UninstallerResultTreeTests, AnApplicationsOwnIconIsNotTintedOnTheSelection) {
    ensureApplication();
    korvel::testsupport::TemporaryFolder folder("korvel-icon-theme");
    const fs::path theme = folder.path() / "fixture";
    // A theme is a folder below a search path with an index.theme that lists its picture folders.
    // The picture has to lie in a listed folder, or the lookup by name would not find it.
    fs::create_directories(theme / "32x32/apps");
    std::ofstream(theme / "index.theme") << "[Icon Theme]\nName=fixture\nDirectories=32x32/apps\n\n"
                                            "[32x32/apps]\nSize=32\nType=Fixed\n";
    QImage square(32, 32, QImage::Format_ARGB32);
    // One plain colour, so that a tint of any kind shows at the pixel compared below.
    square.fill(QColor(30, 90, 200));
    ASSERT_TRUE(square.save(QString::fromStdString((theme / "32x32/apps/fixture-app.png").string())));
    const QString name = QIcon::themeName();
    const QStringList paths = QIcon::themeSearchPaths();
    QIcon::setThemeSearchPaths({QString::fromStdString(folder.path().string())});
    QIcon::setThemeName("fixture");
    auto item = application("Tinted", {file("/h/tinted", 1)});
    item->icon = "fixture-app";
    const auto icon = ApplicationResultGroup::make(*item)->image();
    ASSERT_TRUE(icon.has_value());
    // Both pixmaps are made while the fixture theme is still set, because a theme icon is looked
    // up by its name when it is drawn.
    const QImage selected = icon->pixmap(QSize(32, 32), QIcon::Selected).toImage();
    const QImage normal = icon->pixmap(QSize(32, 32), QIcon::Normal).toImage();
    QIcon::setThemeSearchPaths(paths);
    QIcon::setThemeName(name);
    ASSERT_FALSE(normal.isNull());
    EXPECT_EQ(normal.pixelColor(16, 16), QColor(30, 90, 200));
    EXPECT_EQ(selected.pixelColor(16, 16), normal.pixelColor(16, 16));
}

// The page against a fake daemon: every confirmation says yes, background work runs at once, and the daemon
// deletes every path except those with "locked" in them, refusing a request of more than 200 paths whole as
// the real one does.
class UninstallPagesTests : public testing::Test {
protected:
    // Sets up the fake environment. The stored results outlive a test's objects, so they are
    // cleared here as well as in the destructor; otherwise a page could open with another test's
    // applications.
    UninstallPagesTests() {
        ensureApplication();
        UninstallerResultsProvider::sharedState().reset();
        // The scanner has no locations to search and runs its work within the call, so it leaves
        // no thread behind that could deliver something in the middle of a test.
        scanner_ = std::make_shared<ApplicationScanner>(UninstallLocations{}, [](std::function<void()> work) { work(); });
        environment_.confirm = [this](QWidget*, int count, std::function<void(bool)> answer) {
            confirmed.push_back(count);
            answer(true);
        };
        // Notes the alert and dismisses it at once, so that whatever the provider does after an
        // alert still happens.
        environment_.alert = [this](QWidget*, const QString& title, const QString& message,
                                    std::function<void()> dismissed) {
            alerts.push_back((title + ": " + message).toStdString());
            if (dismissed) dismissed();
        };
        environment_.background = [](std::function<void()> work) { work(); };
        environment_.deleteFiles = [this](const std::vector<std::string>& paths) {
            requests.push_back(paths);
            // The size of the request is judged first: with 201 paths each outcome is `failed`. A
            // path with "locked" in it then gets `noPermission`, whatever the size was.
            std::vector<Outcome> outcomes(paths.size(), paths.size() <= 200 ? Outcome::deleted : Outcome::failed);
            for (std::size_t i = 0; i < paths.size(); ++i)
                if (paths[i].find("locked") != std::string::npos) outcomes[i] = Outcome::noPermission;
            return outcomes;
        };
        environment_.reveal = [this](const QString& path) { revealed.push_back(path.toStdString()); };
        environment_.open = [this](const QString& path) { opened.push_back(path.toStdString()); };
        // Takes the delayed step and does not run it, so nothing that the overlay puts off by a
        // time happens in these tests.
        environment_.overlayScheduler = [](double, std::function<void()>) {};
    }
    ~UninstallPagesTests() override { UninstallerResultsProvider::sharedState().reset(); }

    // Opens a results page over made-up applications. The state is stored after the provider is
    // set, so that it replaces whatever was there by then, and reload makes the page read it.
    // Index 1 is the first application, as 0 is the search row. A test that needs another answer
    // from the daemon changes environment_ before this call.
    void show(const std::vector<ApplicationItemPtr>& applications) {
        provider_ = UninstallerResultsProvider::make(scanner_, environment_);
        browser_ = std::make_unique<GroupedResultsViewController>();
        browser_->resize(1100, 700);
        browser_->setResultsProvider(provider_);
        auto state = std::make_shared<GroupedResultsState>(makeApplicationGroups(applications));
        state->highlightedGroupIndex = 1;
        UninstallerResultsProvider::sharedState() = state;
        browser_->reload(true);
        browser_->show();
    }

    // Searches allGroups and not the filtered groups, so an application hidden by a search is
    // still found and null means it has left the results. Stored results must exist, as the
    // pointer is followed without a check.
    GroupedNodePtr group(const std::string& name) {
        for (const auto& node : UninstallerResultsProvider::sharedState()->allGroups)
            if (auto* g = dynamic_cast<ApplicationResultGroup*>(node.get()); g && g->title() == name) return node;
        return nullptr;
    }
    // Finds a file anywhere below any application by its full path. Null tells that it has left
    // the tree, which is what the deletion tests wait for.
    GroupedNodePtr entry(const std::string& path) {
        for (const auto& top : UninstallerResultsProvider::sharedState()->allGroups)
            for (const auto& node : top->descendants())
                if (auto* item = dynamic_cast<ApplicationResultResourceItem*>(node.get()); item && item->path() == path)
                    return node;
        return nullptr;
    }

    std::shared_ptr<ApplicationScanner> scanner_;
    UninstallerResultsProvider::Environment environment_;
    std::shared_ptr<UninstallerResultsProvider> provider_;
    // Declared after provider_ and so destroyed before it: the page goes while the provider it
    // shows is still held.
    std::unique_ptr<GroupedResultsViewController> browser_;
    std::vector<int> confirmed;
    std::vector<std::string> alerts, revealed, opened;
    std::vector<std::vector<std::string>> requests;
};

TEST_F(UninstallPagesTests, ApplicationsAreLargestFirstAndTheFirstIsHighlighted) {
    // Given as 10, 900 and 90 bytes, so neither the order given nor its reverse would pass as
    // largest first.
    show({application("Small", {file("/h/small", 10)}), application("Large", {file("/h/large", 900)}),
          application("Middle", {file("/h/middle", 90)})});
    const auto& groups = UninstallerResultsProvider::sharedState()->groups;
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(dynamic_cast<ApplicationResultGroup*>(groups[0].get())->title(), "Large");
    EXPECT_EQ(dynamic_cast<ApplicationResultGroup*>(groups[2].get())->title(), "Small");
    EXPECT_TRUE(UninstallPagesTests::provider_->searchEnabled);
}

TEST_F(UninstallPagesTests, PartialAnswersLeaveTheRefusedFilesSelected) {
    show({application("Foo", {file("/h/Foo.AppImage", 9)},
                      {{Category::caches, {file("/h/.cache/foo", 5), file("/h/.cache/locked", 4)}},
                       {Category::logs, {file("/h/log/foo.log", 3)}}})});
    browser_->setSelection(entry("/h/.cache/foo"), true);
    browser_->setSelection(entry("/h/.cache/locked"), true);
    browser_->setSelection(entry("/h/log/foo.log"), true);
    // The confirmation and the fake daemon run inside this call. The change in the tree is awaited
    // separately, with the event loop turning.
    provider_->deleteAction();
    ASSERT_TRUE(waitUntil([&] { return entry("/h/.cache/foo") == nullptr; }));
    // One question for all three files, not one for each.
    EXPECT_EQ(confirmed, std::vector<int>{3});
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0], "Unable to delete items: 1 item could not be deleted.\n\nNo permission to delete: 1\n\n"
                         "They stay in the list. To see why, choose Show in File Manager from an item's menu.");
    EXPECT_EQ(entry("/h/log/foo.log"), nullptr);
    ASSERT_NE(entry("/h/.cache/locked"), nullptr);
    // The refused file keeps its tick, so the same deletion can be tried again without choosing it
    // anew.
    EXPECT_EQ(entry("/h/.cache/locked")->selectionState(), 1);
    EXPECT_NE(group("Foo"), nullptr) << "the application stays with its bundle";
}

TEST_F(UninstallPagesTests, MoreThanTwoHundredFilesGoInBatches) {
    std::vector<ApplicationResourcePtr> caches;
    // Starting at 1000 keeps the names equally long, f1000 to f1449, so that sorting them as text
    // and as numbers gives the same order.
    for (int i = 0; i < 450; ++i) caches.push_back(file("/h/.cache/foo/f" + std::to_string(1000 + i), 1));
    show({application("Foo", {file("/h/Foo.AppImage", 1)}, {{Category::caches, caches}})});
    browser_->setSelection(group("Foo"), true);
    provider_->deleteAction();
    ASSERT_TRUE(waitUntil([&] { return group("Foo") == nullptr; }));
    // 450 cache files and the AppImage make 451. They are confirmed once and sent as 200 + 200 +
    // 51; a single request would be refused whole by the fake daemon, and the application would
    // stay.
    EXPECT_EQ(confirmed, std::vector<int>{451});
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].size(), 200u);
    EXPECT_EQ(requests[1].size(), 200u);
    EXPECT_EQ(requests[2].size(), 51u);
    EXPECT_TRUE(alerts.empty());
    EXPECT_TRUE(UninstallerResultsProvider::sharedState()->allGroups.empty()) << "all its files are gone";
}

TEST_F(UninstallPagesTests, FilesHiddenByASearchAreCountedAndDeletedWithTheOthers) {
    show({application("Alpha", {file("/h/alpha", 5)}, {{Category::caches, {file("/h/.cache/alpha", 2)}}}),
          application("Beta", {file("/h/beta", 4)}, {{Category::caches, {file("/h/.cache/beta", 2)}}})});
    // Ticked before the search that hides it. The tick belongs to the file and not to the visible
    // row, so it has to last while Alpha is filtered out.
    browser_->setSelection(entry("/h/.cache/alpha"), true);
    // "BET" finds "Beta", so the search ignores case and accepts the beginning of a name. Setting
    // the filter alone changes nothing; filterDidChange applies it.
    provider_->filter = "BET";
    provider_->filterDidChange();
    ASSERT_EQ(UninstallerResultsProvider::sharedState()->groups.size(), 1u);
    browser_->setSelection(entry("/h/.cache/beta"), true);
    const auto summary = provider_->deleteViewModel();
    ASSERT_TRUE(summary.has_value());
    // The hidden file counts as well: 2 bytes of Alpha's cache and 2 of Beta's give 4. Counting
    // only the visible rows would show 2.
    EXPECT_EQ(summary->title, QString::fromStdString(LocalizedString::generalSizeSelected(resultSizeText(4).toStdString())));
    provider_->deleteAction();
    ASSERT_TRUE(waitUntil([&] { return entry("/h/.cache/beta") == nullptr; }));
    EXPECT_EQ(confirmed, std::vector<int>{2}) << "the confirmation names every file that goes";
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0], (std::vector<std::string>{"/h/.cache/alpha", "/h/.cache/beta"}));

    provider_->filter = "";
    provider_->filterDidChange();
    // Both applications are back once the filter is empty, since each still has its binary.
    EXPECT_EQ(UninstallerResultsProvider::sharedState()->groups.size(), 2u);
}

// The page left while a deletion runs, and none opened again: the answer still reaches the stored results, so the
// page opened afterwards lists the application no more.
TEST_F(UninstallPagesTests, ADeletionsAnswerReachesTheStoredResultsWhenNoPageShowsThem) {
    std::vector<std::function<void()>> pending;
    // Keeps the work instead of running it, so that the daemon's answer can be held back until the
    // page has gone. Set before show(), which hands the environment to the provider.
    environment_.background = [&](std::function<void()> work) { pending.push_back(std::move(work)); };
    show({application("Alpha", {file("/h/alpha", 5)}), application("Beta", {file("/h/beta", 4)})});
    browser_->setSelection(group("Alpha"), true);
    provider_->deleteAction();
    ASSERT_EQ(pending.size(), 1u);

    // Drops the page and the test's own hold on the provider while the deletion is still open. The
    // waiting work may not rely on either being there.
    browser_.reset();
    provider_.reset();
    // Only now does the fake daemon get the request and answer it.
    pending.front()();
    ASSERT_TRUE(waitUntil([&] { return group("Alpha") == nullptr; })) << "the deleted application is still stored";
    EXPECT_NE(group("Beta"), nullptr);
    EXPECT_EQ(UninstallerResultsProvider::sharedState()->groups.size(), 1u);
    EXPECT_TRUE(alerts.empty());
}

TEST_F(UninstallPagesTests, ADaemonErrorIsShownAndNothingLeaves) {
    // Throws instead of returning outcomes: the whole request has failed, which is different from
    // an answer that refuses single files.
    environment_.deleteFiles = [](const std::vector<std::string>&) -> std::vector<Outcome> {
        throw std::runtime_error("The helper is not connected.");
    };
    show({application("Foo", {file("/h/Foo.AppImage", 9)}, {{Category::logs, {file("/h/log/foo.log", 3)}}})});
    browser_->setSelection(entry("/h/log/foo.log"), true);
    provider_->deleteAction();
    ASSERT_TRUE(waitUntil([&] { return !alerts.empty(); }));
    // The text of the exception reaches the user under a general title, and in one alert only.
    EXPECT_EQ(alerts, std::vector<std::string>{"Unable to complete operation: The helper is not connected."});
    EXPECT_NE(entry("/h/log/foo.log"), nullptr);
}

TEST_F(UninstallPagesTests, ALinkIsSentAsTheLinkItself) {
    // The entry is of type link, and its path is the link's own. What must not happen is that the
    // link is resolved and its target's path is sent, since the target may belong to something
    // else.
    show({application("Foo", {file("/h/Foo.AppImage", 9)},
                      {{Category::preferences, {file("/h/.config/foo", 20, NodeType::link)}}})});
    ASSERT_NE(entry("/h/.config/foo"), nullptr);
    browser_->setSelection(entry("/h/.config/foo"), true);
    ASSERT_EQ(UninstallerResultsProvider::selectedFiles(*UninstallerResultsProvider::sharedState()).size(), 1u);
    provider_->deleteAction();
    ASSERT_EQ(confirmed.size(), 1u);
    ASSERT_TRUE(waitUntil([&] { return entry("/h/.config/foo") == nullptr; }));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0], std::vector<std::string>{"/h/.config/foo"});
}

TEST_F(UninstallPagesTests, FileMenusAndShortcutsWithShiftHeld) {
    show({application("Foo", {file("/h/Foo.AppImage", 9)}, {{Category::logs, {file("/h/log/foo.log", 3)}}})});
    // Only a file has a menu. An application and a category give no menu at all, not an empty one.
    EXPECT_FALSE(provider_->entryMenuItems(group("Foo")).has_value());
    EXPECT_FALSE(provider_->entryMenuItems(group("Foo")->children().front()).has_value()) << "a category has none";
    const auto log = entry("/h/log/foo.log");
    auto menu = provider_->entryMenuItems(log);
    ASSERT_TRUE(menu.has_value());
    ASSERT_EQ(menu->size(), 5u);
    EXPECT_TRUE((*menu)[1].separator);
    // The tab separates the title from the shortcut, which a menu shows in a column of its own.
    EXPECT_EQ((*menu)[2].title, "Open \"foo.log\"\tCtrl+Shift+O");
    EXPECT_EQ((*menu)[4].title, "Select\tCtrl+Return");

    // With Shift held the key event carries a capital "F" as its text, so the shortcut has to be
    // recognised by key and modifiers and not by comparing with a small letter.
    QKeyEvent reveal(QEvent::KeyPress, Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier, "F");
    provider_->keyDown(&reveal, log);
    EXPECT_EQ(revealed, std::vector<std::string>{"/h/log/foo.log"});
    QKeyEvent select(QEvent::KeyPress, Qt::Key_Return, Qt::ControlModifier, "\r");
    provider_->keyDown(&select, log);
    EXPECT_EQ(log->selectionState(), 1);
    // The last entry follows the file's tick, so the menu has to be asked for again after a
    // change.
    EXPECT_EQ(provider_->entryMenuItems(log)->at(4).title, "Deselect\tCtrl+Return");
}

TEST_F(UninstallPagesTests, IntroButtonsFollowTheStoredResults) {
    auto intro = UninstallerIntroProvider::make([] {}, std::vector<std::filesystem::path>{});
    // Without stored results there is just the one button. The constructor has cleared them, and
    // nothing is shown yet.
    auto actions = intro->actions();
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].title, "Scan for Applications");
    EXPECT_EQ(actions[0].style, KorvelButtonView::Style::primary);

    show({application("Alpha", {file("/h/alpha", 5)}), application("Beta", {file("/h/beta", 4)})});
    provider_->filter = "alp";
    provider_->filterDidChange();
    actions = intro->actions();
    ASSERT_EQ(actions.size(), 2u);
    EXPECT_EQ(actions[0].title, "New Scan");
    // The filter "alp" leaves Alpha, so the button counts 1 of the 2 stored applications and uses
    // the singular.
    EXPECT_EQ(actions[1].title, "View 1 Application") << "the list as last filtered, in its own number";
    actions[0].didPerformCallback();
    // "New Scan" throws the stored results away. The results page opened next finds none, and that
    // is what makes it scan.
    EXPECT_EQ(UninstallerResultsProvider::sharedState(), nullptr);
}

// The window's page column builds the results page on "Scan for Applications" and deletes it on Back; "New Scan"
// then builds another. The scan that page starts reaches it: its rows arrive, with what the machine holds now.
TEST_F(UninstallPagesTests, ANewScanFillsTheResultsPageOpenedAfterThePageBeforeWent) {
    testsupport::TemporaryFolder machine("korvel-uninstall-pages-machine");
    const auto home = machine.path() / "home";
    // Puts an executable AppImage into the made-up home. The permission is set after writing,
    // since a new file is not executable by itself.
    const auto program = [&](const std::string& name) {
        const auto path = home / ("Applications/" + name + "-1.0-x86_64.AppImage");
        testsupport::writeFile(path, std::string(100, 'a'));
        fs::permissions(path, fs::perms::owner_all);
    };
    program("Alpha");
    // Unlike the fixture's scanner, this one has real folders to search and keeps its default way
    // of running the work, so its rows arrive later, as in the program.
    auto scanner = std::make_shared<ApplicationScanner>(UninstallLocations::fixture(machine.path() / "root", home));

    // The router gets a scheduler or observer that does nothing and gives back a function that
    // does nothing.
    Router router([](std::function<void(bool)>) { return std::function<void()>([] {}); });
    PageFactory factory;
    factory.registerPage(AppRoute::uninstaller,
                         {[&router] {
                              auto* page = new IntroViewController;
                              // No application folders and a reader that returns an empty picture
                              // keep the wall out of this test; only the buttons matter.
                              page->setIntroProvider(UninstallerIntroProvider::make(
                                  [&router] { router.push({SubRoute::Kind::uninstallerResults, {}}); },
                                  std::vector<fs::path>{}, [](const std::string&) { return QImage(); }));
                              return static_cast<QWidget*>(page);
                          },
                          "Uninstaller"});
    factory.registerSubRoutePage(SubRoute::Kind::uninstallerResults, [&](const SubRoute&) -> QWidget* {
        auto* browser = new GroupedResultsViewController;
        // Every results page gets its own provider, while the scanner is one for all. The second
        // scan must therefore report to the second page's provider and not to the one that went
        // with the first page.
        browser->setResultsProvider(UninstallerResultsProvider::make(scanner, environment_));
        return browser;
    });
    ContentView content(router, factory);
    content.resize(1100, 700);
    content.show();
    router.navigate(AppRoute::uninstaller);

    // Waits for the button before clicking, as the intro page may arrange its buttons after it is
    // shown. A failed ASSERT leaves only this lambda and not the test, so the steps after the call
    // still run.
    const auto press = [&](const QString& title) {
        auto* intro = dynamic_cast<IntroViewController*>(content.currentPage());
        ASSERT_NE(intro, nullptr);
        KorvelButtonView* button = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            for (QWidget* view : IntroViewController::arrangedSubviews(intro->actionStackView()))
                if (auto* shown = dynamic_cast<KorvelButtonView*>(view); shown && shown->title() == title) button = shown;
            return button != nullptr;
        })) << title.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    };
    // The shown results page lists `count` applications, its scan's overlay gone.
    const auto listsApplications = [&](int count) {
        // Looks up the current page at each check, because the pages come and go with the router.
        // An intro page gives false and not a crash.
        auto* browser = dynamic_cast<GroupedResultsViewController*>(content.currentPage());
        return browser && !presentedOverlay(browser) && browser->groupListViewController()->rowCount() == count;
    };

    press("Scan for Applications");
    ASSERT_TRUE(waitUntil([&] { return listsApplications(1); })) << "the first scan's rows";
    router.pop();
    ASSERT_NE(dynamic_cast<IntroViewController*>(content.currentPage()), nullptr);
    // Beta appears on the disk between the two scans, so two rows can come only from the new scan;
    // rows kept from the first would number one.
    program("Beta");
    press("New Scan");
    EXPECT_TRUE(waitUntil([&] { return listsApplications(2); })) << "the new scan's rows never reached its page";
}

TEST(UninstallIntroWall, LeavesOutIconsThatWouldShowAsBlankTiles) {
    ensureApplication();
    // A picture of two colours, a transparent one, and a white sheet with a few marks.
    QImage drawn(64, 64, QImage::Format_ARGB32);
    // Yellow covers the columns 0 to 19 and green the rest, so the pixel at (32, 32), by which the
    // picture is recognised below, is green.
    drawn.fill(Qt::darkGreen);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 20; ++x) drawn.setPixelColor(x, y, QColor(Qt::yellow));
    QImage blank(64, 64, QImage::Format_ARGB32);
    blank.fill(Qt::transparent);
    QImage sheet(64, 64, QImage::Format_ARGB32);
    sheet.fill(Qt::white);
    // 30 red pixels out of 64 * 64 = 4096 are less than one percent: the sheet is not quite of one
    // colour, but would still look blank as a tile.
    for (int x = 10; x < 40; ++x) sheet.setPixelColor(x, 20, QColor(Qt::red));
    std::vector<std::string> looked;
    const auto lookup = [&](const std::string& name) {
        looked.push_back(name);
        if (name == "missing") return QImage();
        return name == "empty-picture" ? blank : name == "white-sheet" ? sheet : drawn;
    };
    const auto wall = UninstallerIntroProvider::wallImages({"org.example.Editor", "applications-system-symbolic",
                                                            "application-x-executable", "empty-picture", "white-sheet",
                                                            "missing"},
                                                           lookup);
    // The symbolic and the generic name are dropped before any lookup, which saves reading them.
    // The other four are read in the order given and judged by their picture.
    EXPECT_EQ(looked, (std::vector<std::string>{"org.example.Editor", "empty-picture", "white-sheet", "missing"}));
    // One picture, repeated to fill the wall's stacks.
    ASSERT_GT(wall.size(), 2 * AnimatingGridView::stackSize);
    for (const QImage& image : wall) EXPECT_EQ(image.pixelColor(32, 32), QColor(Qt::darkGreen));
    EXPECT_TRUE(UninstallerIntroProvider::wallImages({"missing"}, lookup).empty());
}

// The paints of a widget, with what was set up in it when each came.
class PaintWatch final : public QObject {
public:
    // The filter sees an event before the widget handles it, so the state noted is the one the
    // widget is about to be painted with. `state` runs at every paint and must stay valid as long
    // as the widget is watched.
    PaintWatch(QWidget* widget, std::function<int()> state) : state_(std::move(state)) { widget->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) seen.push_back(state_());
        // False passes the event on; true would swallow the paint, and the frame would not be
        // drawn.
        return false;
    }
    std::vector<int> seen;

private:
    std::function<int()> state_;
};

// The wall's icons are read on the scan's queue, never on the GUI thread; a wall from the icons already read is
// set up once the page's first frame is drawn, not before it.
TEST(UninstallIntroWall, IconsAreReadOffTheGuiThreadAndTheStacksWaitForTheFirstFrame) {
    ensureApplication();
    // Icons cached by an earlier page would let the first page skip the reading that is measured
    // here.
    UninstallerIntroProvider::cachedIcons().reset();
    testsupport::TemporaryFolder folder("korvel-uninstall-wall");
    for (int i = 0; i < 3; ++i)
        std::ofstream(folder.path() / ("app" + std::to_string(i) + ".desktop"))
            << "[Desktop Entry]\nType=Application\nName=App " << i << "\nIcon=app-" << i << "\nExec=true\n";
    // The reader runs on another thread, so `read` and `onGuiThread` are guarded by the lock.
    std::mutex lock;
    std::vector<std::string> read;
    bool onGuiThread = false;
    const auto reader = [&](const std::string& name) {
        std::lock_guard guard(lock);
        read.push_back(name);
        // Keeps a true once found, so a single read on the GUI thread is enough to fail the test.
        onGuiThread = onGuiThread || QThread::currentThread() == QCoreApplication::instance()->thread();
        QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::red);
        // Half red and half blue: a picture of one colour would be left out of the wall as a blank
        // tile, and no stacks would be made.
        QPainter(&image).fillRect(0, 0, 16, 32, Qt::blue);
        return image;
    };
    // The number of columns tells whether the wall is set up: 0 before and 3 once its stacks are
    // there.
    const auto columns = [](IntroViewController& page) {
        return static_cast<int>(static_cast<UninstallerIntroProvider&>(*page.introProvider()).animatingGridView()->columns().size());
    };
    {
        IntroViewController page;
        page.resize(900, 600);
        page.setIntroProvider(UninstallerIntroProvider::make([] {}, std::vector<fs::path>{folder.path()}, reader));
        page.show();
        // The first page has no cached icons and must wait for the reading, so three columns here
        // mean that the icons were delivered.
        ASSERT_TRUE(waitUntil([&] { return columns(page) == 3; }));
        std::lock_guard guard(lock);
        EXPECT_EQ(read.size(), 3u);
        EXPECT_FALSE(onGuiThread);
    }
    // The first page has been destroyed at the end of its block, and its icons are still there for
    // the next one.
    ASSERT_TRUE(UninstallerIntroProvider::cachedIcons());
    IntroViewController again;
    again.resize(900, 600);
    again.setIntroProvider(UninstallerIntroProvider::make([] {}, std::vector<fs::path>{folder.path()}, reader));
    auto* grid = static_cast<UninstallerIntroProvider&>(*again.introProvider()).animatingGridView();
    // Installed before show(), or the first paint could pass unseen. Declared after the page, so
    // the watch goes first.
    PaintWatch watch(grid, [&] { return static_cast<int>(grid->columns().size()); });
    again.show();
    ASSERT_TRUE(waitUntil([&] { return columns(again) == 3; }));
    ASSERT_FALSE(watch.seen.empty());
    // Setting the stacks up before the first frame would hold the page back although the icons are
    // at hand. The first paint must therefore find 0 columns, and the 3 come afterwards.
    EXPECT_EQ(watch.seen.front(), 0) << "the first frame is drawn before the stacks are made";
    EXPECT_EQ(read.size(), 3u) << "the icons already read are not read again";
    UninstallerIntroProvider::cachedIcons().reset();
}

// A page closed while its wall's icons are read: the icon being read is the last, and nothing is kept of a wall cut
// short. (They went on being read for nobody, up to the program's end, where a read met the image readers of the
// application already taken down.)
TEST(UninstallIntroWall, APageClosedWhileItsIconsAreReadReadsNoMore) {
    ensureApplication();
    UninstallerIntroProvider::cachedIcons().reset();
    testsupport::TemporaryFolder folder("korvel-uninstall-wall-closed");
    // Forty icons, so that reading on after the page has closed would show clearly in the count.
    for (int i = 0; i < 40; ++i)
        std::ofstream(folder.path() / ("app" + std::to_string(i) + ".desktop"))
            << "[Desktop Entry]\nType=Application\nName=App " << i << "\nIcon=app-" << i << "\nExec=true\n";
    std::mutex lock;
    std::condition_variable changed;
    int reads = 0;
    bool closed = false;
    const auto reader = [&](const std::string&) {
        std::unique_lock guard(lock);
        ++reads;
        // Tells the test that a read has begun; the wait below then gives the lock back until
        // `closed` is set.
        changed.notify_all();
        changed.wait(guard, [&] { return closed; });  // the first read lasts until the page has gone
        QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::red);
        QPainter(&image).fillRect(0, 0, 16, 32, Qt::blue);
        return image;
    };
    {
        IntroViewController page;
        page.resize(900, 600);
        page.setIntroProvider(UninstallerIntroProvider::make([] {}, std::vector<fs::path>{folder.path()}, reader));
        page.show();
        // Declared after the page, so the lock is released before the page is destroyed at the end
        // of the block. The page therefore goes while the first read is under way and not before
        // it.
        std::unique_lock guard(lock);
        ASSERT_TRUE(changed.wait_for(guard, std::chrono::seconds(20), [&] { return reads == 1; }));
    }
    {
        std::lock_guard guard(lock);
        // Set under the lock, so the reader cannot check the old value and then miss the wake-up
        // that follows.
        closed = true;
    }
    changed.notify_all();
    platform::finishBackgroundWork();  // the page's queue is taken down on the pool, once its step has ended
    // Delivers what the background work may have queued for the GUI thread, so that a late result
    // would show up in the checks below.
    QCoreApplication::processEvents();
    std::lock_guard guard(lock);  // after the reader's last hold of it
    // One read of the forty: the one under way could not be interrupted, the second was not
    // started. A wall cut short must not be cached, or the next page would take one icon for the
    // whole set.
    EXPECT_EQ(reads, 1);
    EXPECT_FALSE(UninstallerIntroProvider::cachedIcons());
}

TEST(UninstallSidebarTests, TheUninstallerRowOpensTheIntroPage) {
    ensureApplication();
    UninstallerResultsProvider::sharedState().reset();
    Router router([](std::function<void(bool)>) { return std::function<void()>([] {}); });
    PageFactory factory;
    registerPages(factory);
    testsupport::TemporaryFolder settings("korvel-uninstall-settings");
    // The settings go to a temporary folder, so the window neither reads nor changes those of the
    // user who runs the tests.
    auto defaults = std::make_shared<platform::UserDefaults>("org.brenlow.Korvel.uninstall-tests", settings.path());
    AppNavigationView window(router, factory, defaults);
    window.resize(1200, 800);
    window.show();
    SidebarItemView* row = nullptr;
    // The row may be made only after the window is shown, so it is asked for again until it
    // exists. The lambda stores it in `row` for the checks that follow.
    ASSERT_TRUE(waitUntil([&] { return (row = window.sidebar()->row(AppRoute::uninstaller)) != nullptr; }));
    EXPECT_EQ(row->title(), "Uninstaller");
    QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
    EXPECT_EQ(router.route.get(), AppRoute::uninstaller);
    auto* intro = dynamic_cast<IntroViewController*>(window.content()->currentPage());
    ASSERT_NE(intro, nullptr);
    EXPECT_EQ(intro->title(), "Uninstaller");
    // The click opens only the intro page, so that the results page is registered too is checked
    // by itself.
    EXPECT_TRUE(factory.hasSubRoutePage(SubRoute::Kind::uninstallerResults));

    // By keyboard: from another page, the sidebar's list takes the focus and type-ahead reaches the row.
    router.navigate(AppRoute::settings);
    // Keys go to the list and not to a row, so the list needs the focus first. The route was moved
    // to the settings before, or the final check would pass without the typing having done
    // anything.
    CollectionView* list = window.sidebar()->collectionView();
    list->setFocus();
    QTest::keyClicks(list, "un");
    EXPECT_EQ(router.route.get(), AppRoute::uninstaller);
}

}  // namespace
}  // namespace korvel
