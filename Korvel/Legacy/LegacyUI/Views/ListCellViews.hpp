#pragma once

#include <QLabel>
#include <QString>
#include <QWidget>

#include "BrenlowCore/Backgrounds/BackgroundView.hpp"
#include "Korvel/Legacy/LegacyUI/Views/OutlineCellViews.hpp"

namespace korvel {

/// The row of the grouped-results outline: a selected row is a rounded tile.
class GroupedResultsItemRowView : public QWidget {
    Q_OBJECT
public:
    /// The same stored value as the cell's static height.
    static double& staticHeight() { return GroupedResultsItemCellView::staticHeight; }

    explicit GroupedResultsItemRowView(QWidget* parent = nullptr);
    bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    brenlow::BackgroundView* backgroundView() const { return backgroundView_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateBackground();
    bool selected_ = false;
    brenlow::BackgroundView* backgroundView_;
};

/// The one-line cell of the statistics viewer's list.
class StatisticsListCellView : public QWidget {
    Q_OBJECT
public:
    struct Model {
        QString title;
        bool operator==(const Model&) const = default;
    };
    static inline double staticHeight = 28;
    explicit StatisticsListCellView(QWidget* parent = nullptr);
    void setup(const Model& model) { textField_->setText(model.title); }
    QLabel* textField() const { return textField_; }

private:
    QLabel* textField_;
};

/// A page's title bar: the title over a separator line.
class NavigationTitleView : public QWidget {
    Q_OBJECT
public:
    static inline double staticHeight = 94;
    explicit NavigationTitleView(QWidget* parent = nullptr);
    QLabel* titleLabel() const { return titleLabel_; }
    brenlow::BackgroundView* separatorView() const { return separatorView_; }

private:
    QLabel* titleLabel_;
    brenlow::BackgroundView* separatorView_;
};

}  // namespace korvel
