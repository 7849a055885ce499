#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QPointer>
#include <QWidget>

#include "Korvel/Legacy/LegacyUI/Source/Shared/DataSetupableViewModel.hpp"

class QGraphicsDropShadowEffect;
class QHBoxLayout;

namespace brenlow {
class VisualEffectView;
}

namespace korvel {

class SheetAnimator;

/// A plain controller whose view carries the window's content-background material, for content laid on top.
class ContentViewController : public QWidget {
public:
    explicit ContentViewController(QWidget* parent = nullptr);
    brenlow::VisualEffectView* backgroundView() const { return backgroundView_; }

private:
    brenlow::VisualEffectView* backgroundView_;
};

/// The rounded, shadowed panel of the overlay and sheet controllers: the panel fills the controller's view
/// except for the room its shadow needs (5 points down, soft edges), and holds the background and the content.
class FloatingPanelController : public QWidget {
public:
    /// The room around the panel that its shadow takes, on each side.
    struct ShadowMargins {
        int left, top, right, bottom;
    };
    /// The panel's background: the window's colour, a little lighter in dark, behind the content.
    QWidget* backgroundView() const { return background_; }
    QWidget* panel() const { return panel_; }
    double cornerRadius() const { return cornerRadius_; }
    ShadowMargins shadowMargins() const { return margins_; }
    /// The controller's view size for a content of `size`.
    QSize sizeForContent(const QSize& size) const;

protected:
    FloatingPanelController(double cornerRadius, bool roundBottomCorners, ShadowMargins margins, QWidget* parent);
    void resizeEvent(QResizeEvent* event) override;

private:
    double cornerRadius_;
    ShadowMargins margins_;
    QWidget* panel_;
    QWidget* background_;
};

/// A panel that shows one view described by a plain-view model (a message, a loading indicator), presented
/// over a page by the overlay presentation, which keeps at most one per page and updates it in place.
class OverlayViewController final : public FloatingPanelController {
public:
    static constexpr double panelCornerRadius = 20;

    explicit OverlayViewController(QWidget* parent = nullptr);

    /// Holds the overlay's single content view.
    QWidget* contentView() const { return contentView_; }
    /// The content view shown now, if any.
    QWidget* shownView() const;
    /// The identifier of the model last shown.
    std::optional<std::string> presentingOverlayIdentifier;

    /// True when nothing is shown, or the shown view is of another class than the model's view type.
    bool needsNewContentView(const DataSetupableViewModel& model) const;
    /// Shows the model: keeps the shown view when it is of the model's class, else makes a new one sized to its
    /// own size; then runs the model's configurator on it.
    void setContent(const std::shared_ptr<DataSetupableViewModel>& model);
    /// The overlay's set-up from its model (the same as setContent).
    void setup(const std::shared_ptr<DataSetupableViewModel>& model) { setContent(model); }
    using Model = std::shared_ptr<DataSetupableViewModel>;

private:
    QWidget* contentView_;
    std::optional<std::type_index> shownType_;
};

/// A sheet that shows one given view centred, raised from the bottom edge of the presenting controller by its
/// own sheet animator. A page makes it once on first use and reuses it.
class SheetViewController final : public FloatingPanelController {
public:
    static constexpr double panelCornerRadius = 28;

    /// The view the sheet shows; two models are equal when they hold the same view object.
    struct Model {
        QWidget* view = nullptr;
        bool operator==(const Model& other) const { return view == other.view; }
        std::size_t hashValue() const { return std::hash<const void*>{}(view); }
    };

    explicit SheetViewController(QWidget* parent = nullptr);
    ~SheetViewController() override;

    /// Holds the shown view in its centre.
    QHBoxLayout* stackView() const { return stack_; }
    const std::shared_ptr<SheetAnimator>& animator() const { return animator_; }

    /// True while a controller presents the sheet.
    bool isPresented() const;
    /// Takes the view's size (plus the shadow's room) and shows it in place of what was shown.
    void setup(const Model& model);
    /// Presents the sheet from `presenter` unless it is presented already.
    void present(QWidget* presenter);
    /// Dismisses the sheet when it is presented.
    void dismiss();

private:
    QWidget* stackHost_;
    QHBoxLayout* stack_;
    std::shared_ptr<SheetAnimator> animator_;
};

}  // namespace korvel
