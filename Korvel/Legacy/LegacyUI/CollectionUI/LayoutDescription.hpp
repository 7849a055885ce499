#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QPointF>
#include <QRectF>
#include <QSizeF>

namespace korvel {

/// A length of the layout vocabulary: absolute points, a fraction of the enclosing container's width or
/// height, or an estimate (sized as its value: our items take the height their model estimates).
struct LayoutDimension {
    enum class Kind { absolute, fractionalWidth, fractionalHeight, estimated };
    Kind kind = Kind::absolute;
    double value = 0;

    static LayoutDimension absolute(double points) { return {Kind::absolute, points}; }
    static LayoutDimension fractionalWidth(double f) { return {Kind::fractionalWidth, f}; }
    static LayoutDimension fractionalHeight(double f) { return {Kind::fractionalHeight, f}; }
    static LayoutDimension estimated(double points) { return {Kind::estimated, points}; }
    double resolve(const QSizeF& container) const;
    bool operator==(const LayoutDimension&) const = default;
};

struct LayoutSize {
    LayoutDimension width;
    LayoutDimension height;
    bool operator==(const LayoutSize&) const = default;
};

/// Top, leading, bottom, trailing (leading is left: the engine lays out left to right).
struct DirectionalInsets {
    double top = 0, leading = 0, bottom = 0, trailing = 0;
    bool operator==(const DirectionalInsets&) const = default;
};

/// Fixed space before an element along each edge; unset edges add nothing.
struct EdgeSpacing {
    std::optional<double> leading, top, trailing, bottom;
    bool operator==(const EdgeSpacing&) const = default;
};

struct LayoutItem {
    LayoutSize size;
    EdgeSpacing edgeSpacing;
    bool operator==(const LayoutItem&) const = default;
};

/// A row (horizontal) or column (vertical) of items or of groups. With `count`, it holds that many copies of its
/// one item, sized equally along its axis. Otherwise it holds `items` (or `groups`) in order; a list of exactly
/// one item with a fixed extent repeats that item as often as it fits.
struct LayoutGroup {
    enum class Axis { horizontal, vertical };
    Axis axis = Axis::vertical;
    LayoutSize size;
    std::optional<int> count;
    std::vector<LayoutItem> items;
    std::vector<LayoutGroup> groups;
    std::optional<double> interItemSpacing;
    EdgeSpacing edgeSpacing;
    bool operator==(const LayoutGroup&) const = default;
};

/// A header or footer pinned to the section.
struct BoundarySupplementaryItem {
    enum class Alignment { top, bottom };
    LayoutSize size;
    std::string elementKind;
    Alignment alignment = Alignment::top;
    QPointF offset;
    bool operator==(const BoundarySupplementaryItem&) const = default;
};

/// The description of one section's geometry: its group repeats until every item of the section is placed.
struct LayoutSection {
    LayoutGroup group;
    DirectionalInsets contentInsets;
    std::optional<double> interGroupSpacing;
    std::vector<BoundarySupplementaryItem> boundaryItems;
    bool operator==(const LayoutSection&) const = default;

    /// The section of nothing: one group 0 by 0.
    static LayoutSection empty();
};

/// What the layout of a section may look at: the collection's size.
struct LayoutEnvironment {
    QSizeF containerSize;
    QSizeF effectiveContentSize;
};

/// The frames that a section description gives at a width.
struct ResolvedSection {
    std::vector<QRectF> itemFrames;  // one per item, in order
    struct Supplementary {
        std::string elementKind;
        QRectF frame;
    };
    std::vector<Supplementary> supplementaries;
    double height = 0;
};

/// Places `itemCount` items of a section whose top is at `originY` in a container `width` wide.
ResolvedSection resolveSection(const LayoutSection& section, double width, int itemCount, double originY = 0);

}  // namespace korvel
