#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "Korvel/Legacy/LegacyUI/Controllers/IntroViewController.hpp"
#include "KorvelKit/Daemon/DaemonStatus.hpp"
#include "Platform/Core/Publishers/Publisher.hpp"

class QWidget;

namespace korvel {

struct SubRoute;

/// The cleaner's entry page: what it does, and the buttons to its results: "View Items" before the first scan,
/// "New Scan" and "Show N Items" once results exist. GUI thread only.
class CleanIntroProvider final : public IntroProvider {
public:
    /// `openResults` none: pushes the results page on the shared router. `daemon` none: the program's daemon status.
    static std::shared_ptr<CleanIntroProvider> make(std::function<void()> openResults = {},
                                                    std::optional<platform::Publisher<DaemonStatus>> daemon = {});
    std::vector<Action> actions() const override;

    /// Access to the disk was granted: on the next turn of the main queue, the page that shows the provider sets its
    /// buttons up again from `actions`; nothing when the provider or the page is gone by then. Here that moment is
    /// the daemon's approval arriving (its status connected after waiting for approval, whatever came between).
    /// Any thread.
    void gotFullDiskAccess();

    /// Runs `work` on the GUI thread's next turn while the provider still exists.
    static void startMainActorTask(const std::weak_ptr<CleanIntroProvider>& provider, std::function<void()> work);

private:
    void daemonStatusChanged(DaemonStatus status);

    std::weak_ptr<CleanIntroProvider> self_;
    std::function<void()> openResults_;
    DaemonStatus daemonStatus_ = DaemonStatus::loading;
    bool awaitingApproval_ = false;  // the daemon waited for the user's approval and has not connected since
    platform::AnyCancellable daemonSubscription_;
};

QWidget* makeCleanIntroPage();
QWidget* makeCleanResultsPage(const SubRoute& route);

}  // namespace korvel
