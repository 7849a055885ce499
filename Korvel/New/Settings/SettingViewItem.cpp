/*
 * Draws and runs a settings row with a title and a pop-up or switch, plus a spacer with an
 * optional line. setup() copies the model, and the control handlers look up their actions in that
 * copy, so a reused row runs the actions of its latest model.
 */
#include "Korvel/New/Settings/SettingViewItem.hpp"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include "Korvel/Legacy/LegacyUI/Views/QvSwitch.hpp"

namespace korvel {

// Functions cannot be compared with each other, so only the presence of a switch action counts.
// Models that differ just in what their callbacks do are equal.
bool SettingViewItem::Model::operator==(const Model& other) const {
    if (title != other.title || style != other.style || isEnabled != other.isEnabled ||
        static_cast<bool>(switchAction) != static_cast<bool>(other.switchAction) ||
        options.size() != other.options.size())
        return false;
    for (std::size_t i = 0; i < options.size(); ++i)
        if (options[i].title != other.options[i].title) return false;
    return true;
}

SettingViewItem::SettingViewItem(QWidget* parent)
    : CollectionViewItem(parent), title_(new QLabel(this)), options_(new QComboBox(this)), switch_(new QvSwitch(this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 0, 14, 0);
    layout->setSpacing(12);
    layout->addWidget(title_, 1);
    layout->addWidget(options_);
    layout->addWidget(switch_);
    options_->setMinimumWidth(150);
    switch_->setFixedSize(QvSwitch::size(QvSwitch::Size::medium));
    // activated fires for a choice made by the user, not for setCurrentIndex, so selecting from
    // code runs no callback.
    connect(options_, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index < static_cast<int>(model_.options.size()) && model_.options[index].callback)
            model_.options[index].callback();
    });
    connect(switch_, &QvSwitch::switched, this, [this](bool on) {
        if (model_.switchAction) model_.switchAction(on);
    });
}

void SettingViewItem::setup(const Model& model) {
    model_ = model;
    title_->setText(QString::fromStdString(model.title));
    {
        // Refilling moves the current index, and the blocker keeps listeners from taking that for
        // a change.
        const QSignalBlocker block(options_);
        options_->clear();
        for (const auto& option : model.options) options_->addItem(QString::fromStdString(option.title));
        // With selectedOption_ 2, three options select the last one; with two options the index is
        // out of range and the first stays selected.
        if (selectedOption_ >= 0 && selectedOption_ < options_->count()) options_->setCurrentIndex(selectedOption_);
    }
    options_->setVisible(!model.options.empty());
    switch_->setVisible(static_cast<bool>(model.switchAction));
    setEnabled(model.isEnabled);
    update();
}

void SettingViewItem::selectOption(int index) {
    // Stored before the range check, so an index given while the pop-up is still empty is applied
    // by the next setup().
    selectedOption_ = index;
    if (index >= 0 && index < options_->count()) {
        const QSignalBlocker block(options_);
        options_->setCurrentIndex(index);
    }
}

void SettingViewItem::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool dark = palette().color(QPalette::Window).lightnessF() < 0.5;
    const double r = 10;
    const QRectF box = QRectF(rect()).adjusted(0.5, 0, -0.5, 0);
    const bool roundTop = model_.style == Style::top || model_.style == Style::single;
    const bool roundBottom = model_.style == Style::bottom || model_.style == Style::single;
    // The group is one card: only its outer corners are rounded, and rows inside it are split by a hairline.
    QPainterPath shape;
    // An inner edge is pushed 10 beyond the row so that its round corners are clipped away. A top
    // row 44 high gets a shape from 0.5 to 54, and at 44 its sides are still straight.
    shape.addRoundedRect(box.adjusted(0, roundTop ? 0.5 : -r, 0, roundBottom ? -0.5 : r), r, r);
    p.setClipRect(rect());
    p.fillPath(shape, dark ? QColor(255, 255, 255, 14) : QColor(255, 255, 255));
    p.setPen(QPen(dark ? QColor(255, 255, 255, 26) : QColor(0, 0, 0, 24), 1));
    p.drawPath(shape);
    if (!roundBottom) p.fillRect(QRectF(16, height() - 1, width() - 32, 1), dark ? QColor(255, 255, 255, 22) : QColor(0, 0, 0, 20));
}

void SpacerViewItem::paintEvent(QPaintEvent*) {
    if (!model_.showSeparator) return;
    QPainter p(this);
    p.fillRect(QRectF(0, height() / 2.0, width(), 1), palette().color(QPalette::Mid));
}

}  // namespace korvel
