#pragma once

#include <cstdint>
#include <tuple>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QImage>
#include <QWidget>

#include "KorvelFoundation/Coding/UUID.hpp"
#include "KorvelUI/Components/PanelComponents.hpp"
#include "KorvelUI/Components/WidgetAnimations.hpp"
#include "KorvelUI/Data/WidgetDataProvider.hpp"
#include "KorvelUI/Panel/PanelBackgrounds.hpp"
#include "KorvelUI/Panel/PanelStore.hpp"
#include "KorvelUI/Panel/PanelStyle.hpp"
#include "KorvelUI/Core/WidgetModels.hpp"
#include "KorvelUI/Panel/PanelWidgetViews.hpp"
#include "Platform/Core/Clock.hpp"
#include "Platform/Core/Publishers/ObservableObject.hpp"
#include "Platform/Core/Publishers/Published.hpp"

namespace korvel {

class HighlightTappable;

// What the host of a panel view keeps and changes: the panel shown (none while it has none), its style, the
// hovered widget (the host decides it from the reported point and frames) and the live data. Every change
// announces itself; the view redraws.
class PanelViewModel : public platform::ObservableObject {
public:
    PanelViewModel(std::shared_ptr<PanelItem> panel, std::shared_ptr<PanelStyle> style,
                   std::shared_ptr<WidgetDataProvider> dataProvider);

    const std::shared_ptr<PanelItem>& panel() const { return panel_.get(); }
    void setPanel(std::shared_ptr<PanelItem> panel) { panel_.set(std::move(panel)); }
    const std::shared_ptr<PanelStyle>& style() const { return style_.get(); }
    void setStyle(std::shared_ptr<PanelStyle> style) { style_.set(style ? std::move(style) : PanelStyle::make()); }
    const std::optional<UUID>& hoveredId() const { return hoveredId_.get(); }
    void setHoveredId(std::optional<UUID> id) { hoveredId_.set(id); }
    const std::shared_ptr<WidgetDataProvider>& dataProvider() const { return dataProvider_; }

private:
    platform::Published<std::shared_ptr<PanelItem>> panel_;
    platform::Published<std::shared_ptr<PanelStyle>> style_;
    platform::Published<std::optional<UUID>> hoveredId_;
    std::shared_ptr<WidgetDataProvider> dataProvider_;
};

// One panel widget as a panel draws it, at the style's content width: the widget view's title header (the title
// in capitals with the kind's symbol) above the kind's paint routine, inside the widget padding. Frames are
// relative to the tile's top left. The panel and the editor's previews both draw their widgets with it.
struct PanelWidgetRow {
    std::optional<PanelTitleHeaderView> header;
    WidgetPainting painting;
    QSizeF tile;
    QRectF content;

    static PanelWidgetRow make(const BaseWidget& widget, WidgetDataProvider& provider,
                               const WidgetPaintContext& context, const PanelStyle& style);
    // The header and the content (the tile is the host's) with the tile's top left at `origin`.
    void paint(QPainter& painter, QPointF origin, const WidgetPaintContext& context) const;
    // Each of the two alone: the header changes only with the widget's title, the content with its readings.
    void paintHeader(QPainter& painter, QPointF origin, const WidgetPaintContext& context) const;
    void paintContent(QPainter& painter, QPointF origin) const;
};

// What the widgets of a panel with this style are painted with in this environment (no animation state).
WidgetPaintContext panelPaintContext(const PanelStyle& style, const PanelDrawingEnvironment& environment);

// One panel of the menu-bar monitor: the panel widgets stacked on their tiles over the panel background, at the
// theme's width and the height its content measures. Points and frames it reports are in its own coordinates,
// origin at the top left. Paints everything itself; repaints when the model, the panel, the style, the provider
// or a widget's live data announce a change.
class PanelView : public QWidget {
public:
    // (inside, point): entering or leaving gives no point; movement inside gives the point.
    using HoverCallback = std::function<void(bool inside, std::optional<QPointF> point)>;
    using FramesCallback = std::function<void(const std::map<UUID, QRectF>& frames)>;
    // Opens an application shortcut; called on the GUI thread, so it must hand the work elsewhere.
    using ShortcutLauncher = std::function<void(const std::string& path)>;

    explicit PanelView(std::shared_ptr<PanelViewModel> model, HoverCallback hoverCallback = {},
                       FramesCallback widgetFrames = {}, QWidget* parent = nullptr);
    ~PanelView() override;

    const std::shared_ptr<PanelViewModel>& model() const { return model_; }
    void setEnvironment(PanelDrawingEnvironment environment);
    const PanelDrawingEnvironment& environment() const { return environment_; }

