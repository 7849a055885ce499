/*
 * Stacks a panel's widgets as tiles, paints them, and turns hover, clicks and keys into callbacks
 * and shortcut launches. Announcements from the model, its style, provider and panel, and from the
 * readings' sources, go to scheduleLayout, which gathers them into one layoutNow on a later turn
 * of the event loop. layoutNow rebuilds the rows, the subscriptions, the shortcut hit areas and
 * the frames, and painting and hit tests then read those rows. Painting has two layers: a kept
 * backdrop with fills and titles, and the contents drawn over it at each paint event.
 */
#include "KorvelUI/Panel/PanelView.hpp"

#include <utility>

#include <QPointer>
#include <QEnterEvent>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QHideEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QThreadPool>
#include <QToolTip>
#include <QTimer>

#include "KorvelUI/Components/PanelComponents.hpp"
#include "KorvelUI/Core/MonitorWidget.hpp"
#include "KorvelUI/HighlightTappable.hpp"
#include "KorvelUI/Data/DesktopEntry.hpp"
#include "KorvelUI/Views/ShortcutView.hpp"
#include "KorvelUI/Views/WidgetView.hpp"
#include "Platform/UI/Views/FocusRing.hpp"
#include "Platform/UI/Views/PlainText.hpp"
#include "Platform/UI/MainQueue/BackgroundWork.hpp"

namespace korvel {
namespace {

// A shortcut's hit area by the keys: Space or Return opens it, as a tap does.
class ShortcutKeys final : public QObject {
public:
    // The area is the parent, so the filter is deleted together with the widget it watches.
    ShortcutKeys(QWidget* area, std::function<void()> open) : QObject(area), open_(std::move(open)) {
        area->installEventFilter(this);
    }

protected:
    // Returning false passes the event on to the area; true consumes the key, so it neither
    // reaches the area nor travels up to its parents. The cast of watched holds because the filter
    // is installed on a widget only.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Key_Return is the main key and Key_Enter the one on the keypad.
        if (key != Qt::Key_Space && key != Qt::Key_Return && key != Qt::Key_Enter) return false;
        if (auto* ring = platform::KeyboardFocusRing::of(static_cast<QWidget*>(watched))) ring->keyboardUsed();
        if (open_) open_();
        return true;
    }

private:
    std::function<void()> open_;
};


// Maps the stored setting to the separate enum that the title views take; the return after the
// switch covers only a value outside the enumerators.
PanelTitleAlignment alignmentOf(PanelStyle::TitleAlignment alignment) {
    switch (alignment) {
    case PanelStyle::TitleAlignment::leading: return PanelTitleAlignment::leading;
    case PanelStyle::TitleAlignment::center: return PanelTitleAlignment::center;
    case PanelStyle::TitleAlignment::trailing: return PanelTitleAlignment::trailing;
    }
    return PanelTitleAlignment::leading;
}

// Answers the panel's help requests: over an application shortcut its file name, over a value row its title.
class PanelHelp final : public QObject {
public:
    // Parented to the view, so the plain pointer to it needs no check of its own in the filter.
    explicit PanelHelp(PanelView* view) : QObject(view), view_(view) {}

protected:
    // Handles only tooltip requests sent to the view itself. Returning true keeps QWidget's own
    // tooltip handling from running as well.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != view_ || event->type() != QEvent::ToolTip) return false;
        auto* help = static_cast<QHelpEvent*>(event);
        const auto text = view_->helpAt(help->pos());
        if (!text) {
            QToolTip::hideText();
            // With no text here the request is left unaccepted, which lets Qt offer it to the
            // parent widget.
            event->ignore();
            return true;
        }
        QToolTip::showText(help->globalPos(), platform::plainToolTip(QString::fromStdString(*text)), view_);
        return true;
    }

private:
    PanelView* view_;
};

}  // namespace

// A null style or provider is replaced by a new one, since the view dereferences both without a
// check. A null panel is kept: it is the state drawn as loading. The observed fields are given
// this model's objectWillChange, so one subscription to the model covers the panel, the style and
// the hovered id being replaced.
PanelViewModel::PanelViewModel(std::shared_ptr<PanelItem> panel, std::shared_ptr<PanelStyle> style,
                               std::shared_ptr<WidgetDataProvider> dataProvider)
    : panel_(std::move(panel), &objectWillChange()),
      style_(style ? std::move(style) : PanelStyle::make(), &objectWillChange()),
      hoveredId_(std::nullopt, &objectWillChange()),
      dataProvider_(dataProvider ? std::move(dataProvider) : std::make_shared<WidgetDataProvider>()) {}

