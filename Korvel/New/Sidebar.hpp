#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QWidget>

#include "Korvel/New/Router.hpp"
#include "Platform/Core/Publishers/AnyCancellable.hpp"

class QVBoxLayout;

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

/// A section header: 12-pixel semibold text, 30 high.
class SidebarHeaderView final : public QWidget {
public:
    explicit SidebarHeaderView(QString title, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {180, 30}; }
    const QString& title() const { return title_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString title_;
};

/// A row: icon (a template image of the program's artwork, or a symbol), title, and a rounded selection fill
/// while selected. Half opacity while the window is not active. A click anywhere on the row runs `onTap`.
class SidebarItemView final : public QWidget {
public:
    SidebarItemView(QString title, std::optional<QString> symbol, std::optional<std::string> icon, bool selected,
                    std::function<void()> onTap, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {180, 40}; }
    bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    const QString& title() const { return title_; }

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString title_;
    std::optional<QString> symbol_;
    std::optional<std::string> icon_;
    bool selected_;
    std::function<void()> onTap_;
};

/// The sidebar of the main window: follows the router's available routes and current route, lists only routes
/// whose page exists, and navigates on a tap. The settings section sits at the bottom.
class SidebarMenu final : public QWidget {
public:
    SidebarMenu(Router& router, std::function<bool(AppRoute)> hasPage, QWidget* parent = nullptr);
    const std::vector<RouteSection>& sections() const { return sections_; }
    AppRoute currentRoute() const { return currentRoute_; }
    /// The row of `route`, or nullptr when it is not listed.
    SidebarItemView* row(AppRoute route) const;
    int rebuildCount() const { return rebuilds_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void setSections(std::vector<RouteSection> sections);
    void rebuild();

    Router& router_;
    std::function<bool(AppRoute)> hasPage_;
    std::vector<RouteSection> allSections_;
    std::vector<RouteSection> sections_;
    AppRoute currentRoute_;
    QVBoxLayout* layout_;
    std::vector<std::pair<AppRoute, SidebarItemView*>> rows_;
    platform::AnyCancellable routeSubscription_, routesSubscription_;
    int rebuilds_ = 0;
};

}  // namespace korvel
