#pragma once

#include <functional>

#include <QWidget>

#include "Korvel/Legacy/LegacyUI/Source/Protocols/GroupedResultsProvider.hpp"

class QHBoxLayout;
class QLabel;
class QPushButton;

namespace korvel {

/// The delete sheet's content: the icons of what goes (at most a handful, then "+N"), a title and the Cancel
/// and Delete buttons. It lies on the sheet's panel and draws no surface of its own.
class LoginItemDeleteView : public QWidget {
    Q_OBJECT
public:
    using Model = LoginItemDeleteViewModel;
    struct Callbacks {
        std::function<void()> deleteAction;
        std::function<void()> cancelAction;
    };
    static constexpr int shownIcons = 4;
    /// The width the browser gives the view in its sheet, whatever it shows.
    static constexpr int sheetWidth = 580;

    explicit LoginItemDeleteView(QWidget* parent = nullptr);
    void setup(const Model& model);
    Callbacks callbacks;

    QLabel* titleLabel() const { return title_; }
    QPushButton* deleteButton() const { return delete_; }
    QPushButton* cancelButton() const { return cancel_; }
    int iconCount() const { return iconCount_; }

private:
    QHBoxLayout* icons_;
    QLabel* title_;
    QPushButton* cancel_;
    QPushButton* delete_;
    int iconCount_ = 0;
};

}  // namespace korvel