// Ends with a layout run directly rather than scheduled, so size, rows and hit areas are there
// once the view is made. The frames callback can therefore be called before the constructor
// returns.
PanelView::PanelView(std::shared_ptr<PanelViewModel> model, HoverCallback hoverCallback, FramesCallback widgetFrames,
                     QWidget* parent)
    : QWidget(parent),
      model_(std::move(model)),
      hoverCallback_(std::move(hoverCallback)),
      framesCallback_(std::move(widgetFrames)),
      shortcutLauncher_([](const std::string& path) {
          // Reading the entry and starting the program stay off the GUI thread.
          platform::backgroundWork().start([path] { launchShortcut(path); });
      }) {
    // The animations are shared with the paint contexts, which may outlive the view, so their
    // callback holds a QPointer and does nothing once the view is destroyed.
    animations_ = std::make_shared<WidgetAnimations>([self = QPointer<PanelView>(this)] {
        if (self) self->update();
    });
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    // Movement is followed only for a host that listens; entering and leaving always are.
    setMouseTracking(static_cast<bool>(hoverCallback_));
    installEventFilter(new PanelHelp(this));
    const auto& appearance = platform::Appearance::current();
    // A starting value taken from the application's appearance; a host replaces it through
    // setEnvironment.
    environment_.appearance = {appearance.dark, appearance.highContrast, appearance.reduceTransparency};
    layoutNow();
}

PanelView::~PanelView() {
    // The hit areas go first: their last events must not reach a view whose members are gone.
    for (auto& button : shortcutButtons_) delete button.area;
    shortcutButtons_.clear();
}

// Only stores and schedules, so several calls in one turn cost one layout.
void PanelView::setEnvironment(PanelDrawingEnvironment environment) {
    environment_ = environment;
    scheduleLayout();
}

// Calls before the pending layout runs are merged, and a wish to redraw is never lost: a reading
// with false and a style change with true, in either order, give one layout with redraw true.
void PanelView::scheduleLayout(bool redraw) {
    redrawPending_ = redrawPending_ || redraw;
    if (layoutPending_) return;
    layoutPending_ = true;
    // Changes are announced before they are stored: lay out on the next turn, once the change is in.
    QTimer::singleShot(0, this, [this] { layoutNow(); });
}

// Starts from the application's appearance and replaces the parts a panel decides for itself.
// Darkness is asked of the style, so a panel in dark mode stays dark under a light scheme.
WidgetPaintContext panelPaintContext(const PanelStyle& style, const PanelDrawingEnvironment& environment) {
    WidgetPaintContext context;
    context.appearance = platform::Appearance::current();
    context.appearance.dark = style.appearance().isDark(environment.appearance.darkColorScheme);
    context.appearance.highContrast = environment.appearance.increasedContrast;
    context.appearance.reduceTransparency = environment.appearance.reduceTransparency;
    context.appearance.vibrant = false;
    context.theme = style.appearance().theme == PanelAppearance::Theme::macOS ? PanelTheme::macOS : PanelTheme::minimal;
    context.titleAlignment = alignmentOf(style.titleAlignment());
    context.previewMode = environment.previewMode;
    // Set last, because the text colour is chosen from the context filled in above.
    context.foreground = PanelText::primary(context);
    return context;
}

