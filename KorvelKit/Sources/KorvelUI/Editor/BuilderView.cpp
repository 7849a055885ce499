/*
 * Draws the status row and the panel being edited, and turns pointer, keyboard and wheel input
 * into calls on the builder. Changes announced by the state, the panel style or the builder queue
 * a layout, which renders the widgets into items_, places them and leads each one's Feedback to
 * its new frame. Hover, selection and drag only queue a feedback sync, and new readings normally
 * only redraw images. Frames are kept unscrolled and pass through onScreen before they are painted
 * or given to the builder. While nothing moves, painting copies a cached panel backdrop keyed
 * partly by generation_.
 */
#include "KorvelUI/Editor/BuilderView.hpp"

#include <QPointer>
#include <QApplication>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "KorvelUI/Components/PanelComponents.hpp"
#include "KorvelUI/Panel/PanelView.hpp"
#include "KorvelUI/Panel/PanelWidgetViews.hpp"
#include "KorvelUI/Presentation/LocalizedText.hpp"
#include "KorvelUI/Presentation/WidgetVocabulary.hpp"
#include "KorvelUI/SharedViews.hpp"
#include "Platform/UI/Appearance/PaletteColor.hpp"
#include "KorvelUI/Editor/BuilderSupport.hpp"

namespace korvel {
namespace {

QColor accentColor() { return platform::Appearance::current().accent; }

}  // namespace

using builder::kStatusWidgetHeight;
using builder::paintContextFor;
using builder::text;

namespace {
// One duration for the panel's resize, the widgets' glides and their fade-in, so that within one
// animated layout they finish together.
constexpr double kLayoutSeconds = 0.3;
const platform::ViewAnimation& layoutAnimation() {
    static const auto animation = platform::ViewAnimation::easeInOut(kLayoutSeconds);
    return animation;
}
}  // namespace

// The animated values report their steps to backdropChanged, so each of their frames repaints and
// makes the cached backdrop stale. The state must not be null: statusDarkness_ already reads it in
// this list.
WidgetBuilderView::WidgetBuilderView(std::shared_ptr<WidgetEditorState> state,
                                     std::shared_ptr<WidgetDataProvider> provider, QWidget* parent)
    : QWidget(parent), state_(std::move(state)), provider_(std::move(provider)),
      presentedPanel_(QRectF(), [this] { backdropChanged(); }), clipGrowth_(0.0, [this] { backdropChanged(); }),
      entrance_(1.0, [this] { backdropChanged(); }),
      statusDarkness_(state_->statusBarColorScheme() == EditorColorScheme::dark ? 1.0 : 0.0,
                      [this] { backdropChanged(); }) {
    drag_ = std::make_unique<EditorDragController>(this, state_, provider_);
    // The animations are shared with the widget renderer, so the callback holds the view weakly
    // and does nothing once it is gone.
    animations_ = std::make_shared<WidgetAnimations>([self = QPointer<WidgetBuilderView>(this)] {
        if (self) self->scheduleAnimationFrame();
    });
    setMouseTracking(true);
    setObjectName(QStringLiteral("widgetBuilderView"));
    scrollBar_ = new QScrollBar(Qt::Vertical, this);
    scrollBar_->setObjectName(QStringLiteral("builderScrollBar"));
    scrollBar_->setRange(0, 0);
    scrollBar_->hide();
    // A scroll moves the panel on screen without a layout, so what depends on its place is renewed
    // here: the frames the builder holds, the help button, the keyboard ring and the backdrop.
    QObject::connect(scrollBar_, &QScrollBar::valueChanged, this, [this](int) {
        writeFrames();
        placeHelpButton();
        updateKeyboardFeedback();
        backdropChanged();
    });
    helpButton_ = new HelpButton({}, this);
    helpButton_->setObjectName(QStringLiteral("builderHelpButton"));
    helpButton_->hide();
    // Taken over before the first layout, which would otherwise see a change of mode and ease the
    // clip open.
    shownEditorMode_ = state_->editorMode();
    clipGrowth_.set(shownEditorMode_ ? editingClipGrowth : 0.0, std::nullopt);
    keyboardRing_ = new platform::FocusRing(this, 6);
    keyboardRing_->setObjectName(QStringLiteral("builderKeyboardRing"));
    keyboardRing_->hide();
    setAccessibleName(text("monitor_editor_widgets", "Widgets of the panel"));
    observe();
    layoutNow();
}

// The controller was handed this view, so it goes first, while the other members still exist.
WidgetBuilderView::~WidgetBuilderView() { drag_.reset(); }

// Concerns the panel alone; the status row follows statusBarColorScheme, so one can be dark while
// the other is light.
bool WidgetBuilderView::panelDark() const {
    return state_->model()->panelStyle()->appearance().isDark(systemDark_);
}

void WidgetBuilderView::setSystemDark(bool dark) {
    if (dark == systemDark_) return;
    systemDark_ = dark;
    scheduleLayout();
}

double WidgetBuilderView::scrollOffset() const { return scrollBar_->value(); }

// Both sources announce before they change, so the sinks read nothing and only queue a layout.
// Starting from an empty list keeps a second call from doubling the subscriptions.
void WidgetBuilderView::observe() {
    subscriptions_.clear();
    auto redo = [this](platform::Void) { scheduleLayout(); };
    subscriptions_.push_back(state_->objectWillChange().publisher().sink(redo));
    subscriptions_.push_back(state_->model()->panelStyle()->objectWillChange().publisher().sink(redo));
}

// Several announcements in one turn of the event loop end in one layout: the first queues it, the
// others find the flag set. The timer is bound to this view and does not fire once it is
// destroyed.
void WidgetBuilderView::scheduleLayout() {
    if (layoutPending_) return;
    layoutPending_ = true;
    QTimer::singleShot(0, this, [this] { layoutNow(); });
}

// The states announce before they change: look at them once the change is made.
void WidgetBuilderView::scheduleFeedback() {
    if (feedbackPending_) return;
    feedbackPending_ = true;
    QTimer::singleShot(0, this, [this] { syncFeedback(); });
}

// A frame of the value animation is drawn on the next turn: the frame is announced from inside the animation
// state, which a render changes.
void WidgetBuilderView::scheduleAnimationFrame() {
    if (animationFramePending_) return;
    animationFramePending_ = true;
    QTimer::singleShot(0, this, [this] { renderPanelWidgets(); });
}

// The panel widgets drawn again with the values shown now; their sizes do not move with the values.
void WidgetBuilderView::renderPanelWidgets() {
    animationFramePending_ = false;
    if (!state_->builder()) return;
    // Runs parallel to items_. The entries of status widgets stay false, because those are drawn
    // without animations_.
    std::vector<bool> changed(items_.size(), false);
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i].context == WidgetContext::panel) changed[i] = redrawItem(items_[i]);
    animations_->sweep();
    updateItems(changed);
}