    // The measured height of the content with its insets (0 before the first layout).
    double containerHeight() const { return containerHeight_; }
    // Each panel widget's tile, in order.
    const std::vector<std::pair<UUID, QRectF>>& widgetFrames() const { return frames_; }
    // The widget whose tile holds a point (a host's usual answer to a hover report).
    std::optional<UUID> widgetAt(const QPointF& point) const;
    // The application shortcut under a point (none in previews, or between and around the icons).
    std::optional<std::string> shortcutAt(const QPointF& point) const;
    // The hover help under a point: a shortcut's file name, or the title of a value row (none in previews).
    std::optional<std::string> helpAt(const QPointF& point) const;
    // A click (press and release on the same shortcut) opens it through the launcher; by default
    // `launchShortcut` runs on a worker thread.
    void setShortcutLauncher(ShortcutLauncher launcher) { shortcutLauncher_ = std::move(launcher); }
    // Outside previews each shortcut icon has a hit area of its own (the icon grown by 4 points) that is drawn
    // 0.1 darker while held and opens the shortcut when tapped; a hold of 2 s (within 10 points) opens nothing.
    // The hold is timed on `clock` (none: the system clock); tests step it.
    void setShortcutClock(std::shared_ptr<platform::Clock> clock);
    // The hit areas, in the order of the icons (none in previews).
    std::vector<QWidget*> shortcutButtons() const;

    // Lays out now instead of on the next turn of the event loop (tests and renders).
    void layoutNow();
    // The panel drawn into an image of its own size (transparent around the rounded outline).
    QImage render(qreal devicePixelRatio = 1);
    // The widgets' animation state: its values move only while the style animates.
    const WidgetAnimations& animations() const { return *animations_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    static constexpr double loadingInset = 24;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    struct Row {
        UUID id;
        QRectF tile;
        QRectF content;
        PanelWidgetRow widget;
    };

    // What the backdrop was drawn from: the panel's background, the tiles and their titles change only with it.
    struct BackdropKey {
        std::uint64_t generation = 0;
        QSize size;
        qreal scale = 0;
        platform::Appearance appearance;
        std::vector<std::tuple<QRectF, std::string, std::optional<std::string>, PanelTitleAlignment>> tiles;

        bool operator==(const BackdropKey&) const = default;
    };

    void observeModel();
    // A change of the model, the style, the panel or the environment (`redraw`) also has the backdrop drawn
    // again; a new reading, or the provider's announcement at each batch, repaints the widgets' tiles over the
    // kept backdrop (drawn again only when its tiles or titles changed).
    void scheduleLayout(bool redraw = true);
    void paintPanel(QPainter& painter);
    void paintBackdrop(QPainter& painter, const WidgetPaintContext& context);
    void paintContents(QPainter& painter, const WidgetPaintContext& context);
    BackdropKey backdropKey(qreal scale) const;
    WidgetPaintContext paintContext() const;

    std::shared_ptr<PanelViewModel> model_;
    HoverCallback hoverCallback_;
    FramesCallback framesCallback_;
    ShortcutLauncher shortcutLauncher_;
    std::optional<std::string> pressedShortcut_;
    struct ShortcutButton {
        QWidget* area = nullptr;
        HighlightTappable* tappable = nullptr;
        std::string path;
        QRectF icon;  // in the view's coordinates
        ShortcutWidget model;  // the one shortcut, for drawing its icon darkened
        bool pressed = false;
    };
    // Keeps one hit area per shortcut icon, reused across layouts so that a press outlives new readings.
    void placeShortcutButtons(const std::vector<std::tuple<std::string, QRectF, ShortcutWidget>>& icons);
    void paintPressedShortcuts(QPainter& painter, const WidgetPaintContext& context);
    std::vector<ShortcutButton> shortcutButtons_;
    std::shared_ptr<platform::Clock> shortcutClock_;
    PanelDrawingEnvironment environment_;
    std::vector<Row> rows_;
    std::vector<std::pair<UUID, QRectF>> frames_;
    double containerHeight_ = 0;
    bool layoutPending_ = false;
    std::vector<platform::AnyCancellable> modelSubscriptions_;
    std::vector<platform::AnyCancellable> dataSubscriptions_;
    std::shared_ptr<WidgetAnimations> animations_;
    bool animating_ = false;  // the style's switch as last laid out
    std::uint64_t generation_ = 0;  // counts the changes that need a new backdrop
    bool redrawPending_ = true;
    // The panel's background, its tiles and their titles, drawn once per change of what they show: a batch
    // repaints only the widgets' contents over it.
    PanelBackdrop<BackdropKey> backdrop_;
};

}  // namespace korvel
