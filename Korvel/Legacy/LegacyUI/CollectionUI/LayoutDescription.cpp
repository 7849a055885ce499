/*
 * Turns a section description into concrete frames at a given width. resolveSection stacks the top
 * boundary items, then has Placer lay the section's group again and again down the page until no
 * item remains, then adds the bottom boundary items. Sizes resolve from the outside in: the group
 * against the content width, its items and subgroups against the group.
 */
#include "Korvel/Legacy/LegacyUI/CollectionUI/LayoutDescription.hpp"

#include <algorithm>
#include <cmath>

namespace korvel {

namespace {

constexpr double kFitSlack = 0.5;  // a rounding error never drops the last item of a row that fits

// NaN and infinities become 0 as well as negatives, so insets wider than the container give an
// empty frame instead of an inverted one.
double nonNegative(double v) { return std::isfinite(v) ? std::max(0.0, v) : 0.0; }

// The countdown and the output list are shared by nested groups and by repeated calls, so frames
// come out in item order: the frame at index i belongs to item i.
struct Placer {
    int remaining;
    std::vector<QRectF>& frames;

    // Places `group` with its top-left at `origin` inside a container of `container` size; returns the group's
    // frame (edge spacing included in its position).
    QRectF place(const LayoutGroup& group, QPointF origin, const QSizeF& container) {
        const double w = nonNegative(group.size.width.resolve(container));
        const double h = nonNegative(group.size.height.resolve(container));
        origin += QPointF(group.edgeSpacing.leading.value_or(0), nonNegative(group.edgeSpacing.top.value_or(0)));
        const QSizeF size(w, h);
        const bool horizontal = group.axis == LayoutGroup::Axis::horizontal;
        const double spacing = group.interItemSpacing.value_or(0);
        if (group.count && !group.items.empty()) {
            const int n = std::max(1, *group.count);
            const double extent = horizontal ? w : h;
            // The gaps are taken off before dividing: an extent of 320 with 3 copies and spacing
            // 10 gives (320 - 20) / 3 = 100, placed at 0, 110 and 220. A last row with fewer items
            // keeps this size and leaves the rest blank.
            const double each = nonNegative((extent - (n - 1) * spacing) / n);
            for (int i = 0; i < n && remaining > 0; ++i) {
                const double along = i * (each + spacing);
                QSizeF itemContainer = horizontal ? QSizeF(each, h) : QSizeF(w, each);
                const LayoutItem& item = group.items.front();
                const double iw = horizontal ? each : nonNegative(item.size.width.resolve(size));
                // The height resolves against the item's own slot, so a height of
                // fractionalWidth(1) gives a square cell.
                const double ih = horizontal ? nonNegative(item.size.height.resolve(itemContainer)) : each;
                QPointF at = horizontal ? QPointF(origin.x() + along, origin.y()) : QPointF(origin.x(), origin.y() + along);
                frames.emplace_back(at, QSizeF(iw, ih));
                --remaining;
            }
        } else if (!group.groups.empty()) {
            double along = 0;
            for (const LayoutGroup& sub : group.groups) {
                QPointF at = horizontal ? QPointF(origin.x() + along, origin.y()) : QPointF(origin.x(), origin.y() + along);
                QRectF r = place(sub, at, size);
                along += (horizontal ? r.width() : r.height()) + spacing;
            }
        } else if (!group.items.empty()) {
            // Only a lone item of absolute extent along the axis repeats; other lists are placed
            // once, even past the group's edge.
            const bool repeats = group.items.size() == 1 &&
                                 (horizontal ? group.items[0].size.width.kind : group.items[0].size.height.kind) ==
                                     LayoutDimension::Kind::absolute;
            double along = 0;
            std::size_t index = 0;
            bool first = true;
            while (remaining > 0) {
                if (index == group.items.size()) {
                    if (!repeats) break;
                    index = 0;
                }
                const LayoutItem& item = group.items[index];
                const double iw = nonNegative(item.size.width.resolve(size));
                const double ih = nonNegative(item.size.height.resolve(size));
                const double extent = horizontal ? iw : ih;
                // With width 320, items of 100 and spacing 10, the third ends at 320 and fits,
                // while a fourth would end at 430 and stops the loop. The first item skips this
                // test, so an item larger than the group is still placed.
                if (!first && repeats && along + extent > (horizontal ? w : h) + kFitSlack) break;
                QPointF at = horizontal ? QPointF(origin.x() + along, origin.y()) : QPointF(origin.x(), origin.y() + along);
                frames.emplace_back(at, QSizeF(iw, ih));
                --remaining;
                along += extent + spacing;
                ++index;
                first = false;
            }
        }
        // This is the declared size, not the area the items filled, and the caller advances by it.
        return QRectF(origin, size);
    }
};

}  // namespace

double LayoutDimension::resolve(const QSizeF& container) const {
    switch (kind) {
        case Kind::absolute:
        case Kind::estimated: return value;
        case Kind::fractionalWidth: return value * container.width();
        case Kind::fractionalHeight: return value * container.height();
    }
    return value;
}

// The count of 1 makes each pass consume one item, so every item still gets a frame of zero size
// and resolveSection runs to its end.
LayoutSection LayoutSection::empty() {
    LayoutSection section;
    section.group.axis = LayoutGroup::Axis::horizontal;
    section.group.size = {LayoutDimension::absolute(0), LayoutDimension::absolute(0)};
    section.group.count = 1;
    section.group.items.push_back({{LayoutDimension::absolute(0), LayoutDimension::absolute(0)}, {}});
    return section;
}

ResolvedSection resolveSection(const LayoutSection& section, double width, int itemCount, double originY) {
    ResolvedSection out;
    const DirectionalInsets& in = section.contentInsets;
    const double contentWidth = nonNegative(width - in.leading - in.trailing);
    double y = originY;
    // Headers sit above the content, footers below it; both span the content width.
    for (const auto& b : section.boundaryItems) {
        if (b.alignment != BoundarySupplementaryItem::Alignment::top) continue;
        const QSizeF container(contentWidth, 0);
        const double h = nonNegative(b.size.height.resolve(container));
        out.supplementaries.push_back(
            {b.elementKind, QRectF(in.leading + b.offset.x(), y + b.offset.y(), b.size.width.resolve(container), h)});
        // The offset moves only the header's own frame; what follows starts below its unshifted
        // height.
        y += h;
    }
    y += in.top;
    // The height is 0 because a section grows with its content, so a fractionalHeight at this
    // level resolves to 0.
    const QSizeF container(contentWidth, 0);
    Placer placer{std::max(0, itemCount), out.itemFrames};
    double contentBottom = y;
    bool firstGroup = true;
    while (placer.remaining > 0) {
        if (!firstGroup) y += section.interGroupSpacing.value_or(0);
        const int before = placer.remaining;
        QRectF r = placer.place(section.group, QPointF(in.leading, y), container);
        y = r.bottom();
        contentBottom = y;
        firstGroup = false;
        if (placer.remaining == before) break;  // a group that takes no item would repeat for ever
    }
    double bottom = contentBottom + in.bottom;
    double end = bottom;
    for (const auto& b : section.boundaryItems) {
        if (b.alignment != BoundarySupplementaryItem::Alignment::bottom) continue;
        const double h = nonNegative(b.size.height.resolve(container));
        QRectF frame(in.leading + b.offset.x(), bottom + b.offset.y(), b.size.width.resolve(container), h);
        out.supplementaries.push_back({b.elementKind, frame});
        end = std::max(end, frame.bottom());
        // A footer without vertical offset pushes later ones down; a shifted one does not. With
        // bottom at 200, a footer 40 high ends at 240 and moves bottom there, but with offset -40
        // it covers 160 to 200 and the section grows no taller.
        if (b.offset.y() == 0) bottom += h;
    }
    // Measured from originY, so the next section can start at originY plus this height.
    out.height = std::max(end, bottom) - originY;
    return out;
}

}  // namespace korvel