// Measures one widget in its tile's own coordinates, with (0, 0) at the tile's top left; the view
// moves the row into place. With the macOS insets of 7 and 10, a header of 20 and an extent of 30,
// the tile is 254 by 7 + 20 + 30 + 7 = 64 and the content spans y 27 to 57.
PanelWidgetRow PanelWidgetRow::make(const BaseWidget& widget, WidgetDataProvider& provider,
                                    const WidgetPaintContext& context, const PanelStyle& style) {
    PanelWidgetRow row;
    const auto padding = style.widgetPadding();
    // The width left for content: 254 - 10 - 10 = 234 for macOS, 266 - 12 - 12 = 242 for minimal.
    const double inner = style.contentWidth() - padding.leading - padding.trailing;
    // The widget view's title header (the title is drawn in upper case, whatever case it is stored in).
    if (widget.titleSettings().showTitle) {
        const auto title = provider.widgetTitle(widget);
        // A missing or empty title makes no header, so it takes no height either.
        if (title && !title->empty())
            row.header = PanelTitleHeaderView{*title, WidgetView::symbolOf(widget), context.titleAlignment};
    }
    row.painting = PanelWidgetViews::make(widget, provider, context, WidgetContext::panel, inner);
    const double titleHeight = row.header ? row.header->height() : 0;
    row.tile = QSizeF(style.contentWidth(), padding.top + titleHeight + row.painting.extent + padding.bottom);
    row.content = QRectF(padding.leading, padding.top + titleHeight, inner, row.painting.extent);
    return row;
}

// Draws header and content in one go. PanelView calls the two parts separately, since its headers
// belong to the backdrop and its contents do not.
void PanelWidgetRow::paint(QPainter& painter, QPointF origin, const WidgetPaintContext& context) const {
    paintHeader(painter, origin, context);
    paintContent(painter, origin);
}

void PanelWidgetRow::paintHeader(QPainter& painter, QPointF origin, const WidgetPaintContext& context) const {
    if (!header) return;
    const QRectF at = content.translated(origin);
    // The header is placed upwards from the content's top edge, where make left exactly this
    // height free below the top inset.
    const double height = header->height();
    header->paint(painter, QRectF(at.left(), at.top() - height, at.width(), height), context);
}

// The origin is the tile's top left, since content is still relative to the tile. Saving and
// restoring keeps pens, clips and transforms set by one widget's routine from reaching the next
// row.
void PanelWidgetRow::paintContent(QPainter& painter, QPointF origin) const {
    if (!painting.paint) return;
    painter.save();
    painting.paint(painter, content.translated(origin));
    painter.restore();
}

// The one place that hands out the animations, and only while the style animates.
WidgetPaintContext PanelView::paintContext() const {
    const auto& style = *model_->style();
    auto context = panelPaintContext(style, environment_);
    if (style.animate()) context.animations = animations_;
    return context;
}

// Run again at each layout because the model may by then hold another style, provider or panel.
// The old subscriptions are dropped first; otherwise a replaced object could still cause layouts,
// and each change would be heard once more after every layout.
void PanelView::observeModel() {
    modelSubscriptions_.clear();
    const auto relayout = [this](platform::Void) { scheduleLayout(); };
    modelSubscriptions_.push_back(model_->objectWillChange().publisher().sink(relayout));
    modelSubscriptions_.push_back(model_->style()->objectWillChange().publisher().sink(relayout));
    // The provider announces at every batch; what it can change of the backdrop (rows that come or go, their
    // titles) is compared at the next paint.
    modelSubscriptions_.push_back(
        model_->dataProvider()->objectWillChange().publisher().sink([this](platform::Void) { scheduleLayout(false); }));
    if (const auto& panel = model_->panel())
        modelSubscriptions_.push_back(panel->objectWillChange().publisher().sink(relayout));
}

