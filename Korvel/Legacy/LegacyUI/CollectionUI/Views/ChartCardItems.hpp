#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QImage>
#include <QString>

#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionViewItem.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/Views/EmbeddedViews.hpp"
#include "Korvel/Legacy/LegacyUI/Views/LineChartView.hpp"

class QLabel;

// Statistics as charts: a full-width line chart row and a card of block charts two to a row.
namespace korvel::items {

class LargeLineChartViewItem : public CollectionViewItem {
public:
    static constexpr std::string_view reuseIdentifier = "LargeLineChartViewItem";

    /// Writes the left axis's values; without a closure every label is empty.
    struct ValueFormatter {
        std::function<std::string(double)> formatter;
        /// The closure writes whole numbers only: the axis then steps by whole numbers.
        bool wholeNumbers = false;
        std::string text(double value) const { return formatter ? formatter(value) : std::string(); }
        /// The whole-number default: truncated toward zero, "–" for a value that is not finite, clamped to the
        /// 64-bit range beyond it (the chart's own whole-number label).
        static ValueFormatter wholeNumber() { return {&LineChartView::wholeNumberText, true}; }
    };

    struct Model {
        std::vector<double> values;
        std::optional<int> maxCount;
        bool drawEmptySpace = false;
        std::optional<QString> title;
        std::optional<QString> description;
        ValueFormatter formatter = ValueFormatter::wholeNumber();

        /// Everything but the formatter.
        bool operator==(const Model& o) const {
            return values == o.values && maxCount == o.maxCount && drawEmptySpace == o.drawEmptySpace &&
                   title == o.title && description == o.description;
        }
        std::size_t hashValue() const { return items::hashFields(values, title, drawEmptySpace, description, maxCount); }
    };
    static double staticHeight() { return 160; }

    /// The samples drawn: the newest maxCount (none for 0 or less, all when absent), front-padded with zeros up
    /// to maxCount when drawEmptySpace asks for it.
    static std::vector<double> series(const Model& model);

    LargeLineChartViewItem();
    void setup(const Model& model);
    QLabel* titleLabel() const { return titleLabel_; }
    QLabel* descriptionLabel() const { return descriptionLabel_; }
    LineChartView* chartView() const { return chartView_; }

private:
    QLabel* titleLabel_;
    QLabel* descriptionLabel_;
    QWidget* chartContainerView_;
    LineChartView* chartView_;
};

class ModularBlockChartViewItem : public CollectionViewItem {
public:
    static constexpr std::string_view reuseIdentifier = "ModularBlockChartViewItem";
    struct Model {
        std::optional<QString> title;
        std::optional<QImage> icon;
        items::ViewModels chartModels;
        std::optional<QString> average;
        bool operator==(const Model& o) const {
            return title == o.title && icon == o.icon && items::viewModelsEqual(chartModels, o.chartModels) &&
                   average == o.average;
        }
        std::size_t hashValue() const { return items::hashFields(title, icon, chartModels, average); }
    };
    /// 66 + b + (b + 12) × (rows − 1), rows = ceil(n / 2), b the block chart row's height.
    static std::optional<double> heightFor(const Model& model, double width);
    /// The card's side margins and the room between the two block charts of a line.
    static constexpr int sideMargin = 18, chartSpacing = 22;
    /// The narrowest card in which each of two block charts on a line keeps its chart's natural width, with its
    /// value and the ends of its name above it: 18 + 120 + 22 + 120 + 18. The pages' columns keep to it. (Not
    /// `minimumWidth`, which would hide the widget's own.)
    static constexpr double minimumCardWidth = 2 * sideMargin + 2 * NSBlockChartView::naturalWidth + chartSpacing;

    ModularBlockChartViewItem();
    void setup(const Model& model);
    QLabel* titleLabel() const { return titleLabel_; }
    QLabel* rightTitleLabel() const { return rightTitleLabel_; }
    QLabel* imageView() const { return imageView_; }
    bool titleToImageConstraintActive() const { return !imageView_->isHidden(); }
    /// The rows (horizontal stacks) and the block chart views in order.
    int rowCount() const;
    std::vector<BlockChartWidgetView*> chartViews() const;

private:
    brenlow::BackgroundView* backgroundView_;
    QLabel* imageView_;
    QLabel* titleLabel_;
    QLabel* rightTitleLabel_;
    QVBoxLayout* stack_;
};

}  // namespace korvel::items
