#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <QString>
#include <QWidget>

#include "Korvel/Legacy/LegacyUI/Views/Surfaces.hpp"

class QLabel;

namespace korvel {

/// One row of an info table: title and value, with the line under the row, faded texts in the compact style.
class InfoTableEntryCellView : public QWidget {
public:
    static constexpr const char* reuseIdentifier = "InfoTableEntryCellView";
    struct Model {
        std::optional<QString> title;
        std::optional<QString> value;
        bool showSeparator = false;
        bool isFaded = false;
        bool operator==(const Model&) const = default;
        std::size_t hashValue() const;
    };

    explicit InfoTableEntryCellView(QWidget* parent = nullptr);
    void setup(const Model& model);
    QLabel* titleLabel() const { return titleLabel_; }
    QLabel* valueLabel() const { return valueLabel_; }
    BackgroundView* separatorView() const { return separatorView_; }
    /// The value as given (the label may show it shortened with an ellipsis).
    const QString& valueText() const { return value_; }
    /// The width that shows the title and the value whole, with the gap between them.
    int naturalWidth() const;
    /// Places and shortens the labels for the cell's width (also done on every resize).
    void layoutLabels();

    /// The gap between the title and the value.
    static constexpr int titleValueSpacing = 8;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QString title_;
    QString value_;
    QLabel* titleLabel_;
    QLabel* valueLabel_;
    BackgroundView* separatorView_;
};

/// Short facts as title and value pairs in columns side by side on a rounded background, a thin vertical line
/// between neighbouring columns. Every row of the table is as tall as the style says (18 compact, 32 standard);
/// a column shorter than the longest leaves its last rows empty.
class InfoTableView : public QWidget {
    Q_OBJECT

public:
    struct Entry {
        QString title;
        QString value;
        bool operator==(const Entry&) const = default;
        std::size_t hashValue() const;
    };
    struct Column {
        std::vector<Entry> entries;
        bool operator==(const Column&) const = default;
        std::size_t hashValue() const;
    };
    struct Model {
        enum class Style : std::int64_t { standard = 0, compact = 1 };
        static std::optional<Style> styleFromRawValue(std::int64_t raw);
        std::vector<Column> columns;
        Style style = Style::standard;
        bool operator==(const Model&) const = default;
        std::size_t hashValue() const;
    };
    /// The identifier of a spacer column (compact style, between data columns).
    static constexpr const char* spacerIdentifier = "empty";

    static double rowHeight(Model::Style style) { return style == Model::Style::compact ? 18 : 32; }
    /// The row height times the longest column; 0 without columns.
    static double height(const Model& model);
    static std::optional<double> heightFor(const Model& model, double) { return height(model); }

    explicit InfoTableView(QWidget* parent = nullptr);
    void setup(const Model& model);
    const std::optional<Model>& model() const { return model_; }

    /// The table's columns in order: data columns named "0", "1", … and spacers named "empty".
    const std::vector<QString>& tableColumnIdentifiers() const { return columnIdentifiers_; }
    /// How often the table columns were made again (a model with another number of columns).
    int columnRebuildCount() const { return columnRebuilds_; }
    int numberOfRows() const;
    /// The cell shown in `row` of the table column `identifier`, or none (spacers, rows past a column's end).
    InfoTableEntryCellView* cell(int row, const QString& identifier) const;
    /// The cell model for `row` of table column `identifier`, as the table makes it; none where no cell shows.
    std::optional<InfoTableEntryCellView::Model> cellModel(int row, const QString& identifier) const;
    BackgroundView* backgroundView() const { return backgroundView_; }
    const std::vector<BackgroundView*>& separators() const { return separators_; }
    /// The height the table holds itself to (the model's height).
    double heightConstraint() const { return heightConstraint_; }
    /// The gap between neighbouring table columns: 0 compact, 24 standard.
    double intercellSpacing() const;
    /// The widths of the table columns, in the order of `tableColumnIdentifiers`, for a table `width` wide.
    /// Standard: equal shares. Compact: each data column as wide as its widest row (title, gap and value whole)
    /// and the spacers 40; short of room the spacers narrow to 20 and then the widest columns give way first.
    std::vector<double> columnWidths(double width) const;

    /// Wide enough for every title and value whole.
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuildColumns();
    void reloadData();
    void layoutCells();
    /// Per data column (by table column), the widest row's natural width; 0 for spacers.
    std::vector<double> naturalColumnWidths() const;
    double horizontalInset() const;

    BackgroundView* backgroundView_;
    QWidget* tableView_;
    std::vector<BackgroundView*> separators_;
    std::optional<Model> model_;
    std::vector<QString> columnIdentifiers_;
    /// Per table column, the cells from the top (empty for spacers).
    std::vector<std::vector<InfoTableEntryCellView*>> cells_;
    int columnRebuilds_ = 0;
    double heightConstraint_ = 0;
};

}  // namespace korvel