// Rebuilds everything that depends on the model, then decides how much to repaint: the whole view
// if a redraw was asked for or a tile moved, else only the tiles. Existing hit areas are kept and
// reused by position.
void PanelView::layoutNow() {
    // Cleared before the work, so a change announced during the layout schedules another one.
    layoutPending_ = false;
    const bool redraw = std::exchange(redrawPending_, false);
    // The number is part of the backdrop's key, so raising it makes the kept image stale even
    // where the tiles are unchanged.
    if (redraw) ++generation_;
    // The old places are copied before the rebuild, to be compared with the new ones below.
    const auto framesBefore = frames_;
    const double heightBefore = containerHeight_;
    observeModel();
    rows_.clear();
    dataSubscriptions_.clear();
    const auto& style = *model_->style();
    const auto padding = style.panelPadding();
    const auto context = paintContext();
    // Switched off and on again, values start from the readings rather than from what was shown before.
    if (animating_ != style.animate()) animations_->clear();
    // Remembered for the next layout, so that only a switch of the setting clears the animations.
    animating_ = style.animate();
    double y = padding.top;
    std::vector<std::tuple<std::string, QRectF, ShortcutWidget>> icons;
    if (const auto& panel = model_->panel()) {
        auto& provider = *model_->dataProvider();
        bool first = true;
        for (const auto& widget : panel->widgetStore()->panelWidgets()->items()) {
            // A null entry is passed over before the spacing is added, so it leaves no gap. Two
            // macOS tiles of 40 start at 10 and 10 + 40 + 10 = 60, and the panel is 60 + 40 + 10 =
            // 110 high.
            if (!widget) continue;
            if (!first) y += style.widgetSpacing();
            first = false;
            Row row;
            row.id = widget->id();
            row.widget = PanelWidgetRow::make(*widget, provider, context, style);
            row.tile = QRectF(QPointF(padding.leading, y), row.widget.tile);
            // Kept in view coordinates for the hit tests, while row.widget.content stays relative
            // to the tile for painting.
            row.content = row.widget.content.translated(row.tile.topLeft());
            y += row.tile.height();
            // A reading is announced before it is stored, and the paint routines are made from the readings:
            // they are made again on the next turn (the extent may change too, when a row comes or goes).
            for (const auto& source : row.widget.painting.sources)
                dataSubscriptions_.push_back(
                    source->objectWillChange().publisher().sink([this](platform::Void) { scheduleLayout(false); }));
            // Each shortcut icon gets a hit area of its own outside previews.
            if (const auto* shortcuts = modelOf<ShortcutWidget>(*widget); shortcuts && !environment_.previewMode) {
                const auto frames = PanelShortcutView{*shortcuts}.iconFrames(row.content);
                // Bounded by both lists, as there may be more shortcuts than frames or the
                // reverse.
                for (std::size_t i = 0; i < frames.size() && i < shortcuts->urls.size(); ++i) {
                    // A copy reduced to this one entry and not centred, so that a pressed icon can
                    // later be drawn by itself.
                    ShortcutWidget one = *shortcuts;
                    one.urls = {shortcuts->urls[i]};
                    one.center = false;
                    icons.emplace_back(shortcuts->urls[i].path, frames[i], std::move(one));
                }
            }
            rows_.push_back(std::move(row));
        }
    } else {
        // Without a panel there are no rows; the height leaves room for one line of loading text.
        y += loadingInset + QFontMetricsF(PanelText::titleFont(context)).height() + loadingInset;
    }
    containerHeight_ = y + padding.bottom;
    // Comes after the rows are complete, as the icon places are taken from their content
    // rectangles.
    placeShortcutButtons(icons);

    frames_.clear();
    for (const auto& row : rows_) frames_.emplace_back(row.id, row.tile);
    const QSize size = sizeHint();
    // The fixed size is touched only when it differs, so plain new readings do not make the parent
    // lay out again.
    if (size != this->size()) {
        setFixedSize(size);
        updateGeometry();
    }
    const bool moved = frames_ != framesBefore || containerHeight_ != heightBefore;
    // The host hears of the widgets' places when they change (the first layout included).
    if (framesCallback_ && (moved || redraw)) {
        // Collected by id in a map, so if two widgets had the same id the later frame would
        // replace the earlier one.
        std::map<UUID, QRectF> frames;
        for (const auto& [id, frame] : frames_) frames[id] = frame;
        framesCallback_(frames);
    }
    if (redraw || moved) {
        update();
        return;
    }
    // New readings: only the widgets' tiles are painted again, their contents over the kept backdrop.
    for (const auto& row : rows_) update(row.tile.toAlignedRect().adjusted(-1, -1, 1, 1));
}

// Takes a point in the view's coordinates. The padding and the gaps between tiles belong to no
// widget and give an empty result.
std::optional<UUID> PanelView::widgetAt(const QPointF& point) const {
    for (const auto& [id, frame] : frames_)
        if (frame.contains(point)) return id;
    return std::nullopt;
}

// The first tile under the point that can tell shortcuts apart gives the answer, even when that
// answer is none.
std::optional<std::string> PanelView::shortcutAt(const QPointF& point) const {
    for (const auto& row : rows_)
        if (row.tile.contains(point) && row.widget.painting.shortcutAt)
            return row.widget.painting.shortcutAt(row.content, point);
    return std::nullopt;
}

