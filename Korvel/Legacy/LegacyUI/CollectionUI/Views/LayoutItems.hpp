#pragma once

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include <QImage>
#include <QPointer>
#include <QString>

#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionViewItem.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/Views/EmbeddedViews.hpp"
#include "BrenlowKit/Sources/BrenlowCore/Backgrounds/BackgroundView.hpp"
#include "Korvel/Legacy/LegacyUI/Views/KorvelButtonView.hpp"

class QLabel;
class QVBoxLayout;
class QHBoxLayout;

// Items that frame a page: the large header, hosts of plain views, the spacer, action buttons, the entity row.
namespace korvel::items {

class LargeEntityHeaderViewItem : public CollectionViewItem {
public:
    static constexpr std::string_view reuseIdentifier = "LargeEntityHeaderViewItem";
    struct Model {
        std::optional<QString> title;
        std::optional<QString> subtitle;
        std::optional<QString> detail;
        std::optional<QImage> image;
        std::optional<QString> sizeTitle;
        std::optional<QString> sizeDetailTitle;
        items::ViewModels accessoryViews;
        bool operator==(const Model& o) const {
            return title == o.title && subtitle == o.subtitle && detail == o.detail && image == o.image &&
                   sizeTitle == o.sizeTitle && sizeDetailTitle == o.sizeDetailTitle &&
                   items::viewModelsEqual(accessoryViews, o.accessoryViews);
        }
        std::size_t hashValue() const {
            return items::hashFields(title, subtitle, detail, image, sizeTitle, sizeDetailTitle, accessoryViews);
        }
    };
    /// The height the header's content asks for at `width`: its texts, picture and accessory views (under the
    /// texts where they do not fit beside them) with a margin above and below. Measured on a header kept
    /// offscreen for the purpose, so the answer is the shown header's own; absent off the GUI thread or without
    /// a widget application.
    static std::optional<double> heightFor(const Model& model, double width);
    /// Makes the header that measures now, with the window of its own it is shown in (never on screen). Made
    /// while the display works on another window's first frame, that window's round trips to the display wait
    /// for it; a program makes it before its first window. Only on the GUI thread of a widget application.
    static void prepareMeasuring();

    LargeEntityHeaderViewItem();
    void setup(const Model& model);
    bool showsOnlyItsModel() const override { return true; }
    /// What the content asks for at the current width (see `heightFor`).
    int contentHeight() const;

