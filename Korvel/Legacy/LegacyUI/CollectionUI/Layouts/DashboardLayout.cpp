/*
 * Arranges a section's items as one row of up to three columns, filled from left to right in item
 * order. The container width is first brought within limits, which settles the column count; the
 * estimated heights then decide where one column ends and the next begins. Width beyond the
 * maximum becomes equal side insets, which centres the row.
 */
#include "Korvel/Legacy/LegacyUI/CollectionUI/Layouts/DashboardLayout.hpp"

#include <algorithm>
#include <cmath>

#include "Korvel/Legacy/LegacyUI/CollectionUI/Layouts/SectionLayouts.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/Snapshot.hpp"

namespace korvel {

DashboardLayout::Width DashboardLayout::workingWidth(double containerWidth) const {
    double w0 = containerWidth;
    // Written as a negation so that NaN also falls back to the default width.
    if (!(w0 > 0)) w0 = estimatedDefaultBounds.width();
    const double minimum = minItemWidth + contentInsets.leading + contentInsets.trailing;
    const double u = w0 > minimum ? w0 : minimum;
    const double extra = u - maxWidth;
    return {extra > 0 ? maxWidth : u, extra};
}

int DashboardLayout::columnCount(double containerWidth) const {
    const double w = workingWidth(containerWidth).working;
    const double s = interItemspacing;
    // n columns need n item widths and n - 1 gaps, hence the extra s on top: an inner width of
    // 940, items of 300 and spacing 20 give 960 / 320 = 3 columns.
    const double q = std::floor((w - contentInsets.leading - contentInsets.trailing + s) / (s + minItemWidth));
    if (!std::isfinite(q)) return 1;
    return static_cast<int>(std::clamp(q, 1.0, 3.0));
}

// Cuts the list into consecutive runs, closing a column once it reaches 90% of the average height.
// Four heights of 100 over two columns give a target of 180, hence {0, 1} and {2, 3}.
std::vector<std::vector<int>> DashboardLayout::distribute(const std::vector<double>& heights, int n) {
    n = std::max(1, n);
    std::vector<std::vector<int>> columns(static_cast<std::size_t>(n));
    double total = 0;
    for (double h : heights) total += h;
    const double target = total / n * 0.9;
    std::size_t next = 0;
    for (int i = 0; i < n; ++i) {
        double columnHeight = 0;
        while (next < heights.size()) {
            const auto remaining = static_cast<int>(heights.size() - next);
            // Holds back one item for each later column, so a single item lands in the last column
            // and the earlier ones stay empty.
            if (!(remaining > n - 1 - i) || !(columnHeight < target)) break;
            columns[static_cast<std::size_t>(i)].push_back(static_cast<int>(next));
            columnHeight += heights[next];
            ++next;
        }
    }
    // The last column may reach its target early: 95, 95 and 10 over two columns leave the 10 to
    // be added here. Heights that are all 0 also end up here.
    for (; next < heights.size(); ++next) columns.back().push_back(static_cast<int>(next));
    return columns;
}

LayoutSection DashboardLayout::layout(const LayoutEnvironment& env, const LayoutContext& context) const {
    using D = LayoutDimension;
    const Width width = workingWidth(env.effectiveContentSize.width());
    const int n = columnCount(env.effectiveContentSize.width());
    const double s = interItemspacing;
    const double l = contentInsets.leading, t = contentInsets.trailing;

    std::vector<double> heights;
    for (const auto& model : context.section.items) heights.push_back(std::max(0.0, model->estimatedHeight(0)));

    const double cw = std::max(1.0, (width.working - l - t - (n - 1) * s) / n);
    LayoutGroup row;
    row.axis = LayoutGroup::Axis::horizontal;
    row.interItemSpacing = s;
    double tallest = 0;
    // Reading the columns in turn yields ascending indices, which keeps the placed frames matched
    // to the items.
    for (const auto& column : distribute(heights, n)) {
        if (column.empty()) continue;
        LayoutGroup g;
        g.axis = LayoutGroup::Axis::vertical;
        g.interItemSpacing = s;
        double sum = 0;
        for (int index : column) {
            const double h = heights[static_cast<std::size_t>(index)];
            g.items.push_back({{D::fractionalWidth(1), D::absolute(h)}, {}});
            sum += h;
        }
        // For a one-item column this equals the item's height, leaving no room for the placer to
        // repeat that item.
        const double gh = sum + (static_cast<double>(column.size()) - 1) * s;
        g.size = {D::absolute(cw), D::absolute(gh)};
        tallest = std::max(tallest, gh);
        row.groups.push_back(std::move(g));
    }
    row.size = {D::fractionalWidth(1), D::absolute(std::max(tallest, 1.0))};

    LayoutSection section;
    section.group = std::move(row);
    section.contentInsets = contentInsets;
    if (width.extra > 0) {
        section.contentInsets.leading += width.extra / 2;
        section.contentInsets.trailing += width.extra / 2;
    }
    if (hasHeader) section.boundaryItems.push_back(sectionlayout::standardHeader());
    return section;
}

}  // namespace korvel
