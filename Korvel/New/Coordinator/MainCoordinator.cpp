/*
 * Assembles the window around the page navigation view and keeps its toolbar in step with the page
 * on show. The window and the sheet queue are both built on that view, and the onboarding
 * coordinator is built on the sheet queue, so the order of construction matters. Each content
 * change calls back into the toolbar update, which hands the toolbar fresh builders. Registering
 * the routes is a separate, later step that also sets the onboarding coordinator going.
 */
#include "Korvel/New/Coordinator/MainCoordinator.hpp"

#include <QHBoxLayout>
#include <QLabel>

#include "BrenlowCore/Navigation/NavigationRouter.hpp"
#include "BrenlowCore/Navigation/Toolbar.hpp"
#include "Korvel/New/AppMenu.hpp"
#include "Korvel/New/DaemonOnboarding/DaemonOnboardingView.hpp"
#include "Korvel/New/Sidebar.hpp"
#include "Platform/UI/Views/PlainText.hpp"

namespace korvel {

// host_ must stay declared before window_: members are initialised in declaration order, and the
// window is built from that pointer.
MainCoordinator::MainCoordinator(Router& router, const PageFactory& factory,
                                 std::shared_ptr<platform::UserDefaults> defaults,
                                 std::shared_ptr<DaemonManager> manager, ShellScheduler scheduler)
    : router_(router), manager_(std::move(manager)), scheduler_(std::move(scheduler)),
      host_(new AppNavigationView(router, factory, defaults, 200)),
      window_(std::make_unique<MainWindowController>(host_, defaults)) {
    sheets_ = brenlow::SheetCoordinator::make(host_);
    OnboardingCoordinator::Daemon daemon;
    if (manager_) {
        auto m = manager_;
        daemon = {m->statusPublisher(), m->isRecoveringPublisher(), [m] { return m->status(); },
                  [m] { return m->isRecovering(); }, [m] { m->updateStatus(); }};
    } else {
        // Without a manager the status publisher stays silent, so the onboarding coordinator gets
        // no status to act on and queues no sheet.
        daemon = {platform::Publisher<DaemonStatus>::never(), platform::Publisher<bool>::just(false),
                  [] { return DaemonStatus::loading; }, [] { return false; }, [] {}};
    }
    onboarding_ = std::make_unique<OnboardingCoordinator>(*sheets_, std::move(daemon), scheduler_);
    // Start on a page that exists: the router's first route may belong to a page not built yet.
    if (!factory.hasPage(router_.route.get())) {
        // The first route with a page wins. With routes A, B and C and pages for B and C, the
        // router goes to B; if none has a page, its route is left as it was.
        for (AppRoute r : router_.routes.get())
            if (factory.hasPage(r)) {
                router_.navigate(r);
                break;
            }
    }
    host_->content()->onChange = [this] { updateToolbar(); };
    // Needed once by hand, since the navigation above ran before onChange was set.
    updateToolbar();
}

MainCoordinator::~MainCoordinator() {
    // Ended first, so that a sheet's completion still held elsewhere does nothing from here on;
    // onChange is cleared because it captures this.
    lifetime_.end();
    host_->content()->onChange = nullptr;
}

void MainCoordinator::updateToolbar() {
    auto& toolbar = window_->toolbar();
    const auto title = host_->content()->title();
    const bool canGoBack = host_->content()->canGoBack();
    Router* router = &router_;
    AppNavigationView* host = host_;
    // Title and back state are captured by value, so the builder keeps showing this moment's page
    // until updateToolbar sets a new one.
    toolbar.setLeadingContent([title, canGoBack, router, host]() -> QWidget* {
        auto* box = new QWidget;
        auto* row = new QHBoxLayout(box);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(6);
        row->addWidget(brenlow::ToolbarButton::symbol("rectangle.split.2x1", [host] {
            host->toggleSidebar();
        }));
        if (canGoBack) row->addWidget(brenlow::ToolbarButton::symbol("chevron.left", [router] { router->pop(); }));
        if (title) {
            auto* label = new QLabel(QString::fromStdString(*title));
            platform::showAsPlainText(*label);  // a detail page is titled by its disk or device
            QFont font = label->font();
            font.setPixelSize(15);
            font.setWeight(QFont::DemiBold);
            label->setFont(font);
            row->addSpacing(4);
            row->addWidget(label);
        }
        return box;
    });
    QWidget* windowWidget = window_.get();
    toolbar.setTrailingContent([windowWidget]() -> QWidget* { return AppMenu::makeMenuButton(windowWidget); });
}

void MainCoordinator::registerRoutes() {
    const platform::Lifetime::Watch alive = lifetime_.watch();
    auto manager = manager_;
    auto scheduler = scheduler_;
    brenlow::SheetCoordinator* sheets = sheets_.get();
    sheets_->router->navigationDestination<OnboardingRoute>(
        brenlow::NavigationRouter::viewControllerForm, [alive, manager, scheduler, sheets](const OnboardingRoute&) -> QWidget* {
            if (!manager) return new QWidget;
            return new DaemonOnboardingView(manager, [alive, sheets] {
                // sheets is a raw pointer into this coordinator, so alive has to be tested before
                // it is used.
                if (alive) sheets->navigator->popFirst();
            }, scheduler);
        });
    // Comes after the route is registered, so that a sheet queued by the coordinator has a view to
    // show.
    onboarding_->start();
}

}  // namespace korvel
