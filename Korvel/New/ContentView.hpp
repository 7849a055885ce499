#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QPointer>
#include <QWidget>

#include "Korvel/New/PageFactory.hpp"
#include "Korvel/New/Router.hpp"
#include "Platform/Core/Publishers/AnyCancellable.hpp"
#include "Platform/Core/Defaults/UserDefaults.hpp"

class QStackedLayout;

namespace korvel {

class AuroraBackgroundView;
class SidebarMenu;

/// The page column: the page of the router's route, with the top detail page of its path over it. A page is
/// built when its route is shown and dropped when another is. GUI thread only.
class ContentView final : public QWidget {
public:
    ContentView(Router& router, const PageFactory& factory, QWidget* parent = nullptr);
    QWidget* currentPage() const;
    /// The title of what is shown (the top detail page's own title: its drive, processor or display; else the
    /// route's), and whether a back step exists.
    std::optional<std::string> title() const;
    bool canGoBack() const { return !router_.path.get().empty(); }
    std::function<void()> onChange;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showRoute(AppRoute route);
    void showPath(const std::vector<SubRoute>& path);

    Router& router_;
    const PageFactory& factory_;
    QStackedLayout* stack_;
    QPointer<QWidget> root_;
    std::vector<QPointer<QWidget>> details_;
    std::optional<AppRoute> shownRoute_;
    platform::AnyCancellable routeSubscription_, pathSubscription_;
};

/// The window's content: the sidebar (200 wide) beside the page column, both inside the aurora background, whose
/// glow starts at the page column. The sidebar shows while the user wants it ("showSidebar") and the window has
/// room for it beside a page of two card columns; in a narrower window it gives way by itself and comes back once
/// there is room again, unless the user collapsed it. The toggle opens it also in a narrow window, until the
/// window next changes between narrow and wide.
class AppNavigationView final : public QWidget {
public:
    /// The page column's least width beside the sidebar: two cards of the card grid (240 points each), the
    /// spacing between them and the page's margins.
    static constexpr int pageWidthBesideSidebar = 2 * 240 + 20 + 2 * 20;

    AppNavigationView(Router& router, const PageFactory& factory, std::shared_ptr<platform::UserDefaults> defaults,
                      int sidebarWidth = 200, QWidget* parent = nullptr);
    SidebarMenu* sidebar() const { return sidebar_; }
    ContentView* content() const { return content_; }
    /// The user's choice, kept across runs.
    bool showSidebar() const;
    void setShowSidebar(bool show);
    /// Whether the sidebar is on screen: the user's choice, unless the window is too narrow for it.
    bool isSidebarShown() const;
    /// The toolbar's toggle: hides a shown sidebar (the user's choice from then on) and shows a hidden one.
    void toggleSidebar();
    AuroraBackgroundView* background() const { return background_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showChosenSidebar(bool animated);

    std::shared_ptr<platform::UserDefaults> defaults_;
    AuroraBackgroundView* background_;
    SidebarMenu* sidebar_;
    ContentView* content_;
    int sidebarWidth_;
    bool narrow_ = false;
    bool openedWhileNarrow_ = false;
};

}  // namespace korvel
