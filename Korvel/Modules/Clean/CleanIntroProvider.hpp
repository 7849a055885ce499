#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "Korvel/Legacy/LegacyUI/Controllers/IntroViewController.hpp"

class QWidget;

namespace korvel {

struct SubRoute;

/// The cleaner's entry page: what it does, and the buttons to its results: "View Items" before the first scan,
/// "New Scan" and "Show N Items" once results exist. GUI thread only.
class CleanIntroProvider final : public IntroProvider {
public:
    /// `openResults` none: pushes the results page on the shared router.
    static std::shared_ptr<CleanIntroProvider> make(std::function<void()> openResults = {});
    std::vector<Action> actions() const override;

    /// Runs `work` on the GUI thread's next turn while the provider still exists.
    static void startMainActorTask(const std::weak_ptr<CleanIntroProvider>& provider, std::function<void()> work);

private:
    std::weak_ptr<CleanIntroProvider> self_;
    std::function<void()> openResults_;
};

QWidget* makeCleanIntroPage();
QWidget* makeCleanResultsPage(const SubRoute& route);

}  // namespace korvel
