/*
 * Turns the program's routes into a sectioned, selectable list and keeps its selection in step
 * with the router. Lists of available routes filter a fixed table of sections; the result becomes
 * row and header models that a data source applies to the collection view. Control runs both ways:
 * choosing a row navigates the router, and a route published by the router selects its row. The
 * route's id, used as the row's identifier, joins the two directions. Row heights are worked out
 * afresh in the layout from the height available, and rows and headers paint themselves.
 */
#include "Korvel/New/Sidebar.hpp"

#include <algorithm>
#include <cmath>

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionHeaderFooterViewModel.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionViewCellModel.hpp"
#include "Korvel/LocalizedText/LocalizedString.hpp"
#include "Korvel/Resources/Assets.hpp"
#include "Platform/UI/Appearance/PaletteColor.hpp"
#include "Platform/UI/Symbols/SymbolImage.hpp"

namespace korvel {

namespace L = LocalizedString;

namespace {

QColor withAlpha(QColor c, double alpha) {
    c.setAlphaF(alpha);
    return c;
}

}  // namespace

SidebarSpacing SidebarSpacing::fitting(double height, int rows, int headers) {
    SidebarSpacing spacing;
    const double natural = spacing.height(rows, headers);
    // Natural spacing is kept when everything fits. The first test also keeps an empty list from
    // dividing by zero below.
    if (natural <= 0 || !(height < natural)) return spacing;
    // Rows and headers close up alike, down to the least that still reads; below that the list scrolls.
    const double scale = std::max(height, 0.0) / natural;
    // At three quarters of the natural height, each measure becomes three quarters of its own,
    // rounded down so that many rows do not add up to more than their share. The minimum wins over
    // the scale, so the total may then exceed the height.
    spacing.rowHeight = std::max(minimumRowHeight, std::floor(naturalRowHeight * scale));
    spacing.headerHeight = std::max(minimumHeaderHeight, std::floor(naturalHeaderHeight * scale));
    return spacing;
}

std::vector<RouteSection> allRouteSections() {
    return {
        {"main", std::nullopt, {AppRoute::dashboard, AppRoute::monitor}},
        {"utilities", L::utilitiesSection(), {AppRoute::optimizer, AppRoute::uninstaller, AppRoute::clean, AppRoute::trim}},
        {"hardware", L::hardwareSection(), {AppRoute::storage, AppRoute::graphics, AppRoute::cooling, AppRoute::battery}},
        {"settings", std::nullopt, {AppRoute::feedback, AppRoute::settings}},
    };
}

// Order comes from the full table, not from the available list: battery and dashboard, offered in
// that order, still give the main section with dashboard first, then hardware with battery.
// Sections left without routes are dropped along with their titles. An empty hasPage accepts every
// offered route.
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

SidebarHeaderView::SidebarHeaderView(QWidget* parent) : CollectionReusableView(parent) {}

void SidebarHeaderView::setup(const Model& model) {
    title_ = model.title;
    // The title is only painted, so assistive tools need it as the accessible name.
    setAccessibleName(title_);
    update();
}

void SidebarHeaderView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QFont font = this->font();
    font.setPixelSize(12);
    font.setWeight(QFont::DemiBold);
    p.setFont(font);
    p.setPen(withAlpha(palette().color(QPalette::WindowText), 0.5));
    p.drawText(rect().adjusted(8, 0, -8, 0), Qt::AlignLeft | Qt::AlignVCenter, title_);
}

SidebarItemView::SidebarItemView() = default;

void SidebarItemView::setup(const Model& model) {
    model_ = model;
    update();
}

void SidebarItemView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool active = !window() || window()->isActiveWindow();
    // Set before anything is drawn, so the selection background, image and title all fade together
    // in an inactive window. The activation handler below triggers the repaint this depends on.
    p.setOpacity(active ? 1.0 : 0.5);
    if (isSelected()) {
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 8, 8);
        p.fillPath(shape, platform::palettecolor::resolve(platform::PaletteColor::selectionWash));
    }
    const QColor ink = palette().color(QPalette::WindowText);
    // Laid out left to right; a right-to-left layout mirrors the symbol and the title's box and aligns the title
    // to the symbol's side.
    const bool mirrored = layoutDirection() == Qt::RightToLeft;
    // In a row 200 wide, the image box from 10 to 30 is mirrored to 170 to 190.
    auto placed = [&](const QRectF& box) {
        return mirrored ? QRectF(width() - box.right(), box.y(), box.width(), box.height()) : box;
    };
    const QRectF imageBox = placed(QRectF(10, (height() - 20) / 2.0, 20, 20));
    // A symbol wins when both kinds of image are set; with neither, the space stays blank and the
    // title does not move.
    if (model_.symbol) {
        platform::SymbolImage::paint(p, *model_.symbol, imageBox.adjusted(1, 1, -1, -1), ink);
    } else if (model_.icon) {
        const QPointF c = imageBox.center();
        const double side = 20 * 0.85;
        ImageAsset{*model_.icon}.paintTemplate(p, QRectF(c.x() - side / 2, c.y() - side / 2, side, side), ink);
    }
    QFont font = this->font();
    font.setPixelSize(14);
    p.setFont(font);
    p.setPen(ink);
    // The title starts 10 after the image box and ends 10 before the row's edge. The side is
    // already chosen for the layout direction, and AlignAbsolute stops Qt from swapping left and
    // right a second time.
    p.drawText(placed(QRectF(40, 0, width() - 50, height())),
               (mirrored ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute | Qt::AlignVCenter, model_.title);
}

