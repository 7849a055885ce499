#pragma once

#include <functional>
#include <optional>

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QString>
#include <QWidget>

#include "Korvel/Legacy/LegacyUI/CollectionUI/Views/ItemSupport.hpp"
#include "Korvel/Legacy/LegacyUI/Views/DisclosureButton.hpp"
#include "Korvel/Legacy/LegacyUI/Views/QvSwitch.hpp"

namespace korvel {

/// A row that shows a hover look when its owner says so; the owner keeps one hovered row at a time.
class HoverHighlightCellView {
public:
    virtual ~HoverHighlightCellView() = default;
    virtual void setHovered(bool hovered) = 0;
};

/// A check box showing on, off or mixed; a click leads only to on or off (mixed and on go off, off goes on). In the
/// dark its edge is drawn light, as every box of the lists is: the style's own fades into a list on the base colour.
class TriStateCheckBox : public items::OutlinedCheckBox {
    Q_OBJECT
public:
    explicit TriStateCheckBox(QWidget* parent = nullptr);
    CheckState state() const;
    void setState(CheckState state);

protected:
    void nextCheckState() override;
};

/// The parts the outline rows share: check box, optional icon, title, size text and optional "Show"/"Hide"
/// disclosure button, with hover reports while tracking is on. Rows show the model they are given and report
/// clicks; they never change their model.
class OutlineRowCellView : public QWidget {
    Q_OBJECT
public:
    TriStateCheckBox* checkButton() const { return checkButton_; }
    QLabel* imageView() const { return imageView_; }
    QLabel* textField() const { return textField_; }
    QLabel* sizeLabel() const { return sizeLabel_; }
    DisclosureButton* disclosureButton() const { return disclosureButton_; }
    /// Whether pointer enter and leave are reported.
    bool isTracking() const { return tracking_; }

protected:
    OutlineRowCellView(bool hasImage, bool hasDisclosure, QWidget* parent);
    void showTexts(const QString& title, const QString& size);
    void showIcon(const std::optional<QImage>& icon);
    void showDisclosure(bool expandable, bool expanded);
    void setTracking(bool tracking) { tracking_ = tracking; }

    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

    virtual void selectPressed(bool on) = 0;
    virtual void disclosurePressed(bool on) { (void)on; }
    virtual void hoverReported(bool over) { (void)over; }

private:
    TriStateCheckBox* checkButton_;
    QLabel* imageView_ = nullptr;
    QLabel* textField_;
    QLabel* sizeLabel_;
    DisclosureButton* disclosureButton_ = nullptr;
    bool tracking_ = false;
};

/// One file of an application (uninstaller outline).
class ApplicationFileCellView : public OutlineRowCellView {
    Q_OBJECT
public:
    struct Model {
        QString title;
        std::optional<QImage> icon;
        QString size;
        CheckState selectionState = CheckState::off;
        bool operator==(const Model&) const = default;
    };
    struct Callbacks {
        std::function<void(bool)> selectionChanged;
    };
    static inline double staticHeight = 26;

    explicit ApplicationFileCellView(QWidget* parent = nullptr);
    void setup(const Model& model);
    Callbacks callbacks;

protected:
    void selectPressed(bool on) override;
};

/// The rows with children: they report hover and expansion as well.
class ExpandableRowCellView : public OutlineRowCellView, public HoverHighlightCellView {
    Q_OBJECT
public:
    struct Callbacks {
        std::function<void(bool)> selectionChanged;
        std::function<void(bool)> expansionChanged;
        std::function<void(bool, HoverHighlightCellView&)> hoverChanged;
    };
    Callbacks callbacks;
    /// The hover look: the disclosure title fades in or out.
    void setHovered(bool hovered) override;

protected:
    ExpandableRowCellView(bool hasImage, QWidget* parent);
    void selectPressed(bool on) override;
    void disclosurePressed(bool on) override;
    void hoverReported(bool over) override;
};

/// A scanned application (uninstaller outline).
class ApplicationItemCellView : public ExpandableRowCellView {
    Q_OBJECT
public:
    struct Model {
        QString title;
        std::optional<QImage> icon;
        QString size;
        bool expandable = false;
        CheckState selectionState = CheckState::off;
        bool isExpanded = false;
        bool operator==(const Model&) const = default;
    };
    static inline double staticHeight = 46;

    explicit ApplicationItemCellView(QWidget* parent = nullptr);
    void setup(const Model& model);
};

/// One category of an application's files (uninstaller outline).
class ApplicationResourceGroupCellView : public ExpandableRowCellView {
    Q_OBJECT
public:
    struct Model {
        QString title;
        QString size;
        bool expandable = false;
        bool isExpanded = false;
        CheckState selectionState = CheckState::off;
        bool operator==(const Model&) const = default;
    };
    static inline double staticHeight = 30;

    explicit ApplicationResourceGroupCellView(QWidget* parent = nullptr);
    void setup(const Model& model);
};

/// An entry of the grouped-results outline (files, folders, sub-groups).
class GroupedResultsItemCellView : public ExpandableRowCellView {
    Q_OBJECT
public:
    struct Model {
        QString title;
        QString size;
        std::optional<QString> toolTip;
        std::optional<QImage> icon;
        bool expandable = false;
        CheckState selectionState = CheckState::off;
        bool isExpanded = false;
        bool isHovered = false;  // compared, never shown: the hover look comes from setHovered
        bool operator==(const Model&) const = default;
    };
    static inline double staticHeight = 40;
    static inline double subGroupHeight = 46;
    static inline double compactSubGroupHeight = 34;
    /// The row height of an entry: plain entries the static height, sub-groups by whether they have an icon.
    static double rowHeight(bool isSubGroup, bool hasIcon);

    explicit GroupedResultsItemCellView(QWidget* parent = nullptr);
    void setup(const Model& model);
};

}  // namespace korvel