// Makes a new image for a layout. Each area has its own darkness, and only the panel widgets of an
// animating style are given animations_.
BuilderWidgetImage WidgetBuilderView::renderItem(const BaseWidget& widget, WidgetContext context) const {
    const auto& style = *state_->model()->panelStyle();
    if (context == WidgetContext::status)
        return renderBuilderWidget(widget, WidgetContext::status, style, *provider_,
                                   state_->statusBarColorScheme() == EditorColorScheme::dark, devicePixelRatioF());
    return renderBuilderWidget(widget, WidgetContext::panel, style, *provider_, panelDark(), devicePixelRatioF(),
                               style.animate() ? animations_ : nullptr);
}

// Draws over the item's existing image by way of canvas_ and returns whether it now looks
// different. The arguments must stay in step with those of renderItem, or a widget would change
// its look between a layout and the next reading.
bool WidgetBuilderView::redrawItem(Item& item) {
    const auto& style = *state_->model()->panelStyle();
    if (item.context == WidgetContext::status)
        return redrawBuilderWidget(item.image, canvas_, *item.widget, WidgetContext::status, style, *provider_,
                                   state_->statusBarColorScheme() == EditorColorScheme::dark, devicePixelRatioF());
    return redrawBuilderWidget(item.image, canvas_, *item.widget, WidgetContext::panel, style, *provider_, panelDark(),
                               devicePixelRatioF(), style.animate() ? animations_ : nullptr);
}

// Queued rather than done at once, because refreshReadings rebuilds dataSubscriptions_, the list
// that holds the very sink calling this.
void WidgetBuilderView::scheduleReadings() {
    if (readingsPending_) return;
    readingsPending_ = true;
    QTimer::singleShot(0, this, [this] { refreshReadings(); });
}

// New readings change what the widgets show, seldom their sizes: the widgets are drawn again and the places of
// those that now look different repainted, over the kept backdrop (a reading that moved nothing on screen, a
// figure rounded as before, repaints nothing). A widget that grew or shrank moves the others: that is a layout.
void WidgetBuilderView::refreshReadings() {
    readingsPending_ = false;
    if (layoutPending_ || !state_->builder()) return;  // the coming layout draws them
    // Each widget is drawn into the one kept scratch image and copied over its own image where it differs: the
    // widgets' images are never held twice.
    bool statusResized = false;
    std::vector<bool> changed(items_.size(), false);
    for (std::size_t i = 0; i < items_.size(); ++i) {
        auto& item = items_[i];
        // Copied before the redraw, which may put a new size into the item's image.
        const QSizeF size = item.image.size;
        changed[i] = redrawItem(item);
        if (item.image.size != size) {
            if (item.context == WidgetContext::panel) {
                // The layout clears items_, so item refers to nothing afterwards and the refresh
                // has to end here. Nothing is lost, as the layout renders every widget again.
                layoutNow();
                return;
            }
            // A status widget's width follows its text: the row is centred again, the panel stays as it is.
            statusResized = true;
        }
    }
    animations_->sweep();
    // The redrawn images carry their own lists of sources, so the subscriptions are rebuilt from
    // them.
    subscribeToReadings();
    if (statusResized) {
        placeStatusRow();
        // Widgets are painted at the frames in feedback_, so without this they would stay at their
        // old places. They jump instead of gliding.
        for (const auto& item : items_)
            if (item.context == WidgetContext::status)
                if (auto found = feedback_.find(item.widget->id()); found != feedback_.end())
                    if (found->second->frame.target() != item.frame) found->second->frame.set(item.frame, std::nullopt);
        writeFrames();
        // Neighbours that look the same may have shifted, and updateItems repaints only changed
        // widgets, so the whole band is repainted.
        update(statusRect_.toAlignedRect());
    }
    updateItems(changed);
}

// Each frame is its image plus 4 on either side, with 2 between frames, so the images must be
// rendered first. Widths of 30 and 50 in a view 400 wide total 38 + 58 + 2 = 98, and the frames
// start at x = 151 and 191.
void WidgetBuilderView::placeStatusRow() {
    double total = 0;
    int count = 0;
    for (const auto& item : items_)
        if (item.context == WidgetContext::status) {
            total += item.image.size.width() + 8;
            ++count;
        }
    if (count > 1) total += 2 * (count - 1);
    double x = std::round((width() - total) / 2);
    for (auto& item : items_)
        if (item.context == WidgetContext::status) {
            item.frame = QRectF(x, 4, item.image.size.width() + 8, kStatusWidgetHeight);
            x += item.frame.width() + 2;
        }
}

// Has to run after the items are rendered, because the sources come with their images. A source
// shared by two widgets is subscribed twice, which scheduleReadings folds into one refresh.
void WidgetBuilderView::subscribeToReadings() {
    dataSubscriptions_.clear();
    for (const auto& item : items_)
        for (const auto& source : item.image.sources)
            dataSubscriptions_.push_back(
                source->objectWillChange().publisher().sink([this](platform::Void) { scheduleReadings(); }));
}

// The vector must run parallel to items_. Only contents have changed here, so generation_ is left
// alone and the kept backdrop can be used again.
void WidgetBuilderView::updateItems(const std::vector<bool>& changed) {
    if (std::find(changed.begin(), changed.end(), true) == changed.end()) return;
    // Moving or tilted, a widget may be drawn beyond its frame: the whole area is painted again.
    if (!resting()) {
        update();
        return;
    }
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const auto& item = items_[i];
        if (!changed[i]) continue;
        if (auto found = feedback_.find(item.widget->id()); found != feedback_.end())
            update(onScreen(found->second->frame.value(), item.context).toAlignedRect().adjusted(-2, -2, 2, 2));
    }
}

