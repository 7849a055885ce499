#pragma once

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include <QImage>
#include <QString>

#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionViewItem.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/Views/ItemSupport.hpp"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QToolButton;

namespace brenlow {
class BackgroundView;
}

namespace korvel {
class QvSwitch;
}  // namespace korvel

namespace korvel::items {

/// A settings row: title, details and whatever controls its model asks for; rows of a block round the block's
/// outer corners.
class SettingViewItem : public CollectionViewItem {
public:
    static constexpr std::string_view reuseIdentifier = "SettingViewItem";
    struct Model {
        struct Option {
            QString title;
            std::function<void()> callback;
            std::optional<QImage> image;
            bool operator==(const Option& o) const { return title == o.title && image == o.image; }
            std::size_t hashValue() const { return items::hashFields(title, image); }
        };
        enum class Style { top, center, bottom, single };
        enum class SliderAction { changed, startedChange, stoppedChange };

        QString title;
        std::optional<QString> detailTitle;
        std::optional<QString> secondaryDetailTitle;
        std::vector<std::vector<Option>> options;
        std::vector<std::vector<Option>> secondaryOptions;
        std::function<void(bool)> switchAction;
        std::function<void(SliderAction, double)> sliderAction;
        std::optional<int> sliderTickSteps;
        std::optional<Option> pushAction;
        std::function<void()> removeAction;
        std::function<void(const QString&)> textAction;
        Style style = Style::single;
        bool isEnabled = true;
        /// The state the row shows, read from where it is stored when the page builds the row: the switch's
        /// value and the chosen option of each pop-up (by tag). None leaves the control as it is.
        std::optional<bool> isOn;
        std::optional<int> selectedOptionTag;
        std::optional<int> selectedSecondaryOptionTag;

        bool operator==(const Model& o) const {
            return title == o.title && detailTitle == o.detailTitle && secondaryDetailTitle == o.secondaryDetailTitle &&
                   options == o.options && style == o.style && isEnabled == o.isEnabled &&
                   sliderTickSteps == o.sliderTickSteps && pushAction == o.pushAction &&
                   bool(removeAction) == bool(o.removeAction) && secondaryOptions == o.secondaryOptions &&
                   isOn == o.isOn && selectedOptionTag == o.selectedOptionTag &&
                   selectedSecondaryOptionTag == o.selectedSecondaryOptionTag;
        }
        std::size_t hashValue() const {
            return items::hashFields(title, detailTitle, secondaryDetailTitle, options, style, isEnabled,
                                     sliderTickSteps, pushAction, !removeAction, secondaryOptions,
                                     isOn.value_or(false), isOn.has_value(), selectedOptionTag.value_or(-1),
                                     selectedSecondaryOptionTag.value_or(-1));
        }
    };
    static double staticHeight() { return 46; }
    /// The corners a row rounds by its place (upward-coordinate masks: 12 upper, 3 lower, 15 all).
    static unsigned corners(Model::Style style);
    /// The option a pop-up tag names across the sections, or none.
    static const Model::Option* option(const std::vector<std::vector<Model::Option>>& sections, int tag);

    SettingViewItem();
    void setup(const Model& model);
    const std::optional<Model>& model() const { return model_; }
    /// Shows the option a pop-up tag names as the chosen one, without running its callback. `setup` chooses the
    /// model's `selectedOptionTag` (none: no choice). A tag that names no option clears the choice.
    void selectOptionWithTag(int tag) { selectTag(optionsButton_, tag); }
    void selectSecondaryOptionWithTag(int tag) { selectTag(secondaryOptionsButton_, tag); }

    QLabel* textField() const { return textField_; }
    QLabel* detailLabel() const { return detailLabel_; }
    QLabel* secondaryDetailLabel() const { return secondaryDetailLabel_; }
    QComboBox* optionsButton() const { return optionsButton_; }
    QComboBox* secondaryOptionsButton() const { return secondaryOptionsButton_; }
    QvSwitch* switchButton() const { return switchButton_; }
    QSlider* slider() const { return slider_; }
    QPushButton* pushButton() const { return pushButton_; }
    QToolButton* removeButton() const { return removeButton_; }
    QLineEdit* inputTextField() const { return inputTextField_; }
    brenlow::BackgroundView* backgroundView() const { return backgroundView_; }
    brenlow::BackgroundView* separatorView() const { return separatorView_; }
    int numberOfTickMarks() const { return tickMarks_; }
    bool allowsTickMarkValuesOnly() const { return tickValuesOnly_; }
    /// The slider's value (its range is 0...100).
    double sliderValue() const;
    /// The nearest tick value when only tick values are allowed, else the value itself.
    double closestTickValue(double value) const;

private:
    void rebuild(QComboBox* button, const std::vector<std::vector<Model::Option>>& sections);
    static void selectTag(QComboBox* button, int tag);
    void sliderMoved(Model::SliderAction phase);

    brenlow::BackgroundView* backgroundView_;
    brenlow::BackgroundView* separatorView_;
    QLabel* textField_;
    QLabel* detailLabel_;
    QLabel* secondaryDetailLabel_;
    QComboBox* optionsButton_;
    QComboBox* secondaryOptionsButton_;
    QvSwitch* switchButton_;
    QSlider* slider_;
    QPushButton* pushButton_;
    QToolButton* removeButton_;
    QLineEdit* inputTextField_;
    int tickMarks_ = 0;
    bool tickValuesOnly_ = false;
    bool snapping_ = false;
    std::optional<Model> model_;
};

}  // namespace korvel::items
