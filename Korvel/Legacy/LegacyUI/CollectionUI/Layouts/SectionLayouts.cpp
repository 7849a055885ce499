/*
 * Each layout turns the container's size, and in some cases the section's models, into a
 * LayoutSection: one group of items, its spacings, its insets and its boundary views. The methods
 * are const and keep nothing between calls, so a resize or a changed section needs a new call to
 * take effect. Layouts with a maximum width pass through centre() first and then choose columns or
 * measure rows from the usable width it returns. The file-local helpers build the two recurring
 * groups: a repeated item with a count, and a column measured model by model.
 */
#include "Korvel/Legacy/LegacyUI/CollectionUI/Layouts/SectionLayouts.hpp"

#include <algorithm>
#include <cmath>

#include <algorithm>

#include "Korvel/Legacy/LegacyUI/CollectionUI/Snapshot.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/SupplementaryViews.hpp"

namespace korvel {

namespace {

using D = LayoutDimension;
using Axis = LayoutGroup::Axis;

LayoutItem item(D width, D height) { return {{width, height}, {}}; }

// Stores a single prototype item and the number of times it repeats, not `count` copies. The
// spacing between the repeats stays at its default, so callers that want a gap set
// interItemSpacing on the result.
LayoutGroup countGroup(Axis axis, D width, D height, const LayoutItem& one, int count) {
    LayoutGroup g;
    g.axis = axis;
    g.size = {width, height};
    g.count = count;
    g.items = {one};
    return g;
}

// One column of rows, each as high as its model estimates at `width` (at least `minimum`); `gap` between rows.
LayoutGroup measuredColumn(const SnapshotSection& section, double width, double gap, double spacing,
                           double minimum = 0) {
    // The group lists one item per model because heights may differ, and its own height is their
    // sum plus the gaps. With heights 40 and 60 and a gap of 10 it is 110. `width` must be the
    // width the rows will really get, since the estimates depend on it.
    LayoutGroup g;
    g.axis = Axis::vertical;
    double total = 0;
    for (const auto& model : section.items) {
        // The 0.0 keeps a negative estimate from shrinking the total, even when no minimum is
        // given.
        const double h = std::max({0.0, minimum, model->estimatedHeight(width)});
        g.items.push_back(item(D::fractionalWidth(1), D::absolute(h)));
        total += h;
    }
    const auto n = static_cast<double>(section.items.size());
    // An empty section is 0 high, never negative.
    g.size = {D::fractionalWidth(1), D::absolute(std::max(0.0, total + std::max(0.0, n - 1) * gap))};
    g.interItemSpacing = spacing;
    return g;
}

}  // namespace

namespace sectionlayout {

// The height is asked from the header view class on each call, so layout and view agree on it. The
// string names the kind of supplementary view and matches the raw value of
// ReusableViewKind::header.
BoundarySupplementaryItem standardHeader() {
    return {{D::fractionalWidth(1), D::absolute(CollectionHeaderView::staticHeight())}, "header",
            BoundarySupplementaryItem::Alignment::top, {}};
}

// For example, a container of 1400 with a maximum of 1200 and side insets of 20 has 200 extra:
// each inset becomes 120 and 1160 remains usable. At 800 wide the insets stay 20 and 760 remains.
// The maximum covers the original insets as well, so the items themselves never get the full
// `maxWidth`.
Centred centre(double containerWidth, double maxWidth, const DirectionalInsets& insets) {
    Centred c{insets, 0};
    const double extra = containerWidth - maxWidth;
    if (extra > 0) {
        c.insets.leading += extra / 2;
        c.insets.trailing += extra / 2;
        c.usableWidth = maxWidth - (insets.leading + insets.trailing);
    } else {
        c.usableWidth = containerWidth - (insets.leading + insets.trailing);
    }
    // A container narrower than its insets would otherwise give a negative width to the column
    // counts and height estimates that use this value.
    c.usableWidth = std::max(0.0, c.usableWidth);
    return c;
}

}  // namespace sectionlayout

LayoutSection BadgeCardLayout::layout(const LayoutEnvironment& env, const LayoutContext&) const {
    LayoutSection s;
    s.group = countGroup(Axis::horizontal, D::fractionalWidth(1), D::absolute(160),
                         item(D::fractionalWidth(0.2), D::fractionalHeight(1)), 2);
    s.group.interItemSpacing = interItemspacing;
    s.interGroupSpacing = interItemspacing;
    // Only the grown insets are needed here, because the number of cards per row is fixed at two
    // whatever the usable width.
    s.contentInsets = sectionlayout::centre(env.effectiveContentSize.width(), maxWidth, contentInsets).insets;
    if (hasHeader) s.boundaryItems.push_back(sectionlayout::standardHeader());
    return s;
}

LayoutSection CardLayout::layout(const LayoutEnvironment& env, const LayoutContext&) const {
    LayoutSection s;
    s.group.axis = Axis::horizontal;
    s.group.size = {D::fractionalWidth(1), D::absolute(minItemHeight)};
    s.group.items = {item(D::absolute(minItemWidth), D::absolute(minItemHeight))};
    s.group.interItemSpacing = interItemspacing;
    s.interGroupSpacing = 20;
    s.contentInsets = contentInsets;
    // Without a maximum width the plain insets are kept and the container's size is not read at
    // all.
    if (maxWidth) {
        auto centred = sectionlayout::centre(env.effectiveContentSize.width(), *maxWidth, contentInsets);
        // As many columns as fit (at least one), the room they leave split between both sides.
        const double pitch = minItemWidth + interItemspacing;
        // One spacing is added to the width because the last column has none after it. With the
        // default sizes, a usable width of 920 gives floor(940 / 300) = 3 columns. These take 880,
        // so 40 is spare and each side gets 20 more. A width of 200 would give 0 columns and is
        // raised to 1, with the spare room held at 0.
        const int columns = std::max(1, static_cast<int>(std::floor((centred.usableWidth + interItemspacing) / pitch)));
        const double spare = std::max(0.0, centred.usableWidth - (columns * pitch - interItemspacing));
        centred.insets.leading += spare / 2;
        centred.insets.trailing += spare / 2;
        s.contentInsets = centred.insets;
    }
    s.boundaryItems.push_back(sectionlayout::standardHeader());
    return s;
}

LayoutSection FullWidthLayout::layout(const LayoutEnvironment& env, const LayoutContext& context) const {
    LayoutSection s;
    const auto centred = sectionlayout::centre(env.effectiveContentSize.width(), maxWidth, contentInsets);
    // A fixed height takes precedence: `minimumHeight` is then ignored and no model is asked for
    // an estimate.
    if (height) {
        s.group = countGroup(Axis::horizontal, D::fractionalWidth(1), D::absolute(*height),
                             item(D::fractionalWidth(1), D::fractionalHeight(1)), 1);
    } else {
        // The rows are measured at the same usable width that the centred insets below leave for
        // them. If the two came apart, text could wrap differently from its estimate. All rows
        // share one group here, so the distance between them comes from `interItemspacing`, not
        // from `groupSpacing`.
        s.group = measuredColumn(context.section, centred.usableWidth, interItemspacing, interItemspacing,
                                 minimumHeight.value_or(0));
    }
    s.group.interItemSpacing = interItemspacing;
    if (groupSpacing) s.interGroupSpacing = *groupSpacing;
    s.contentInsets = centred.insets;
    if (hasHeader) s.boundaryItems.push_back(sectionlayout::standardHeader());
    return s;
}

// The limits belong to the wider case: 699 gives 2 columns, 700 gives 3 and 1000 gives 4. The
// width passed in by layout() is the container's, before the side insets of 40 are taken off.
int GridThreeLayout::columns(double width) { return width < 700 ? 2 : width < 1000 ? 3 : 4; }

LayoutSection GridThreeLayout::layout(const LayoutEnvironment& env, const LayoutContext&) const {
    LayoutSection s;
    // The row height is a quarter of the width whatever the column count, so tiles become narrower
    // in relation to their height as columns are added.
    s.group = countGroup(Axis::horizontal, D::fractionalWidth(1), D::fractionalWidth(0.25),
                         item(D::fractionalWidth(0.2), D::fractionalHeight(1)), columns(env.effectiveContentSize.width()));
    s.group.interItemSpacing = 12;
    s.interGroupSpacing = 8;
    s.contentInsets = {10, 40, 20, 40};
    s.boundaryItems.push_back(sectionlayout::standardHeader());
    return s;
}

LayoutSection MenuSectionLayout::layout(const LayoutEnvironment&, const LayoutContext&) const {
    // Read on each call, so a change of the shared row height shows at the next layout pass.
    const double r = MenuMetrics::rowHeight;
    LayoutSection s;
    s.group = countGroup(Axis::vertical, D::fractionalWidth(1), D::estimated(r),
                         item(D::fractionalWidth(1), D::absolute(r)), 1);
    if (hasHeader)
        s.boundaryItems.push_back({{D::fractionalWidth(1), D::absolute(SidebarMenuHeaderView::staticHeight())}, "header",
                                   BoundarySupplementaryItem::Alignment::top, {}});
    return s;
}

// Adds up what all sections of the snapshot need, this one included, and puts the height left over
// above this section's rows. If the container is 600 high and the total is 450, the rows start 150
// lower. This is why the layout needs the whole snapshot and not just its own section.
LayoutSection MenuSectionBottomLayout::layout(const LayoutEnvironment& env, const LayoutContext& context) const {
    const double r = MenuMetrics::rowHeight;
    const double hh = SidebarMenuHeaderView::staticHeight();
    double total = 0;
    for (const auto& section : context.snapshot.sections())
        total += (section.header ? hh : 0) + r * static_cast<double>(section.section ? section.section->items.size() : 0);
    total += hh + 8;
    LayoutSection s;
    // All the rows in one group, so that the spacing above them comes once, not above every row.
    const int rows = std::max<int>(1, static_cast<int>(context.section.items.size()));
    s.group = countGroup(Axis::vertical, D::fractionalWidth(1), D::absolute(r * rows),
                         item(D::fractionalWidth(1), D::absolute(r)), rows);
    // A sidebar too short for all its rows keeps them in order instead of pushing them above the top.
    s.group.edgeSpacing.top = std::max(0.0, env.containerSize.height() - total);
    return s;
}

LayoutSection PanelPreviewLayout::layout(const LayoutEnvironment& env, const LayoutContext& context) const {
    // Only the first model counts, and an empty section gives a height of 0.
    const double h = context.section.items.empty() ? 0 : context.section.items.front()->estimatedHeight(0);
    LayoutSection s;
    s.group.axis = Axis::vertical;
    s.group.size = {D::absolute(width), D::absolute(h)};
    s.group.items = {item(D::fractionalWidth(1), D::fractionalHeight(1))};
    DirectionalInsets in = contentInsets.value_or(DirectionalInsets{});
    // The free room is what remains after the preview and its insets, and each axis is handled on
    // its own. In a container 1000 wide with no insets, 640 is free and each side gets 320. Where
    // nothing is free, the insets stay as given and the preview is not shifted to a negative
    // position.
    const double freeX = env.effectiveContentSize.width() - width - in.leading - in.trailing;
    const double freeY = env.effectiveContentSize.height() - h - in.top - in.bottom;
    if (freeX > 0) {
        in.leading += freeX / 2;
        in.trailing += freeX / 2;
    }
    if (freeY > 0) {
        in.top += freeY / 2;
        in.bottom += freeY / 2;
    }
    s.contentInsets = in;
    return s;
}

LayoutSection SettingCardLayout::layout(const LayoutEnvironment& env, const LayoutContext&) const {
    const auto centred = sectionlayout::centre(env.effectiveContentSize.width(), maxWidth, contentInsets);
    LayoutSection s;
    // The column count follows the usable width, not the container's. A container of 920 leaves
    // 840 after the default insets and gets 2 columns, while 940 leaves 860 and gets 3.
    s.group = countGroup(Axis::horizontal, D::fractionalWidth(1), D::absolute(72),
                         item(D::fractionalWidth(0.2), D::fractionalHeight(1)), columns(centred.usableWidth));
    s.group.interItemSpacing = interItemspacing;
    s.interGroupSpacing = interItemspacing;
    s.contentInsets = centred.insets;
    s.boundaryItems.push_back(sectionlayout::standardHeader());
    return s;
}

LayoutSection SettingsTableLayout::layout(const LayoutEnvironment& env, const LayoutContext& context) const {
    auto centred = sectionlayout::centre(env.effectiveContentSize.width(), maxWidth, contentInsets);
    LayoutSection s;
    s.group = measuredColumn(context.section, centred.usableWidth, 1, itemSpacing);
    // The inset has to grow before it is used below, because both the section's insets and the
    // footer's offset read the new value. A bottom inset of 20 and a footer 30 high give an inset
    // of 50 and an offset of -50.
    if (hasFooter) centred.insets.bottom += SmallFooterView::classHeight;
    s.contentInsets = centred.insets;
    s.boundaryItems.push_back({{D::fractionalWidth(1), D::absolute(SmallHeaderView::classHeight)}, "header",
                               BoundarySupplementaryItem::Alignment::top, {}});
    if (hasFooter)
        s.boundaryItems.push_back({{D::fractionalWidth(1), D::absolute(SmallFooterView::classHeight)}, "footer",
                                   BoundarySupplementaryItem::Alignment::bottom, QPointF(0, -centred.insets.bottom)});
    return s;
}

LayoutSection ThumbnailLayout::layout(const LayoutEnvironment& env, const LayoutContext&) const {
    const auto centred = sectionlayout::centre(env.effectiveContentSize.width(), maxWidth, contentInsets);
    const int c = SettingCardLayout::columns(centred.usableWidth);
    LayoutSection s;
    // Dividing by the column count ties the row height to the width of one card, so a card keeps
    // about the same proportions with 2 or 3 columns. A width of 1120 with 3 columns gives rows
    // 224 high.
    s.group = countGroup(Axis::horizontal, D::fractionalWidth(1), D::fractionalWidth(0.6 / c),
                         item(D::fractionalWidth(0.2), D::fractionalHeight(1)), c);
    s.group.interItemSpacing = interItemspacing;
    s.interGroupSpacing = interItemspacing;
    s.contentInsets = centred.insets;
    s.boundaryItems.push_back(sectionlayout::standardHeader());
    return s;
}

}  // namespace korvel