// Whatever alters the panel's materials, tiles or shadows, or their place, has to come through
// here: the generation is part of the cache's key, and a plain update would copy the old picture.
void WidgetBuilderView::backdropChanged() {
    ++generation_;
    update();
}

// Decides whether paintEvent may split the picture into kept backdrop and contents. A hover above
// 0 counts as movement even after its easing has ended, because the widget may stay tilted. A
// dragged widget settled at 0.65 opacity does not count, as both parts are painted with that
// opacity.
bool WidgetBuilderView::resting() const {
    if (presentedPanel_.isAnimating() || clipGrowth_.isAnimating() || entrance_.isAnimating() ||
        statusDarkness_.isAnimating() || entrance_.value() < 1)
        return false;
    for (const auto& [id, feedback] : feedback_) {
        const auto& f = *feedback;
        if (f.frame.isAnimating() || f.hover.isAnimating() || f.point.isAnimating() || f.selection.isAnimating() ||
            f.opacity.isAnimating() || f.appear.isAnimating() || f.hover.value() > 0)
            return false;
    }
    return true;
}

void WidgetBuilderView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // What was on screen is gone: shown again, the values start from the readings of that moment, over
    // backdrops drawn anew (none is kept while hidden).
    animations_->clear();
    panelBackdrop_.clear();
    canvas_ = QImage();
}

void WidgetBuilderView::resizeEvent(QResizeEvent*) { layoutNow(); }

// Rebuilds what depends on the state, in an order that matters: subscriptions and modes first,
// then the images, as frames take their sizes from them, then the feedback, the scroll range and
// the frames handed to the builder.
void WidgetBuilderView::layoutNow() {
    layoutPending_ = false;
    const bool laidOutBefore = std::exchange(laidOut_, true);
    // The request to animate holds for a single layout, so a later resize places everything at
    // once.
    const bool animate = std::exchange(animateLayout_, false);
    items_.clear();
    dataSubscriptions_.clear();
    const auto& builder = state_->builder();
    if (builder != observedBuilder_) {
        builderSubscriptions_.clear();
        // Coming from the settings page: the panel fades in and the status row slides in from the top.
        if (builder && !observedBuilder_ && laidOutBefore) {
            entrance_.set(0.0, std::nullopt);
            entrance_.set(1.0, platform::ViewAnimation::easeInOut());
        }
        observedBuilder_ = builder;
        // With no feedback left, the new builder's widgets appear at their places instead of
        // gliding from those of the previous one.
        feedback_.clear();
        if (builder) {
            // A change of the edited lists moves widgets: that layout animates.
            builderSubscriptions_.push_back(builder->objectWillChange().publisher().sink([this](platform::Void) {
                animateLayout_ = true;
                scheduleLayout();
            }));
            // Hover, drag and selection move no widget, so they cost a feedback sync and not a
            // layout.
            auto feedback = [this](platform::Void) { scheduleFeedback(); };
            builderSubscriptions_.push_back(builder->interactionState()->objectWillChange().publisher().sink(feedback));
            builderSubscriptions_.push_back(builder->selectionState()->objectWillChange().publisher().sink(feedback));
        }
    }
    if (const double darkness = state_->statusBarColorScheme() == EditorColorScheme::dark ? 1.0 : 0.0;
        statusDarkness_.target() != darkness)
        // Eased only on screen: an editor made for a dark window starts dark, with no flash of the light row.
        statusDarkness_.set(darkness, isVisible() ? std::optional(platform::ViewAnimation::easeInOut()) : std::nullopt);
    if (state_->editorMode() != shownEditorMode_) {
        shownEditorMode_ = state_->editorMode();
        clipGrowth_.set(shownEditorMode_ ? editingClipGrowth : 0.0, platform::ViewAnimation::easeInOut());
    }
    // The area takes the focus only while there is something for the keys to do.
    setFocusPolicy(shownEditorMode_ && builder ? Qt::StrongFocus : Qt::NoFocus);
    const auto& style = *state_->model()->panelStyle();
    // Switched off and on again, values start from the readings rather than from what was shown before.
    if (animating_ != style.animate() || !builder) animations_->clear();
    animating_ = style.animate();
    const double w = width();
    statusRect_ = QRectF(0, 0, w, PanelMetrics::statusBandHeight);
    const double panelWidth = style.panelWidth();
    const double left = std::round((w - panelWidth) / 2);
    const double top = PanelMetrics::statusBandHeight + panelTopInset;
    if (!builder) {
        // Without a builder the view is blank: the null rectangle hides the help button, the
        // height of 0 hides the scroll bar, and the return skips the rest, which reads the
        // builder.
        panelRect_ = QRectF();
        contentHeight_ = 0;
        updateScrollRange();
        placeHelpButton();
        backdropChanged();
        return;
    }
    const auto& store = builder->panel()->widgetStore();

    // Status row: centred, 2 apart.
    for (const auto& widget : store->statusWidgets()->items())
        items_.push_back(Item{widget, WidgetContext::status, {}, renderItem(*widget, WidgetContext::status)});
    placeStatusRow();

    // Panel: the theme's padding and spacing around a column of tiles.
    const bool macOS = style.appearance().theme == PanelAppearance::Theme::macOS;
    const double spacing = macOS ? 10 : 6;
    const double padV = macOS ? 10 : 8;
    const double padH = macOS ? 10 : 0;
    // Runs down the column. In the macOS theme, tiles 40 and 60 high make a panel of 10 + 40 + 10
    // + 60 + 10 = 130; otherwise it is 8 + 40 + 6 + 60 + 8 = 122.
    double y = top + padV;
    bool first = true;
    for (const auto& widget : store->panelWidgets()->items()) {
        if (!first) y += spacing;
        first = false;
        Item item{widget, WidgetContext::panel, {}, renderItem(*widget, WidgetContext::panel)};
        item.frame = QRectF(left + padH, y, item.image.size.width(), item.image.size.height());
        y += item.frame.height();
        items_.push_back(std::move(item));
    }
    animations_->sweep();
    // An empty panel keeps the height of one line plus 12 above and below, for the message
    // paintPanelArea puts there.
    if (store->panelWidgets()->count() == 0) y += 12 + QFontMetricsF(font()).height() + 12;
    panelRect_ = QRectF(left, top, panelWidth, y + padV - top);
    // Leaves the same inset below the panel as above it when it is scrolled to its end.
    contentHeight_ = panelRect_.bottom() + panelTopInset;
    // Set only when the target differs, so a layout that leaves the panel as it is does not
    // disturb a running glide. The first panel has a null target to come from and is put in place
    // at once.
    if (presentedPanel_.target() != panelRect_)
        presentedPanel_.set(panelRect_, animate && !presentedPanel_.target().isNull()
                                            ? std::optional(layoutAnimation()) : std::nullopt);

    // Each widget glides from where it was to its new place; one that arrives (from the library or the other
    // area) fades in where it lands.
    std::map<UUID, std::unique_ptr<Feedback>> kept;
    for (const auto& item : items_) {
        auto found = feedback_.find(item.widget->id());
        std::unique_ptr<Feedback> feedback;
        if (found != feedback_.end()) feedback = std::move(found->second);
        // A widget moved between the areas keeps its id, but its old frame belongs to the other
        // area, so it is treated like a new one: placed at once and, in an animated layout, faded
        // in.
        const bool arrives = !feedback || feedback->context != item.context;
        // The status row is no part of the backdrop: its feedback only repaints.
        if (!feedback)
            feedback = std::make_unique<Feedback>([this](WidgetContext context) {
                if (context == WidgetContext::panel) backdropChanged();
                else update();
            });
        if (arrives) {
            feedback->context = item.context;
            feedback->frame.set(item.frame, std::nullopt);
            if (animate) {
                feedback->appear.set(0.0, std::nullopt);
                feedback->appear.set(1.0, layoutAnimation());
            }
        } else if (feedback->frame.target() != item.frame) {
            feedback->frame.set(item.frame, animate ? std::optional(layoutAnimation()) : std::nullopt);
        }
        kept[item.widget->id()] = std::move(feedback);
    }
    // Feedback not moved into kept belonged to widgets that are no longer shown, and is dropped
    // here.
    feedback_ = std::move(kept);

    subscribeToReadings();
    // Comes before writeFrames: a shorter range can pull the scroll value back, and the frames
    // must be written for the offset that remains.
    updateScrollRange();
    writeFrames();
    placeHelpButton();
    syncFeedback();
    updateKeyboardFeedback();
}