// The clock is handed over when a hit area is made, so the existing areas are deleted and the
// layout, run at once, makes them anew with the new clock.
void PanelView::setShortcutClock(std::shared_ptr<platform::Clock> clock) {
    shortcutClock_ = std::move(clock);
    // Hit areas made from now on time their holds on it.
    for (auto& button : shortcutButtons_) delete button.area;
    shortcutButtons_.clear();
    layoutNow();
}

// The view keeps ownership: a later layout with fewer icons, or a new clock, deletes areas
// returned here.
std::vector<QWidget*> PanelView::shortcutButtons() const {
    std::vector<QWidget*> areas;
    for (const auto& button : shortcutButtons_) areas.push_back(button.area);
    return areas;
}

// Matches areas to icons by position. Going from five icons to three deletes the last two areas;
// going back to five makes two. The rest only get a new path, place and help text, so focus or a
// press on them survives a layout.
void PanelView::placeShortcutButtons(const std::vector<std::tuple<std::string, QRectF, ShortcutWidget>>& icons) {
    // Areas are removed from the end, so those that remain keep the index their closures captured.
    while (shortcutButtons_.size() > icons.size()) {
        delete shortcutButtons_.back().area;
        shortcutButtons_.pop_back();
    }
    for (std::size_t i = 0; i < icons.size(); ++i) {
        const auto& [path, icon, one] = icons[i];
        if (i == shortcutButtons_.size()) {
            ShortcutButton button;
            button.area = new QWidget(this);
            // A hit area only: the view draws the icon beneath it.
            button.area->setAttribute(Qt::WA_NoSystemBackground);
            button.area->setAttribute(Qt::WA_TranslucentBackground);
            button.area->setCursor(Qt::PointingHandCursor);
            // The closures capture the index and not the button: the vector may move its elements
            // when it grows, and the path at this place may change with a later layout. The path
            // is looked up when the shortcut is opened.
            const std::size_t index = i;
            QPointer<PanelView> self(this);
            const auto open = [self, index] {
                // The view may be gone or the list shorter by the time this runs, and the launcher
                // may be empty.
                if (!self || index >= self->shortcutButtons_.size() || !self->shortcutLauncher_) return;
                self->shortcutLauncher_(self->shortcutButtons_[index].path);
            };
            button.tappable = new HighlightTappable(button.area, open, {}, shortcutClock_);
            // Tab reaches each shortcut; a screen reader hears it as a button named by its entry.
            button.area->setFocusPolicy(Qt::TabFocus);
            platform::KeyboardFocusRing::attach(button.area, 6);
            // A tap, the accessibility action and the keys all run the same open, so they launch
            // the same path.
            platform::markAsPushButton(button.area, open);
            new ShortcutKeys(button.area, open);
            button.tappable->setOnPressedChanged([self, index](bool pressed) {
                if (!self || index >= self->shortcutButtons_.size()) return;
                auto& shown = self->shortcutButtons_[index];
                // No change, no repaint.
                if (shown.pressed == pressed) return;
                shown.pressed = pressed;
                self->update(shown.icon.toAlignedRect().adjusted(-1, -1, 1, 1));
            });
            shortcutButtons_.push_back(std::move(button));
        }
        // Looked up again after the push, which may have moved the elements.
        auto& button = shortcutButtons_[i];
        button.path = path;
        button.icon = icon;
        button.model = one;
        const QString help = QString::fromStdString(PanelShortcutView::helpText(ShortcutWidget::URLOption{.path = path}));
        button.area->setToolTip(platform::plainToolTip(help));
        button.area->setAccessibleName(help);
        // The hit area reaches 4 points beyond the icon on each side, so an icon of 32 can be hit
        // within 40.
        button.area->setGeometry(icon.adjusted(-4, -4, 4, 4).toAlignedRect());
        // A child made after its parent is on screen stays hidden until it is shown.
        button.area->show();
    }
}

