#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "Korvel/New/Router.hpp"

class QWidget;

namespace korvel {

/// Builds the page of each route and detail route. A page's area registers its builder once at start-up (in
/// registerPages, PageRegistry.cpp); the sidebar lists only routes that have a page, so none leads to an empty
/// screen. A builder returns a new widget at every call (the caller owns it). GUI thread only.
class PageFactory {
public:
    struct Page {
        std::function<QWidget*()> make;
        /// The page's navigation title; none shows no title.
        std::optional<std::string> title;
    };
    using SubRoutePage = std::function<QWidget*(const SubRoute&)>;

    static PageFactory& shared();

    void registerPage(AppRoute route, Page page);
    void registerSubRoutePage(SubRoute::Kind kind, SubRoutePage page);
    bool hasPage(AppRoute route) const { return pages_.count(route) != 0; }
    bool hasSubRoutePage(SubRoute::Kind kind) const { return subPages_.count(kind) != 0; }
    /// A new page, or nullptr for a route without one.
    QWidget* pageForRoute(AppRoute route) const;
    QWidget* pageForSubRoute(const SubRoute& subRoute) const;
    std::optional<std::string> title(AppRoute route) const;
    void clear();

private:
    std::map<AppRoute, Page> pages_;
    std::map<SubRoute::Kind, SubRoutePage> subPages_;
};

/// Registers every page that the program has; each page's issue adds its line here.
void registerPages(PageFactory& factory);

}  // namespace korvel