void WidgetBuilderView::updateScrollRange() {
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scrollBar_);
    const int band = static_cast<int>(PanelMetrics::statusBandHeight);
    // Content 700.2 high in a view of 500 can be scrolled by 701 - 500 = 201, rounded up so that
    // its last fraction can be reached. Content that fits gives 0, which hides the bar.
    const int range = std::max(0, static_cast<int>(std::ceil(contentHeight_)) - height());
    scrollBar_->setGeometry(width() - extent, band, extent, std::max(0, height() - band));
    scrollBar_->setPageStep(std::max(1, height() - band));
    scrollBar_->setSingleStep(20);
    // This can change the value and so run the valueChanged handler at once; items_ and panelRect_
    // have to be current by now.
    scrollBar_->setRange(0, range);
    scrollBar_->setVisible(range > 0);
}

// Only the panel moves with the scroll bar: at an offset of 30, a tile laid out at y = 100 is
// shown at 70, while a status widget stays put.
QRectF WidgetBuilderView::onScreen(const QRectF& frame, WidgetContext context) const {
    return context == WidgetContext::panel ? frame.translated(0, -scrollOffset()) : frame;
}

// Gives the builder the frames in the view's coordinates, the same ones in which pointer positions
// are passed to it. They are the places of the last layout, not those of a glide under way, and go
// stale with every layout or scroll until this runs again.
void WidgetBuilderView::writeFrames() {
    const auto& builder = state_->builder();
    if (!builder) return;
    builder->statusWidgetFrames.clear();
    builder->panelWidgetFrames.clear();
    for (const auto& item : items_)
        (item.context == WidgetContext::status ? builder->statusWidgetFrames : builder->panelWidgetFrames)
            .emplace_back(item.widget->id(), onScreen(item.frame, item.context));
    builder->panelBuilderFrame = onScreen(panelRect_, WidgetContext::panel);
}

void WidgetBuilderView::placeHelpButton() {
    if (!state_->builder() || panelRect_.isNull()) {
        helpButton_->hide();
        return;
    }
    // The laid out panel is used, not the one still easing, so the button goes straight to its
    // final place. A panel ending at x = 300 with its middle at y = 200 puts a button 24 high at
    // (320, 188).
    const QRectF panel = onScreen(panelRect_, WidgetContext::panel);
    const QSize size = helpButton_->size();
    // Beside the panel's trailing edge, at its middle: over the panel it would cover the widgets' values.
    const QPoint at(static_cast<int>(std::round(panel.right() + 20)),
                    static_cast<int>(std::round(panel.center().y() - size.height() / 2.0)));
    helpButton_->move(at);
    const auto& selected = state_->selection().panel;
    const auto help = builderHelpText(selected && PanelItem::isCombined(selected));
    helpButton_->setToolTip(builderHelpToolTip(help));
    helpButton_->setAccessibleName(help.title);
    // Under the status row the button would float over the status widgets.
    helpButton_->setVisible(at.y() >= PanelMetrics::statusBandHeight && at.y() + size.height() <= height());
}

// Turns the builder's interaction and selection into targets for each widget's animated values. A
// value is set only when its target differs, so an easing already under way is not started again
// by an unrelated change.
void WidgetBuilderView::syncFeedback() {
    feedbackPending_ = false;
    const auto& builder = state_->builder();
    if (!builder) return;
    const auto& interaction = *builder->interactionState();
    const auto& selectedWidget = builder->selectionState()->widget();
    const auto& draggedWidget = interaction.draggedWidget();
    const auto hoverAnimation = platform::ViewAnimation::easeIn(0.2);
    for (auto& [id, feedback] : feedback_) {
        const bool hovered = interaction.hoveredWidget() == id;
        const double hover = hovered ? 1.0 : 0.0;
        if (feedback->hover.target() != hover) feedback->hover.set(hover, hoverAnimation);
        // A widget the pointer has left eases back to (0, 0), where neither tilt nor glare
        // remains.
        const QPointF point = hovered ? interaction.hoverPoint() : QPointF();
        if (feedback->point.target() != point) feedback->point.set(point, hoverAnimation);
        const double selection = selectedWidget && selectedWidget->id() == id ? 1.0 : 0.0;
        if (feedback->selection.target() != selection)
            feedback->selection.set(selection, selection > 0 ? platform::ViewAnimation::easeOut(0.25)
                                                             : platform::ViewAnimation::easeIn(0.2));
        const double opacity = draggedWidget && draggedWidget->id() == id ? 0.65 : 1.0;
        if (feedback->opacity.target() != opacity) feedback->opacity.set(opacity, platform::ViewAnimation::easeOut(0.2));
    }
    updateKeyboardFeedback();
    backdropChanged();
}

