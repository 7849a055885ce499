#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include <QImage>
#include <QString>

#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionViewItem.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/Views/ResultRowItems.hpp"

class QCheckBox;
class QHBoxLayout;
class QLabel;
class QPushButton;

namespace korvel {
class QvSwitch;
}  // namespace korvel

namespace korvel::items {

/// A card with an image, title, subtitle, an optional check box mirroring the selection, a switch (or a state
/// in words where there is nothing to switch) and an optional action button.
class SettingCardViewItem : public CollectionViewItem {
public:
    static constexpr std::string_view reuseIdentifier = "SettingCardViewItem";
    struct Model {
        QString title;
        std::optional<QString> titleTooltip;
        std::optional<QString> subtitle;
        std::optional<QImage> image;
        bool hasCheckbox = false;
        std::optional<QString> actionButtonTitle;
        /// A state that cannot be switched here ("On", "Off"): written in the switch's place.
        std::optional<QString> stateText;
        /// The card's help: its tooltip and the description screen readers give.
        std::optional<QString> help;
        Model() = default;
        Model(QString title, std::optional<QString> titleTooltip, bool hasCheckbox, std::optional<QString> subtitle,
              std::optional<QImage> image, std::optional<QString> actionButtonTitle)
            : title(std::move(title)), titleTooltip(std::move(titleTooltip)), subtitle(std::move(subtitle)),
              image(std::move(image)), hasCheckbox(hasCheckbox), actionButtonTitle(std::move(actionButtonTitle)) {}
        bool operator==(const Model&) const = default;
        std::size_t hashValue() const {
            return items::hashFields(title, titleTooltip, subtitle, image, hasCheckbox, actionButtonTitle, stateText,
                                     help);
        }
    };
    struct Callbacks {
        std::function<void(bool)> checkSelectionChanged;
        std::function<void(bool)> switchSelectionChanged;
        std::function<void()> actionButtonPressed;
    };
    static double staticHeight() { return 70; }

    SettingCardViewItem();
    void setup(const Model& model);
    void setSelected(bool selected) override;
    /// Shows the check box for a model that asks for one and places the image after it, else at 14 points.
    void updateViewConstraints();
    Callbacks callbacks;
    const std::optional<Model>& data() const { return data_; }

    QCheckBox* checkButton() const { return checkButton_; }
    QvSwitch* switchButton() const { return switchButton_; }
    QPushButton* actionButton() const { return actionButton_; }
    QLabel* stateLabel() const { return stateLabel_; }
    QLabel* textField() const { return textField_; }
    QLabel* subtitleLabel() const { return subtitleLabel_; }
    QLabel* imageView() const { return imageView_; }
    /// The image's leading edge from the card's, as the active placement puts it.
    int imageLeading() const;
    bool imageFollowsCheckButton() const { return imageAfterCheck_; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    /// A subtitle wider than its room ends in an ellipsis (the whole text is its tooltip).
    void elideSubtitle();
    brenlow::BackgroundView* backgroundView_;
    QHBoxLayout* layout_;
    QCheckBox* checkButton_;
    QLabel* imageView_;
    QLabel* textField_;
    QLabel* subtitleLabel_;
    QvSwitch* switchButton_;
    QPushButton* actionButton_;
    QLabel* stateLabel_;
    bool imageAfterCheck_ = false;
    std::optional<Model> data_;
};

/// A selectable row: icon, title and a check box mirroring the selection.
class AppSettingViewItem : public CollectionViewItem, public SelectableViewItem {
public:
    static constexpr std::string_view reuseIdentifier = "AppSettingViewItem";
    struct Model {
        QString title;
        std::optional<QImage> icon;
        bool operator==(const Model&) const = default;
        std::size_t hashValue() const { return items::hashFields(title, icon); }
    };
    static double staticHeight() { return 72; }
    AppSettingViewItem();
    void setup(const Model& model);
    void setSelected(bool selected) override;
    QCheckBox* checkButton() const { return checkButton_; }
    QLabel* textField() const { return textField_; }
    QLabel* imageView() const { return imageView_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QCheckBox* checkButton_;
    QLabel* imageView_;
    QLabel* textField_;
};

}  // namespace korvel::items
