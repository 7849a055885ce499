/*
 * Runs the startup items page against real item managers on a temporary root, from the provider's
 * sections up to the cards and their switches. The provider posts slow work to one hand-run queue
 * and results to another, so a test can stop between asking the daemon and hearing its answer. A
 * typical test writes files, sets states, calls make(), then load() for the sections alone or
 * show() for realised cards. Later tests follow switching, removal, reloading, the timer and
 * closing the page midway. Sorting, subtitles and the intro page are checked without the fixture.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <set>
#include <stdexcept>

#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionEntitiesViewController.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionHeaderFooterViewModel.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionView.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionViewCellModel.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/SupplementaryViews.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/Views/SettingCardItems.hpp"
#include "Korvel/Legacy/LegacyUI/Views/QvSwitch.hpp"
#include "Korvel/Legacy/LegacyUI/Views/StateViews.hpp"
#include "Korvel/General/ThemeManager.hpp"
#include "Korvel/Modules/Optimize/Pages/OptimizerProvider.hpp"
#include "Platform/UI/Appearance/AppearanceService.hpp"
#include "Platform/UI/Appearance/AppearanceSource.hpp"
#include "Platform/UI/Symbols/SymbolImage.hpp"
#include "KorvelFoundation/Timers/RepeatingTimer.hpp"
#include "Platform/Core/ManualClock.hpp"
#include "Platform/TestSupport/TemporaryFolder.hpp"
#include "Platform/UI/Animation/TestAnimationClock.hpp"
#include "Platform/UI/MainQueue/QtMainExecutor.hpp"

namespace fs = std::filesystem;

namespace korvel {
namespace {

using items::SettingCardViewItem;
using testsupport::TemporaryFolder;

// Widgets need a QApplication, so one is made before the first test runs unless there is one
// already.
class Application : public testing::Environment {
public:
    void SetUp() override {
        // QApplication keeps references to argc and argv, so they are static and outlive SetUp().
        static int argc = 1;
        static char name[] = "OptimizerPagesTests";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) new QApplication(argc, argv);
        executor_ = platform::QtMainExecutor::install();
    }
    // Holds the executor for as long as the environment exists.
    std::shared_ptr<platform::QtMainExecutor> executor_;
};
// Registered while static objects are set up, before the tests are run. GoogleTest takes ownership
// of the environment, so it is not deleted here.
const testing::Environment* const application = testing::AddGlobalTestEnvironment(new Application);

/// A queue the test runs by hand.
struct HandQueue {
    std::deque<std::function<void()>> work;
    void post(std::function<void()> next) { work.push_back(std::move(next)); }
    /// Runs what is there and what that posts, until nothing is left.
    void drain() {
        while (!work.empty()) {
            // Taken out of the queue before it runs, since the work may post more to the same
            // queue.
            auto next = std::move(work.front());
            work.pop_front();
            next();
        }
    }
};

// Only the [Install] part; service() puts it after a [Service] section.
constexpr const char* kWanted = "[Install]\nWantedBy=default.target\n";

std::string service(const std::string& program) { return "[Service]\nExecStart=" + program + "\n" + kWanted; }

// The title "Back up the disks" differs from any file name, so a test can tell which of the two a
// card shows.
const std::string described = "[Unit]\nDescription=Back up the disks\n" + service("/usr/sbin/backupd");

std::string autostart(const std::string& name, const std::string& more = "") {
    return "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=/usr/bin/" + name + "\n" + more;
}

// Gives nothing for a section without a header or without header data, so a missing title fails a
// comparison instead of crashing.
std::optional<std::string> headerTitle(const SectionPtr& section) {
    if (!section->header || !section->header->data) return std::nullopt;
    return section->header->data->get<CollectionHeaderView::Model>()->title;
}

// The pointer is not checked: the cell must hold a model of type C.
template <class C>
const typename C::Model& modelOf(const CellModelPtr& cell) {
    return *cell->data->template get<typename C::Model>();
}

// Holds the files, the pretended unit manager, both queues and the page. The callbacks made in
// make() capture this fixture and read most of its members only when they run.
class OptimizerPage : public testing::Test {
protected:
    void SetUp() override { platform::AnimationClock::setShared(animationClock); }
    // The page goes first, then its provider, and the shared animation clock is cleared last, when
    // the widgets that may use it are gone.
    void TearDown() override {
        controller.reset();
        provider.reset();
        platform::AnimationClock::setShared(nullptr);
    }

    /// A home with a user's autostart folder and the three unit folders under the fixture root.
    void user(const std::string& file, const std::string& text) { root.write("home/someone/.config/autostart/" + file, text); }
    void unit(const std::string& relative, const std::string& text) { root.write(relative, text); }

    // Set variables before calling this, as they are copied into both managers. The states,
    // unknownToManager and switchFails are read at each call and may be changed later.
    std::shared_ptr<OptimizerProvider> make() {
        LoginItemsManager::Options logins;
        logins.environment = {root.path(), "/home/someone", variables};
        // No test here removes a system login entry, so a call that arrives is answered with a
        // failure.
        logins.switchLaunchItem = [](const fs::path&, bool) { throw std::runtime_error("not here"); };
        LaunchAgentsManager::Options launches;
        launches.environment = {root.path(), "/home/someone", variables};
        // The real ids, since the files in the temporary folder belong to the user who runs the
        // test.
        launches.userDomain = platform::LaunchDomain::user(::getuid(), ::getgid());
        // A manager that knows every unit file of the fixture (as on) but those it is told it does not know.
        launches.states = [this](const platform::LaunchDomain& domain) {
            auto states = domain.kind == platform::LaunchDomain::Kind::system ? systemStates : userStates;
            // Walks the root at each question, so files written after make() are known too.
            // try_emplace() keeps a state that the test has set, such as "disabled" for
            // off.service, and fills in "enabled" for the others.
            for (const auto& entry : fs::recursive_directory_iterator(root.path()))
                if (const std::string name = entry.path().filename().string(); !unknownToManager.contains(name))
                    states.try_emplace(name, "enabled");
            return std::optional(states);
        };
        OptimizerProvider::Dependencies dependencies;
        dependencies.loginItems = std::make_shared<LoginItemsManager>(std::move(logins));
        dependencies.launchItems = std::make_shared<LaunchAgentsManager>(std::move(launches));
        dependencies.update = [this](std::function<void()> work) { update.post(std::move(work)); };
        dependencies.main = [this](std::function<void()> work) { main.post(std::move(work)); };
        // Notes the call before it may throw, so switched also counts attempts that failed.
        dependencies.switchLaunchItem = [this](const fs::path& url, bool isOn) {
            switched.emplace_back(url, isOn);
            if (switchFails) throw std::runtime_error("the daemon is not running");
        };
        // Keeps the text and shows no overlay; a message without text is kept as an empty string.
        dependencies.showMessage = [this](QWidget*, const MessageOverlayView::Model& message) {
            messages.push_back(message.message.value_or(QString()).toStdString());
        };
        // No test moves this clock, so reloads happen only when a test asks for them.
        dependencies.timerClock = timerClock;
        provider = OptimizerProvider::make(std::move(dependencies));
        return provider;
    }
    // The order matters: reading the folders runs on update and posts its result to main. One pass
    // only, so a reload that main posts to update stays queued, where tests can count it.
    void load() {
        update.drain();
        main.drain();
    }
    /// The page in a controller, shown, with its cards realised.
    void show() {
        controller = std::make_unique<CollectionEntitiesViewController>();
        controller->setEntitiesProvider(provider);
        controller->resize(900, 700);
        controller->show();
        load();
        controller->updateViewsForCurrentState(false);
        // The cards are made in later turns of the event loop, hence the wait. It needs at least
        // one card, so a page with nothing to list cannot be shown this way. The ASSERT leaves
        // only this helper, not the test that called it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !cards().empty(); }, 20000));
    }
    // Only items that the collection view has realised as visible; a card scrolled out of view is
    // not found.
    std::vector<SettingCardViewItem*> cards() {
        std::vector<SettingCardViewItem*> result;
        for (auto* item : controller->collectionView()->visibleItems())
            if (auto* card = dynamic_cast<SettingCardViewItem*>(item)) result.push_back(card);
        return result;
    }
    // Searches by the shown title and returns the first match, so titles in a test should differ.
    // nullptr means that there is no such card.
    SettingCardViewItem* card(const QString& title) {
        for (auto* c : cards())
            if (c->textField()->text() == title) return c;
        return nullptr;
    }
    // Reads the models, so it works after load() without any widget.
    static std::vector<std::string> titles(const SectionPtr& section) {
        std::vector<std::string> result;
        for (const auto& cell : section->items) result.push_back(modelOf<SettingCardViewItem>(cell).title.toStdString());
        return result;
    }

    // Declared first and so destroyed last, after everything that may still read its files.
    TemporaryFolder root{"korvel-optimizer-pages"};
    korvel::UnitFileStates userStates, systemStates;
    // File names left out of the manager's answer although the files exist.
    std::set<std::string> unknownToManager;
    std::map<std::string, std::string> variables;
    std::shared_ptr<platform::ManualClock> timerClock = std::make_shared<platform::ManualClock>();
    std::shared_ptr<platform::TestAnimationClock> animationClock = std::make_shared<platform::TestAnimationClock>();
    // update takes reading and daemon calls, main takes what follows for the page.
    HandQueue update, main;
    std::vector<std::pair<fs::path, bool>> switched;
    bool switchFails = false;
    std::vector<std::string> messages;
    std::shared_ptr<OptimizerProvider> provider;
    std::unique_ptr<CollectionEntitiesViewController> controller;
};

TEST_F(OptimizerPage, NothingToListShowsTheEmptyState) {
    make();
    load();
    // After loading there is a list, and it is empty; that is not the same as having no list.
    ASSERT_TRUE(provider->sections());
    EXPECT_TRUE(provider->sections()->empty());
    // The view comes back as a plain pointer without a parent here, so the test owns it.
    std::unique_ptr<QWidget> empty(provider->emptyView());
    auto* view = dynamic_cast<EmptyStateView*>(empty.get());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->titleLabel()->text(), "No Startup Items found");
    EXPECT_EQ(view->descriptionLabel()->text(), "There is nothing to show here right now.");
}

TEST_F(OptimizerPage, ListsLoginItemsThenBackgroundItemsFromTheFolders) {
    user("zeta.desktop", autostart("Zeta"));
    user("alpha.desktop", autostart("Alpha"));
    unit("home/someone/.config/systemd/user/sync.service",
         "[Unit]\nDescription=Sync the notes\n" + service("/home/someone/bin/syncd"));
    unit("etc/systemd/user/com.example.Agent-Tool.service", service("/usr/bin/com.example.Agent-Tool"));
    unit("etc/systemd/system/backup.service", service("/usr/sbin/backupd"));
    make();
    EXPECT_FALSE(provider->sections()->size() == 2) << "nothing is read before the update queue ran";
    load();

    const auto sections = *provider->sections();
    ASSERT_EQ(sections.size(), 2u);
    EXPECT_EQ(sections[0]->identifier, "login items");
    EXPECT_EQ(headerTitle(sections[0]), std::optional<std::string>("Open at Login"));
    // Ordered by name, not in the order in which the files were written.
    EXPECT_EQ(titles(sections[0]), (std::vector<std::string>{"Alpha", "Zeta"}));
    EXPECT_EQ(sections[1]->identifier, "background items");
    EXPECT_EQ(headerTitle(sections[1]), std::optional<std::string>("Allow in Background"));
    // A unit is titled by its description, else by its file name; never by the program it runs.
    EXPECT_EQ(titles(sections[1]),
              (std::vector<std::string>{"backup.service", "com.example.Agent-Tool.service", "Sync the notes"}));

    const auto& login = sections[0]->items[0];
    // The identifier comes from the file name alpha.desktop, the title from Name=Alpha.
    EXPECT_EQ(login->identifier, "alpha");
    EXPECT_EQ(modelOf<SettingCardViewItem>(login).actionButtonTitle, QString("Remove"));
    // The tooltip of a login item is the program it runs; that of a background item is its unit
    // file.
    EXPECT_EQ(modelOf<SettingCardViewItem>(login).titleTooltip, QString("/usr/bin/Alpha"));
    EXPECT_FALSE(modelOf<SettingCardViewItem>(login).subtitle);

    // "backup.service" stands before "Sync the notes" although B is small and S is a capital: case
    // does not count here, while a plain comparison would put "Sync" first.
    const auto& daemon = sections[1]->items[0];
    EXPECT_EQ(daemon->identifier, "/etc/systemd/system/backup.service");
    EXPECT_EQ(modelOf<SettingCardViewItem>(daemon).subtitle, QString("Privileged Background Item - backup.service"));
    EXPECT_EQ(modelOf<SettingCardViewItem>(daemon).titleTooltip, QString("/etc/systemd/system/backup.service"));
    // Background items get a switch and login items a "Remove" button; a model without a button
    // title has no button.
    EXPECT_FALSE(modelOf<SettingCardViewItem>(daemon).actionButtonTitle);
    EXPECT_EQ(modelOf<SettingCardViewItem>(sections[1]->items[1]).subtitle,
              QString("Background Item - com.example.Agent-Tool.service"));
    EXPECT_EQ(modelOf<SettingCardViewItem>(sections[1]->items[2]).subtitle, QString("Background Item - sync.service"));
}

// A section without items is left out together with its header.
TEST_F(OptimizerPage, OnlyBackgroundItemsShowOneSection) {
    unit("etc/systemd/system/backup.service", service("/usr/sbin/backupd"));
    make();
    load();
    const auto sections = *provider->sections();
    ASSERT_EQ(sections.size(), 1u);
    EXPECT_EQ(sections[0]->identifier, "background items");
    EXPECT_EQ(headerTitle(sections[0]), std::optional<std::string>("Allow in Background"));
}

// Without case the order is alpha, Backup, then Sync and sync as equals. The label settles that
// tie: a.service before b.service, although the one written "sync" came first.
TEST(OptimizerOrder, BackgroundItemsSortByNameRegardlessOfCaseThenByLabel) {
    auto item = [](const std::string& name, const std::string& label) {
        LaunchItem launch{false, LaunchItem::Program("/usr/bin/" + name, name), label, true,
                          LaunchItem::JobType::agent, "/etc/systemd/user/" + label, name};
        return launch;
    };
    std::vector<LaunchItem> items{item("sync", "b.service"), item("Backup", "z.service"), item("Sync", "a.service"),
                                  item("alpha", "y.service")};
    OptimizerProvider::sortLaunchItems(items);
    std::vector<std::string> labels;
    for (const auto& i : items) labels.push_back(i.label);
    EXPECT_EQ(labels, (std::vector<std::string>{"y.service", "z.service", "a.service", "b.service"}));

    // Login items use another order, in which case counts: "Zed", "alpha", "beta".
    std::vector<LoginAppItem> logins(3);
    logins[0].name = "beta";
    logins[1].name = "Zed";
    logins[2].name = "alpha";
    OptimizerProvider::sortLoginItems(logins);
    EXPECT_EQ(logins[0].name, "Zed") << "plain comparison: capitals first";
    EXPECT_EQ(logins[2].name, "beta");
}

// Only a daemon is called privileged; both kinds of agent read the same. The second half is the
// unit's label, not its program "x".
TEST(OptimizerSubtitle, NamesTheKindAndTheLabel) {
    const struct {
        LaunchItem::JobType type;
        const char* subtitle;
    } cases[] = {
        {LaunchItem::JobType::daemon, "Privileged Background Item - x.timer"},
        {LaunchItem::JobType::agent, "Background Item - x.timer"},
        {LaunchItem::JobType::userAgent, "Background Item - x.timer"},
    };
    for (const auto& c : cases) {
        LaunchItem item{true, LaunchItem::Program("/usr/bin/x", "x"), "x.timer", true, c.type, "/x"};
        EXPECT_EQ(OptimizerProvider::subtitle(item), c.subtitle);
    }
}

TEST_F(OptimizerPage, ASwitchShowsWhatTheManagerSaysEvenWhenTheFileSaysNothing) {
    unit("etc/systemd/system/off.service", service("/usr/sbin/offd"));
    unit("etc/systemd/system/on.service", service("/usr/sbin/ond"));
    // Both files have the same [Install] section, so only the manager's answer sets them apart.
    // on.service is not named and gets "enabled" from the fixture.
    systemStates = {{"off.service", "disabled"}};
    make();
    show();
    ASSERT_NE(card("off.service"), nullptr);
    ASSERT_NE(card("on.service"), nullptr);
    EXPECT_FALSE(card("off.service")->switchButton()->isOn());
    EXPECT_TRUE(card("on.service")->switchButton()->isOn());
    // isVisibleTo() asks whether the card itself hides the control, whatever the window's own
    // state is. A background item shows its switch and not the button.
    EXPECT_TRUE(card("on.service")->switchButton()->isVisibleTo(card("on.service")));
    EXPECT_FALSE(card("on.service")->actionButton()->isVisibleTo(card("on.service")));
}

// A unit no switch can change (one systemd does not know, one without an [Install] of its own, a generated one,
// a template) shows its state in words in place of a switch, and why as the card's tooltip and description.
TEST_F(OptimizerPage, AUnitNoSwitchCanChangeShowsItsStateAndWhyWithoutASwitch) {
    unit("home/someone/.config/systemd/user/notes.service", "[Unit]\nDescription=Back up notes\n" +
                                                             service("/usr/bin/notes"));
    unknownToManager = {"notes.service"};
    unit("etc/systemd/system/dbus.service", "[Unit]\nDescription=Message bus\n[Service]\nExecStart=/usr/bin/busd\n"
                                            "BusName=org.example.Bus\n");
    unit("etc/systemd/system/helper.service", "[Unit]\nDescription=Helper\n" + service("/usr/bin/helper"));
    unit("etc/systemd/system/mount.service", "[Unit]\nDescription=Mount\n" + service("/usr/bin/mounter"));
    unit("etc/systemd/system/getty@.service", "[Unit]\nDescription=Getty\n" + service("/usr/bin/getty"));
    unit("etc/systemd/system/backup.service", described);
    // notes.service is left out by unknownToManager above, and backup.service gets "enabled" as
    // the one unit here that can be switched.
    systemStates = {{"dbus.service", "static"}, {"helper.service", "indirect"}, {"mount.service", "generated"},
                    {"getty@.service", "disabled"}};
    make();
    show();
    // A row without a state stands for a card with a working switch; then the reason is empty too.
    const struct {
        const char* title;
        std::optional<QString> state;
        QString why;
    } cases[] = {
        {"Back up notes", "Off", "systemd does not know notes.service, so it does not start it"},
        {"Message bus", "On",
         "dbus.service has no switch of its own: it has no [Install] section and starts when another unit needs it"},
        {"Helper", "On",
         "helper.service has no switch of its own: systemd switches it with the units its [Install] section names"},
        {"Mount", "On", "mount.service is made by a systemd generator from other settings, and is switched there"},
        {"Getty", "Off",
         "getty@.service is a template: systemd switches its instances (getty@name.service), not the template itself"},
        {"Back up the disks", std::nullopt, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        auto* found = card(c.title);
        ASSERT_NE(found, nullptr);
        // Label and switch exclude each other: a card with state text shows the label, hides the
        // switch and disables it as well.
        EXPECT_EQ(found->data()->stateText, c.state);
        EXPECT_EQ(found->stateLabel()->isVisibleTo(found), c.state.has_value());
        EXPECT_EQ(found->switchButton()->isVisibleTo(found), !c.state.has_value());
        EXPECT_EQ(found->switchButton()->isEnabled(), !c.state.has_value());
        if (c.state) {
            EXPECT_EQ(found->stateLabel()->text(), *c.state);
        }
        EXPECT_EQ(found->toolTip().isEmpty(), c.why.isEmpty());
        // The tooltip holds the reason in HTML-escaped form, while the accessible description
        // below is the plain text.
        EXPECT_TRUE(found->toolTip().contains(c.why.toHtmlEscaped()) || c.why.isEmpty()) << found->toolTip().toStdString();
        EXPECT_EQ(found->accessibleDescription(), c.why);
        // The subtitle stays the kind of item and its unit, as on every card.
        EXPECT_TRUE(found->data()->subtitle->contains("Background Item - ")) << found->data()->subtitle->toStdString();
    }
    // Kept there to be looked at, in both appearances.
    if (const char* out = std::getenv("KORVEL_OPTIMIZER_SHOTS")) {
        // Runs only when the variable names a folder; without it the test ends with the checks
        // above.
        for (const bool dark : {false, true}) {
            QApplication::setPalette(KorvelThemeManager::palette(dark));
            auto source = std::make_unique<platform::FixedAppearanceSource>();
            source->set(dark ? platform::ColorSchemePreference::dark : platform::ColorSchemePreference::light);
            platform::AppearanceService::setShared(std::make_unique<platform::AppearanceService>(std::move(source)));
            controller->updateViewsForCurrentState(false);
            // Gives the cards time to repaint in the new colours before the picture is taken.
            QTest::qWait(300);
            controller->grab().save(QString::fromUtf8(out) + (dark ? "/optimizer-fixed-dark.png" : "/optimizer-fixed-light.png"));
        }
        // The loop ends with the dark palette, so palette and appearance service are set back for
        // the tests that follow.
        QApplication::setPalette(KorvelThemeManager::palette(false));
        platform::AppearanceService::setShared(nullptr);
    }
}

TEST_F(OptimizerPage, AFailedSwitchComesBackAndSaysSoWithoutReloading) {
    unit("etc/systemd/system/backup.service", described);
    switchFails = true;
    make();
    show();
    auto* backup = card("Back up the disks");
    ASSERT_NE(backup, nullptr);
    ASSERT_TRUE(backup->switchButton()->isOn());

    // The switch goes from on to off, and the daemon call is only queued at this point.
    backup->switchButton()->toggle();
    EXPECT_FALSE(backup->switchButton()->isEnabled()) << "off-limits while the daemon is asked";
    update.drain();  // the daemon call
    // The call was made and then refused: the fixture notes it before throwing.
    ASSERT_EQ(switched.size(), 1u);
    EXPECT_EQ(switched[0], std::make_pair(fs::path("/etc/systemd/system/backup.service"), false));
    // Only now does the page learn of the failure, which brings back the switch and shows the
    // message.
    main.drain();
    EXPECT_TRUE(backup->switchButton()->isEnabled());
    EXPECT_TRUE(backup->switchButton()->isOn()) << "set back to the item's state";
    EXPECT_EQ(messages, std::vector<std::string>{"Unable to update Back up the disks"});
    EXPECT_TRUE(update.work.empty()) << "no reload after a failure";
}

TEST_F(OptimizerPage, ASwitchedItemSaysSoAndReloads) {
    unit("etc/systemd/system/backup.service", described);
    make();
    show();
    auto* backup = card("Back up the disks");
    ASSERT_NE(backup, nullptr);
    backup->switchButton()->toggle();

    // A timed reload that comes in while the call is under way leaves the user's position alone.
    provider->refresh(false);
    // The daemon call was queued first, as show() had emptied the queue, and the reload after it.
    // Taking the call out lets the reload finish while the call is still open.
    std::function<void()> call = std::move(update.work.front());
    update.work.pop_front();
    update.drain();
    main.drain();
    controller->updateViewsForCurrentState(false);
    QCoreApplication::processEvents();
    // The reload still read the unit as enabled, but the card keeps the position that the user
    // chose and stays disabled until the answer comes.
    EXPECT_FALSE(backup->switchButton()->isOn());
    EXPECT_FALSE(backup->switchButton()->isEnabled());

    // The daemon accepts, and the page unlocks the switch, leaves it off and queues a reload that
    // has not run yet.
    call();
    main.drain();
    EXPECT_TRUE(backup->switchButton()->isEnabled());
    EXPECT_FALSE(backup->switchButton()->isOn());
    EXPECT_EQ(messages, std::vector<std::string>{"Back up the disks updated"});
    EXPECT_EQ(update.work.size(), 1u) << "one reload is queued";
}

TEST_F(OptimizerPage, RemovingALoginItemDeletesTheUsersEntryOrSaysItCannot) {
    user("notes.desktop", autostart("Notes"));
    make();
    show();
    auto* notes = card("Notes");
    ASSERT_NE(notes, nullptr);
    EXPECT_TRUE(notes->actionButton()->isVisibleTo(notes));
    EXPECT_FALSE(notes->switchButton()->isVisibleTo(notes));

    // Gone before the press (removed elsewhere): the button comes back and the page says so.
    fs::remove(root / "home/someone/.config/autostart/notes.desktop");
    // The card still stands for a file that is no longer there, so removal must fail.
    QTest::mouseClick(notes->actionButton(), Qt::LeftButton);
    EXPECT_FALSE(notes->actionButton()->isEnabled());
    update.drain();
    main.drain();
    EXPECT_TRUE(notes->actionButton()->isEnabled());
    EXPECT_EQ(messages, std::vector<std::string>{"Unable to remove Notes"});

    // The same card works again once the file is back, since the failed try only re-enabled its
    // button.
    root.write("home/someone/.config/autostart/notes.desktop", autostart("Notes"));
    messages.clear();
    QTest::mouseClick(notes->actionButton(), Qt::LeftButton);
    update.drain();
    main.drain();
    EXPECT_FALSE(fs::exists(root / "home/someone/.config/autostart/notes.desktop"));
    EXPECT_EQ(messages, std::vector<std::string>{"Notes removed"});
    // A successful removal only queues the reload; the section disappears once it has run.
    load();  // the reload
    EXPECT_TRUE(provider->sections()->empty());
}

TEST_F(OptimizerPage, ItemsTheDaemonWillNotSwitchSayWhyAndCannotBeSwitched) {
    // The configuration folder is the user's word (XDG_CONFIG_HOME) and others can change it: the daemon acts in
    // no such folder, so the user's units and overrides of system entries there cannot be switched.
    unit("srv/conf/systemd/user/sync.service", "[Unit]\nDescription=Sync\n" + service("/usr/bin/syncd"));
    root.write("srv/conf/autostart/own.desktop", autostart("Own"));
    root.write("etc/xdg/autostart/tray.desktop", autostart("Tray"));
    unit("etc/systemd/system/backup.service", described);
    // Everyone may write to the folder now, which is what the reason in why refers to.
    fs::permissions(root / "srv/conf", fs::perms::all);
    // Must come before make(), which copies the variables.
    variables = {{"XDG_CONFIG_HOME", "/srv/conf"}};
    make();
    show();
    const QString why = "The configuration folder /srv/conf can be changed by other users";
    struct Row {
        const char* title;
        std::optional<QString> subtitle;
        bool usable;
    };
    // "Tray" is a system entry, and switching it off would need an override in the open folder, so
    // its reason replaces the subtitle. "Own" is the user's file and is removed without the
    // daemon. The backup unit lies outside that folder and is not affected.
    for (const Row& row : {Row{"Tray", why, false}, Row{"Own", std::nullopt, true},
                           Row{"Back up the disks", QString("Privileged Background Item - backup.service"), true}}) {
        auto* found = card(row.title);
        ASSERT_NE(found, nullptr) << row.title;
        EXPECT_EQ(found->data()->subtitle, row.subtitle) << row.title;
        // Takes the control that the card shows: the switch for a background item, otherwise the
        // button.
        QWidget* control = found->switchButton()->isVisibleTo(found) ? static_cast<QWidget*>(found->switchButton())
                                                                     : found->actionButton();
        EXPECT_EQ(control->isEnabled(), row.usable) << row.title;
    }
    // A unit there shows its state without a switch, and why as its help.
    auto* sync = card("Sync");
    ASSERT_NE(sync, nullptr);
    EXPECT_FALSE(sync->switchButton()->isVisibleTo(sync));
    // The manager knows sync.service as enabled, so the text is "On" although the unit cannot be
    // switched.
    EXPECT_EQ(sync->data()->stateText, QString("On"));
    EXPECT_EQ(sync->accessibleDescription(), why);
    // Once the folder is the user's alone, they can be switched.
    fs::permissions(root / "srv/conf", fs::perms::owner_all);
    load();
    // Only queues the reading; the load() after it checks the folder's new permissions and brings
    // the result to the page.
    provider->refresh(false);
    load();
    controller->updateViewsForCurrentState(false);
    // The new cards reach the list through its data source's queue, which may take more than one turn.
    ASSERT_TRUE(QTest::qWaitFor([&] { return card("Sync") && card("Sync")->switchButton()->isEnabled(); }, 20000));
    EXPECT_EQ(card("Sync")->data()->subtitle, QString("Background Item - sync.service"));
}

TEST_F(OptimizerPage, OneTimerWhileShownAndANewOneAfterStopping) {
    make();
    load();
    provider->startUpdating();
    // Valid only until stopUpdating(), so the pointer is not used after that.
    const RepeatingTimer* first = provider->updateTimer();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->timeInterval(), 5.0);
    EXPECT_EQ(first->state(), RepeatingTimer::State::resumed);
    // A second start keeps the running timer but still asks for a reload, which makes two pieces
    // of work in the queue.
    provider->startUpdating();
    EXPECT_EQ(provider->updateTimer(), first);
    EXPECT_EQ(update.work.size(), 2u) << "each start reloads at once";
    provider->stopUpdating();
    EXPECT_FALSE(provider->hasTimer());
    // Starting again after a stop must make a new timer, as the old one is gone.
    provider->startUpdating();
    EXPECT_TRUE(provider->hasTimer());
    provider->stopUpdating();
}

TEST_F(OptimizerPage, APageClosedDuringASwitchHearsNothing) {
    unit("etc/systemd/system/backup.service", described);
    switchFails = true;
    make();
    show();
    // Queues the daemon call, which has not run when the page and its provider are dropped.
    card("Back up the disks")->switchButton()->toggle();
    controller.reset();
    provider.reset();
    // The call still goes out, as the user asked for it, and it fails. Its result finds no
    // provider, so no message appears and nothing touches the widgets that are gone.
    update.drain();
    main.drain();
    EXPECT_EQ(switched.size(), 1u);
    EXPECT_TRUE(messages.empty());
}

// Counts how often the list is opened, so that both an early call and a second one are noticed.
TEST(OptimizerIntro, ItsOneButtonOpensTheListOnTheNextTurn) {
    int opened = 0;
    auto intro = OptimizerIntroProvider::make([&] { ++opened; });
    EXPECT_EQ(intro->title, QString("Optimize"));
    ASSERT_EQ(intro->features.size(), 2u);
    EXPECT_EQ(intro->features[0].title, QString("Open at Login"));
    EXPECT_EQ(intro->features[1].title, QString("Allow in Background"));
    const auto actions = intro->actions();
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].title, QString("Review Items"));
    // A real intro page is given the provider before its artwork is looked at.
    IntroViewController page;
    page.setIntroProvider(intro);
    // The intro has its picture beside the texts, as the other tools' intros do.
    auto* artwork = dynamic_cast<IntroArtworkView*>(intro->artworkView.get());
    ASSERT_NE(artwork, nullptr);
    EXPECT_EQ(artwork->kind(), IntroArtworkView::Kind::symbol);
    // A symbol name that is not known would leave the picture blank, so the name is looked up too.
    EXPECT_TRUE(platform::SymbolImage::exists(artwork->name()));
    EXPECT_EQ(artwork->size(), QSize(240, 240));
    // The press itself opens nothing: the callback is posted to the event loop, and opened is
    // still 0 on the next line.
    actions[0].didPerformCallback();
    EXPECT_EQ(opened, 0);
    // Two rounds of events run the posted callback, and the count must be exactly one after both.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(opened, 1);
}

}  // namespace
}  // namespace korvel
