/*
 * Builds the rows of the outlines from shared parts and passes clicks and pointer movement on to
 * callbacks. The base row lays out box, icon, title, size and disclosure button once; setup() in
 * each concrete row then copies a model into them. Events travel the other way: a widget signal or
 * an enter/leave event calls a virtual hook, and the concrete row turns it into a callback if one
 * is set. A row does not light itself up on hover: it reports the pointer and waits for
 * setHovered().
 */
#include "Korvel/Legacy/LegacyUI/Views/OutlineCellViews.hpp"

#include <QHBoxLayout>

#include "Korvel/LocalizedText/LocalizedString.hpp"
#include "Platform/UI/Appearance/SystemColor.hpp"
#include "Platform/UI/Views/PlainText.hpp"

namespace korvel {

TriStateCheckBox::TriStateCheckBox(QWidget* parent) : items::OutlinedCheckBox(parent) { setTristate(true); }

CheckState TriStateCheckBox::state() const {
    switch (checkState()) {
    case Qt::Checked: return CheckState::on;
    case Qt::PartiallyChecked: return CheckState::mixed;
    default: return CheckState::off;
    }
}

void TriStateCheckBox::setState(CheckState state) {
    setCheckState(state == CheckState::on ? Qt::Checked : state == CheckState::mixed ? Qt::PartiallyChecked : Qt::Unchecked);
}

// Qt calls this during a click, before it emits clicked(), so the handler connected in the row
// already reads the new state. Without the override a tristate box would also step through the
// mixed state on clicks.
void TriStateCheckBox::nextCheckState() { setState(OnOffMixedButtonCell::nextState(state())); }

// The order of the addWidget() calls is the order from left to right. The optional parts stay null
// when they are not asked for, which showIcon() and showDisclosure() check.
OutlineRowCellView::OutlineRowCellView(bool hasImage, bool hasDisclosure, QWidget* parent)
    : QWidget(parent), checkButton_(new TriStateCheckBox(this)), textField_(new QLabel(this)), sizeLabel_(new QLabel(this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 0, 8, 0);
    layout->setSpacing(8);
    layout->addWidget(checkButton_);
    if (hasImage) {
        imageView_ = new QLabel(this);
        imageView_->setFixedSize(24, 24);
        imageView_->setScaledContents(true);
        layout->addWidget(imageView_);
    }
    textField_->setTextFormat(Qt::PlainText);
    // An explicit minimum replaces the one QLabel derives from its text, so a long title is cut
    // off instead of widening the row. The stretch of 1 below gives the title the width that is
    // left over.
    textField_->setMinimumWidth(40);
    layout->addWidget(textField_, 1);
    sizeLabel_->setTextFormat(Qt::PlainText);
    QPalette secondary = sizeLabel_->palette();
    secondary.setColor(QPalette::WindowText, platform::systemcolor::resolve(platform::SystemColor::secondaryLabel));
    sizeLabel_->setPalette(secondary);
    layout->addWidget(sizeLabel_);
    if (hasDisclosure) {
        disclosureButton_ = new DisclosureButton(this);
        disclosureButton_->setTitle(QString::fromStdString(LocalizedString::disclosureButtonShow()));
        disclosureButton_->setAlternateTitle(QString::fromStdString(LocalizedString::disclosureButtonHide()));
        // Measured after both titles are set; from here on the button keeps this size whichever
        // title it shows.
        disclosureButton_->setFixedSize(disclosureButton_->sizeHint());
        // A row without children keeps the button's room, so the size texts of all rows line up.
        QSizePolicy policy = disclosureButton_->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        disclosureButton_->setSizePolicy(policy);
        layout->addWidget(disclosureButton_);
        // The hooks are virtual and run at click time, when the derived row is complete; none is
        // called from this constructor.
        connect(disclosureButton_, &QAbstractButton::clicked, this,
                [this] { disclosurePressed(disclosureButton_->state() == DisclosureButton::State::on); });
    }
    // The state is read from the box, not from the signal.
    connect(checkButton_, &QAbstractButton::clicked, this, [this] { selectPressed(checkButton_->state() == CheckState::on); });
}

void OutlineRowCellView::showTexts(const QString& title, const QString& size) {
    textField_->setText(title);
    sizeLabel_->setText(size);
}

void OutlineRowCellView::showIcon(const std::optional<QImage>& icon) {
    if (!imageView_) return;
    // An image that is present but null counts as no icon.
    if (icon && !icon->isNull()) {
        imageView_->setPixmap(QPixmap::fromImage(*icon));
        imageView_->show();
    } else {
        imageView_->clear();
        imageView_->hide();  // the title then starts where the icon would be
    }
}

void OutlineRowCellView::showDisclosure(bool expandable, bool expanded) {
    if (!disclosureButton_) return;
    disclosureButton_->setVisible(expandable);
    disclosureButton_->setState(expanded ? DisclosureButton::State::on : DisclosureButton::State::off);
}

void OutlineRowCellView::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    if (tracking_) hoverReported(true);
}