// Keeps the focus ring and the accessible description on the selected widget. With reveal it also
// scrolls that widget into sight, which keyPressEvent asks for after a key.
void WidgetBuilderView::updateKeyboardFeedback(bool reveal) {
    const auto& builder = state_->builder();
    const auto selected = builder ? builder->selectionState()->widget() : nullptr;
    const Item* item = nullptr;
    for (const auto& candidate : items_)
        if (selected && candidate.widget->id() == selected->id()) item = &candidate;
    if (reveal && item && item->context == WidgetContext::panel && scrollBar_->maximum() > 0) {
        // The chosen widget whole below the status row, scrolled as little as that takes.
        const double band = PanelMetrics::statusBandHeight;
        const double top = item->frame.top() - 8, bottom = item->frame.bottom() + 8;
        double offset = scrollOffset();
        // In a view 400 high at offset 0, a tile ending at 450 gives 458 - 400 = 58. The top is
        // checked second, so it wins when a tile is taller than the room below the status row.
        if (bottom - offset > height()) offset = bottom - height();
        if (top - offset < band) offset = top - band;
        scrollBar_->setValue(static_cast<int>(std::lround(offset)));  // moves the ring again, through its signal
    }
    // A widget without a title of its own is described by that of its kind; with nothing selected
    // the description is emptied.
    setAccessibleDescription(item ? QString::fromStdString(item->widget->title().value_or(
                                        std::string(WidgetKindInfo::title(item->widget->kind())))) : QString());
    if (!keyboardFocus_ || !hasFocus() || !shownEditorMode_ || !builder) {
        keyboardRing_->hide();
        return;
    }
    // The ring lies 3 outside the selected widget or, with nothing selected, 3 inside the edge of
    // the whole view.
    const QRectF around = item ? onScreen(item->frame, item->context).adjusted(-3, -3, 3, 3)
                               : QRectF(rect()).adjusted(3, 3, -3, -3);
    keyboardRing_->setRadius(item ? 7 : 6);
    keyboardRing_->showAround(around.toAlignedRect());
}

// Arrows select a neighbour, or with Ctrl move the selected widget. Unknown keys, and Delete or
// Escape when they have no effect, go to the base class, which ignores them so that a parent can
// still use them.
void WidgetBuilderView::keyPressEvent(QKeyEvent* event) {
    const auto& builder = state_->builder();
    if (!builder || !state_->editorMode() || drag_->isDragging()) return QWidget::keyPressEvent(event);
    const bool move = event->modifiers() & Qt::ControlModifier;
    int step = 0;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up: step = -1; break;
    case Qt::Key_Right:
    case Qt::Key_Down: step = 1; break;
    // Home and End go through selectAdjacent too, with a far larger step. With Ctrl the step is 0,
    // so neither call is made, yet the key counts as handled.
    case Qt::Key_Home: step = move ? 0 : -1000000; break;
    case Qt::Key_End: step = move ? 0 : 1000000; break;
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        if (!builder->deleteSelected()) return QWidget::keyPressEvent(event);
        break;
    case Qt::Key_Escape:
        if (!builder->selectionState()->widget()) return QWidget::keyPressEvent(event);
        builder->selectionState()->setWidget(nullptr);
        break;
    default: return QWidget::keyPressEvent(event);
    }
    if (step != 0) move ? builder->moveSelected(step) : builder->selectAdjacent(step);
    event->accept();
    // Using a key brings up the ring even if a click gave the view its focus; the next pointer
    // press takes it away again.
    keyboardFocus_ = true;
    platform::onNextPointerPress(this, [self = QPointer<WidgetBuilderView>(this)] {
        if (!self) return;
        self->keyboardFocus_ = false;
        self->updateKeyboardFeedback();
    });
    // The lists and the selection announce before they change: the layout that follows shows the new places.
    QTimer::singleShot(0, this, [self = QPointer<WidgetBuilderView>(this)] {
        if (self) self->updateKeyboardFeedback(true);
    });
}

void WidgetBuilderView::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    keyboardFocus_ = platform::focusCameFromKeyboard(*event);
    if (keyboardFocus_)
        platform::onNextPointerPress(this, [self = QPointer<WidgetBuilderView>(this)] {
            if (!self) return;
            self->keyboardFocus_ = false;
            self->updateKeyboardFeedback();
        });
    updateKeyboardFeedback();
}

void WidgetBuilderView::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    // Has to come before the flag is cleared, since it is passed the flag's value from the time
    // the view had the focus.
    platform::focusLeaves(this, keyboardFocus_);
    keyboardFocus_ = false;
    platform::forgetPointerPress(this);
    updateKeyboardFeedback();
}

// The frame as painted at this moment, with glide and scroll, unlike the resting frames in
// writeFrames. An id that is not laid out gives nullopt.
std::optional<QRectF> WidgetBuilderView::presentedFrame(const UUID& id) const {
    auto found = feedback_.find(id);
    if (found == feedback_.end()) return std::nullopt;
    return onScreen(found->second->frame.value(), found->second->context);
}

double WidgetBuilderView::presentedHover(const UUID& id) const {
    auto found = feedback_.find(id);
    return found == feedback_.end() ? 0 : found->second->hover.value();
}

double WidgetBuilderView::presentedSelection(const UUID& id) const {
    auto found = feedback_.find(id);
    return found == feedback_.end() ? 0 : found->second->selection.value();
}

