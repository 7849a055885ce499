#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Korvel/Legacy/LegacyUI/Controllers/IntroViewController.hpp"
#include "Korvel/Legacy/LegacyUI/Source/Protocols/CollectionEntitiesProvider.hpp"
#include "Korvel/Legacy/LegacyUI/Views/OverlayViews.hpp"
#include "Korvel/Modules/Optimize/LaunchItems.hpp"
#include "Korvel/Modules/Optimize/LoginItems.hpp"
#include "KorvelFoundation/Timers/RepeatingTimer.hpp"

class QWidget;

namespace korvel {

struct SubRoute;

/// The optimizer's intro: what the tool does and one button to the list of startup items.
class OptimizerIntroProvider final : public IntroProvider {
public:
    static constexpr const char* descriptionText =
        "Review apps and services that open at login or run in the background, and turn off the items you do not "
        "want active.";
    static constexpr const char* reviewItemsTitle = "Review Items";

    /// `openOptimizer` none: pushes the optimizer page on the shared router.
    static std::shared_ptr<OptimizerIntroProvider> make(std::function<void()> openOptimizer = {});
    std::vector<Action> actions() const override;

private:
    std::weak_ptr<OptimizerIntroProvider> self_;
    std::function<void()> openOptimizer_;
};

/// What starts by itself for this user: the login items (XDG autostart entries), each with "Remove", and the
/// background items (systemd units of the user's and the system's own folders), each with a switch that the
/// daemon turns. Both lists are read on the serial update queue, at creation, whenever the page is about to
/// show and every 5 s while it is shown; the cards are built on the GUI thread from the managers' lists.
class OptimizerProvider final : public CollectionEntitiesProvider {
public:
    static constexpr const char* loginItemsHeader = "Open at Login";
    static constexpr const char* backgroundItemsHeader = "Allow in Background";
    static constexpr const char* removeTitle = "Remove";
    static constexpr double refreshInterval = 5;

    struct Dependencies {
        std::shared_ptr<LoginItemsManager> loginItems;      // none: the process's shared reader
        std::shared_ptr<LaunchAgentsManager> launchItems;   // none: the process's shared reader
        /// Runs work on the serial update queue "org.brenlow.korvel.optimizer.update".
        std::function<void(std::function<void()>)> update;
        /// Runs work on the main queue.
        std::function<void(std::function<void()>)> main;
        /// Turns a unit on or off through the daemon (blocking; throws when the call fails).
        std::function<void(const std::filesystem::path& url, bool isOn)> switchLaunchItem;
        /// Shows a message over the page that goes by itself.
        std::function<void(QWidget* page, const MessageOverlayView::Model& message)> showMessage;
        /// The refresh timer's clock; none: the system clock.
        std::shared_ptr<platform::Clock> timerClock;
    };

    /// The shared readers: this user's folders (the home from the user database) and the daemon's launch-item
    /// route for switching off a system entry.
    static std::shared_ptr<LoginItemsManager> sharedLoginItems();
    static std::shared_ptr<LaunchAgentsManager> sharedLaunchItems();

    /// Refreshes once at once; create with make_shared.
    explicit OptimizerProvider(Dependencies dependencies = {});
    static std::shared_ptr<OptimizerProvider> make(Dependencies dependencies = {});

    void startUpdating() override;
    void stopUpdating() override;
    std::optional<std::vector<SectionPtr>> sections() override;
    QWidget* emptyView() override;

    /// Reads both lists on the update queue, then has the page build its sections again.
    void refresh(bool animated);
    std::optional<SectionPtr> loginItemsSection();
    std::optional<SectionPtr> backgroundItemsSection();
    CellModelPtr cellModel(const LaunchItem& item);
    CellModelPtr cellModel(const LoginAppItem& item);

    /// "Background Item - label" or "Privileged Background Item - label".
    static std::string subtitle(const LaunchItem& item);
    /// The section orders: login items by name; background items by display name regardless of case, then by
    /// label.
    static void sortLoginItems(std::vector<LoginAppItem>& items);
    static void sortLaunchItems(std::vector<LaunchItem>& items);

    bool hasTimer() const { return updateTimer_ != nullptr; }
    const RepeatingTimer* updateTimer() const { return updateTimer_.get(); }

private:
    void switchChanged(const LaunchItem& item, bool isOn, QPointer<QWidget> card);
    void removePressed(const LoginAppItem& item, QPointer<QWidget> card);
    void showMessage(KorvelAnimationKind animation, const QString& message);

    Dependencies dependencies_;
    std::unique_ptr<RepeatingTimer> updateTimer_;
    /// Units whose switch call is under way: their switch stays off-limits and as the user set it until the
    /// call ends, whatever a refresh reads meanwhile.
    std::set<std::filesystem::path> pendingSwitches_;
};

/// The pages the shell builds: the intro for the main route, the item list for the sub-route.
QWidget* makeOptimizerIntroPage();
QWidget* makeOptimizerPage(const SubRoute& route);

}  // namespace korvel
