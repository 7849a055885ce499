/*
 * Shows one settings row whose controls are all created once by the constructor; `setup` then
 * fills, shows or hides them from a model. The signal handlers look into the stored model when
 * they fire, so a row set up again calls the callbacks of its latest model. Pop-up entries carry a
 * running number as their tag: `rebuild` hands it out and `option` finds the entry by it, so both
 * have to count in the same order. Slider changes pass through tick snapping before they are
 * reported.
 */
#include "Korvel/Legacy/LegacyUI/CollectionUI/Views/SettingRowItems.hpp"

#include <cmath>

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>

#include "BrenlowKit/Sources/BrenlowCore/Backgrounds/BackgroundView.hpp"
#include "Korvel/Legacy/LegacyUI/Views/QvSwitch.hpp"
#include "Korvel/LocalizedText/LocalizedString.hpp"
#include "Platform/UI/Appearance/SystemColor.hpp"

namespace korvel::items {

using platform::DynamicColor;
using platform::SystemColor;

unsigned SettingViewItem::corners(Model::Style style) {
    switch (style) {
    case Model::Style::top: return 12;
    case Model::Style::center: return 0;
    case Model::Style::bottom: return 3;
    case Model::Style::single: return 15;
    }
    // Reached only by a value outside the enumerators; such a row gets no rounded corners.
    return 0;
}

// Counts entries across the sections in the order `rebuild` numbers them: with sections of 2 and 3
// entries, tag 3 is the second entry of the second section. The pointer leads into `sections` and
// holds only while that vector is unchanged. A negative tag or one past the last entry gives null.
const SettingViewItem::Model::Option* SettingViewItem::option(const std::vector<std::vector<Model::Option>>& sections,
                                                               int tag) {
    if (tag < 0) return nullptr;
    int position = 0;
    for (const auto& section : sections)
        for (const auto& entry : section)
            if (position++ == tag) return &entry;
    return nullptr;
}

SettingViewItem::SettingViewItem() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    backgroundView_ = new brenlow::BackgroundView(this);
    items::setDynamicBackground(*backgroundView_, items::alternatingBackground());
    backgroundView_->setContinuousCorners(true);
    backgroundView_->setCornerRadius(8);
    outer->addWidget(backgroundView_);
    auto* column = new QVBoxLayout(backgroundView_);
    column->setContentsMargins(14, 0, 14, 0);
    column->setSpacing(0);
    auto* layout = new QHBoxLayout;
    layout->setSpacing(10);
    // The stretch factor gives the controls all the height the fixed separator leaves, and the
    // full height when the separator is hidden.
    column->addLayout(layout, 1);
    separatorView_ = new brenlow::BackgroundView(backgroundView_);
    separatorView_->setFixedHeight(1);
    items::setDynamicBackground(*separatorView_, DynamicColor(SystemColor::separator));
    column->addWidget(separatorView_);

    textField_ = items::makeLabel(backgroundView_);
    detailLabel_ = items::makeLabel(backgroundView_, 0, QFont::Normal, SystemColor::secondaryLabel);
    secondaryDetailLabel_ = items::makeLabel(backgroundView_, 0, QFont::Normal, SystemColor::tertiaryLabel);
    removeButton_ = new QToolButton(backgroundView_);
    removeButton_->setText(QStringLiteral("\u2212"));
    removeButton_->setAutoRaise(true);
    removeButton_->setAccessibleName(QStringLiteral("Remove"));
    inputTextField_ = new QLineEdit(backgroundView_);
    inputTextField_->setPlaceholderText(QString::fromStdString(LocalizedString::settingInputPlaceholder()));
    inputTextField_->setMaximumWidth(220);
    slider_ = new QSlider(Qt::Horizontal, backgroundView_);
    slider_->setRange(0, 100);
    slider_->setFixedWidth(160);
    optionsButton_ = new QComboBox(backgroundView_);
    secondaryOptionsButton_ = new QComboBox(backgroundView_);
    // Pop-ups of one block line up whatever their longest option.
    optionsButton_->setMinimumWidth(150);
    secondaryOptionsButton_->setMinimumWidth(150);
    switchButton_ = new QvSwitch(backgroundView_);
    pushButton_ = new QPushButton(backgroundView_);

