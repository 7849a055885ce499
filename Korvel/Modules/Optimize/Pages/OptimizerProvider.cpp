/*
 * Provides the optimizer's intro and its page, which shows login items and background units as
 * cards. Blocking work goes through dependencies_.update and its outcome returns through
 * dependencies_.main, where the views are touched. refresh reloads both managers that way, and
 * sections builds the cards from the lists they last loaded. A press on a card leads to
 * switchChanged or removePressed, which disable the control, do the work, show a message and on
 * success refresh again. Queued closures hold the provider weakly and the card through a QPointer,
 * so either may be gone when the outcome arrives.
 */
#include "Korvel/Modules/Optimize/Pages/OptimizerProvider.hpp"

#include <QCollator>
#include <QMimeDatabase>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <stdexcept>

#include "BrenlowFoundation/Logging/AppLogger.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionEntitiesViewController.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionHeaderFooterViewModel.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionViewCellModel.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionViewSection.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/EntityPages.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/Layouts/SectionLayouts.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/Views/SettingCardItems.hpp"
#include "Korvel/Legacy/LegacyUI/Controllers/VisualizationViewController.hpp"
#include "Korvel/Legacy/LegacyUI/Source/Shared/OverlayPresentation.hpp"
#include "Korvel/Legacy/LegacyUI/Views/QvSwitch.hpp"
#include "Korvel/Legacy/LegacyUI/Views/StateViews.hpp"
#include "Korvel/LocalizedText/LocalizedString.hpp"
#include "Korvel/New/Router.hpp"
#include "KorvelKit/Daemon/DaemonClient.hpp"
#include "KorvelUI/Data/DesktopEntry.hpp"
#include "Platform/Core/DispatchQueue.hpp"
#include "Platform/UI/Appearance/SystemColor.hpp"
#include "Platform/UI/Symbols/SymbolImage.hpp"

namespace fs = std::filesystem;

namespace korvel {

namespace L = LocalizedString;
using items::SettingCardViewItem;

namespace {

constexpr double iconSide = 36;

QString text(const std::string& value) { return QString::fromStdString(value); }

QColor symbolColor() { return platform::systemcolor::resolve(platform::SystemColor::secondaryLabel); }

QImage symbol(const char* name, double side) { return platform::SymbolImage::image(name, {side, side}, symbolColor(), 2); }

// Asks for 36 by 36 at a device pixel ratio of 2, so the image can hold up to 72 by 72 pixels and
// stays sharp on dense screens.
QImage iconImage(const QIcon& icon) { return icon.pixmap(QSize(int(iconSide), int(iconSide)), 2).toImage(); }

/// An autostart entry's icon from the desktop's theme or file, else our application symbol.
QImage loginItemImage(const LoginAppItem& item) {
    if (!item.iconName.empty()) {
        const QIcon icon = desktopEntryIcon(item.iconName);
        if (!icon.isNull()) return iconImage(icon);
    }
    return symbol("arrow.up.forward.app", iconSide);
}

/// A unit's program: our tool symbol for a command without an extension, else the file type's icon.
QImage programImage(const LaunchItem::Program& program) {
    // Only a program with an empty iconName is looked up by file type; with a name set, the gear
    // is used at once. MatchExtension goes by the file name alone, so the program's contents are
    // not read. The type's own icon is tried first, then its generic one, and the gear stands in
    // if the theme has neither.
    if (program.iconName.empty()) {
        const auto type = QMimeDatabase().mimeTypeForFile(QString::fromStdString(program.url.string()),
                                                          QMimeDatabase::MatchExtension);
        const QIcon icon = QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName()));
        if (!icon.isNull()) return iconImage(icon);
    }
    return symbol("gear", iconSide);
}

// Shared by both sections, so login and background cards keep the same width limits, 240 to 330,
// and line up with one another.
SettingCardLayout cardLayout() {
    SettingCardLayout layout;
    layout.maxWidth = 1200;
    layout.widthToHeightQuota = 230.0 / 330.0;
    layout.maxItemWidth = 330;
    layout.minItemWidth = 240;
    layout.maxScaling = 1.375;
    layout.estimatedDefaultBounds = {780, 700};
    layout.interItemspacing = 20;
    layout.contentInsets = {10, 40, 20, 40};
    return layout;
}

