#include "Korvel/New/Sidebar.hpp"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "Korvel/LocalizedText/LocalizedString.hpp"
#include "Korvel/Resources/Assets.hpp"
#include "Platform/UI/Symbols/SymbolImage.hpp"

namespace korvel {

namespace L = LocalizedString;

namespace {

bool isDark(const QWidget& w) { return w.palette().color(QPalette::Window).lightnessF() < 0.5; }

QColor withAlpha(QColor c, double alpha) {
    c.setAlphaF(alpha);
    return c;
}

}  // namespace

std::vector<RouteSection> allRouteSections() {
    return {
        {"main", std::nullopt, {AppRoute::dashboard, AppRoute::monitor}},
        {"utilities", L::utilitiesSection(), {AppRoute::optimizer, AppRoute::uninstaller, AppRoute::clean, AppRoute::trim}},
        {"hardware", L::hardwareSection(), {AppRoute::storage, AppRoute::graphics, AppRoute::cooling, AppRoute::battery}},
        {"settings", std::nullopt, {AppRoute::feedback, AppRoute::settings}},
    };
}

std::vector<RouteSection> availableSections(const std::vector<RouteSection>& all, const std::vector<AppRoute>& available,
                                            const std::function<bool(AppRoute)>& hasPage) {
    std::vector<RouteSection> result;
    for (const auto& section : all) {
        RouteSection kept{section.id, section.title, {}};
        for (AppRoute r : section.routes) {
            const bool offered = std::find(available.begin(), available.end(), r) != available.end();
            if (offered && (!hasPage || hasPage(r))) kept.routes.push_back(r);
        }
        if (!kept.routes.empty()) result.push_back(std::move(kept));
    }
    return result;
}

SidebarHeaderView::SidebarHeaderView(QString title, QWidget* parent) : QWidget(parent), title_(std::move(title)) {
    setFixedHeight(30);
}

void SidebarHeaderView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QFont font = this->font();
    font.setPixelSize(12);
    font.setWeight(QFont::DemiBold);
    p.setFont(font);
    p.setPen(withAlpha(palette().color(QPalette::WindowText), 0.5));
    p.drawText(rect().adjusted(8, 7, -8, -7), Qt::AlignLeft | Qt::AlignVCenter, title_);
}

SidebarItemView::SidebarItemView(QString title, std::optional<QString> symbol, std::optional<std::string> icon,
                                 bool selected, std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), title_(std::move(title)), symbol_(std::move(symbol)), icon_(std::move(icon)),
      selected_(selected), onTap_(std::move(onTap)) {
    setFixedHeight(40);
    setAccessibleName(title_);
}

void SidebarItemView::setSelected(bool selected) {
    if (selected_ == selected) return;
    selected_ = selected;
    update();
}

void SidebarItemView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool active = !window() || window()->isActiveWindow();
    p.setOpacity(active ? 1.0 : 0.5);
    const bool dark = isDark(*this);
    if (selected_) {
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 8, 8);
        p.fillPath(shape, dark ? QColor(255, 255, 255, 30) : QColor(0, 0, 0, 22));
    }
    const QColor ink = palette().color(QPalette::WindowText);
    const QRectF imageBox(10, (height() - 20) / 2.0, 20, 20);
    if (symbol_) {
        platform::SymbolImage::paint(p, *symbol_, imageBox.adjusted(1, 1, -1, -1), ink);
    } else if (icon_) {
        const QPointF c = imageBox.center();
        const double side = 20 * 0.85;
        ImageAsset{*icon_}.paintTemplate(p, QRectF(c.x() - side / 2, c.y() - side / 2, side, side), ink);
    }
    QFont font = this->font();
    font.setPixelSize(14);
    p.setFont(font);
    p.setPen(ink);
    p.drawText(QRectF(40, 0, width() - 50, height()), Qt::AlignLeft | Qt::AlignVCenter, title_);
}

void SidebarItemView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap_) onTap_();
}

void SidebarItemView::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange || event->type() == QEvent::PaletteChange) update();
    QWidget::changeEvent(event);
}

SidebarMenu::SidebarMenu(Router& router, std::function<bool(AppRoute)> hasPage, QWidget* parent)
    : QWidget(parent), router_(router), hasPage_(std::move(hasPage)), allSections_(allRouteSections()),
      currentRoute_(router.route.get()), layout_(new QVBoxLayout(this)) {
    layout_->setContentsMargins(10, 6, 10, 10);
    layout_->setSpacing(0);
    setMinimumWidth(200);
    routeSubscription_ = router_.route.publisher().sink([this](const AppRoute& route) {
        if (route == currentRoute_) return;
        currentRoute_ = route;
        for (auto& [r, view] : rows_) view->setSelected(r == route);
    });
    routesSubscription_ = router_.routes.publisher().sink([this](const std::vector<AppRoute>& routes) {
        setSections(availableSections(allSections_, routes, hasPage_));
    });
}

SidebarItemView* SidebarMenu::row(AppRoute route) const {
    for (const auto& [r, view] : rows_)
        if (r == route) return view;
    return nullptr;
}

void SidebarMenu::setSections(std::vector<RouteSection> sections) {
    if (sections == sections_ && rebuilds_ > 0) return;
    sections_ = std::move(sections);
    rebuild();
}

void SidebarMenu::rebuild() {
    ++rebuilds_;
    while (QLayoutItem* item = layout_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    rows_.clear();
    for (const auto& section : sections_) {
        if (section.id == "settings") layout_->addStretch(1);
        if (section.title) layout_->addWidget(new SidebarHeaderView(QString::fromStdString(*section.title), this));
        for (AppRoute route : section.routes) {
            const bool isFeedback = route == AppRoute::feedback;
            const auto icon = std::string(routeIconName(route));
            auto* view = new SidebarItemView(
                QString::fromStdString(routeTitle(route)),
                isFeedback ? std::optional<QString>(QString::fromStdString(icon)) : std::nullopt,
                isFeedback ? std::nullopt : std::optional<std::string>(icon), route == currentRoute_,
                [this, route] { router_.navigate(route); }, this);
            layout_->addWidget(view);
            rows_.emplace_back(route, view);
        }
    }
    bool hasSettings = false;
    for (const auto& s : sections_) hasSettings = hasSettings || s.id == "settings";
    if (!hasSettings) layout_->addStretch(1);
}

void SidebarMenu::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const bool dark = isDark(*this);
    p.fillRect(rect(), dark ? QColor(44, 44, 47) : QColor(234, 234, 237));
    p.fillRect(QRect(width() - 1, 0, 1, height()), dark ? QColor(0, 0, 0, 120) : QColor(0, 0, 0, 28));
}

}  // namespace korvel