    layout->addWidget(textField_);
    layout->addWidget(detailLabel_);
    layout->addWidget(secondaryDetailLabel_);
    // The stretch takes the spare width, which keeps the labels at the leading edge and the
    // controls at the trailing edge.
    layout->addStretch(1);
    for (QWidget* control : std::initializer_list<QWidget*>{inputTextField_, slider_, secondaryOptionsButton_, optionsButton_,
                                                           pushButton_, switchButton_, removeButton_})
        layout->addWidget(control, 0, Qt::AlignVCenter);

    QObject::connect(removeButton_, &QToolButton::clicked, this, [this] {
        if (model_ && model_->removeAction) model_->removeAction();
    });
    QObject::connect(pushButton_, &QPushButton::clicked, this, [this] {
        if (model_ && model_->pushAction && model_->pushAction->callback) model_->pushAction->callback();
    });
    QObject::connect(switchButton_, &QvSwitch::switched, this, [this](bool) {
        if (model_ && model_->switchAction) model_->switchAction(switchButton_->isOn());
    });
    // `textEdited` fires for the user's edits but not for `setText`, so text set by code does not
    // come back through the action.
    QObject::connect(inputTextField_, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (model_ && model_->textAction) model_->textAction(text);
    });
    // `activated` comes from a user's choice, not from `setCurrentIndex`, so `selectTag` can move
    // the index without running a callback. The index counts separators too, which is why the
    // entry is found by its tag: after a first section of 2, the third option has index 3 but tag
    // 2.
    QObject::connect(optionsButton_, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        if (!model_) return;
        const QVariant tag = optionsButton_->itemData(index);
        if (!tag.isValid()) return;
        if (const auto* chosen = option(model_->options, tag.toInt()))
            if (chosen->callback) chosen->callback();
    });
    QObject::connect(secondaryOptionsButton_, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        if (!model_) return;
        const QVariant tag = secondaryOptionsButton_->itemData(index);
        if (!tag.isValid()) return;
        if (const auto* chosen = option(model_->secondaryOptions, tag.toInt()))
            if (chosen->callback) chosen->callback();
    });
    QObject::connect(slider_, &QSlider::sliderPressed, this, [this] { sliderMoved(Model::SliderAction::startedChange); });
    QObject::connect(slider_, &QSlider::sliderReleased, this, [this] { sliderMoved(Model::SliderAction::stoppedChange); });
    // `setValue` emits `valueChanged` again before it returns; `snapping_` makes that nested call
    // leave at once, so one change is reported once. The report comes after the snap and reads the
    // slider itself, so it carries the tick value and not the raw one.
    QObject::connect(slider_, &QSlider::valueChanged, this, [this](int value) {
        if (snapping_) return;
        if (tickValuesOnly_) {
            const int snapped = int(std::lround(closestTickValue(value)));
            if (snapped != value) {
                snapping_ = true;
                slider_->setValue(snapped);
                snapping_ = false;
            }
        }
        sliderMoved(Model::SliderAction::changed);
    });
}

double SettingViewItem::sliderValue() const { return slider_->value(); }

double SettingViewItem::closestTickValue(double value) const {
    if (!tickValuesOnly_ || tickMarks_ < 1) return value;
    // A single mark sits in the middle, at 50 for 0...100; the step below would divide by zero for
    // it.
    if (tickMarks_ == 1) return (slider_->minimum() + slider_->maximum()) / 2.0;
    // Five marks on 0...100 give a step of 25: a value of 40 lies 1.6 steps in, rounds to 2 and
    // answers 50.
    const double step = double(slider_->maximum() - slider_->minimum()) / (tickMarks_ - 1);
    return slider_->minimum() + std::round((value - slider_->minimum()) / step) * step;
}

void SettingViewItem::sliderMoved(Model::SliderAction phase) {
    if (model_ && model_->sliderAction) model_->sliderAction(phase, sliderValue());
}

