#pragma once

#include <functional>
#include <optional>

#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;

namespace korvel {

/// A confirmation with two titled sides, each with a detail text, and a delete button. The button reports
/// through `didPressDelete` with true: the user confirmed the deletion.
class DeleteActionView : public QWidget {
public:
    struct Model {
        std::optional<QString> leftTitle;
        std::optional<QString> leftDetail;
        std::optional<QString> rightTitle;
        std::optional<QString> rightDetail;
        bool operator==(const Model&) const = default;
        std::size_t hashValue() const;
    };

    explicit DeleteActionView(QWidget* parent = nullptr);
    std::function<void(bool)> didPressDelete;
    void deletePress();
    void setup(const Model& model);

    QLabel* leftTitleLabel() const { return leftTitle_; }
    QLabel* leftDetailLabel() const { return leftDetail_; }
    QLabel* rightTitleLabel() const { return rightTitle_; }
    QLabel* rightDetailLabel() const { return rightDetail_; }
    QPushButton* deleteButton() const { return delete_; }

private:
    QLabel* leftTitle_;
    QLabel* leftDetail_;
    QLabel* rightTitle_;
    QLabel* rightDetail_;
    QPushButton* delete_;
};

}  // namespace korvel
