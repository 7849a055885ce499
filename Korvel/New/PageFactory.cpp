/*
 * Keeps one map of page builders per route and one per detail kind, and runs the matching builder
 * on request, giving nullptr, or no title, when nothing is registered.
 */
#include "Korvel/New/PageFactory.hpp"

#include <QWidget>

namespace korvel {

PageFactory& PageFactory::shared() {
    static PageFactory factory;
    return factory;
}

// A second registration for the same route replaces the builder and the title together.
void PageFactory::registerPage(AppRoute route, Page page) { pages_[route] = std::move(page); }

void PageFactory::registerSubRoutePage(SubRoute::Kind kind, SubRoutePage page) { subPages_[kind] = std::move(page); }

QWidget* PageFactory::pageForRoute(AppRoute route) const {
    const auto found = pages_.find(route);
    return found == pages_.end() ? nullptr : found->second.make();
}

QWidget* PageFactory::pageForSubRoute(const SubRoute& subRoute) const {
    const auto found = subPages_.find(subRoute.kind);
    return found == subPages_.end() ? nullptr : found->second(subRoute);
}

std::optional<std::string> PageFactory::title(AppRoute route) const {
    const auto found = pages_.find(route);
    return found == pages_.end() ? std::nullopt : found->second.title;
}

void PageFactory::clear() {
    pages_.clear();
    subPages_.clear();
}

}  // namespace korvel