// Sets visibility and enabled state of all three controls, so the result does not depend on how
// the card was configured before. The action button ends up enabled; a caller that wants it off
// must disable it afterwards.
void configureActionCard(SettingCardViewItem& card) {
    card.checkButton()->hide();
    card.checkButton()->setEnabled(false);
    card.switchButton()->hide();
    card.switchButton()->setEnabled(false);
    card.actionButton()->show();
    card.actionButton()->setEnabled(true);
}

void configureSwitchCard(SettingCardViewItem& card, bool isOn) {
    card.checkButton()->hide();
    card.checkButton()->setEnabled(false);
    card.actionButton()->hide();
    card.actionButton()->setEnabled(false);
    card.switchButton()->show();
    card.switchButton()->setEnabled(true);
    // A switch already in the right position is left alone, so a periodic refresh does not set it
    // again for an unchanged unit.
    if (card.switchButton()->isOn() != isOn) card.switchButton()->setOn(isOn, false);
}

std::shared_ptr<platform::DispatchQueue> updateQueue() {
    // Created on the first call and then shared by the providers that were given no update
    // function of their own. Their loads, switches and removals therefore go through one queue.
    static const auto queue = std::make_shared<platform::DispatchQueue>("org.brenlow.korvel.optimizer.update",
                                                                        platform::QualityOfService::userInitiated);
    return queue;
}

