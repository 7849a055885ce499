#pragma once

#include <optional>
#include <string_view>

#include <QImage>
#include <QPointer>
#include <QString>

#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionViewItem.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/Views/ItemSupport.hpp"

class QLabel;
class QProgressBar;

namespace brenlow {
class VisualEffectView;
}

namespace korvel::items {

/// A sidebar menu row: icon, title, loading indicator; the selection material sits behind it while selected.
class MenuViewItem : public CollectionViewItem {
public:
    static constexpr std::string_view reuseIdentifier = "MenuViewItem";
    struct Model {
        QString title;
        std::optional<QImage> icon;
        bool isEnabled = true;
        bool isLoading = false;
        bool operator==(const Model&) const = default;
        std::size_t hashValue() const { return items::hashFields(title, icon, isEnabled, isLoading); }
    };
    static double staticHeight() { return 46; }
    MenuViewItem();
    ~MenuViewItem() override;
    void setup(const Model& model);
    void setSelected(bool selected) override;
    void updateSelectionAppearance();

    QLabel* textField() const { return textField_; }
    QLabel* imageView() const { return imageView_; }
    /// The spinner: running while the row's target loads.
    QWidget* loadingIndicator() const { return loadingIndicator_; }
    bool isLoadingAnimating() const;
    /// The selection material; it has a parent only while the row is selected.
    brenlow::VisualEffectView* backgroundView() const { return backgroundView_; }
    double titleOpacity() const { return titleOpacity_; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* imageView_;
    QLabel* textField_;
    QWidget* loadingIndicator_;
    brenlow::VisualEffectView* backgroundView_;
    QImage icon_;
    bool enabled_ = true;
    double titleOpacity_ = 1;
};

/// A row that hosts the page's search field: 32 high while searching is offered, 2 otherwise.
class SearchViewItem : public CollectionViewItem {
public:
    static constexpr std::string_view reuseIdentifier = "SearchViewItem";
    struct Model {
        bool isEnabled = false;
        bool operator==(const Model&) const = default;
        std::size_t hashValue() const { return items::hashFields(isEnabled); }
    };
    static std::optional<double> heightFor(const Model& model, double) { return model.isEnabled ? 32 : 2; }
    SearchViewItem() = default;
    void setup(const Model& model) { isEnabled = model.isEnabled; }
    /// Moves the view into this row: full width, its bottom 5 points above the row's bottom, its own height.
    void embed(QWidget* view);
    bool isEnabled = false;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();
    QPointer<QWidget> embedded_;
};

}  // namespace korvel::items