// Paints one widget whole or in one of two parts: the backdrop is its shadow, tile, highlight and
// hover border, the contents are its image and the glare. paintEvent relies on the parts together
// giving the same picture as the whole, so each drawing step must belong to exactly one of them.
void WidgetBuilderView::paintItem(QPainter& painter, const Item& item, const Feedback& feedback, Part part) const {
    const auto& style = *state_->model()->panelStyle();
    const double hover = std::clamp(feedback.hover.value(), 0.0, 1.0);
    const QPointF p = feedback.point.value();
    const double selection = std::clamp(feedback.selection.value(), 0.0, 1.0);
    const bool panel = item.context == WidgetContext::panel;
    const bool dark = panel ? panelDark() : state_->statusBarColorScheme() == EditorColorScheme::dark;
    const double radius = panel ? (style.shape() == PanelStyle::Shape::rectangular ? 4 : 10) : 6;
    const QRectF frame = onScreen(feedback.frame.value(), item.context);
    const bool backdrop = part != Part::contents, contents = part != Part::backdrop;

    painter.save();
    // Multiplied onto the painter's opacity, so that the entrance still fades everything. A
    // dragged widget at 0.65 that has half appeared is drawn at 0.325.
    painter.setOpacity(painter.opacity() * std::clamp(feedback.opacity.value() * feedback.appear.value(), 0.0, 1.0));
    const double magnitude = std::hypot(p.x(), p.y());
    const QPainterPath shape = panelShape(frame, radius);
    // Shadow, drawn outside the shape only; it deepens with the hover.
    struct Shadow {
        double opacity = 0, radius = 0, offset = 0;
    };
    // A resting panel tile outside the macOS theme has a shadow of opacity 0 but full resting
    // size, so hovering fades it in. That of a status widget grows from nothing.
    Shadow rest, hovered;
    if (panel) {
        hovered = {dark ? 0.5 : 0.4, 12, 8};
        if (style.appearance().theme == PanelAppearance::Theme::macOS) rest = {dark ? 0.3 : 0.2, 4, 3};
        else rest = {0, 4, 3};
    } else {
        hovered = {0.25, 4, 2};
    }
    // A light macOS tile that is half hovered gets opacity 0.3, radius 8 and offset 5.5.
    const Shadow shadow{rest.opacity + (hovered.opacity - rest.opacity) * hover,
                        rest.radius + (hovered.radius - rest.radius) * hover,
                        rest.offset + (hovered.offset - rest.offset) * hover};
    if (backdrop && shadow.opacity > 0.001 && shadow.radius > 0) {
        painter.save();
        QPainterPath outside;
        outside.addRect(frame.adjusted(-40, -40, 40, 40));
        // Keeps the shadow from showing through a translucent tile; intersecting preserves the
        // area's own clip. The margin of 40 exceeds the farthest reach, radius 12 plus offset 8.
        painter.setClipPath(outside.subtracted(shape), Qt::IntersectClip);
        const int steps = 6;
        // The shapes lie over one another, largest first: near the tile all six add up, at the
        // full radius only the largest is left. A radius of 12 makes them grow by 12, 10, 8, 6, 4
        // and 2.
        for (int i = steps; i >= 1; --i) {
            const double grow = shadow.radius * i / steps;
            QColor colour(8, 8, 8);
            // Half the opacity at the edge, fading out over the radius, as a blurred shadow does.
            colour.setAlphaF(shadow.opacity * 0.5 / steps);
            painter.fillPath(panelShape(frame.adjusted(-grow, -grow + shadow.offset, grow, grow + shadow.offset),
                                        radius + grow),
                             colour);
        }
        painter.restore();
    }
    // The tile, its highlight, the widget and the glare, as one layer.
    auto paintBody = [&](QPainter& body, const QRectF& at) {
        // The rectangle is a parameter because the body is drawn either straight into the area or
        // into the layer of a tilted widget, where it starts at the margin.
        const QPainterPath outline = panelShape(at, radius);
        if (panel && backdrop) {
            paintPanelWidgetBackground(body, at, style, panelEnvironment(), 1 - 0.05 * hover, false, radius);
        }
        const QColor accent = accentColor();
        if (backdrop && selection > 0) {
            QColor fill = accent;
            fill.setAlphaF((panel ? 0.05 : 0.2) * selection);
            body.fillPath(outline, fill);
            QColor stroke = accent;
            stroke.setAlphaF(selection);
            body.setPen(QPen(stroke, panel ? 2 : 1));
            body.setBrush(Qt::NoBrush);
            // The 1 wide line of a status widget is moved in by half its width and stays inside
            // the frame; the 2 wide line of a panel tile is centred on the outline and reaches 1
            // beyond it.
            body.drawPath(panel ? outline : panelShape(at.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5));
        }
        if (backdrop && !panel && state_->editorMode() && hover * (1 - selection) > 0) {
            QColor border(255, 255, 255);
            // The border gives way to the selection: in a light row, full hover and half selection
            // leave 0.3 * 1 * 0.5 = 0.15, and a fully selected widget has none.
            border.setAlphaF((dark ? 0.15 : 0.3) * hover * (1 - selection));
            body.setPen(QPen(border, 1));
            body.setBrush(Qt::NoBrush);
            body.drawPath(panelShape(at.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5));
        }
        if (!contents) return;
        // A status image sits 4 in from the left, half of the 8 that placeStatusRow adds to its
        // width. While hovered, the image also slides up to 4 sideways, towards the pointer.
        const QPointF contentOrigin = panel ? at.topLeft() : at.topLeft() + QPointF(4, 0);
        body.drawImage(contentOrigin + QPointF(8 * p.x(), p.y()), item.image.image);
        // Glare: a soft white light that moves opposite to the pointer.
        if (hover > 0 && magnitude > 0) {
            const double w = at.width(), h = at.height(), m = std::max(w, h);
            // The point's y grows upwards and the painter's downwards, so adding it moves the
            // light away from the pointer. On a panel tile of 200 by 100 with the point at (0.25,
            // 0), the centre is (100 - 100, 100) = (0, 100) and the radius 100 + 80 = 180.
            const QPointF centre = at.topLeft() + QPointF(m / 2 - 2 * w * p.x(), m / 2 + 2 * h * p.y());
            const double blur = panel ? 40 + m * 40 / 200 : 16;
            QRadialGradient gradient(centre, m / 2 + blur);
            QColor white(255, 255, 255);
            white.setAlphaF((dark ? 0.1 : 0.35) * hover);
            gradient.setColorAt(0, white);
            white.setAlphaF(0);
            gradient.setColorAt(1, white);
            body.fillPath(outline, gradient);
        }
    };
    // Without hover there is nothing to tilt, and a pointer at the exact centre has magnitude 0,
    // by which the angles below are divided.
    if (hover <= 0 || magnitude <= 0) {
        paintBody(painter, frame);
        painter.restore();
        return;
    }
    // The tilt: 3 degrees about the axis (p.y, p.x), towards the pointer, seen in perspective. The layer is
    // drawn flat first (materials and clips are not exact under a perspective transform), then tilted; the
    // shadow stays flat.
    const qreal ratio = devicePixelRatioF();
    const double margin = 2;
    // Sized in device pixels, with 2 to spare on each side for the highlight that reaches past the
    // tile: a frame of 100 by 50 at ratio 2 takes 208 by 108. Drawing the layer shifts it back by
    // the same margin.
    QImage layer((frame.size() * ratio + QSizeF(2 * margin, 2 * margin) * ratio).toSize(),
                 QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(ratio);
    layer.fill(Qt::transparent);
    {
        QPainter body(&layer);
        body.setRenderHint(QPainter::Antialiasing);
        body.setRenderHint(QPainter::SmoothPixmapTransform);
        paintBody(body, QRectF(QPointF(margin, margin), frame.size()));
    }
    QTransform tilt;
    tilt.translate(frame.center().x(), frame.center().y());
    // Dividing by the magnitude leaves only the direction, so the tilt is as strong near the
    // centre as at the edge. At full hover the point (0.3, 0.4) turns the tile -2.4 degrees about
    // x and 1.8 about y; the translations put both axes through its centre.
    tilt.rotate(-3.0 * hover * p.y() / magnitude, Qt::XAxis);
    tilt.rotate(3.0 * hover * p.x() / magnitude, Qt::YAxis);
    tilt.translate(-frame.center().x(), -frame.center().y());
    // Combined with the present transform, not put in its place, so that the slide of the status
    // row is kept.
    painter.setTransform(tilt, true);
    painter.drawImage(frame.topLeft() - QPointF(margin, margin), layer);
    painter.restore();
}

PanelDrawingEnvironment WidgetBuilderView::panelEnvironment() const {
    PanelDrawingEnvironment environment;
    environment.appearance.darkColorScheme = panelDark();
    environment.previewMode = true;
    return environment;
}

// Paints the panel at its eased rectangle, then its widgets in the order of items_ under a common
// clip. It reads the builder unchecked; paintEvent and render return early when there is none.
void WidgetBuilderView::paintPanelArea(QPainter& painter, Part part) const {
    const auto& style = *state_->model()->panelStyle();
    const double areaRadius = style.shape() == PanelStyle::Shape::rectangular ? 6 : 16;
    const double growth = std::max(0.0, clipGrowth_.value());
    const auto& store = state_->builder()->panel()->widgetStore();
    const QRectF panelRect = onScreen(presentedPanel_.value(), WidgetContext::panel);
    if (part != Part::contents) paintPanelBackground(painter, panelRect, style, panelEnvironment(), areaRadius);
    painter.save();
    // While editing, widgets may lean out of the panel (tilt, hover shadow); otherwise the panel clips them.
    painter.setClipPath(panelShape(panelRect.adjusted(-growth, -growth, growth, growth), areaRadius + growth));
    // The message belongs to the backdrop, so at rest it comes from the cache and is not drawn a
    // second time with the contents.
    if (part != Part::contents && store->panelWidgets()->count() == 0) {
        const auto context = paintContextFor(style, panelDark());
        painter.setFont(PanelText::titleFont(context));
        painter.setPen(PanelText::secondary(context));
        painter.drawText(panelRect, Qt::AlignCenter, text("no_widgets", "No widgets"));
    }
    for (const auto& item : items_)
        if (item.context == WidgetContext::panel)
            if (auto found = feedback_.find(item.widget->id()); found != feedback_.end())
                paintItem(painter, item, *found->second, part);
    painter.restore();
}

void WidgetBuilderView::paintStatusArea(QPainter& painter) const {
    const auto& style = *state_->model()->panelStyle();
    const bool statusDark = state_->statusBarColorScheme() == EditorColorScheme::dark;
    const double growth = std::max(0.0, clipGrowth_.value());
    const auto& store = state_->builder()->panel()->widgetStore();
    painter.save();
    // The status row: a translucent bar like the menu bar's, fixed at the top; it slides in with the entrance.
    painter.translate(0, -(1 - std::clamp(entrance_.value(), 0.0, 1.0)) * PanelMetrics::statusBandHeight);
    // Its colours ease between the light and the dark bar when the scheme changes.
    const double darkness = std::clamp(statusDarkness_.value(), 0.0, 1.0);
    // Each channel, alpha included, moves by itself: from 240 in the light colour to 40 in the
    // dark one, a darkness of 0.25 gives 190.
    auto mix = [darkness](QColor light, QColor dark) {
        auto channel = [darkness](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * darkness)); };
        return QColor(channel(light.red(), dark.red()), channel(light.green(), dark.green()),
                      channel(light.blue(), dark.blue()), channel(light.alpha(), dark.alpha()));
    };
    auto both = [&mix](platform::PaletteColor color) {
        return mix(platform::palettecolor::resolve(color, false), platform::palettecolor::resolve(color, true));
    };
    painter.fillRect(statusRect_, both(platform::PaletteColor::statusBarFill));
    painter.fillRect(QRectF(statusRect_.left(), statusRect_.bottom() - 1, statusRect_.width(), 1),
                     both(platform::PaletteColor::statusBarEdge));
    painter.save();
    // Widened while editing, like the panel's clip, so that a tilted status widget and its shadow
    // may reach below the band.
    painter.setClipRect(statusRect_.adjusted(-growth, -growth, growth, growth));
    if (store->statusWidgets()->count() == 0) {
        QFont subheadline = PanelText::titleFont(paintContextFor(style, panelDark()));
        subheadline.setPixelSize(11);
        painter.setFont(subheadline);
        painter.setPen(platform::palettecolor::resolve(platform::PaletteColor::statusBarText, statusDark));
        painter.drawText(statusRect_, Qt::AlignCenter, text("no_widgets", "No widgets"));
    }
    for (const auto& item : items_)
        if (item.context == WidgetContext::status)
            if (auto found = feedback_.find(item.widget->id()); found != feedback_.end())
                paintItem(painter, item, *found->second, Part::whole);
    painter.restore();
    painter.restore();
}