void SidebarItemView::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange) update();
    CollectionViewItem::changeEvent(event);
}

namespace {

// Must equal the id of the last section in allRouteSections, or no section is pushed to the foot.
constexpr const char* kBottomSection = "settings";

// The rows of a section one under the other, under its header when it has one, in the sidebar's spacing for
// the height it has. The bottom section is pushed down to the foot of the visible area (it keeps its place
// below the others when they fill the sidebar).
struct SidebarSectionLayout final : CollectionViewSectionLayout {
    bool bottom = false;
    explicit SidebarSectionLayout(bool atBottom) : bottom(atBottom) {}
    LayoutSection layout(const LayoutEnvironment& environment, const LayoutContext& context) const override {
        using D = LayoutDimension;
        // Counts cover the whole snapshot, not just this section, so that every section arrives at
        // the same spacing and the same total height.
        int rowCount = 0, headerCount = 0;
        for (const auto& section : context.snapshot.sections()) {
            rowCount += static_cast<int>(section.items.size());
            headerCount += section.header ? 1 : 0;
        }
        const auto spacing = SidebarSpacing::fitting(environment.containerSize.height(), rowCount, headerCount);
        const int rows = std::max<int>(1, static_cast<int>(context.section.items.size()));
        LayoutSection s;
        s.group.axis = LayoutGroup::Axis::vertical;
        s.group.size = {D::fractionalWidth(1), D::absolute(spacing.rowHeight * rows)};
        s.group.count = rows;
        s.group.items = {LayoutItem{{D::fractionalWidth(1), D::absolute(spacing.rowHeight)}, {}}};
        if (context.section.header)
            s.boundaryItems.push_back({{D::fractionalWidth(1), D::absolute(spacing.headerHeight)}, "header",
                                       BoundarySupplementaryItem::Alignment::top, {}});
        // The height left over by all sections goes above this one: if they take 400 of 700
        // points, 300 are added. When the list is taller than the area, the result is held at zero
        // and the section simply follows the others.
        if (bottom)
            s.group.edgeSpacing.top =
                std::max(0.0, std::floor(environment.containerSize.height() - spacing.height(rowCount, headerCount)));
        return s;
    }
};

}  // namespace

std::vector<SectionPtr> sidebarSections(const std::vector<RouteSection>& sections, std::function<void(AppRoute)> onSelect) {
    std::vector<SectionPtr> result;
    for (const auto& section : sections) {
        std::vector<CellModelPtr> rows;
        for (AppRoute route : section.routes) {
            // Feedback's icon name goes into the symbol slot and is drawn as a symbol; every other
            // route's name goes into the icon slot and is drawn as an image asset.
            const bool isFeedback = route == AppRoute::feedback;
            const auto icon = std::string(routeIconName(route));
            const QString title = QString::fromStdString(routeTitle(route));
            // The identifier must stay unique and readable by appRouteFromId: row lookup,
            // selection and the click on an already chosen row all go through it.
            rows.push_back(CollectionViewCellModel::make<SidebarItemView>(
                {.identifier = std::string(routeId(route)),
                 .data = {title, isFeedback ? std::optional<QString>(QString::fromStdString(icon)) : std::nullopt,
                          isFeedback ? std::nullopt : std::optional<std::string>(icon)},
                 .selectionHandler = [onSelect, route](CollectionView&, const IndexPath&, SidebarItemView&) {
                     if (onSelect) onSelect(route);
                 },
                 .title = title}));
        }
        std::shared_ptr<CollectionHeaderFooterViewModel> header;
        if (section.title)
            header = CollectionHeaderFooterViewModel::make<SidebarHeaderView>(
                ReusableViewKind::header, section.id, SidebarHeaderView::Model{QString::fromStdString(*section.title)});
        result.push_back(std::make_shared<CollectionViewSection>(
            section.id, std::move(rows), std::make_shared<const SidebarSectionLayout>(section.id == kBottomSection),
            std::move(header)));
    }
    return result;
}

