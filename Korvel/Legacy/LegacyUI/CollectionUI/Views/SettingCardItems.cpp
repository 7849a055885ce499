/*
 * Builds a settings card with an image, two texts and a control on the right, and a simpler row
 * for an application's setting. The card's setup stores the model first, then fills the labels and
 * decides from the optional fields which controls are visible. The stored copy is needed later
 * too: when the subtitle label is resized, an event filter fits the full subtitle to the new width
 * again. In both rows the check box follows the selection, and clicks go out through callbacks.
 */
#include "Korvel/Legacy/LegacyUI/CollectionUI/Views/SettingCardItems.hpp"

#include <QBoxLayout>
#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QPushButton>

#include "BrenlowKit/Sources/BrenlowCore/Backgrounds/BackgroundView.hpp"
#include "Korvel/Legacy/LegacyKit/Extensions/ViewHelpers.hpp"
#include "Korvel/Legacy/LegacyUI/Views/QvSwitch.hpp"
#include "Platform/UI/Appearance/SystemColor.hpp"
#include "Platform/UI/Views/PlainText.hpp"

namespace korvel::items {

using platform::SystemColor;

SettingCardViewItem::SettingCardViewItem() {
    backgroundView_ = makeCard(*this);
    layout_ = new QHBoxLayout(backgroundView_);
    layout_->setContentsMargins(14, 8, 16, 8);
    layout_->setSpacing(12);
    checkButton_ = new OutlinedCheckBox(backgroundView_);
    imageView_ = new QLabel(backgroundView_);
    imageView_->setFixedSize(36, 36);
    auto* column = new QVBoxLayout;
    column->setSpacing(1);
    textField_ = items::makeLabel(backgroundView_, 0, QFont::DemiBold);
    items::setMaximumLines(textField_, 2);
    subtitleLabel_ = items::makeLabel(backgroundView_, 10, QFont::Normal, SystemColor::secondaryLabel);
    // Wrapping is off because elideSubtitle puts the line breaks into the text itself.
    subtitleLabel_->setWordWrap(false);
    subtitleLabel_->setMinimumWidth(1);
    // With the width hint ignored and a minimum of 1, a long subtitle cannot widen the card. The
    // label takes the width the column has, and the text is cut to fit that.
    subtitleLabel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // The final width is known only after layout, so the text is fitted again on every resize of
    // the label.
    subtitleLabel_->installEventFilter(this);
    column->addStretch();
    column->addWidget(textField_);
    column->addWidget(subtitleLabel_);
    column->addStretch();
    switchButton_ = new QvSwitch(backgroundView_);
    actionButton_ = new QPushButton(backgroundView_);
    stateLabel_ = items::makeLabel(backgroundView_, 0, QFont::Normal, SystemColor::secondaryLabel);
    stateLabel_->hide();
    layout_->addWidget(checkButton_);
    layout_->addWidget(imageView_);
    layout_->addLayout(column, 1);
    layout_->addWidget(actionButton_, 0, Qt::AlignVCenter);
    layout_->addWidget(switchButton_, 0, Qt::AlignVCenter);
    layout_->addWidget(stateLabel_, 0, Qt::AlignVCenter);
    checkButton_->hide();

    QObject::connect(checkButton_, &QCheckBox::clicked, this, [this] {
        if (callbacks.checkSelectionChanged) callbacks.checkSelectionChanged(checkButton_->isChecked());
    });
    QObject::connect(switchButton_, &QvSwitch::switched, this, [this](bool) {
        if (callbacks.switchSelectionChanged) callbacks.switchSelectionChanged(switchButton_->isOn());
    });
    QObject::connect(actionButton_, &QPushButton::clicked, this, [this] {
        if (callbacks.actionButtonPressed) callbacks.actionButtonPressed();
    });
}

void SettingCardViewItem::setup(const Model& model) {
    // Has to come first: elideSubtitle and updateViewConstraints read data_ and not the parameter.
    data_ = model;
    textField_->setText(model.title);
    textField_->setToolTip(platform::plainToolTip(model.titleTooltip.value_or(QString())));
    items::showText(subtitleLabel_, model.subtitle);
    // The tooltip carries the whole subtitle, since the label may show only part of it.
    subtitleLabel_->setToolTip(platform::plainToolTip(model.subtitle.value_or(QString())));
    // Runs after the title is set, because the number of title lines decides how many the subtitle
    // may have.
    elideSubtitle();
    subtitleLabel_->setHidden(!model.subtitle);
    items::showImage(imageView_, model.image);
    actionButton_->setText(model.actionButtonTitle.value_or(QString()));
    actionButton_->setHidden(!model.actionButtonTitle);
    stateLabel_->setText(model.stateText.value_or(QString()));
    stateLabel_->setHidden(!model.stateText);
    if (model.stateText) switchButton_->hide();
    setToolTip(platform::plainToolTip(model.help.value_or(QString())));
    // The help text also goes to assistive tools, which may not present a tooltip.
    setAccessibleDescription(model.help.value_or(QString()));
    updateViewConstraints();
}

// The label already has its new width when the event arrives. The event is only observed here; the
// base class decides whether it goes on to the label.
bool SettingCardViewItem::eventFilter(QObject* watched, QEvent* event) {
    if (watched == subtitleLabel_ && event->type() == QEvent::Resize) elideSubtitle();
    return CollectionViewItem::eventFilter(watched, event);
}

void SettingCardViewItem::elideSubtitle() {
    // Starts from the stored subtitle and not from the label's text, which may already be
    // shortened; this way a wider card brings the missing words back.
    const QString full = data_ ? data_->subtitle.value_or(QString()) : QString();
    const int room = subtitleLabel_->width();
    QString shown = full;
    // With no width there is nothing to measure against, so the full text stays until a resize
    // brings a real width.
    if (room > 0) {
        // The card has room for three lines of text: below a title of one line a long subtitle (a unit's file name)
        // goes on to a second line before it ends in an ellipsis.
        const auto titleLines = items::breakLines(textField_->text(), textField_->font(), room, 2).size();
        // A title of two lines leaves one for the subtitle, and a title of one line leaves two, so
        // the sum stays within three.
        shown = items::breakLines(full, subtitleLabel_->font(), room, titleLines > 1 ? 1 : 2).join('\n');
    }
    // Setting a label's text asks for a new layout, which can resize the label and lead back here.
    // Skipping an unchanged text ends that circle.
    if (subtitleLabel_->text() != shown) subtitleLabel_->setText(shown);
}

void SettingCardViewItem::updateViewConstraints() {
    // Before the first setup there is no model, and the box stays hidden.
    const bool shows = data_ && data_->hasCheckbox;
    checkButton_->setHidden(!shows);
    imageAfterCheck_ = shows;
    // Hidden widgets take no room in the row, so the image starts at the card's margin (14) without the box.
}

// Calculated from the layout's values and not measured, so it does not depend on a finished
// layout. A box 16 wide gives 14 + 16 + 12 = 42; without the box it is 14.
int SettingCardViewItem::imageLeading() const {
    return imageAfterCheck_ ? layout_->contentsMargins().left() + checkButton_->sizeHint().width() + layout_->spacing()
                            : layout_->contentsMargins().left();
}

void SettingCardViewItem::setSelected(bool selected) {
    CollectionViewItem::setSelected(selected);
    // setChecked emits no clicked, so selecting the card from code does not call
    // checkSelectionChanged.
    checkButton_->setChecked(selected);
}

void SettingCardViewItem::showEvent(QShowEvent* event) {
    CollectionViewItem::showEvent(event);
    // A click toggles the box even if the owner leaves the selection as it was; showing the card
    // again restores the match.
    checkButton_->setChecked(isSelected());
}

AppSettingViewItem::AppSettingViewItem() {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 0, 12, 0);
    layout->setSpacing(12);
    checkButton_ = new OutlinedCheckBox(this);
    imageView_ = new QLabel(this);
    imageView_->setFixedSize(40, 40);
    textField_ = items::makeLabel(this, 0, QFont::Medium);
    layout->addWidget(checkButton_);
    layout->addWidget(imageView_);
    layout->addWidget(textField_, 1);
    QObject::connect(checkButton_, &QCheckBox::clicked, this, [this] {
        if (selectionChanged) selectionChanged(checkButton_->isChecked());
    });
}

// The tick is not in the model; it changes through setSelected, a click or the next show event.
void AppSettingViewItem::setup(const Model& model) {
    textField_->setText(model.title);
    items::showImage(imageView_, model.icon);
}

void AppSettingViewItem::setSelected(bool selected) {
    CollectionViewItem::setSelected(selected);
    checkButton_->setChecked(selected);
}

void AppSettingViewItem::showEvent(QShowEvent* event) {
    CollectionViewItem::showEvent(event);
    checkButton_->setChecked(isSelected());
}

}  // namespace korvel::items