// The picture in one pass without the cache, used while something moves and by render.
void WidgetBuilderView::paintArea(QPainter& painter) const {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setOpacity(std::clamp(entrance_.value(), 0.0, 1.0));
    // The panel first: it scrolls under the status row.
    paintPanelArea(painter, Part::whole);
    paintStatusArea(painter);
}

void WidgetBuilderView::paintEvent(QPaintEvent*) {
    if (!state_->builder()) return;
    QPainter painter(this);
    if (!resting()) {
        paintArea(painter);
        return;
    }
    // At rest, the panel's materials, tiles and shadows are copied from its backdrop and only the widgets'
    // contents drawn over them, in the order a whole paint draws them; the status row (fills, no materials) is
    // drawn whole over the panel that scrolls under it.
    const qreal scale = devicePixelRatioF();
    // Sets no opacity, unlike paintArea, because resting holds only once the entrance has reached
    // 1.
    const auto prepare = [](QPainter& on) {
        on.setRenderHint(QPainter::Antialiasing);
        on.setRenderHint(QPainter::SmoothPixmapTransform);
    };
    // The backdrop spans the panel with its shadows and the room its widgets have to lean out of it, within the
    // area; it starts on a device pixel, so it is copied without resampling.
    const QRectF panel = onScreen(presentedPanel_.value(), WidgetContext::panel);
    // The larger of the two distances at which something may be drawn outside the panel, with 1 to
    // spare.
    const double reach = std::max(std::max(0.0, clipGrowth_.value()),
                                  panelShadowMargin(*state_->model()->panelStyle(), panelEnvironment())) + 1;
    // Gives the first and the end device pixel of a stretch, cut to the view. At scale 1.5 in a
    // view 400 wide, 10.3 to 50.2 becomes 15 to 76. A stretch wholly outside still yields one
    // pixel, so the backdrop image is never empty.
    const auto span = [scale](double from, double to, double extent) {
        const int end = static_cast<int>(std::ceil(extent * scale));
        const int first = std::clamp(static_cast<int>(std::floor(from * scale)), 0, end);
        const int last = std::clamp(static_cast<int>(std::ceil(to * scale)), first + 1, std::max(first + 1, end));
        return std::pair(first, last);
    };
    const auto [left, right] = span(panel.left() - reach, panel.right() + reach, width());
    const auto [top, bottom] = span(panel.top() - reach, panel.bottom() + reach, height());
    const QPointF origin(left / scale, top / scale);
    // What the backdrop depends on has to be in this key or raise the generation. The appearance
    // is here because accentColor reads it while painting.
    const BackdropKey key{generation_, QPoint(left, top), platform::Appearance::current()};
    painter.drawImage(origin, panelBackdrop_.image(key, QSize(right - left, bottom - top), scale, [&](QPainter& on) {
        // The cached image starts at the origin, so this shift lets paintPanelArea go on using the
        // view's coordinates.
        on.translate(-origin);
        prepare(on);
        paintPanelArea(on, Part::backdrop);
    }));
    prepare(painter);
    paintPanelArea(painter, Part::contents);
    paintStatusArea(painter);
}