void OutlineRowCellView::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    if (tracking_) hoverReported(false);
}

ApplicationFileCellView::ApplicationFileCellView(QWidget* parent) : OutlineRowCellView(true, false, parent) {
    // The height is read when the row is built, so a later change of staticHeight reaches new rows
    // only.
    setFixedHeight(static_cast<int>(staticHeight));
}

void ApplicationFileCellView::setup(const Model& model) {
    showTexts(model.title, model.size);
    showIcon(model.icon);
    // Setting the state in code does not emit clicked(), so showing a model never reports a
    // selection back to the owner.
    checkButton()->setState(model.selectionState);
}

void ApplicationFileCellView::selectPressed(bool on) {
    // An empty std::function throws when called, hence the test here and in the other hooks.
    if (callbacks.selectionChanged) callbacks.selectionChanged(on);
}

ExpandableRowCellView::ExpandableRowCellView(bool hasImage, QWidget* parent) : OutlineRowCellView(hasImage, true, parent) {
    setTracking(true);
}

// Uses the button without a null check: the constructor above requests a disclosure button for
// every expandable row.
void ExpandableRowCellView::setHovered(bool hovered) { disclosureButton()->updateAppearance(hovered, true); }

void ExpandableRowCellView::selectPressed(bool on) {
    if (callbacks.selectionChanged) callbacks.selectionChanged(on);
}

void ExpandableRowCellView::disclosurePressed(bool on) {
    if (callbacks.expansionChanged) callbacks.expansionChanged(on);
}

void ExpandableRowCellView::hoverReported(bool over) {
    // The row passes itself along, so the owner can call setHovered() on it and on the row that
    // was hovered before.
    if (callbacks.hoverChanged) callbacks.hoverChanged(over, *this);
}

ApplicationItemCellView::ApplicationItemCellView(QWidget* parent) : ExpandableRowCellView(true, parent) {
    setFixedHeight(static_cast<int>(staticHeight));
}

void ApplicationItemCellView::setup(const Model& model) {
    showTexts(model.title, model.size);
    showIcon(model.icon);
    showDisclosure(model.expandable, model.isExpanded);
    checkButton()->setState(model.selectionState);
}

ApplicationResourceGroupCellView::ApplicationResourceGroupCellView(QWidget* parent) : ExpandableRowCellView(false, parent) {
    setFixedHeight(static_cast<int>(staticHeight));
}

void ApplicationResourceGroupCellView::setup(const Model& model) {
    showTexts(model.title, model.size);
    showDisclosure(model.expandable, model.isExpanded);
    checkButton()->setState(model.selectionState);
}

// A plain entry is 40 high with or without an icon; a sub-group is 46 with an icon and 34 without.
double GroupedResultsItemCellView::rowHeight(bool isSubGroup, bool hasIcon) {
    if (!isSubGroup) return staticHeight;
    return hasIcon ? subGroupHeight : compactSubGroupHeight;
}

GroupedResultsItemCellView::GroupedResultsItemCellView(QWidget* parent) : ExpandableRowCellView(true, parent) {
    // Only a minimum, unlike the fixed heights of the other rows, because entries of this type
    // come in the three heights of rowHeight(). The smallest of them, 34, is the floor.
    setMinimumHeight(static_cast<int>(compactSubGroupHeight));
}

void GroupedResultsItemCellView::setup(const Model& model) {
    showTexts(model.title, model.size);
    showIcon(model.icon);
    showDisclosure(model.expandable, model.isExpanded);
    setTracking(model.expandable);  // only rows with a disclosure button report hover
    checkButton()->setState(model.selectionState);
    // A missing tool tip is passed on as an empty text, so that the one of an earlier model is
    // replaced too.
    setToolTip(platform::plainToolTip(model.toolTip.value_or(QString())));
}

}  // namespace korvel
