#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QWidget>

#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionView.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionViewDataSource.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionViewSection.hpp"
#include "Korvel/New/Router.hpp"
#include "Platform/Core/Publishers/AnyCancellable.hpp"

namespace korvel {

/// One group of sidebar rows; a section without a title has no header.
struct RouteSection {
    std::string id;
    std::optional<std::string> title;
    std::vector<AppRoute> routes;
    bool operator==(const RouteSection&) const = default;
};

/// The fixed sections in order: main, utilities, hardware, settings.
std::vector<RouteSection> allRouteSections();
/// The sections that `available` leaves, each with its available routes in its own order; empty sections are
/// dropped.
std::vector<RouteSection> availableSections(const std::vector<RouteSection>& all, const std::vector<AppRoute>& available,
                                            const std::function<bool(AppRoute)>& hasPage = {});

/// The height of the sidebar's rows and section headers: 40 and 30 where the list has the room, closed up
/// alike where it has not (a short screen), down to 32 and 24, so that every row shows without a scroll bar.
struct SidebarSpacing {
    static constexpr double naturalRowHeight = 40;
    static constexpr double naturalHeaderHeight = 30;
    static constexpr double minimumRowHeight = 32;
    static constexpr double minimumHeaderHeight = 24;
    double rowHeight = naturalRowHeight;
    double headerHeight = naturalHeaderHeight;

    double height(int rows, int headers) const { return rowHeight * rows + headerHeight * headers; }
    /// The spacing of `rows` rows and `headers` headers in a list `height` points high.
    static SidebarSpacing fitting(double height, int rows, int headers);
    bool operator==(const SidebarSpacing&) const = default;
};

/// A section header: 12-pixel semibold text, 30 high (less on a short screen, `SidebarSpacing`).
class SidebarHeaderView final : public CollectionReusableView {
public:
    static constexpr std::string_view reuseIdentifier = "SidebarHeaderView";
    struct Model {
        QString title;
        bool operator==(const Model&) const = default;
    };
    static double staticHeight() { return 30; }
    explicit SidebarHeaderView(QWidget* parent = nullptr);
    void setup(const Model& model);
    QSize sizeHint() const override { return {180, 30}; }
    const QString& title() const { return title_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString title_;
};

/// A row: icon (a template image of the program's artwork, or a symbol), title, and a rounded selection fill
/// while selected; 40 high (less on a short screen, `SidebarSpacing`). Half opacity while the window is not active. A click or the keys select it in the list.
class SidebarItemView final : public CollectionViewItem {
public:
    static constexpr std::string_view reuseIdentifier = "SidebarItemView";
    struct Model {
        QString title;
        std::optional<QString> symbol;
        std::optional<std::string> icon;
        bool operator==(const Model&) const = default;
    };
    static double staticHeight() { return 40; }
    SidebarItemView();
    void setup(const Model& model);
    QSize sizeHint() const override { return {180, 40}; }
    const QString& title() const { return model_.title; }

protected:
    void paintEvent(QPaintEvent*) override;
    void changeEvent(QEvent* event) override;

private:
    Model model_;
};

/// The rows of the sidebar as list sections: a row is its route, a section its group, so the same routes are
/// the same list (an unchanged rebuild is an empty diff). `onSelect` runs when the user chooses a row.
std::vector<SectionPtr> sidebarSections(const std::vector<RouteSection>& sections, std::function<void(AppRoute)> onSelect);

/// The sidebar of the main window, on the list engine: follows the router's available routes and current route,
/// lists only routes whose page exists, and navigates when a row is chosen by a click or by the keys (it takes
/// the focus and moves with Up and Down). The settings section sits at the bottom.
class SidebarMenu final : public QWidget {
public:
    SidebarMenu(Router& router, std::function<bool(AppRoute)> hasPage, QWidget* parent = nullptr);
    ~SidebarMenu() override;
    const std::vector<RouteSection>& sections() const { return sections_; }
    AppRoute currentRoute() const { return currentRoute_; }
    /// The row of `route` as shown now, or nullptr when it is not listed (the list shows a change of sections
    /// on a later turn of the main loop).
    SidebarItemView* row(AppRoute route) const;
    int rebuildCount() const { return rebuilds_; }
    CollectionView* collectionView() const { return view_; }
    CollectionViewDataSource& dataSource() { return dataSource_; }

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setSections(std::vector<RouteSection> sections);
    void rebuild();
    void showCurrentRoute();

    Router& router_;
    std::function<bool(AppRoute)> hasPage_;
    std::vector<RouteSection> allSections_;
    std::vector<RouteSection> sections_;
    AppRoute currentRoute_;
    CollectionView* view_;
    CollectionViewDataSource dataSource_;
    platform::AnyCancellable routeSubscription_, routesSubscription_;
    int rebuilds_ = 0;
};

}  // namespace korvel
