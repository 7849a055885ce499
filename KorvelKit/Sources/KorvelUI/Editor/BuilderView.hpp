#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <QImage>
#include <QPointer>
#include <QWidget>

#include "KorvelUI/Components/WidgetAnimations.hpp"
#include "KorvelUI/Data/WidgetDataProvider.hpp"
#include "KorvelUI/Editor/WidgetEditorState.hpp"
#include "KorvelUI/Panel/PanelBackgrounds.hpp"
#include "KorvelUI/Panel/PanelStyle.hpp"
#include "Platform/UI/Appearance/Appearance.hpp"
#include "Platform/UI/Views/AnimatedValue.hpp"
#include "Platform/UI/Views/FocusRing.hpp"

class QScrollBar;

namespace korvel {

class HelpButton;

class WidgetBuilderView;

// One widget drawn as the editor shows it, without its tile: the panel's row with its title header (panel) or
// the status item's look (status). The image is transparent around the content. With animation state, panel
// values ease as in the monitor's panel.
struct BuilderWidgetImage {
    QImage image;
    QSizeF size;
    std::vector<std::shared_ptr<const platform::ObservableObject>> sources;
};
BuilderWidgetImage renderBuilderWidget(const BaseWidget& widget, WidgetContext context, const PanelStyle& style,
                                       WidgetDataProvider& provider, bool dark, qreal devicePixelRatio,
                                       std::shared_ptr<WidgetAnimations> animations = nullptr);
// Draws the widget again for `shown`, which holds what is on screen: its sources are renewed, and its image only
// where the new drawing differs (a new size gives a new image). `canvas` is scratch the caller keeps between calls,
// grown to the largest widget drawn: a widget that looks as it did allocates nothing. True when the image changed.
bool redrawBuilderWidget(BuilderWidgetImage& shown, QImage& canvas, const BaseWidget& widget, WidgetContext context,
                         const PanelStyle& style, WidgetDataProvider& provider, bool dark, qreal devicePixelRatio,
                         std::shared_ptr<WidgetAnimations> animations = nullptr);
// The image that follows the pointer: a status widget with a 4-point margin on clear, or a panel widget at the
// panel's content width on the half-transparent material colour of the panel's look.
QImage renderDragPreview(const BaseWidget& widget, const PanelStyle& style, WidgetDataProvider& provider,
                         bool panelDark, bool statusDark, qreal devicePixelRatio);

// The in-process drag of the editor: it follows the pointer (the source keeps the pointer grab and forwards its
// moves), shows the floating preview in the editor's window, sets the cursor the builder asks for and feeds the
// builder with entered / updated / exited / moved calls in the builder view's coordinates. Works the same under
// every display server, offscreen too. Escape cancels. GUI thread only.
class EditorDragController : public QObject {
public:
    EditorDragController(WidgetBuilderView* target, std::shared_ptr<WidgetEditorState> state,
                         std::shared_ptr<WidgetDataProvider> provider);
    ~EditorDragController() override;

    // Starts dragging `widget` from `start` (a point of the builder view when moving, else the press point) at
    // the pointer's global position. False when the builder refused (no payload): nothing is shown.
    bool begin(std::shared_ptr<BaseWidget> widget, QPointF start, QPoint globalPosition);
    void move(QPoint globalPosition);
    void release(QPoint globalPosition);
    void cancel();
    bool isDragging() const { return dragging_; }
    // The payload offered while dragging (the widget's box as JSON, type "org.brenlow.korvel-widget").
    const std::string& payload() const { return payload_; }
    QWidget* preview() const;

    // How long a preview released where it cannot go takes to slide back, and how long the puff of a widget
    // dragged out lasts.
    static constexpr double slideBackSeconds = 0.3;
    static constexpr double poofSeconds = 0.4;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void finish(bool escape);
    void renderPreview();
    void applyCursor();
    void showPoof(QPoint globalPosition);