    QLabel* titleLabel() const { return titleLabel_; }
    QLabel* subtitleLabel() const { return subtitleLabel_; }
    QLabel* detailLabel() const { return detailLabel_; }
    QLabel* sizeLabel() const { return sizeLabel_; }
    QWidget* sizeBox() const { return sizeBox_; }
    QLabel* sizeDetailLabel() const { return sizeDetailLabel_; }
    GravityStack* accessoryStackView() const { return accessoryStack_; }
    const std::optional<Model>& model() const { return model_; }
    /// Whether the accessory views stand under the texts: where the header is too narrow for them beside the
    /// texts at the width they ask for, so that what they show stays whole.
    bool accessoriesBelowTexts() const { return accessoriesBelow_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void placeAccessories();
    static constexpr int verticalMargin = 8;
    QHBoxLayout* rowLayout_;
    QVBoxLayout* textColumn_;
    QHBoxLayout* sizeRow_;
    bool accessoriesBelow_ = false;
    QLabel* imageView_;
    QLabel* titleLabel_;
    QLabel* subtitleLabel_;
    QLabel* detailLabel_;
    brenlow::BackgroundView* sizeBox_;
    QLabel* sizeLabel_;
    QLabel* sizeDetailLabel_;
    GravityStack* accessoryStack_;
    std::optional<Model> model_;
    // What `heightFor` measured last on the measuring header: the width and the height, for `model_`.
    struct Measure {
        int width;
        int height;
    };
    std::optional<Measure> lastMeasure_;
};

/// Hosts one plain view described by a view model, kept while its identifier is unchanged.
class GenericViewItem : public CollectionViewItem {
public:
    static constexpr std::string_view reuseIdentifier = "GenericViewItem";
    struct Model {
        items::ViewModelPtr viewModel;
        bool operator==(const Model& o) const { return items::viewModelsEqual({viewModel}, {o.viewModel}); }
        std::size_t hashValue() const { return items::hashFields(viewModel); }
    };
    static std::optional<double> heightFor(const Model& model, double width) {
        if (!model.viewModel) return std::nullopt;
        return model.viewModel->estimatedHeight(width);
    }
    GenericViewItem();
    void setup(const Model& model);
    /// The hosted view (the first child view), or null.
    QWidget* hostedView() const;

private:
    QVBoxLayout* layout_;
};

/// Hosts a ready-made view handed over in the model.
class ViewEmbeddingViewItem : public CollectionViewItem {
public:
    static constexpr std::string_view reuseIdentifier = "ViewEmbeddingViewItem";
    struct Model {
        QPointer<QWidget> view;
        items::ViewModelPtr viewModel;
        bool operator==(const Model& o) const {
            return view == o.view && items::viewModelsEqual({viewModel}, {o.viewModel});
        }
        std::size_t hashValue() const {
            return items::hashFields(reinterpret_cast<std::uintptr_t>(view.data()), viewModel);
        }
    };
    static std::optional<double> heightFor(const Model& model, double width) {
        if (!model.viewModel) return std::nullopt;
        return model.viewModel->estimatedHeight(width);
    }
    ViewEmbeddingViewItem();
    void setup(const Model& model);
    QWidget* hostedView() const;

private:
    QVBoxLayout* layout_;
};

/// An empty gap of the model's height with an optional separator line.
class SpacerViewItem : public CollectionViewItem {
public:
    static constexpr std::string_view reuseIdentifier = "SpacerViewItem";
    struct Model {
        double height = 0;
        bool showSeparator = false;
        bool operator==(const Model&) const = default;
        std::size_t hashValue() const { return items::hashFields(height, showSeparator); }
    };
    static std::optional<double> heightFor(const Model& model, double) { return model.height; }
    SpacerViewItem();
    void setup(const Model& model);
    brenlow::BackgroundView* separatorView() const { return separatorView_; }

private:
    brenlow::BackgroundView* separatorView_;
};

/// Push buttons, one per action.
class ActionViewItem : public CollectionViewItem {
public:
    static constexpr std::string_view reuseIdentifier = "ActionViewItem";
    struct Model {
        struct Action {
            QString title;
            KorvelButtonView::Style style = KorvelButtonView::Style::standard;
            std::function<void()> didPerformCallback;
            /// Titles only.
            bool operator==(const Action& o) const { return title == o.title; }
        };
        std::vector<Action> actions;
        bool operator==(const Model&) const = default;
        /// The count, then titles only: the style takes no part in equality, so it stays out of the hash too
        /// (equal models must hash alike).
        std::size_t hashValue() const {
            std::size_t seed = items::hashFields(actions.size());
            for (const Action& action : actions) items::hashField(seed, action.title);
            return seed;
        }
    };
    static double staticHeight() { return 32; }
    ActionViewItem();
    void setup(const Model& model);
    std::vector<KorvelButtonView*> buttons() const;
    GravityStack* stackView() const { return stack_; }

private:
    GravityStack* stack_;
};

class CollectionEntityViewItem : public CollectionViewItem {
public:
    static constexpr std::string_view reuseIdentifier = "CollectionEntityViewItem";
    struct Model {
        std::optional<QString> title;
        std::optional<QString> subtitle;
        bool operator==(const Model&) const = default;
        std::size_t hashValue() const { return items::hashFields(title, subtitle); }
    };
    CollectionEntityViewItem();
    void setup(const Model& model);
    QLabel* titleLabel() const { return titleLabel_; }
    QLabel* subtitleLabel() const { return subtitleLabel_; }

private:
    QLabel* titleLabel_;
    QLabel* subtitleLabel_;
};

}  // namespace korvel::items
