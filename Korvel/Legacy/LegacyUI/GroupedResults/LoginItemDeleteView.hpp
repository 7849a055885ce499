#pragma once

#include <functional>
#include <optional>

#include <QWidget>

#include "Korvel/Legacy/LegacyUI/Source/Protocols/GroupedResultsProvider.hpp"

class QHBoxLayout;
class QLabel;
class QPushButton;

namespace korvel {

/// The delete sheet's content: the icons of what goes (at most seven, then "+N" for the others), a title and
/// the Cancel and Delete buttons. It lies on the sheet's panel and draws no surface of its own.
class LoginItemDeleteView : public QWidget {
    Q_OBJECT
public:
    using Model = LoginItemDeleteViewModel;
    struct Callbacks {
        std::function<void()> deleteAction;
        std::function<void()> cancelAction;
    };
    static constexpr int maxIconCount = 7;
    static constexpr int iconSide = 20;
    /// The width the browser gives the view in its sheet, whatever it shows.
    static constexpr int sheetWidth = 580;

    explicit LoginItemDeleteView(QWidget* parent = nullptr);
    void setup(const Model& model);
    Callbacks callbacks;
    /// Kept for callers; the buttons run `callbacks`.
    std::function<void()> deleteCallback;
    const std::optional<Model>& model() const { return model_; }

    QLabel* titleLabel() const { return title_; }
    QPushButton* deleteButton() const { return delete_; }
    QPushButton* cancelButton() const { return cancel_; }
    /// The "+N" label, made on first need (none before).
    QLabel* exceedingIconCountLabel() const { return exceeding_; }
    int iconCount() const { return iconCount_; }
    /// Whether the "+N" label is in the row now.
    bool showsExceedingCount() const;

    void deletePress();
    void cancelPress();
    /// While busy (a deletion runs) both buttons are off and Delete reads "Deleting…"; a press does nothing.
    void setBusy(bool busy);
    bool isBusy() const { return busy_; }

private:
    QLabel* exceedingLabel();

    QHBoxLayout* icons_;
    QLabel* title_;
    QPushButton* cancel_;
    QPushButton* delete_;
    QLabel* exceeding_ = nullptr;
    int iconCount_ = 0;
    bool busy_ = false;
    std::optional<Model> model_;
};

}  // namespace korvel