// Pictures the view with its animated values as they stand. A queued layout is done first, or the
// image would show the state before the last change; without a builder it is transparent.
QImage WidgetBuilderView::render(qreal devicePixelRatio) {
    if (layoutPending_) layoutNow();
    QImage image((QSizeF(size()) * devicePixelRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    if (!state_->builder()) return image;
    QPainter painter(&image);
    paintArea(painter);
    return image;
}

// A press only notes its place: the release selects, a long enough move drags. The view's point
// serves the hit test, the global one measures the distance.
void WidgetBuilderView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !state_->editorMode()) return QWidget::mousePressEvent(event);
    pressPoint_ = event->position();
    pressGlobal_ = event->globalPosition().toPoint();
}

void WidgetBuilderView::mouseMoveEvent(QMouseEvent* event) {
    const auto& builder = state_->builder();
    if (!builder || !state_->editorMode()) return;
    if (drag_->isDragging()) {
        drag_->move(event->globalPosition().toPoint());
        return;
    }
    if (pressPoint_ && (event->buttons() & Qt::LeftButton)) {
        // Horizontal and vertical way are added: for a drag distance of 10, a move by (6, 3) is
        // not enough and one by (6, 4) is.
        if ((event->globalPosition().toPoint() - pressGlobal_).manhattanLength() >= QApplication::startDragDistance()) {
            const QPointF start = *pressPoint_;
            // The press is used up whether or not it hit a widget, so its release selects nothing;
            // the copy in start stays for the hit test.
            pressPoint_.reset();
            if (auto hit = builder->widgetHit(start)) {
                const auto& all = builder->panel()->widgetStore()->allWidgets();
                if (auto it = all.find(hit->id); it != all.end()) {
                    // Begun at the point that was pressed, then moved at once to the pointer,
                    // which is already some way off.
                    drag_->begin(it->second, start, pressGlobal_);
                    drag_->move(event->globalPosition().toPoint());
                }
            }
        }
        return;
    }
    builder->updateHover(event->position());
}

void WidgetBuilderView::mouseReleaseEvent(QMouseEvent* event) {
    const auto& builder = state_->builder();
    if (drag_->isDragging()) {
        drag_->release(event->globalPosition().toPoint());
        return;
    }
    // The point is still set only if the pointer did not travel far enough for a drag, so this is
    // a click.
    if (pressPoint_ && builder && state_->editorMode()) builder->selectWidget(event->position());
    pressPoint_.reset();
}

void WidgetBuilderView::leaveEvent(QEvent*) {
    // A point far above the widgets ends the hover; a slightly negative y would not do, since
    // tiles scrolled upwards can lie there. During a drag the hover is left as it is.
    if (const auto& builder = state_->builder(); builder && !drag_->isDragging()) builder->updateHover({-1, -1e6});
}

void WidgetBuilderView::wheelEvent(QWheelEvent* event) {
    if (scrollBar_->maximum() > 0) {
        // Delivered at once, so the scroll bar's handler has written the new frames before
        // updateHover is called below.
        QCoreApplication::sendEvent(scrollBar_, event);
        // The pointer now rests over another part of the panel.
        if (const auto& builder = state_->builder(); builder && state_->editorMode() && !drag_->isDragging())
            builder->updateHover(event->position());
        return;
    }
    // With nothing to scroll, the wheel is left to the parent.
    event->ignore();
}

}  // namespace korvel
