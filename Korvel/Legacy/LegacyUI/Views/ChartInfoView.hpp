#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include <QWidget>

class QLabel;

namespace korvel {

/// The caption of a line chart: a title and three subtitles, one above the other.
class ChartInfoView : public QWidget {
    Q_OBJECT
public:
    struct Model {
        std::string title;
        std::optional<std::string> subtitleOne;
        std::optional<std::string> subtitleTwo;
        std::optional<std::string> subtitleThree;

        bool operator==(const Model&) const = default;
        /// The title, then per subtitle a presence flag and the text when present.
        std::size_t hashValue() const;
    };

    explicit ChartInfoView(QWidget* parent = nullptr);

    /// Writes the labels from `model` (an absent subtitle shows as empty) without storing it.
    void setup(const Model& model);

    const Model& model() const { return model_; }
    /// Stores the model and applies it, even when it equals the one shown.
    void setModel(Model model);

    QLabel* titleLabel() const { return titleLabel_; }
    QLabel* subtitleLabelOne() const { return subtitleLabelOne_; }
    QLabel* subtitleLabelTwo() const { return subtitleLabelTwo_; }
    QLabel* subtitleLabelThree() const { return subtitleLabelThree_; }

private:
    void applyColors();

    QLabel* titleLabel_;
    QLabel* subtitleLabelOne_;
    QLabel* subtitleLabelTwo_;
    QLabel* subtitleLabelThree_;
    Model model_;
};

}  // namespace korvel
