#pragma once

#include <functional>
#include <string_view>

#include <QIcon>
#include <QString>

#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionViewDataSource.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionViewItem.hpp"
#include "Korvel/Legacy/LegacyUI/Views/ListCellViews.hpp"

class QLabel;
class QToolButton;

namespace korvel {

class TriStateCheckBox;

/// One entry of the grouped results' outline on the list engine: the disclosure arrow of an entry with
/// children, the check box of what is deleted, the icon, the name (ending in an ellipsis where it does not fit)
/// and the size, indented by its level. A chosen row sits on a rounded tile. The row shows its model and
/// reports clicks; it never changes the entry itself.
class GroupedResultEntryItem final : public CollectionViewItem, public IndentableViewItem {
public:
    static constexpr std::string_view reuseIdentifier = "GroupedResultEntryItem";
    static constexpr int sizeColumnWidth = 96;
    struct Model {
        QString title;
        QString size;
        QString toolTip;
        CheckState selectionState = CheckState::off;
        bool expandable = false;
        bool expanded = false;
        int height = 40;
        bool operator==(const Model&) const = default;
    };
    static std::optional<double> heightFor(const Model& model, double) { return model.height; }

    GroupedResultEntryItem();
    void setup(const Model& model);
    /// The entry's icon (none: no room kept for it). Given by the row's owner when the row is shown: an icon is
    /// looked up only for the rows on screen.
    void setIcon(const QIcon& icon);
    double indentationInset() const override { return 18; }
    void setIndentationLevel(int level) override;
    void setSelected(bool selected) override;

    /// A click on the check box (the row's model decides what it leads to).
    std::function<void()> checkClicked;
    /// A click on the disclosure arrow.
    std::function<void()> disclosureClicked;

    TriStateCheckBox* checkButton() const { return checkButton_; }
    QToolButton* disclosureButton() const { return disclosure_; }
    QLabel* textField() const { return textField_; }
    int indentationLevel() const { return level_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QToolButton* disclosure_;
    TriStateCheckBox* checkButton_;
    QLabel* imageView_;
    QLabel* textField_;
    QLabel* sizeLabel_;
    int level_ = 0;
};

}  // namespace korvel
