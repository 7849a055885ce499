/*
 * Builds four kinds of list row from Qt layouts and labels and fills them from plain model values.
 * A constructor creates the child widgets and connects their clicks once, and setup then
 * overwrites what those widgets show, so one row can be given different models in turn. User
 * actions go out through optional callbacks, while selection, highlight and indentation come in
 * through setters. Where a look depends on stored state, a single refresh method derives it, and
 * the setters and the show event both run that method.
 */
#include "Korvel/Legacy/LegacyUI/CollectionUI/Views/ResultRowItems.hpp"

#include <QBoxLayout>
#include <QCheckBox>
#include <QLabel>

#include "BrenlowKit/Sources/BrenlowCore/Backgrounds/BackgroundView.hpp"
#include "Korvel/Legacy/LegacyUI/Views/DisclosureButton.hpp"
#include "Korvel/Legacy/LegacyUI/Views/OutlineCellViews.hpp"
#include "Korvel/LocalizedText/LocalizedString.hpp"
#include "Platform/UI/Appearance/SystemColor.hpp"

namespace korvel::items {

using platform::DynamicColor;
using platform::SystemColor;

namespace {
// The fixed square stops the layout from sizing itself to the picture, so pictures of different
// sizes leave the text column in the same place.
QLabel* iconView(QWidget* parent, int side) {
    auto* view = new QLabel(parent);
    view->setFixedSize(side, side);
    view->setAlignment(Qt::AlignCenter);
    return view;
}
// Only the origin of the proposal survives: (20, 52, 640, 40) with a height of 26 becomes (20, 52,
// 300, 26).
QRectF frameAt300(const QRectF& proposed, double height) { return {proposed.topLeft(), QSizeF(300, height)}; }
}  // namespace

// MARK: ApplicationFileViewItem

QRectF ApplicationFileViewItem::preferredLayoutFrame(const QRectF& proposed) {
    return frameAt300(proposed, staticHeight());
}

// Adding a widget to the layout makes the row its parent, so Qt deletes the children together with
// the row and the member pointers stay valid for the row's lifetime.
ApplicationFileViewItem::ApplicationFileViewItem() {
    layout_ = new QHBoxLayout(this);
    layout_->setContentsMargins(0, 0, 8, 0);
    layout_->setSpacing(6);
    checkButton_ = new OutlinedCheckBox(this);
    imageView_ = iconView(this, 16);
    textField_ = items::makeLabel(this);
    sizeLabel_ = items::makeLabel(this, 0, QFont::Normal, SystemColor::secondaryLabel);
    layout_->addWidget(checkButton_);
    layout_->addWidget(imageView_);
    // The stretch of 1 gives the title all spare width, which pushes the size label to the right
    // margin.
    layout_->addWidget(textField_, 1);
    layout_->addWidget(sizeLabel_);
    QObject::connect(checkButton_, &QCheckBox::clicked, this, [this] {
        if (selectionChanged) selectionChanged(checkButton_->isChecked());
    });
}

// The tick and the indentation are not part of the model, so a row keeps both when it is given
// another one.
void ApplicationFileViewItem::setup(const Model& model) {
    textField_->setText(model.title);
    items::showImage(imageView_, model.icon);
    sizeLabel_->setText(model.size);
}

// The margin is computed from the level alone, so repeated calls do not add up: level 2 gives 32
// and level 0 goes back to 0. setContentsMargins replaces all four sides, which is why the right
// margin of 8 from the constructor is repeated here.
void ApplicationFileViewItem::setIndentationLevel(int level) {
    indent_ = level * indentationInset();
    layout_->setContentsMargins(int(indent_), 0, 8, 0);
}

// MARK: ApplicationResourceGroupViewItem

QRectF ApplicationResourceGroupViewItem::preferredLayoutFrame(const QRectF& proposed) {
    return frameAt300(proposed, staticHeight());
}

ApplicationResourceGroupViewItem::ApplicationResourceGroupViewItem() {
    // Makes Qt repaint the row when the pointer enters or leaves. The enter and leave handlers
    // below would be called without it.
    setAttribute(Qt::WA_Hover);
    layout_ = new QHBoxLayout(this);
    layout_->setContentsMargins(0, 0, 8, 0);
    layout_->setSpacing(6);
    checkButton_ = new OutlinedCheckBox(this);
    textField_ = items::makeLabel(this, 0, QFont::Medium);
    sizeLabel_ = items::makeLabel(this, 0, QFont::Normal, SystemColor::secondaryLabel);
    disclosureButton_ = new DisclosureButton(this);
    disclosureButton_->setTitle(QString::fromStdString(LocalizedString::disclosureButtonShow()));
    disclosureButton_->setAlternateTitle(QString::fromStdString(LocalizedString::disclosureButtonHide()));
    layout_->addWidget(checkButton_);
    layout_->addWidget(textField_, 1);
    layout_->addWidget(sizeLabel_);
    layout_->addWidget(disclosureButton_);
    // Connected to clicked and not to toggled: setChecked in updateState emits no clicked, so a
    // selection made by code is not reported back to the owner as a user's choice.
    QObject::connect(checkButton_, &QCheckBox::clicked, this, [this] {
        if (selectionChanged) selectionChanged(checkButton_->isChecked());
    });
    // The row reports the button's state and leaves adding or removing child rows to whoever
    // handles the callback.
    QObject::connect(disclosureButton_, &QAbstractButton::clicked, this, [this] {
        if (expansionChanged) expansionChanged(disclosureButton_->state() == DisclosureButton::State::on);
    });
    // Hides the disclosure button on a new row, since hasChildren_ starts as false.
    updateState();
}

void ApplicationResourceGroupViewItem::setup(const Model& model) {
    textField_->setText(model.title);
    sizeLabel_->setText(model.size);
}

// updateState reads isSelected() back from the base class, so the base call has to come first; the
// other way round the tick would lag one change behind.
void ApplicationResourceGroupViewItem::setSelected(bool selected) {
    CollectionViewItem::setSelected(selected);
    updateState();
}

// Derives both controls from stored state, so it can be run at any time and as often as needed. A
// click toggles the box before the selection changes: if the owner answers selectionChanged(true)
// without selecting the row, the next run takes the tick away again.
void ApplicationResourceGroupViewItem::updateState() {
    checkButton_->setChecked(isSelected());
    // A hidden widget takes no room in the layout, so without children the size label moves up to
    // the right margin.
    disclosureButton_->setHidden(!hasChildren_);
}

void ApplicationResourceGroupViewItem::setIndentationLevel(int level) {
    indent_ = level * indentationInset();
    layout_->setContentsMargins(int(indent_), 0, 8, 0);
}

void ApplicationResourceGroupViewItem::setHasChildren(bool hasChildren) {
    hasChildren_ = hasChildren;
    updateState();
}

// enterEvent and leaveEvent do not call this themselves. They only report through hoverChanged, so
// the button's look follows the pointer only if that handler calls back here.
void ApplicationResourceGroupViewItem::setHovered(bool hovered) { disclosureButton_->updateAppearance(hovered, true); }

void ApplicationResourceGroupViewItem::showEvent(QShowEvent* event) {
    CollectionViewItem::showEvent(event);
    updateState();
}

// The row passes itself along, so one handler can serve many rows and still know which one the
// pointer is on.
void ApplicationResourceGroupViewItem::enterEvent(QEnterEvent* event) {
    CollectionViewItem::enterEvent(event);
    if (hoverChanged) hoverChanged(true, *this);
}

void ApplicationResourceGroupViewItem::leaveEvent(QEvent* event) {
    CollectionViewItem::leaveEvent(event);
    if (hoverChanged) hoverChanged(false, *this);
}

// MARK: GroupResultViewItem

GroupResultViewItem::GroupResultViewItem() {
    // This layout only stretches the background over the whole row; the contents sit in a second
    // layout inside the background view.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    backgroundView_ = new brenlow::BackgroundView(this);
    backgroundView_->setCornerRadius(8);
    backgroundView_->setRoundedCorners(platform::allCorners);
    outer->addWidget(backgroundView_);
    auto* layout = new QHBoxLayout(backgroundView_);
    layout->setContentsMargins(10, 6, 12, 6);
    layout->setSpacing(10);
    checkButton_ = new TriStateCheckBox(backgroundView_);
    imageView_ = iconView(backgroundView_, 36);
    auto* column = new QVBoxLayout;
    column->setSpacing(1);
    textField_ = items::makeLabel(backgroundView_, 0, QFont::DemiBold);
    // A long name ends in an ellipsis rather than at the row's edge.
    items::makeElidable(textField_);
    subtitleLabel_ = items::makeLabel(backgroundView_, 10, QFont::Normal, SystemColor::secondaryLabel);
    // The stretches at both ends keep the texts vertically centred, so a title whose subtitle is
    // hidden moves to the middle.
    column->addStretch();
    column->addWidget(textField_);
    column->addWidget(subtitleLabel_);
    column->addStretch();
    valueLabel_ = items::makeLabel(backgroundView_, 0, QFont::Medium, SystemColor::secondaryLabel);
    layout->addWidget(checkButton_);
    layout->addWidget(imageView_);
    layout->addLayout(column, 1);
    layout->addWidget(valueLabel_);
    // Any state other than on is reported as false.
    QObject::connect(checkButton_, &QCheckBox::clicked, this, [this] {
        if (callbacks.checkSelectionChanged) callbacks.checkSelectionChanged(checkButton_->state() == CheckState::on);
    });
    updateBackground();
}

void GroupResultViewItem::setup(const Model& model) {
    data_ = model;
    items::setElidedText(textField_, model.title);
    items::showText(subtitleLabel_, model.subtitle);
    // Only a missing subtitle hides the label; one that is present but empty keeps its line.
    subtitleLabel_->setHidden(!model.subtitle);
    items::showText(valueLabel_, model.value);
    checkButton_->setState(model.selectionState);
    // A disabled box still shows its state but emits no clicked, so the callback stays silent for
    // such a group.
    checkButton_->setEnabled(model.checkable);
    items::showImage(imageView_, model.image);
}

void GroupResultViewItem::setSelected(bool selected) {
    CollectionViewItem::setSelected(selected);
    updateBackground();
}

void GroupResultViewItem::setHighlightState(HighlightState state) {
    CollectionViewItem::setHighlightState(state);
    updateBackground();
}

// Selection wins over highlight: a row that is both gets the selection colour, and the highlight
// colour appears only on an unselected row.
void GroupResultViewItem::updateBackground() {
    if (isSelected()) {
        // The chosen group stands out from the list's base in either appearance.
        items::setDynamicBackground(*backgroundView_, DynamicColor(SystemColor::unemphasizedSelectedContentBackground));
    } else if (highlightState() == HighlightState::forSelection) {
        items::setDynamicBackground(*backgroundView_, items::alternatingBackground());
    } else {
        // Both the provider and the plain colour are cleared, so neither keeps a tile from an
        // earlier selection or highlight.
        backgroundView_->setBackgroundColorProvider({});
        backgroundView_->setBackgroundColor(std::nullopt);
    }
}

void GroupResultViewItem::showEvent(QShowEvent* event) {
    CollectionViewItem::showEvent(event);
    updateBackground();
}

// MARK: DiskChildViewItem

DiskChildViewItem::DiskChildViewItem() {
    // Kept as a member because setup changes its left margin, which moves the whole card and not
    // just the contents inside it.
    outer_ = new QHBoxLayout(this);
    outer_->setContentsMargins(0, 0, 0, 0);
    backgroundView_ = new brenlow::BackgroundView(this);
    backgroundView_->setContinuousCorners(true);
    backgroundView_->setCornerRadius(8);
    backgroundView_->setBorderWidth(1);
    backgroundView_->setRoundedCorners(platform::allCorners);
    outer_->addWidget(backgroundView_);
    auto* layout = new QHBoxLayout(backgroundView_);
    layout->setContentsMargins(12, 6, 14, 6);
    layout->setSpacing(10);
    imageView_ = iconView(backgroundView_, 32);
    auto* column = new QVBoxLayout;
    column->setSpacing(1);
    textField_ = items::makeLabel(backgroundView_, 0, QFont::DemiBold);
    subtitleLabel_ = items::makeLabel(backgroundView_, 10, QFont::Normal, SystemColor::secondaryLabel);
    column->addStretch();
    column->addWidget(textField_);
    column->addWidget(subtitleLabel_);
    column->addStretch();
    auto* sizes = new QVBoxLayout;
    sizes->setSpacing(1);
    sizeLabel_ = items::makeLabel(backgroundView_, 0, QFont::DemiBold);
    sizeDetailLabel_ = items::makeLabel(backgroundView_, 10, QFont::Normal, SystemColor::secondaryLabel);
    for (QLabel* label : {sizeLabel_, sizeDetailLabel_}) label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    sizes->addStretch();
    sizes->addWidget(sizeLabel_);
    sizes->addWidget(sizeDetailLabel_);
    sizes->addStretch();
    layout->addWidget(imageView_);
    layout->addLayout(column, 1);
    layout->addLayout(sizes);
}

void DiskChildViewItem::setup(const Model& model) {
    textField_->setText(model.title);
    items::showImage(imageView_, model.image);
    items::showText(subtitleLabel_, model.subtitle);
    items::showText(sizeLabel_, model.size);
    items::showTextOrHide(sizeDetailLabel_, model.sizeDetail);
    // Level 2 gives 64: the card starts 64 further right and becomes narrower by as much, since
    // the right margin stays 0.
    leading_ = model.level * 32.0;
    outer_->setContentsMargins(int(leading_), 0, 0, 0);
    // Fill and border are copies of one colour with their own opacity, about 38 and 153 of 255.
    // Whatever alpha the model's colour carried is replaced.
    QColor fill = model.color;
    fill.setAlphaF(0.15f);
    QColor border = model.color;
    border.setAlphaF(0.6f);
    backgroundView_->setBackgroundColor(fill);
    backgroundView_->setBorderColor(border);
}

}  // namespace korvel::items