    QPointer<WidgetBuilderView> target_;
    std::shared_ptr<WidgetEditorState> state_;
    std::shared_ptr<WidgetDataProvider> provider_;
    std::shared_ptr<WidgetBuilder> builder_;
    std::shared_ptr<BaseWidget> widget_;
    QPointer<QWidget> preview_;
    QPoint hotSpot_;
    QPoint startGlobal_;  // where the preview's top left was when the drag began
    QPoint lastGlobal_;
    bool dragging_ = false;
    bool inside_ = false;
    bool cursorSet_ = false;
    std::string payload_;
};

// The editor's builder area: the status row fixed across the top (34 points) and, below it, the panel, which
// scrolls under the status row when it is taller than the area. Both are drawn from the working copy with the
// editor's feedback (hover tilt and glare, selection, the dragged widget at 65 %), each change animated on the
// shared animation clock. In editor mode it takes the pointer: a click selects, a drag from a widget moves it, the
// pointer's moves hover. Its coordinates are the builder's (the panel's frames move as it scrolls); after each
// layout and scroll it writes the frames into the builder.
class WidgetBuilderView : public QWidget {
public:
    WidgetBuilderView(std::shared_ptr<WidgetEditorState> state, std::shared_ptr<WidgetDataProvider> provider,
                      QWidget* parent = nullptr);
    ~WidgetBuilderView() override;

    EditorDragController& dragController() { return *drag_; }
    const std::shared_ptr<WidgetEditorState>& state() const { return state_; }
    // Whether the panel look is dark (the style's mode, or the host's scheme for system).
    bool panelDark() const;
    void setSystemDark(bool dark);
    void layoutNow();
    QSize sizeHint() const override { return {520, 560}; }
    QSize minimumSizeHint() const override { return {320, 160}; }

    // The panel's scrolling: the bar on the trailing edge below the status row, and how far it is scrolled.
    QScrollBar* scrollBar() const { return scrollBar_; }
    double scrollOffset() const;
    // The height the status row and the panel with its margins need.
    double contentHeight() const { return contentHeight_; }
    HelpButton* helpButton() const { return helpButton_; }
    // What is drawn now (the animated values), for tests and the gallery.
    std::optional<QRectF> presentedFrame(const UUID& id) const;
    double presentedHover(const UUID& id) const;
    double presentedSelection(const UUID& id) const;
    double clipGrowth() const { return clipGrowth_.value(); }
    // 0 to 1 while the area comes in from the settings page.
    double entrance() const { return entrance_.value(); }
    // 0 to 1 while the status row's background goes from light to dark.
    double statusDarkness() const { return statusDarkness_.value(); }
    // The panel widgets' value animation: its values move only while the style animates.
    const WidgetAnimations& animations() const { return *animations_; }
    // The whole area drawn directly, as it is drawn while something moves (no kept backdrop); the children (the
    // scroll bar, the help button) are not in it.
    QImage render(qreal devicePixelRatio = 1);
    // How many times the backdrop (the panel's materials, the tiles and their shadows) was drawn.
    int backdropDraws() const { return panelBackdrop_.draws(); }

    static constexpr double panelTopInset = 22;
    // While editing, widgets may lean out of their area by this much (hover shadows, tilt).
    static constexpr double editingClipGrowth = 40;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    // In editor mode the keys do what the pointer does: the arrows select the widget before or after the
    // selected one (Home and End the first and the last), with Ctrl they move it a place earlier or later (from
    // the status row into the panel and back), Delete or Backspace deletes it and Escape lets it go.
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    struct Item {
        std::shared_ptr<BaseWidget> widget;
        WidgetContext context;
        QRectF frame;  // where the layout puts it; panel frames in content coordinates (not scrolled)
        BuilderWidgetImage image;
    };
    // The animated feedback of one widget, kept across layouts by id.
    // `changed` is told the context the widget is in when one of its values moves.
    struct Feedback {
        explicit Feedback(const std::function<void(WidgetContext)>& changed)
            : frame({}, told(changed)), hover(0.0, told(changed)), point({}, told(changed)),
              selection(0.0, told(changed)), opacity(1.0, told(changed)), appear(1.0, told(changed)) {}
        Feedback(const Feedback&) = delete;
        Feedback& operator=(const Feedback&) = delete;
        platform::AnimatedValue<QRectF> frame;
        platform::AnimatedValue<double> hover;
        platform::AnimatedValue<QPointF> point;
        platform::AnimatedValue<double> selection;
        platform::AnimatedValue<double> opacity;
        platform::AnimatedValue<double> appear;
        WidgetContext context = WidgetContext::panel;