void SettingViewItem::rebuild(QComboBox* button, const std::vector<std::vector<Model::Option>>& sections) {
    // Keeps clearing and refilling from sending index changes to listeners.
    const QSignalBlocker blocker(button);
    button->clear();
    int position = 0;
    for (std::size_t s = 0; s < sections.size(); ++s) {
        for (const auto& entry : sections[s]) {
            if (entry.image) button->addItem(QIcon(QPixmap::fromImage(*entry.image)), entry.title, position);
            else button->addItem(entry.title, position);
            // Separators do not advance the number, so tags stay equal to the positions `option`
            // counts.
            ++position;
        }
        if (s + 1 < sections.size()) button->insertSeparator(button->count());
    }
    // A combo box chooses its first entry by itself when it is filled; this takes that back, so no
    // option looks chosen until `selectTag` runs.
    button->setCurrentIndex(-1);
}

void SettingViewItem::selectTag(QComboBox* button, int tag) {
    const QSignalBlocker blocker(button);
    // `findData` answers -1 for an unknown tag, and index -1 means no choice.
    button->setCurrentIndex(button->findData(tag));
}

void SettingViewItem::setup(const Model& m) {
    model_ = m;
    textField_->setText(m.title);
    // Looks for entries, not sections: a list holding only empty sections also counts as empty and
    // hides its pop-up.
    const auto empty = [](const std::vector<std::vector<Model::Option>>& sections) {
        for (const auto& section : sections)
            if (!section.empty()) return false;
        return true;
    };
    // The row's controls are announced by the row's title; a pop-up, whose spoken name is its choice, is
    // labelled by the title instead (a title with '&' would turn into a mnemonic, so it labels nothing).
    for (QWidget* control : std::initializer_list<QWidget*>{switchButton_, optionsButton_, slider_, inputTextField_})
        control->setAccessibleName(m.title);
    secondaryOptionsButton_->setAccessibleName(m.secondaryDetailTitle.value_or(m.title));
    textField_->setBuddy(m.title.contains(u'&') || empty(m.options) ? nullptr : optionsButton_);
    items::showText(detailLabel_, m.detailTitle);
    detailLabel_->setHidden(!m.detailTitle);
    items::showText(secondaryDetailLabel_, m.secondaryDetailTitle);
    secondaryDetailLabel_->setHidden(!m.secondaryDetailTitle);
    removeButton_->setHidden(!m.removeAction);
    optionsButton_->setHidden(empty(m.options));
    secondaryOptionsButton_->setHidden(empty(m.secondaryOptions));
    switchButton_->setHidden(!m.switchAction);
    pushButton_->setHidden(!m.pushAction);
    slider_->setHidden(!m.sliderAction);
    tickMarks_ = m.sliderTickSteps.value_or(0);
    // Having a tick count at all turns on tick-only values. Without one the count is 0 and the
    // slider moves freely.
    tickValuesOnly_ = m.sliderTickSteps.has_value();
    if (tickMarks_ > 1) {
        slider_->setTickPosition(QSlider::TicksBelow);
        // Five marks give 100 / 4 = 25. With more than 101 marks the integer division yields 0,
        // which would let QSlider pick its own interval, so the result is held at 1 or above.
        slider_->setTickInterval(std::max(1, (slider_->maximum() - slider_->minimum()) / (tickMarks_ - 1)));
    } else {
        slider_->setTickPosition(QSlider::NoTicks);
    }
    pushButton_->setText(m.pushAction ? m.pushAction->title : QString());
    inputTextField_->setHidden(!m.textAction);
    rebuild(optionsButton_, m.options);
    rebuild(secondaryOptionsButton_, m.secondaryOptions);
    // Has to follow `rebuild`, which drops the earlier choice along with the old entries.
    if (m.selectedOptionTag) selectTag(optionsButton_, *m.selectedOptionTag);
    if (m.selectedSecondaryOptionTag) selectTag(secondaryOptionsButton_, *m.selectedSecondaryOptionTag);
    // A row set up again keeps its switch where the user left it when the stored value agrees; a new row
    // shows the stored value without sliding to it.
    if (m.isOn && switchButton_->isOn() != *m.isOn) switchButton_->setOn(*m.isOn, false);
    backgroundView_->setRoundedCorners(corners(m.style));
    // The line divides a row from the one below it, so the last row of a block and a row standing
    // alone go without.
    separatorView_->setHidden(m.style == Model::Style::bottom || m.style == Model::Style::single);
    slider_->setEnabled(m.isEnabled);
    optionsButton_->setEnabled(m.isEnabled);
    pushButton_->setEnabled(m.isEnabled);
    backgroundView_->update();
}

}  // namespace korvel::items
