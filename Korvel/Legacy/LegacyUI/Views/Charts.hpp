#pragma once

#include <optional>
#include <vector>

#include <QColor>
#include <QString>
#include <QWidget>

#include "Korvel/Legacy/LegacyUI/CollectionUI/Views/ItemSupport.hpp"
#include "Korvel/Legacy/LegacyUI/Views/Surfaces.hpp"

class QLabel;
class QVBoxLayout;

// The block history chart with its labelled card, and the legend rows.
namespace korvel {

/// Percentages as columns of 2-point blocks at a 3-point pitch, newest at the right, over a faint grid: each
/// value rounded to tens fills one block per 10 percent (ten rows, 29 points). Nothing is drawn before the
/// first model; older values than fit are left out at the left.
class NSBlockChartView : public QWidget {
public:
    struct Model {
        std::vector<int> values;
        QColor color;
        bool operator==(const Model&) const = default;
        std::size_t hashValue() const { return items::hashFields(values, color); }
    };
    static constexpr double spacing = 1;
    static constexpr double size = 2;
    static constexpr int rows = 10;
    /// The width the chart asks for: forty columns of readings.
    static constexpr int naturalWidth = 120;

    /// v / 10 rounded half away from zero, times 10; held to ±2147483640, the multiples of ten an int has.
    static int roundedToTens(int value);
    /// The x of column k (0 is the newest) in a chart `width` wide: width − 2 − 3k; drawn when above 0.
    static double columnX(double width, int k);

    explicit NSBlockChartView(QWidget* parent = nullptr);
    void setup(const Model& model);
    /// The rounded series (none before the first model).
    const std::optional<std::vector<int>>& values() const { return values_; }
    const QColor& color() const { return color_; }
    /// The grid's colour: the unemphasized selection blended 5 % toward the accent, at alpha 0.8.
    platform::DynamicColor backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(platform::DynamicColor color) {
        backgroundColor_ = std::move(color);
        update();
    }
    /// The squares a paint of `width` fills with the values' colour (upward coordinates, each 2 by 2): at most
    /// one per row the view's height can show (and at least the ten of a full column), however large a value.
    std::vector<QRectF> valueBlocks(double width) const;
    /// The squares of the grid.
    std::vector<QRectF> gridBlocks(double width) const;

    QSize sizeHint() const override { return {naturalWidth, 29}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<std::vector<int>> values_;
    QColor color_;
    platform::DynamicColor backgroundColor_;
};

/// A card row: title and value above a block chart, a detail text at the bottom left. 63 points high.
class BlockChartWidgetView : public QWidget {
public:
    struct Model {
        QString title;
        QString value;
        std::optional<QString> detail;
        NSBlockChartView::Model chartModel;
        bool operator==(const Model&) const = default;
        std::size_t hashValue() const { return items::hashFields(title, value, detail, chartModel); }
    };
    static inline double staticHeightValue = 63;
    static double staticHeight() { return staticHeightValue; }

    explicit BlockChartWidgetView(QWidget* parent = nullptr);
    void setup(const Model& model);
    QLabel* titleLabel() const { return titleLabel_; }
    QLabel* valueLabel() const { return valueLabel_; }
    QLabel* bottomLeftLabel() const { return bottomLeftLabel_; }
    NSBlockChartView* chartView() const { return chartView_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showTitle();
    QString title_;
    QLabel* titleLabel_;
    QLabel* valueLabel_;
    QLabel* bottomLeftLabel_;
    NSBlockChartView* chartView_;
};

/// A legend row: a swatch with rounded corners of radius 2, the title and the value. 16 points high.
class ChartEntriesEntryView : public QWidget {
public:
    struct Model {
        QString title;
        QString value;
        QColor color;
        /// What the row counts: its tooltip and the description screen readers give; empty for none.
        QString help;
        bool operator==(const Model&) const = default;
        std::size_t hashValue() const { return items::hashFields(title, value, color, help); }
    };
    static inline double staticHeightValue = 16;
    static double staticHeight() { return staticHeightValue; }

    explicit ChartEntriesEntryView(QWidget* parent = nullptr);
    void setup(const Model& model);
    QLabel* titleLabel() const { return titleLabel_; }
    QLabel* valueLabel() const { return valueLabel_; }
    BackgroundView* colorView() const { return colorView_; }

private:
    BackgroundView* colorView_;
    std::optional<QColor> shownColor_;
    QLabel* titleLabel_;
    QLabel* valueLabel_;
};

/// A column of rows made from view models, 2 points apart. The rows are kept (and set up again) while the
/// models' identifiers are those shown, in the same order; any other list replaces every row.
class ChartEntriesWidgetView : public QWidget {
public:
    struct Model {
        items::ViewModels entries;
        bool operator==(const Model& other) const { return items::viewModelsEqual(entries, other.entries); }
        std::size_t hashValue() const;
    };
    /// The rows' estimated heights plus 2 between each two: −2 for no rows.
    static std::optional<double> heightFor(const Model& model, double width);

    explicit ChartEntriesWidgetView(QWidget* parent = nullptr);
    void setup(const Model& model);
    int rowCount() const;
    /// The rows in order.
    std::vector<QWidget*> rows() const;

private:
    QVBoxLayout* stack_;
};

}  // namespace korvel