SidebarMenu::SidebarMenu(Router& router, std::function<bool(AppRoute)> hasPage, QWidget* parent)
    : QWidget(parent), router_(router), hasPage_(std::move(hasPage)), allSections_(allRouteSections()),
      currentRoute_(router.route.get()), view_(new CollectionView(this)) {
    setMinimumWidth(200);
    // The menu paints its own background, so neither the list nor its viewport may cover it.
    view_->setAutoFillBackground(false);
    view_->viewport()->setAutoFillBackground(false);
    view_->setAllowsEmptySelection(false);
    view_->setAccessibleName(tr("Sidebar"));
    // Up and Down go to the next page at once, as a click would.
    view_->setSelectionFollowsCurrentItem(true);
    dataSource_.setup(*view_);
    // The chosen row stays chosen.
    dataSource_.momentarySelection = false;
    // A click on the chosen row goes back to that page's top, out of its detail pages.
    view_->setReselectionHandler([this](const IndexPath& path) {
        // The path is looked up in the current snapshot; a row no longer there, or an identifier
        // that is not a route, does nothing.
        const auto& snapshot = dataSource_.currentSnapshot();
        const CellModelPtr* model = snapshot ? snapshot->item(path) : nullptr;
        if (!model) return;
        if (auto route = appRouteFromId((*model)->identifier)) router_.navigate(*route);
    });
    routeSubscription_ = router_.route.publisher().sink([this](const AppRoute& route) {
        if (route == currentRoute_) return;
        // Stored before the call, because showCurrentRoute reads the route from this member.
        currentRoute_ = route;
        showCurrentRoute();
    });
    // The constructor builds no rows except through this sink, so the data source is set up
    // beforehand in case a list arrives while subscribing.
    routesSubscription_ = router_.routes.publisher().sink([this](const std::vector<AppRoute>& routes) {
        setSections(availableSections(allSections_, routes, hasPage_));
    });
}

SidebarMenu::~SidebarMenu() {
    // The list goes before its data source, whose models it shows.
    delete view_;
}

// Null when nothing has been applied yet, when the route is not listed, or when the view has no
// sidebar item at that path.
SidebarItemView* SidebarMenu::row(AppRoute route) const {
    const auto& snapshot = dataSource_.currentSnapshot();
    if (!snapshot) return nullptr;
    const auto path = snapshot->indexPath(std::string(routeId(route)));
    return path ? dynamic_cast<SidebarItemView*>(view_->item(*path)) : nullptr;
}

void SidebarMenu::setSections(std::vector<RouteSection> sections) {
    // The counter lets the first list through even if it is empty and so equal to the initial
    // sections_.
    if (sections == sections_ && rebuilds_ > 0) return;
    sections_ = std::move(sections);
    rebuild();
}

void SidebarMenu::rebuild() {
    ++rebuilds_;
    // The closures below are handed to the row models and the data source, so they check a guarded
    // pointer that turns null once the menu is destroyed.
    QPointer<SidebarMenu> self(this);
    dataSource_.apply(sidebarSections(sections_, [self](AppRoute route) {
                          if (self) self->router_.navigate(route);
                      }),
                      false, [self] {
                          // Selection is restored only once the new rows are in place, since the
                          // path of the current route may have changed.
                          if (self) self->showCurrentRoute();
                      });
}

void SidebarMenu::showCurrentRoute() {
    const auto& snapshot = dataSource_.currentSnapshot();
    const auto path = snapshot ? snapshot->indexPath(std::string(routeId(currentRoute_))) : std::nullopt;
    const auto selected = view_->selectionIndexPaths();
    // After a click the row is already selected when the router reports the route, so the round
    // trip stops here instead of clearing and selecting again. A route without a row leaves the
    // list with its selection cleared.
    if (path && selected == std::vector<IndexPath>{*path}) return;
    view_->deselectAll();
    if (path) view_->selectItems({*path});
}

void SidebarMenu::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A menu of 200 by 600 gives a list of 180 by 584 at (10, 6), which leaves the edge line
    // uncovered.
    view_->setGeometry(rect().adjusted(10, 6, -10, -10));
}

void SidebarMenu::paintEvent(QPaintEvent*) {
    QPainter p(this);
    using platform::PaletteColor;
    p.fillRect(rect(), platform::palettecolor::resolve(PaletteColor::sidebarBackground));
    p.fillRect(QRect(width() - 1, 0, 1, height()), platform::palettecolor::resolve(PaletteColor::sidebarEdge));
}

}  // namespace korvel
