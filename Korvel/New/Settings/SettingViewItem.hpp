#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionViewItem.hpp"

class QComboBox;
class QLabel;

namespace korvel {

class QvSwitch;

/// A row of a settings table: a title on the leading side and, on the trailing side, a pop-up of options or a
/// switch. Rows of one group are drawn as one rounded card: `style` says where the row sits in its group.
class SettingViewItem final : public CollectionViewItem {
public:
    static constexpr std::string_view reuseIdentifier = "SettingViewItem";
    enum class Style { top, center, bottom, single };
    struct Option {
        std::string title;
        std::function<void()> callback;
    };
    struct Model {
        std::string title;
        std::vector<Option> options;
        std::function<void(bool)> switchAction;
        Style style = Style::single;
        bool isEnabled = true;
        /// Compared by what the row shows; the actions never take part.
        bool operator==(const Model& other) const;
    };

    explicit SettingViewItem(QWidget* parent = nullptr);
    static double staticHeight() { return 44; }
    void setup(const Model& model);

    /// Selects an option; kept when the row is set up from its model afterwards (configurators run first).
    void selectOption(int index);
    void prepareForReuse() override { selectedOption_ = 0; }
    QComboBox* optionsButton() const { return options_; }
    QvSwitch* switchButton() const { return switch_; }
    QLabel* titleLabel() const { return title_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QLabel* title_;
    QComboBox* options_;
    QvSwitch* switch_;
    Model model_;
    int selectedOption_ = 0;
};

/// An empty item of a given height.
class SpacerViewItem final : public CollectionViewItem {
public:
    static constexpr std::string_view reuseIdentifier = "SpacerViewItem";
    struct Model {
        double height = 10;
        bool showSeparator = false;
        bool operator==(const Model&) const = default;
    };
    explicit SpacerViewItem(QWidget* parent = nullptr) : CollectionViewItem(parent) {}
    static std::optional<double> heightFor(const Model& model, double) { return model.height; }
    void setup(const Model& model) { model_ = model; update(); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Model model_;
};

}  // namespace korvel
