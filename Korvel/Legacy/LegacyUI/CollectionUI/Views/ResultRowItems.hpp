/*
 * Pairs small value types, the models, with widgets that show them as rows of a list. An owner
 * fills a row through setup, passes selection, highlight or indentation through the setters, and
 * hears of clicks, hover and expansion through std::function members, where an unset one is
 * skipped. Narrow interfaces for check boxes and hover let an owner handle different rows in the
 * same way without knowing their class. Heights belong to the type and not to the single row, so
 * they can be asked for before a row exists.
 */
#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QString>

#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionViewDataSource.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionViewItem.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/Views/ItemSupport.hpp"
#include "Korvel/Legacy/LegacyUI/Views/QvSwitch.hpp"

// Forward declarations are enough while the header only holds pointers to these classes. Code that
// calls their members through the accessors has to include the real headers.
class QCheckBox;
class QHBoxLayout;
class QLabel;

namespace brenlow {
class BackgroundView;
}

namespace korvel {
class DisclosureButton;
class TriStateCheckBox;
}  // namespace korvel

namespace korvel::items {

/// A row with a check box that reports the user's clicks (true: now on).
class SelectableViewItem {
public:
    // Allows deletion through this interface and makes the class polymorphic, so a dynamic_cast
    // from another base of the same row can find it.
    virtual ~SelectableViewItem() = default;
    // Holds one handler: assigning a second replaces the first. It runs after the box has already
    // changed.
    std::function<void(bool)> selectionChanged;
};

/// A row whose hover look its owner decides.
class HoverableViewItem {
public:
    virtual ~HoverableViewItem() = default;
    virtual void setHovered(bool hovered) = 0;
};

/// One file of a scanned application: check box, icon, name, size.
class ApplicationFileViewItem : public CollectionViewItem, public SelectableViewItem, public IndentableViewItem {
public:
    static constexpr std::string_view reuseIdentifier = "ApplicationFileViewItem";
    struct Model {
        QString title;
        std::optional<QImage> icon;
        QString size;
        // The constructor below suppresses the implicit default one, so it is asked for
        // explicitly.
        Model() = default;
        // The icon comes last here so that it can be left out, while the initialisers follow the
        // order of the members. Inside the parentheses each name means the parameter, which is
        // moved from.
        Model(QString title, QString size, std::optional<QImage> icon = std::nullopt)
            : title(std::move(title)), icon(std::move(icon)), size(std::move(size)) {}
        // QImage compares by content, so the same picture loaded twice counts as equal, though
        // finding that out can mean comparing the pixels.
        bool operator==(const Model&) const = default;
        // A field added to the struct joins the comparison by itself but enters the hash only when
        // it is listed here. The hash must not use anything that equality ignores, or equal models
        // could hash differently.
        std::size_t hashValue() const { return items::hashFields(title, icon, size); }
    };
    // Returns a reference to one value shared by all rows of this type, so assigning to it changes
    // the height for the whole program. Later calls of staticHeight and preferredLayoutFrame see
    // the new value; frames handed out before keep the old one.
    static double& staticHeightValue() {
        static double value = 26;
        return value;
    }
    static double staticHeight() { return staticHeightValue(); }
    /// The proposed frame with the type's height and a width of 300 (origin kept).
    static QRectF preferredLayoutFrame(const QRectF& proposed);

