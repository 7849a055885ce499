#pragma once

#include <optional>

#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionViewSectionLayout.hpp"

namespace korvel {

/// The row height of the sidebar menu's items: one process-wide value, read at every layout pass.
struct MenuMetrics {
    static inline double rowHeight = 46;
};

/// Shared geometry rules of the section layouts.
namespace sectionlayout {
/// The boundary item of a standard header: full width, 49 high, on top.
BoundarySupplementaryItem standardHeader();
/// Centring on a maximum width: the insets grow by half of what the container has beyond `maxWidth` on each
/// side; `usableWidth` is what remains for the items (never negative).
struct Centred {
    DirectionalInsets insets;
    double usableWidth = 0;
};
Centred centre(double containerWidth, double maxWidth, const DirectionalInsets& insets);
}  // namespace sectionlayout

/// Two badge cards per row, 160 high.
struct BadgeCardLayout final : CollectionViewSectionLayout {
    double maxWidth = 1200, maxItemWidth = 330, minItemWidth = 240, maxScaling = 1.375;
    QSizeF estimatedDefaultBounds{780, 700};
    double interItemspacing = 20;
    DirectionalInsets contentInsets;
    bool hasHeader = false;
    BadgeCardLayout(DirectionalInsets insets, bool header) : contentInsets(insets), hasHeader(header) {}
    LayoutSection layout(const LayoutEnvironment& environment, const LayoutContext& context) const override;
};

/// Fixed-size cards repeated along each row.
struct CardLayout final : CollectionViewSectionLayout {
    double minItemWidth = 280, minItemHeight = 220, maxScaling = 1.2;
    QSizeF estimatedDefaultBounds{780, 700};
    double itemWidthToWidthRatio = 280.0 / 780.0, itemHeightToHeightRatio = 220.0 / 700.0;
    double interItemspacing = 20;
    DirectionalInsets contentInsets{0, 40, 20, 40};
    // When set: the section, its insets included, is at most this wide, and the columns of cards that fit in it
    // are centred in the container (the header lines up with the first column).
    std::optional<double> maxWidth;
    LayoutSection layout(const LayoutEnvironment& environment, const LayoutContext& context) const override;
};

/// Full-width rows: of one fixed height each, or each as high as its model estimates (and at least
/// `minimumHeight` when set).
struct FullWidthLayout final : CollectionViewSectionLayout {
    double maxWidth = 1200;
    std::optional<double> height;
    std::optional<double> minimumHeight;
    DirectionalInsets contentInsets;
    bool hasHeader = false;
    std::optional<double> groupSpacing;
    double interItemspacing = 0;
    FullWidthLayout(std::optional<double> rowHeight, bool header, std::optional<double> spacingBetweenGroups,
                    DirectionalInsets insets, double itemSpacing)
        : height(rowHeight), contentInsets(insets), hasHeader(header), groupSpacing(spacingBetweenGroups),
          interItemspacing(itemSpacing) {}
    /// Rows as high as their content asks, never lower than `minimum`: a page's header, which keeps its height
    /// where its content fits and grows where it would not.
    static FullWidthLayout atLeast(double minimum, DirectionalInsets insets, double itemSpacing) {
        FullWidthLayout layout(std::nullopt, false, std::nullopt, insets, itemSpacing);
        layout.minimumHeight = minimum;
        return layout;
    }
    LayoutSection layout(const LayoutEnvironment& environment, const LayoutContext& context) const override;
};

/// Square-ish tiles, 2 to 4 per row by width.
struct GridThreeLayout final : CollectionViewSectionLayout {
    static int columns(double width);
    LayoutSection layout(const LayoutEnvironment& environment, const LayoutContext& context) const override;
};

/// A sidebar menu section under its header (a section shown without one leaves no room for it).
struct MenuSectionLayout final : CollectionViewSectionLayout {
    bool hasHeader = true;
    LayoutSection layout(const LayoutEnvironment& environment, const LayoutContext& context) const override;
};

/// The last sidebar menu section, pushed to the bottom of the sidebar.
struct MenuSectionBottomLayout final : CollectionViewSectionLayout {
    LayoutSection layout(const LayoutEnvironment& environment, const LayoutContext& context) const override;
};

/// One preview, 360 wide, centred in both directions.
struct PanelPreviewLayout final : CollectionViewSectionLayout {
    double width = 360;
    std::optional<DirectionalInsets> contentInsets;
    explicit PanelPreviewLayout(std::optional<DirectionalInsets> insets = std::nullopt) : contentInsets(insets) {}
    LayoutSection layout(const LayoutEnvironment& environment, const LayoutContext& context) const override;
};

/// Setting cards, 72 high, 2 or 3 per row.
struct SettingCardLayout final : CollectionViewSectionLayout {
    double maxWidth = 1200, widthToHeightQuota = 230.0 / 330.0, maxItemWidth = 330, minItemWidth = 240, maxScaling = 1.375;
    QSizeF estimatedDefaultBounds{780, 700};
    double interItemspacing = 20;
    DirectionalInsets contentInsets{10, 40, 20, 40};
    static int columns(double usableWidth) { return usableWidth > 850 ? 3 : 2; }
    LayoutSection layout(const LayoutEnvironment& environment, const LayoutContext& context) const override;
};

/// The settings table: rows as high as their models estimate, a small header and an optional footer.
struct SettingsTableLayout final : CollectionViewSectionLayout {
    double maxWidth = 1200;
    bool hasFooter = false;
    DirectionalInsets contentInsets;
    double itemSpacing = 0;
    SettingsTableLayout(double maximumWidth, bool footer, DirectionalInsets insets, double spacing)
        : maxWidth(maximumWidth), hasFooter(footer), contentInsets(insets), itemSpacing(spacing) {}
    LayoutSection layout(const LayoutEnvironment& environment, const LayoutContext& context) const override;
};

/// Thumbnails, 2 or 3 per row, rows 0.6 of the width over the column count high.
struct ThumbnailLayout final : CollectionViewSectionLayout {
    double maxWidth = 1200, widthToHeightQuota = 230.0 / 330.0, maxItemWidth = 330, minItemWidth = 240, maxScaling = 1.375;
    QSizeF estimatedDefaultBounds{780, 700};
    double interItemspacing = 20;
    DirectionalInsets contentInsets{10, 40, 20, 40};
    LayoutSection layout(const LayoutEnvironment& environment, const LayoutContext& context) const override;
};

}  // namespace korvel
