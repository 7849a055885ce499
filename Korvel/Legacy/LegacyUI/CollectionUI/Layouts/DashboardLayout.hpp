#pragma once

#include <vector>

#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionViewSectionLayout.hpp"

namespace korvel {

/// The dashboard's masonry: cards of different heights in one to three equal columns, taken in order, so that
/// the columns end at similar heights. Described as one row of vertical column groups.
struct DashboardLayout final : CollectionViewSectionLayout {
    double maxWidth = 1200, widthToHeightQuota = 230.0 / 330.0, maxItemWidth = 330, minItemWidth = 240;
    double maxScaling = 1.375;
    QSizeF estimatedDefaultBounds{780, 700};
    double interItemspacing = 20;
    DirectionalInsets contentInsets{10, 20, 20, 20};
    bool hasHeader = false;

    explicit DashboardLayout(bool header = false) : hasHeader(header) {}

    /// The column count for a container width.
    int columnCount(double containerWidth) const;
    /// The cards' distribution: for each column, the indexes of its cards (empty columns included).
    static std::vector<std::vector<int>> distribute(const std::vector<double>& heights, int columns);

    LayoutSection layout(const LayoutEnvironment& environment, const LayoutContext& context) const override;

private:
    struct Width {
        double working;
        double extra;
    };
    Width workingWidth(double containerWidth) const;
};

}  // namespace korvel