    ApplicationFileViewItem();
    void setup(const Model& model);
    double indentationInset() const override { return 16; }
    void setIndentationLevel(int level) override;
    double indentConstant() const { return indent_; }
    QCheckBox* checkButton() const { return checkButton_; }
    QLabel* textField() const { return textField_; }
    QLabel* imageView() const { return imageView_; }
    QLabel* sizeLabel() const { return sizeLabel_; }

private:
    // The widgets belong to the row through Qt's parent and child tree and must not be deleted by
    // hand.
    QHBoxLayout* layout_;
    QCheckBox* checkButton_;
    QLabel* imageView_;
    QLabel* textField_;
    QLabel* sizeLabel_;
    // The indentation last set, level × 16, and 0 until the first call of setIndentationLevel.
    double indent_ = 0;
};

/// A category of an application's files: check box mirroring the selection, name, size, "Show"/"Hide".
class ApplicationResourceGroupViewItem : public CollectionViewItem,
                                         public SelectableViewItem,
                                         public IndentableViewItem,
                                         public ExpandableOutlineItem,
                                         public HoverableViewItem {
public:
    static constexpr std::string_view reuseIdentifier = "ApplicationResourceGroupViewItem";
    struct Model {
        QString title;
        QString size;
        bool operator==(const Model&) const = default;
        std::size_t hashValue() const { return items::hashFields(title, size); }
    };
    // Separate from the height of the file rows although both start at 26: changing one leaves the
    // other as it is.
    static double& staticHeightValue() {
        static double value = 26;
        return value;
    }
    static double staticHeight() { return staticHeightValue(); }
    // As with the file rows, the proposed width is ignored and 300 is used.
    static QRectF preferredLayoutFrame(const QRectF& proposed);

    ApplicationResourceGroupViewItem();
    void setup(const Model& model);
    void setSelected(bool selected) override;
    // Brings the tick and the disclosure button in line with the stored selection and
    // hasChildren_. The setters call it already, so it is needed from outside only after the
    // widgets were changed directly.
    void updateState();
    double indentationInset() const override { return 16; }
    void setIndentationLevel(int level) override;
    double indentConstant() const { return indent_; }
    bool hasChildren() const override { return hasChildren_; }
    void setHasChildren(bool hasChildren) override;
    void setHovered(bool hovered) override;
    /// The pointer entered (true) or left the row; the owner decides which row shows the hover look.
    std::function<void(bool, HoverableViewItem&)> hoverChanged;

    QCheckBox* checkButton() const { return checkButton_; }
    DisclosureButton* disclosureButton() const { return disclosureButton_; }
    QLabel* textField() const { return textField_; }
    QLabel* sizeLabel() const { return sizeLabel_; }

protected:
    void showEvent(QShowEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QHBoxLayout* layout_;
    QCheckBox* checkButton_;
    QLabel* textField_;
    QLabel* sizeLabel_;
    DisclosureButton* disclosureButton_;
    bool hasChildren_ = false;
    double indent_ = 0;
};

/// A group of the grouped-results list: tri-state check box, image, title, subtitle, size, selection tile.
class GroupResultViewItem : public CollectionViewItem {
public:
    static constexpr std::string_view reuseIdentifier = "GroupResultViewItem";
    struct Model {
        QString title;
        std::optional<QString> subtitle;
        std::optional<QString> value;
        std::optional<QImage> image;
        // The tick comes with the model and is independent of the row's selection: setSelected
        // changes the background only. In the application groups above, by contrast, the tick
        // mirrors the selection.
        CheckState selectionState = CheckState::off;
        /// Whether the box takes a tick: a group with nothing in it does not.
        bool checkable = true;
        // The tick takes part in the comparison, so a group ticked and the same group unticked are
        // two different models.
        bool operator==(const Model&) const = default;
        std::size_t hashValue() const {
            return items::hashFields(title, subtitle, value, image, selectionState, checkable);
        }
    };
    struct Callbacks {
        std::function<void(bool)> checkSelectionChanged;
    };
    // The image of 36 and the vertical margins of 6 + 6 need 48, so the starting value of 64
    // leaves 16 spare; a much smaller value would squeeze the contents.
    static double& staticHeightValue() {
        static double value = 64;
        return value;
    }
    static double staticHeight() { return staticHeightValue(); }

    GroupResultViewItem();
    void setup(const Model& model);
    void setSelected(bool selected) override;
    void setHighlightState(HighlightState state) override;
    void updateBackground();
    Callbacks callbacks;
    // Empty until the first setup. A click does not update it, so its selectionState can differ
    // from what the box shows until the next setup.
    const std::optional<Model>& data() const { return data_; }

    TriStateCheckBox* checkButton() const { return checkButton_; }
    brenlow::BackgroundView* backgroundView() const { return backgroundView_; }
    QLabel* textField() const { return textField_; }
    QLabel* subtitleLabel() const { return subtitleLabel_; }
    QLabel* valueLabel() const { return valueLabel_; }
    QLabel* imageView() const { return imageView_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    brenlow::BackgroundView* backgroundView_;
    TriStateCheckBox* checkButton_;
    QLabel* imageView_;
    QLabel* textField_;
    QLabel* subtitleLabel_;
    QLabel* valueLabel_;
    std::optional<Model> data_;
};

/// A child of a disk (container, volume, partition) on a card tinted with its colour, indented by level.
class DiskChildViewItem : public CollectionViewItem {
public:
    static constexpr std::string_view reuseIdentifier = "DiskChildViewItem";
    struct Model {
        QString title;
        std::optional<QImage> image;
        std::optional<QString> subtitle;
        int level = 0;
        QColor color;
        std::optional<QString> size;
        std::optional<QString> sizeDetail;
        bool operator==(const Model&) const = default;
        std::size_t hashValue() const { return items::hashFields(title, image, subtitle, level, color, size, sizeDetail); }
    };
    // Here the image of 32 and the margins of 6 + 6 take up 44 of the 58.
    static double& staticHeightValue() {
        static double value = 58;
        return value;
    }
    static double staticHeight() { return staticHeightValue(); }

    DiskChildViewItem();
    void setup(const Model& model);
    double leadingConstant() const { return leading_; }
    brenlow::BackgroundView* backgroundView() const { return backgroundView_; }
    QLabel* textField() const { return textField_; }
    QLabel* subtitleLabel() const { return subtitleLabel_; }
    QLabel* sizeLabel() const { return sizeLabel_; }
    QLabel* sizeDetailLabel() const { return sizeDetailLabel_; }

private:
    QHBoxLayout* outer_;
    brenlow::BackgroundView* backgroundView_;
    QLabel* imageView_;
    QLabel* textField_;
    QLabel* subtitleLabel_;
    QLabel* sizeLabel_;
    QLabel* sizeDetailLabel_;
    // The card's left offset from the last setup, level × 32. The level is part of the model, so
    // unlike the application rows this one has no separate setter for indentation.
    double leading_ = 0;
};

}  // namespace korvel::items
