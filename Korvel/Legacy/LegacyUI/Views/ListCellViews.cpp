/*
 * Lays out and paints three small list and page widgets with fixed looks. The row tile's colour
 * depends on one flag: setSelected() stores it and updateBackground() turns it into a colour or
 * none, while resizeEvent() keeps the tile as large as the row. The other two widgets are arranged
 * once, in their constructors, and take their text later through their labels.
 */
#include "Korvel/Legacy/LegacyUI/Views/ListCellViews.hpp"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "Platform/UI/Appearance/DynamicColor.hpp"
#include "Platform/UI/Appearance/SystemColor.hpp"

namespace korvel {

GroupedResultsItemRowView::GroupedResultsItemRowView(QWidget* parent)
    : QWidget(parent), backgroundView_(new brenlow::BackgroundView(this)) {
    backgroundView_->setCornerRadius(8);
    backgroundView_->setRoundedCorners(platform::allCorners);
    backgroundView_->lower();
    updateBackground();
}

void GroupedResultsItemRowView::setSelected(bool selected) {
    selected_ = selected;
    updateBackground();
}

void GroupedResultsItemRowView::updateBackground() {
    if (!selected_) {
        // No colour rather than a hidden view: the tile stays in place behind the row and only
        // loses its fill.
        backgroundView_->setBackgroundColor(std::nullopt);
        return;
    }
    // The second of the alternating content colours: a quiet tile against the list's own background.
    const QColor base = platform::systemcolor::resolve(platform::SystemColor::alternatingContentBackground);
    backgroundView_->setBackgroundColor(base);
}

void GroupedResultsItemRowView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The tile is in no layout, so without this it would keep its old size when the row changes.
    backgroundView_->setGeometry(rect());
}

StatisticsListCellView::StatisticsListCellView(QWidget* parent) : QWidget(parent), textField_(new QLabel(this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 0, 10, 0);
    textField_->setTextFormat(Qt::PlainText);
    layout->addWidget(textField_);
    // The static height is read here once; changing it later affects only cells made afterwards.
    setFixedHeight(static_cast<int>(staticHeight));
}

NavigationTitleView::NavigationTitleView(QWidget* parent)
    : QWidget(parent), titleLabel_(new QLabel(this)), separatorView_(new brenlow::BackgroundView(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 0, 20, 0);
    layout->setSpacing(0);
    // The stretch takes the spare height above the title: of 94, the line uses 1 and the gap 12,
    // which leaves 81 for stretch and title.
    layout->addStretch();
    QFont font = titleLabel_->font();
    font.setPointSizeF(font.pointSizeF() * 1.6);
    font.setWeight(QFont::Bold);
    titleLabel_->setFont(font);
    titleLabel_->setTextFormat(Qt::PlainText);
    layout->addWidget(titleLabel_);
    layout->addSpacing(12);
    separatorView_->setFixedHeight(1);
    separatorView_->setBackgroundColorProvider(
        [] { return platform::systemcolor::resolve(platform::SystemColor::separator); });
    layout->addWidget(separatorView_);
    setFixedHeight(static_cast<int>(staticHeight));
}

}  // namespace korvel
