#include "Korvel/New/ContentView.hpp"

#include <cstdio>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QHBoxLayout>
#include <QResizeEvent>
#include <QStackedLayout>
#include <QTimer>

#include "Korvel/General/SettingsKeys.hpp"
#include "Korvel/New/SharedViews/AuroraBackground.hpp"
#include "Korvel/New/Sidebar.hpp"

namespace korvel {

namespace {

// With KORVEL_TRACE_PAGES set, every page the column builds for a route writes one line to standard error once its
// first frame is drawn and flushed: "korvel-page <route id> first-frame <ms>", counted from the moment the route
// was chosen (benchmarks/Pages/sidebar-click-to-frame.sh reads these lines).
bool tracingPages() {
    static const bool on = qEnvironmentVariableIsSet("KORVEL_TRACE_PAGES");
    return on;
}

// Watches the paints of the whole program until one falls on the page or a view inside it: a page covered by an
// opaque view (an intro's visual) is never painted itself.
class FirstFrameTrace final : public QObject {
public:
    FirstFrameTrace(QWidget* page, std::string_view route, const QElapsedTimer& chosen)
        : QObject(page), page_(page), route_(route), chosen_(chosen) {
        QCoreApplication::instance()->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint || painted_ || !watched->isWidgetType()) return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (widget != page_ && !page_->isAncestorOf(widget)) return false;
        painted_ = true;
        QCoreApplication::instance()->removeEventFilter(this);
        // The paint is still being drawn and flushed: the line is written on the next turn, after it.
        QTimer::singleShot(0, this, [this] {
            std::fprintf(stderr, "korvel-page %s first-frame %.1f\n", route_.c_str(),
                         static_cast<double>(chosen_.nsecsElapsed()) / 1e6);
            std::fflush(stderr);
            deleteLater();
        });
        return false;
    }

private:
    QWidget* page_;
    std::string route_;
    QElapsedTimer chosen_;
    bool painted_ = false;
};

}  // namespace

ContentView::ContentView(Router& router, const PageFactory& factory, QWidget* parent)
    : QWidget(parent), router_(router), factory_(factory), stack_(new QStackedLayout(this)) {
    stack_->setContentsMargins(0, 0, 0, 0);
    setMinimumWidth(400);
    routeSubscription_ = router_.route.publisher().sink([this](const AppRoute& route) { showRoute(route); });
    pathSubscription_ = router_.path.publisher().sink([this](const std::vector<SubRoute>& path) { showPath(path); });
}

QWidget* ContentView::currentPage() const { return stack_->currentWidget(); }

std::optional<std::string> ContentView::title() const {
    if (!details_.empty()) {
        // A detail page names its own subject; one that does not (yet) goes under its page's title.
        const QWidget* top = details_.back().data();
        if (top && !top->windowTitle().isEmpty()) return top->windowTitle().toStdString();
    }
    if (!shownRoute_) return std::nullopt;
    return factory_.title(*shownRoute_);
}

bool ContentView::eventFilter(QObject* watched, QEvent* event) {
    // A detail page learns its title late (a drive's page built once the catalogue holds the drive).
    if (event->type() == QEvent::WindowTitleChange && !details_.empty() && watched == details_.back().data() &&
        onChange)
        onChange();
    return QWidget::eventFilter(watched, event);
}

void ContentView::showRoute(AppRoute route) {
    // A navigation always lands on the page's top level, also for the page already shown.
    QElapsedTimer chosen;
    chosen.start();
    for (auto& detail : details_) delete detail.data();
    details_.clear();
    if (shownRoute_ != route || !root_) {
        delete root_.data();
        root_ = factory_.pageForRoute(route);
        if (root_ && tracingPages()) new FirstFrameTrace(root_, routeId(route), chosen);
        if (root_) stack_->addWidget(root_);
        shownRoute_ = route;
    }
    if (root_) stack_->setCurrentWidget(root_);
    if (onChange) onChange();
}

void ContentView::showPath(const std::vector<SubRoute>& path) {
    // Keep the pages of the common prefix; build the rest.
    while (details_.size() > path.size()) {
        delete details_.back().data();
        details_.pop_back();
    }
    for (std::size_t i = details_.size(); i < path.size(); ++i) {
        QWidget* page = factory_.pageForSubRoute(path[i]);
        if (!page) page = new QWidget;  // a detail route of a page not built here: nothing to show, still a step
        stack_->addWidget(page);
        page->installEventFilter(this);
        details_.emplace_back(page);
    }
    if (!details_.empty()) {
        stack_->setCurrentWidget(details_.back());
    } else if (root_) {
        stack_->setCurrentWidget(root_);
    }
    if (onChange) onChange();
}

AppNavigationView::AppNavigationView(Router& router, const PageFactory& factory,
                                     std::shared_ptr<platform::UserDefaults> defaults, int sidebarWidth,
                                     QWidget* parent)
    : QWidget(parent), defaults_(std::move(defaults)), sidebarWidth_(sidebarWidth) {
    // The sidebar and the page column lie inside the background: a page covered by an opaque view (an intro's
    // visual) then leaves the background nothing to paint, as a widget never paints what its opaque children
    // cover, while siblings below the page column would be painted again with every frame of the page.
    background_ = new AuroraBackgroundView(AuroraValues::mainWindow(), this);
    auto* whole = new QHBoxLayout(this);
    whole->setContentsMargins(0, 0, 0, 0);
    whole->addWidget(background_);
    auto* layout = new QHBoxLayout(background_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    sidebar_ = new SidebarMenu(router, [&factory](AppRoute r) { return factory.hasPage(r); }, background_);
    sidebar_->setFixedWidth(sidebarWidth);
    content_ = new ContentView(router, factory, background_);
    layout->addWidget(sidebar_);
    layout->addWidget(content_, 1);
    showChosenSidebar(false);
}

void AppNavigationView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const bool narrow = width() < sidebarWidth_ + pageWidthBesideSidebar;
    if (narrow == narrow_) return;
    narrow_ = narrow;
    // A sidebar opened by hand in a narrow window stays only while the window stays narrow.
    openedWhileNarrow_ = false;
    showChosenSidebar(isVisible());
}

bool AppNavigationView::showSidebar() const { return defaults_->value(SettingsKeys::showSidebar); }

void AppNavigationView::setShowSidebar(bool show) {
    try {
        defaults_->set(SettingsKeys::showSidebar, show);
    } catch (const std::exception&) {
        // Not stored: the column still follows the choice for this run.
    }
    showChosenSidebar(true);
}

bool AppNavigationView::isSidebarShown() const { return showSidebar() && (!narrow_ || openedWhileNarrow_); }

void AppNavigationView::toggleSidebar() {
    if (isSidebarShown()) {
        openedWhileNarrow_ = false;
        setShowSidebar(false);
        return;
    }
    openedWhileNarrow_ = narrow_;
    setShowSidebar(true);
}

void AppNavigationView::showChosenSidebar(bool animated) {
    const bool shown = isSidebarShown();
    sidebar_->setVisible(shown);
    background_->setLeadingInset(shown ? sidebarWidth_ : 0, animated);
}

}  // namespace korvel