// Blocks until the daemon has answered, so it belongs on the update queue. A throw from here is
// turned into a result by the callers: removeLoginItem logs it and returns false, and
// switchChanged logs it and shows an error message.
void switchThroughDaemon(const fs::path& url, bool isOn) {
    const auto client = DaemonClient::shared();
    if (!client) throw std::runtime_error("The daemon client is not set up.");
    if (isOn)
        client->enableLaunchItem(url);
    else
        client->disableLaunchItem(url);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// The intro

std::shared_ptr<OptimizerIntroProvider> OptimizerIntroProvider::make(std::function<void()> openOptimizer) {
    auto provider = std::make_shared<OptimizerIntroProvider>();
    // actions takes its weak pointer from self_, so a provider has to come from make. In one
    // constructed directly the pointer would be empty and the button would do nothing.
    provider->self_ = provider;
    provider->openOptimizer_ = openOptimizer ? std::move(openOptimizer)
                                             : [] { Router::shared().push(SubRoute{SubRoute::Kind::optimizer, {}}); };
    provider->title = text(L::optimizerTitle());
    provider->description = QString::fromUtf8(descriptionText);
    const QColor accent = platform::systemcolor::resolve(platform::SystemColor::controlAccent);
    provider->features = {
        {QString::fromUtf8(OptimizerProvider::loginItemsHeader),
         platform::SymbolImage::image("arrow.up.forward.app", {48, 48}, accent, 2),
         QStringLiteral("Choose which startup applications open automatically when you log in.")},
        {QString::fromUtf8(OptimizerProvider::backgroundItemsHeader),
         platform::SymbolImage::image("gear", {48, 48}, accent, 2),
         QStringLiteral("Allow or prevent background services of systemd from running for this user.")},
    };
    auto visualization = std::make_shared<VisualizationViewController>();
    visualization->setVisualization(VisualizationViewController::Visualization::prism);
    provider->backgroundViewController = visualization;
    // The tool's own picture beside the texts, as on the other tools' intros.
    provider->artworkView = std::make_shared<IntroArtworkView>(IntroArtworkView::Kind::symbol,
                                                               QStringLiteral("gearshape.fill"), text(L::optimizerTitle()));
    return provider;
}

std::vector<IntroProvider::Action> OptimizerIntroProvider::actions() const {
    std::weak_ptr<OptimizerIntroProvider> weak = self_;
    return {{QString::fromUtf8(reviewItemsTitle), KorvelButtonView::Style::primary, [weak] {
                 auto self = weak.lock();
                 if (!self || !self->introViewController) return;
                 // Opens the optimizer on the next turn of the event loop, after the button's
                 // press handler has returned, because the navigation may replace the page that
                 // holds the button. The controller is the timer's context object, so nothing is
                 // opened if it is destroyed first.
                 QTimer::singleShot(0, self->introViewController.data(), self->openOptimizer_);
             }}};
}

// ---------------------------------------------------------------------------------------------------------------
// The page

std::shared_ptr<LoginItemsManager> OptimizerProvider::sharedLoginItems() {
    // One manager for the whole process, so pages share its list. Its options, including the
    // session's desktops, are taken once, at the first call. It switches system entries through
    // switchThroughDaemon even when a provider was given another switchLaunchItem, which serves
    // the background units.
    static const auto manager =
        std::make_shared<LoginItemsManager>(LoginItemsManager::Options::current(switchThroughDaemon));
    return manager;
}

std::shared_ptr<LaunchAgentsManager> OptimizerProvider::sharedLaunchItems() {
    static const auto manager = std::make_shared<LaunchAgentsManager>(LaunchAgentsManager::Options::current());
    return manager;
}

// Fills in the functions and managers the caller left empty, so the other methods call them
// without a check. A test or another host can replace a single one and keep the defaults for the
// rest.
OptimizerProvider::OptimizerProvider(Dependencies dependencies) : dependencies_(std::move(dependencies)) {
    if (!dependencies_.loginItems) dependencies_.loginItems = sharedLoginItems();
    if (!dependencies_.launchItems) dependencies_.launchItems = sharedLaunchItems();
    if (!dependencies_.update) dependencies_.update = [](std::function<void()> work) { updateQueue()->async(std::move(work)); };
    if (!dependencies_.main)
        dependencies_.main = [](std::function<void()> work) { platform::DispatchQueue::main().async(std::move(work)); };
    if (!dependencies_.switchLaunchItem) dependencies_.switchLaunchItem = switchThroughDaemon;
    if (!dependencies_.showMessage)
        dependencies_.showMessage = [](QWidget* page, const MessageOverlayView::Model& message) {
            showMessageOverlay(page, message);
        };
    title = L::optimizerTitle();
    identifier = "optimizer";
    navigationBarStyle = NavigationBarStyle::collapsingHeader;
}

std::shared_ptr<OptimizerProvider> OptimizerProvider::make(Dependencies dependencies) {
    auto provider = std::make_shared<OptimizerProvider>(std::move(dependencies));
    // The first load has to wait until make_shared has returned: inside the constructor
    // weak_from_this would still be empty, and the outcome would find no provider to update.
    provider->refresh(false);
    return provider;
}

void OptimizerProvider::refresh(bool animated) {
    std::weak_ptr<CollectionEntitiesProvider> weak = weak_from_this();
    // The managers and the main function are copied into the closure, so a load already queued can
    // finish after the provider is gone. Just the view update is then skipped.
    auto logins = dependencies_.loginItems;
    auto launches = dependencies_.launchItems;
    auto main = dependencies_.main;
    dependencies_.update([weak, logins, launches, main, animated] {
        // Both lists are loaded before the view is told, so one update shows the two sections
        // together instead of one after the other.
        logins->loadItems();
        launches->loadItems();
        main([weak, animated] {
            auto self = weak.lock();
            // The controller can be missing as well as the provider: make queues the first load
            // before a page controller has been made for it. In that case the lists are loaded and
            // there is no view to update yet.
            if (self && self->collectionViewController) self->collectionViewController->updateViewsForCurrentState(animated);
        });
    });
}

void OptimizerProvider::startUpdating() {
    // Comes before the timer check, so a repeated call still brings the page up to date at once
    // but does not start a second timer.
    refresh(false);
    if (updateTimer_) return;
    updateTimer_ = std::make_unique<RepeatingTimer>(refreshInterval, nullptr, RepeatingTimer::Duration::zero(),
                                                    dependencies_.timerClock);
    // The handler is stored in a timer the provider owns. A strong pointer here would be a cycle
    // that keeps both alive, so it holds a weak one.
    std::weak_ptr<CollectionEntitiesProvider> weak = weak_from_this();
    auto main = dependencies_.main;
    // The tick only queues a refresh; the provider is looked at on the main queue.
    updateTimer_->setEventHandler([weak, main] {
        main([weak] {
            if (auto self = std::static_pointer_cast<OptimizerProvider>(weak.lock())) self->refresh(false);
        });
    });
    // Resumed last, when the handler is in place, so the first tick already has something to run.
    updateTimer_->resume();
}

void OptimizerProvider::stopUpdating() {
    // Does nothing when no timer runs, and resetting the pointer lets startUpdating create a new
    // one. A tick that has already been handed to the main queue can still cause one more refresh.
    if (updateTimer_) updateTimer_->suspend();
    updateTimer_.reset();
}

std::optional<std::vector<SectionPtr>> OptimizerProvider::sections() {
    // A section without cards is left out altogether, header included. With nothing to show in
    // either, the result is an empty vector and not nullopt.
    std::vector<SectionPtr> result;
    if (auto section = loginItemsSection()) result.push_back(*section);
    if (auto section = backgroundItemsSection()) result.push_back(*section);
    return result;
}

QWidget* OptimizerProvider::emptyView() {
    auto* view = new EmptyStateView;
    view->setup(EmptyStateView::Model::make(text(L::optimizerEmptyTitle()), text(L::collectionEmptyDescription())));
    return view;
}

void OptimizerProvider::sortLoginItems(std::vector<LoginAppItem>& items) {
    // Mixes the user's and the system's entries by name. The sort is stable, so two entries with
    // the same name keep the manager's order, the user's before the system's.
    std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
}

void OptimizerProvider::sortLaunchItems(std::vector<LaunchItem>& items) {
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(items.begin(), items.end(), [&](const LaunchItem& a, const LaunchItem& b) {
        const int order = collator.compare(text(a.title), text(b.title));
        // Titles that differ only in case, such as "Backup" and "backup", compare as equal here.
        // The label then decides, so their cards do not change places between refreshes.
        if (order != 0) return order < 0;
        return a.label < b.label;
    });
}

std::string OptimizerProvider::subtitle(const LaunchItem& item) {
    // A daemon labelled "example.service" gives "Privileged Background Item - example.service";
    // the other job types share the shorter wording.
    const char* kind = item.type == LaunchItem::JobType::daemon ? "Privileged Background Item" : "Background Item";
    return std::string(kind) + " - " + item.label;
}

std::optional<SectionPtr> OptimizerProvider::loginItemsSection() {
    // A copy, so sorting it leaves the manager's own list as it was, and a load running on the
    // update queue cannot change it while the cells are built.
    auto items = dependencies_.loginItems->loginItems();
    sortLoginItems(items);
    std::vector<CellModelPtr> cells;
    for (const auto& item : items) cells.push_back(cellModel(item));
    if (cells.empty()) return std::nullopt;
    return makeSection(
        "login items", std::move(cells), cardLayout(),
        CollectionHeaderFooterViewModel::make(CollectionHeaderFooterViewModel::Style::standardHeader,
                                              "login items", std::string(loginItemsHeader), true));
}

std::optional<SectionPtr> OptimizerProvider::backgroundItemsSection() {
    // Held by value, so the sort below reorders this local list and not the manager's.
    auto items = dependencies_.launchItems->items();
    sortLaunchItems(items);
    std::vector<CellModelPtr> cells;
    for (const auto& item : items) cells.push_back(cellModel(item));
    if (cells.empty()) return std::nullopt;
    return makeSection(
        "background items", std::move(cells), cardLayout(),
        CollectionHeaderFooterViewModel::make(CollectionHeaderFooterViewModel::Style::standardHeader,
                                              "background items", std::string(backgroundItemsHeader), true));
}

CellModelPtr OptimizerProvider::cellModel(const LoginAppItem& item) {
    // An entry the daemon will not switch off says why, in place of a button that could only fail.
    const std::optional<QString> why =
        item.notSwitchable.empty() ? std::nullopt : std::optional(text(item.notSwitchable));
    SettingCardViewItem::Model model(text(item.name), text(item.parentAppUrl.string()), false, why,
                                     loginItemImage(item), QString::fromUtf8(removeTitle));
    std::weak_ptr<CollectionEntitiesProvider> weak = weak_from_this();
    // The identifier tells the login cards apart: loadItems keeps one entry per file name, and
    // since those names all end in ".desktop", their stems differ too.
    return CollectionViewCellModel::make<SettingCardViewItem>(
        {.identifier = item.identifier,
         .data = model,
         .itemIsSelectable = false,
         .cellConfigurator =
             [weak, item](CollectionView&, SettingCardViewItem& card, CollectionViewCellModel&) {
                 configureActionCard(card);
                 // Must follow configureActionCard, which enables the button. An entry with a
                 // reason in notSwitchable gets it disabled again, with that reason as the
                 // description for assistive tools.
                 card.actionButton()->setEnabled(item.notSwitchable.empty());
                 card.actionButton()->setAccessibleDescription(text(item.notSwitchable));
                 // Cleared because the card may last have shown a background unit; its handler
                 // would otherwise stay attached to a card that now stands for a login item.
                 card.callbacks.switchSelectionChanged = nullptr;
                 // A QPointer turns null when the card is destroyed, so the handlers further on
                 // can test for the card after the blocking work. A plain pointer would dangle.
                 QPointer<QWidget> cardPointer = &card;
                 card.callbacks.actionButtonPressed = [weak, item, cardPointer] {
                     if (auto self = std::static_pointer_cast<OptimizerProvider>(weak.lock()))
                         self->removePressed(item, cardPointer);
                 };
             },
         .title = text(item.name)});
}

CellModelPtr OptimizerProvider::cellModel(const LaunchItem& item) {
    SettingCardViewItem::Model model(text(item.title), text(item.url.string()), false, text(subtitle(item)),
                                     programImage(item.program), std::nullopt);
    // A unit no switch can change shows its state in words, and why as the card's help, in place of a switch
    // whose every press could only fail.
    const bool switchable = item.notSwitchable.empty();
    if (!switchable) {
        model.stateText = item.isEnabled ? QStringLiteral("On") : QStringLiteral("Off");
        model.help = text(item.notSwitchable);
    }
    std::weak_ptr<CollectionEntitiesProvider> weak = weak_from_this();
    return CollectionViewCellModel::make<SettingCardViewItem>(
        {.identifier = item.url.string(),
         .data = model,
         .itemIsSelectable = false,
         .cellConfigurator =
             [weak, item](CollectionView&, SettingCardViewItem& card, CollectionViewCellModel&) {
                 auto self = std::static_pointer_cast<OptimizerProvider>(weak.lock());
                 card.callbacks.actionButtonPressed = nullptr;
                 // Returns before a switch handler is attached. The three controls are hidden and
                 // both callbacks cleared, whatever the card showed earlier; the state text and
                 // help set in the model take their place.
                 if (!item.notSwitchable.empty()) {
                     card.checkButton()->hide();
                     card.actionButton()->hide();
                     card.switchButton()->hide();
                     card.switchButton()->setEnabled(false);
                     card.callbacks.switchSelectionChanged = nullptr;
                     return;
                 }
                 // The refresh timer can have the card configured again while the daemon is still
                 // at work. Going by item.isEnabled then would flip the switch back to the last
                 // loaded state and let the user press it a second time.
                 if (self && self->pendingSwitches_.contains(item.url)) {
                     // A call is under way: the switch keeps the user's position and stays off-limits.
                     card.checkButton()->hide();
                     card.actionButton()->hide();
                     card.switchButton()->show();
                     card.switchButton()->setEnabled(false);
                 } else {
                     configureSwitchCard(card, item.isEnabled);
                 }
                 card.switchButton()->setAccessibleDescription(QString());
                 QPointer<QWidget> cardPointer = &card;
                 // The handler carries the item as it was when the card was configured, so
                 // switchChanged knows the state to return to if the call fails.
                 card.callbacks.switchSelectionChanged = [weak, item, cardPointer](bool isOn) {
                     if (auto self = std::static_pointer_cast<OptimizerProvider>(weak.lock()))
                         self->switchChanged(item, isOn, cardPointer);
                 };
                 card.switchButton()->setAccessibleName(QString::fromStdString(item.title));
             },
         .title = text(item.title)});
}

void OptimizerProvider::showMessage(KorvelAnimationKind animation, const QString& message) {
    // Without a page there is nothing to lay the message over, so it is dropped. Failures of the
    // daemon call and of a removal have been logged by then where an exception caused them.
    if (!collectionViewController) return;
    MessageOverlayView::Model model;
    model.animation = animation;
    model.message = message;
    dependencies_.showMessage(collectionViewController, model);
}

void OptimizerProvider::switchChanged(const LaunchItem& item, bool isOn, QPointer<QWidget> card) {
    // The card may already be destroyed, or be of another type; the cast gives null in both cases
    // and the work goes on without it.
    auto* settingCard = dynamic_cast<SettingCardViewItem*>(card.data());
    if (settingCard) settingCard->switchButton()->setEnabled(false);
    // Entered before the work is queued, so a card configured at any moment of the call finds it.
    // The update closure does not touch the set; the entry is taken out again in the step that
    // runs through main.
    pendingSwitches_.insert(item.url);
    std::weak_ptr<CollectionEntitiesProvider> weak = weak_from_this();
    // Copied so that the call to the daemon goes ahead even if the page is closed right after the
    // press. The user's choice is then still applied, just without a message.
    auto call = dependencies_.switchLaunchItem;
    auto main = dependencies_.main;
    // The daemon call blocks: it runs on the update queue, and the outcome comes back on the main queue.
    dependencies_.update([weak, call, main, item, isOn, card] {
        std::optional<std::string> failure;
        try {
            call(item.url, isOn);
        } catch (const std::exception& error) {
            brenlow::AppLogger::logError(error, {"Modules/Optimizer/OptimizerProvider", "cellModel(for:)", 0});
            // The exception must not leave the queue's closure, so it is caught here and carried
            // on as a value. Its text goes to the log, and the message on the page just names the
            // unit.
            failure = error.what();
        }
        main([weak, item, card, failed = failure.has_value()] {
            auto self = std::static_pointer_cast<OptimizerProvider>(weak.lock());
            // Taken out before the refresh below; otherwise the new configuration would still
            // treat the unit as pending and leave its switch disabled.
            if (self) self->pendingSwitches_.erase(item.url);
            auto* settingCard = dynamic_cast<SettingCardViewItem*>(card.data());
            if (settingCard) {
                settingCard->switchButton()->setEnabled(true);
                // Goes back to the state before the press. For a unit that was off, a failed
                // attempt to turn it on ends with the switch off again.
                if (failed) settingCard->switchButton()->setOn(item.isEnabled, true);
            }
            // Placed after the card's controls are restored, so a card that outlives its provider
            // does not stay disabled.
            if (!self) return;
            const QString name = text(item.title);
            if (failed) {
                self->showMessage(KorvelAnimationKind::error, QStringLiteral("Unable to update ") + name);
                return;
            }
            self->showMessage(KorvelAnimationKind::success, name + QStringLiteral(" updated"));
            // Reads the real state back instead of assuming the requested one. After a failure
            // this is not done, since the loaded lists still describe the unit as it was.
            self->refresh(true);
        });
    });
}

void OptimizerProvider::removePressed(const LoginAppItem& item, QPointer<QWidget> card) {
    auto* settingCard = dynamic_cast<SettingCardViewItem*>(card.data());
    // Disabled at once, so a second press cannot queue another removal of the same entry while
    // this one waits.
    if (settingCard) settingCard->actionButton()->setEnabled(false);
    std::weak_ptr<CollectionEntitiesProvider> weak = weak_from_this();
    auto logins = dependencies_.loginItems;
    auto main = dependencies_.main;
    // Removing touches files (and for a system entry the daemon): off the GUI thread, in order with the reads.
    dependencies_.update([weak, logins, main, item, card] {
        // No try block as in switchChanged: removeLoginItem catches the failures of the removal
        // itself, logs them and reports them as false.
        const bool removed = logins->removeLoginItem(item);
        main([weak, item, card, removed] {
            auto self = std::static_pointer_cast<OptimizerProvider>(weak.lock());
            const QString name = text(item.name);
            if (!removed) {
                // After a failure the entry still stands, so the button is enabled again for
                // another attempt. This happens even when the provider is gone, as long as the
                // card exists.
                if (auto* settingCard = dynamic_cast<SettingCardViewItem*>(card.data()))
                    settingCard->actionButton()->setEnabled(true);
                if (self) self->showMessage(KorvelAnimationKind::error, QStringLiteral("Unable to remove ") + name);
                return;
            }
            if (!self) return;
            self->showMessage(KorvelAnimationKind::success, name + QStringLiteral(" removed"));
            // After a success the button is left disabled. The reload builds the list without the
            // entry, which is now deleted or switched off, so its card has no further use.
            self->refresh(true);
        });
    });
}

// ---------------------------------------------------------------------------------------------------------------
// The pages of the shell

QWidget* makeOptimizerIntroPage() {
    // Created without a parent, so whoever receives the page has to place it in a widget tree or
    // delete it.
    auto* page = new IntroViewController;
    page->setAccessibleName(text(L::optimizerTitle()));
    page->setIntroProvider(OptimizerIntroProvider::make());
    return page;
}

QWidget* makeOptimizerPage(const SubRoute&) {
    // OptimizerProvider::make has already queued the first load here. Periodic reloading is
    // separate and begins with startUpdating.
    auto* controller = pages::pageController(OptimizerProvider::make());
    controller->setAccessibleName(text(L::optimizerTitle()));
    return controller;
}

}  // namespace korvel