    private:
        std::function<void()> told(const std::function<void(WidgetContext)>& changed) {
            return [this, changed] { changed(context); };
        }
    };
    // What of an item a paint draws: everything, or the backdrop's part of it (materials, shadows, selection)
    // or the widget's contents alone.
    enum class Part { whole, backdrop, contents };
    // The backdrop changes only with what the generation counts (a layout, a change of the feedback, an
    // animation's frame, the scroll) and with the appearance (the accent).
    struct BackdropKey {
        std::uint64_t generation = 0;
        QPoint origin;  // device pixels
        platform::Appearance appearance;
        bool operator==(const BackdropKey&) const = default;
    };

    void observe();
    void scheduleLayout();
    void scheduleReadings();
    void refreshReadings();
    // Centres the status row's widgets, 2 apart, at their images' widths.
    void placeStatusRow();
    void subscribeToReadings();
    BuilderWidgetImage renderItem(const BaseWidget& widget, WidgetContext context) const;
    // Draws the item again; true when it now looks different.
    bool redrawItem(Item& item);
    // Repaints the places of the widgets `changed` marks (by the items' order) only: their contents changed.
    void updateItems(const std::vector<bool>& changed);
    void backdropChanged();
    // Nothing moves, eases or tilts: each widget is drawn within its frame, over its tile.
    bool resting() const;
    PanelDrawingEnvironment panelEnvironment() const;
    void paintArea(QPainter& painter) const;
    void paintPanelArea(QPainter& painter, Part part) const;
    void paintStatusArea(QPainter& painter) const;
    void scheduleFeedback();
    void scheduleAnimationFrame();
    void renderPanelWidgets();
    void syncFeedback();
    void writeFrames();
    void placeHelpButton();
    void updateScrollRange();
    // The keyboard's ring around the selected widget (or the whole area while none is) and the name a screen
    // reader gives the selection; the panel scrolls to a widget the keys chose.
    void updateKeyboardFeedback(bool reveal = false);
    QRectF onScreen(const QRectF& frame, WidgetContext context) const;
    void paintItem(QPainter& painter, const Item& item, const Feedback& feedback, Part part) const;

    std::shared_ptr<WidgetEditorState> state_;
    std::shared_ptr<WidgetDataProvider> provider_;
    std::unique_ptr<EditorDragController> drag_;
    std::vector<Item> items_;
    std::map<UUID, std::unique_ptr<Feedback>> feedback_;
    QRectF statusRect_;
    QRectF panelRect_;  // content coordinates
    platform::AnimatedValue<QRectF> presentedPanel_;
    platform::AnimatedValue<double> clipGrowth_;
    platform::AnimatedValue<double> entrance_;
    platform::AnimatedValue<double> statusDarkness_;  // the status row's background, 0 light to 1 dark
    QScrollBar* scrollBar_ = nullptr;
    HelpButton* helpButton_ = nullptr;
    double contentHeight_ = 0;
    bool systemDark_ = false;
    bool layoutPending_ = false;
    bool feedbackPending_ = false;
    bool animateLayout_ = false;
    bool shownEditorMode_ = false;
    bool laidOut_ = false;
    std::shared_ptr<WidgetAnimations> animations_;
    bool animating_ = false;  // the style's switch as last laid out
    bool animationFramePending_ = false;
    bool readingsPending_ = false;
    std::uint64_t generation_ = 0;
    PanelBackdrop<BackdropKey> panelBackdrop_;
    QImage canvas_;  // where the widgets are drawn again, to be compared with what they show
    std::optional<QPointF> pressPoint_;
    QPoint pressGlobal_;
    platform::FocusRing* keyboardRing_ = nullptr;
    bool keyboardFocus_ = false;  // the focus came from the keys, or they were used since
    std::shared_ptr<WidgetBuilder> observedBuilder_;
    std::vector<platform::AnyCancellable> subscriptions_;
    std::vector<platform::AnyCancellable> builderSubscriptions_;
    std::vector<platform::AnyCancellable> dataSubscriptions_;
};

// The help texts of the panel area: about the combined panel while it is edited, about any panel otherwise.
struct BuilderHelpText {
    QString title;
    std::vector<QString> sections;
};
BuilderHelpText builderHelpText(bool combinedPanel);
// The help button's tooltip: the title, then each section as a paragraph.
QString builderHelpToolTip(const BuilderHelpText& help);

}  // namespace korvel