// Draws each held icon into an image of its own, because the darkening works on a whole image and
// must not touch the tile behind the icon.
void PanelView::paintPressedShortcuts(QPainter& painter, const WidgetPaintContext& context) {
    for (const auto& button : shortcutButtons_) {
        if (!button.pressed) continue;
        // The icon alone, as its row draws it, darkened by the pressed brightness step.
        const qreal scale = painter.device() ? painter.device()->devicePixelRatioF() : 1;
        // Sized in device pixels, so an icon of 32 points at scale 2 gets 64 pixels and stays
        // sharp.
        QImage image((button.icon.size() * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(scale);
        image.fill(Qt::transparent);
        {
            // The enclosing block ends this painter before the image's pixels are changed.
            QPainter iconPainter(&image);
            iconPainter.setRenderHint(QPainter::Antialiasing);
            iconPainter.setRenderHint(QPainter::SmoothPixmapTransform);
            // The row puts its icon one point below its top.
            PanelShortcutView{button.model}.panel(context).paint(
                iconPainter, QRectF(0, -1, button.icon.width(), button.icon.height() + 2));
        }
        PressedDarkeningEffect::darken(image, -HighlightTappable::kPressedBrightness);
        painter.drawImage(button.icon.topLeft(), image);
    }
}

// Shortcuts are asked first, so over an icon its entry is named even if the row offers help of its
// own. The rows are tested by content, so a tile's insets and header give no row help.
std::optional<std::string> PanelView::helpAt(const QPointF& point) const {
    if (const auto path = shortcutAt(point))
        return PanelShortcutView::helpText(ShortcutWidget::URLOption{.path = *path});
    for (const auto& row : rows_)
        if (row.content.contains(point) && row.widget.painting.helpAt)
            return row.widget.painting.helpAt(row.content, point);
    return std::nullopt;
}

QSize PanelView::sizeHint() const {
    // Rounded up, so that a height of 110.2 becomes 111 and the last line of pixels is not cut
    // off.
    return QSize(static_cast<int>(std::ceil(model_->style()->panelWidth())),
                 static_cast<int>(std::ceil(containerHeight_)));
}

// Names what the backdrop image depends on. Tiles and headers are compared one by one, which
// catches a row or title changed by new data without a redraw. The hovered widget and the style's
// shape are not listed; they count through generation_, which a redraw raises.
PanelView::BackdropKey PanelView::backdropKey(qreal scale) const {
    BackdropKey key{generation_, sizeHint(), scale, paintContext().appearance, {}};
    key.tiles.reserve(rows_.size());
    for (const auto& row : rows_) {
        const auto& header = row.widget.header;
        key.tiles.emplace_back(row.tile, header ? header->title : std::string(),
                               header ? header->symbol : std::nullopt,
                               header ? header->alignment : PanelTitleAlignment::leading);
    }
    return key;
}

// Draws what changes seldom: the panel's ground, the tiles' fills, the hover highlight and the
// titles. Anything new drawn here must also be covered by backdropKey, or a stale image stays on
// screen.
void PanelView::paintBackdrop(QPainter& painter, const WidgetPaintContext& context) {
    const auto& style = *model_->style();
    const QRectF panelRect(0, 0, style.panelWidth(), containerHeight_);
    const double radius = style.panelCornerRadius();
    painter.setRenderHint(QPainter::Antialiasing);
    paintPanelBackground(painter, panelRect, style, environment_, radius);
    painter.save();
    // Set after the background is painted, so the outline cuts off tiles and headers but not the
    // background's own rim.
    painter.setClipPath(panelShape(panelRect, radius));
    const auto& hovered = model_->hoveredId();
    for (const auto& row : rows_) {
        paintPanelWidgetBackground(painter, row.tile, style, environment_, 1, hovered && *hovered == row.id,
                                   style.tileCornerRadius());
        row.widget.paintHeader(painter, row.tile.topLeft(), context);
    }
    painter.restore();
}

// Draws what may differ at each paint event, over a backdrop already in place.
void PanelView::paintContents(QPainter& painter, const WidgetPaintContext& context) {
    const auto& style = *model_->style();
    const QRectF panelRect(0, 0, style.panelWidth(), containerHeight_);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.save();
    painter.setClipPath(panelShape(panelRect, style.panelCornerRadius()));
    if (!model_->panel()) {
        painter.setFont(PanelText::titleFont(context));
        painter.setPen(PanelText::secondary(context));
        painter.drawText(panelRect, Qt::AlignCenter, QStringLiteral("Loading Monitor..."));
    }
    {
        // A held shortcut's icon is drawn again, darkened, in its place: the rows leave that place to it.
        painter.save();
        // Starts from the panel's outline because setClipPath replaces the current clip rather
        // than narrowing it.
        QPainterPath shown = panelShape(panelRect, style.panelCornerRadius());
        for (const auto& button : shortcutButtons_) {
            if (!button.pressed) continue;
            QPainterPath hole;
            hole.addRect(button.icon);
            shown = shown.subtracted(hole);
        }
        painter.setClipPath(shown);
        for (const auto& row : rows_) row.widget.paintContent(painter, row.tile.topLeft());
        painter.restore();
    }
    // Drawn after the restore, since the clip used for the rows has holes exactly where these
    // icons go.
    paintPressedShortcuts(painter, context);
    painter.restore();
    animations_->sweep();
}

// Draws both layers straight to the painter and leaves the kept backdrop image alone; render uses
// it for pictures at any scale.
void PanelView::paintPanel(QPainter& painter) {
    if (containerHeight_ <= 0) return;  // invisible until measured
    const auto context = paintContext();
    paintBackdrop(painter, context);
    paintContents(painter, context);
}

void PanelView::paintEvent(QPaintEvent*) {
    if (containerHeight_ <= 0) return;  // invisible until measured
    const auto context = paintContext();
    // Opened before the backdrop is asked for, and lasting to the end of the event, so both layers
    // are drawn under the same appearance.
    platform::AppearanceScope scope(context.appearance);
    const qreal scale = devicePixelRatioF();
    // The size is in device pixels: a panel of 274 by 110 at scale 2 asks for 548 by 220. Moving
    // to a screen with another scale changes the key as well.
    const QImage& backdrop = backdrop_.image(backdropKey(scale), sizeHint() * scale, scale,
                                             [&](QPainter& backdropPainter) { paintBackdrop(backdropPainter, context); });
    QPainter painter(this);
    painter.drawImage(QPointF(0, 0), backdrop);
    paintContents(painter, context);
}

// Gives a picture of the panel without needing it on screen, in device pixels and with transparent
// corners.
QImage PanelView::render(qreal devicePixelRatio) {
    // A pending layout is run now, so the picture shows changes already made and not the rows from
    // before them.
    if (layoutPending_) layoutNow();
    const QSize size = sizeHint();
    QImage image(size * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    platform::AppearanceScope scope(paintContext().appearance);
    paintPanel(painter);
    return image;
}

void PanelView::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    // Entering and leaving carry no position; positions come with the moves.
    if (hoverCallback_) hoverCallback_(true, std::nullopt);
}

void PanelView::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    if (hoverCallback_) hoverCallback_(false, std::nullopt);
}

void PanelView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // What was on screen is gone: shown again, the bars start from the readings of that moment, over a backdrop
    // drawn anew (it is not kept while the panel is closed).
    animations_->clear();
    backdrop_.clear();
}

// Qt sends moves without a held button only under mouse tracking, which the constructor turns on
// just for a host with a hover callback.
void PanelView::mouseMoveEvent(QMouseEvent* event) {
    QWidget::mouseMoveEvent(event);
    if (hoverCallback_) hoverCallback_(true, event->position());
}

// Serves presses that reach the view itself rather than a hit area lying over an icon.
void PanelView::mousePressEvent(QMouseEvent* event) {
    QWidget::mousePressEvent(event);
    // Forgotten at every press, so a press with another button cancels a click that was under way.
    pressedShortcut_.reset();
    if (event->button() == Qt::LeftButton) pressedShortcut_ = shortcutAt(event->position());
}

void PanelView::mouseReleaseEvent(QMouseEvent* event) {
    QWidget::mouseReleaseEvent(event);
    // Taken and cleared in one step, so one press can launch at most once, however the release
    // turns out.
    const auto pressed = std::exchange(pressedShortcut_, std::nullopt);
    if (event->button() != Qt::LeftButton || !pressed || !shortcutLauncher_) return;
    // Released off the icon it was pressed on: no click.
    if (shortcutAt(event->position()) == pressed) shortcutLauncher_(*pressed);
}

}  // namespace korvel
