/*
 * Carries out a widget drag within the editor's window, showing a picture that follows the
 * pointer. begin asks the builder to start the drag; move then reports positions to it, and
 * release, cancel or the Escape key all end in finish. The builder decides what the drag means,
 * while the controller looks after the picture, the override cursor and the event filter, each of
 * which has to be undone at the end. Afterwards the picture slides back, gives way to a puff of
 * smoke or just disappears.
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
#include "KorvelUI/SharedViews.hpp"
#include "Platform/UI/Appearance/PaletteColor.hpp"
#include "KorvelUI/Editor/BuilderSupport.hpp"

namespace korvel {
namespace {

// The picture under the pointer. It lets mouse events through, so what lies beneath still gets
// them. Its position is an animated value whose callback moves the widget, so placing it and
// sliding it back take the same path.
class DragPreview : public QWidget {
public:
    explicit DragPreview(QWidget* parent) : QWidget(parent), position_(QPointF(), [this] { follow(); }) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setObjectName(QStringLiteral("editorDragPreview"));
    }
    void setImage(QImage image) {
        image_ = std::move(image);
        // The image counts device pixels and the widget logical ones: 200 x 80 pixels at ratio 2
        // make a widget of 100 x 40.
        resize((QSizeF(image_.size()) / image_.devicePixelRatio()).toSize());
        update();
    }
    // Given without an animation, because the picture has to keep up with the pointer.
    void place(QPoint topLeft) { position_.set(QPointF(topLeft), std::nullopt); }
    // Goes back to where the drag began, then goes away.
    void slideBack(QPoint topLeft, double seconds) {
        // From here on a lookup by the dragging name no longer finds this picture, although it
        // stays on screen until the slide ends.
        setObjectName(QStringLiteral("editorDragPreviewSlidingBack"));
        // Guards the callback in case the preview is destroyed before the slide ends, for example
        // along with its window.
        QPointer<DragPreview> self(this);
        position_.set(QPointF(topLeft), platform::ViewAnimation::easeInOut(seconds), [self] {
            if (self) self->deleteLater();
        });
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setOpacity(0.92);
        painter.drawImage(QPointF(0, 0), image_);
    }

private:
    void follow() { move(position_.value().toPoint()); }
    QImage image_;
    platform::AnimatedValue<QPointF> position_;
};

// The puff of smoke of a widget dragged out of the editor: a few soft clouds that swell and fade.
class PoofView : public QWidget {
public:
    static constexpr int size = 50;
    // Starts its animation when constructed and deletes itself when that ends, so the creator need
    // not keep a pointer.
    PoofView(QWidget* parent, QPoint centre, double seconds) : QWidget(parent), progress_(0.0, [this] { update(); }) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setObjectName(QStringLiteral("editorPoof"));
        // Room for the clouds to swell past the 50-point square.
        setGeometry(QRect(centre - QPoint(size, size), QSize(2 * size, 2 * size)));
        show();
        raise();
        QPointer<PoofView> self(this);
        progress_.set(1.0, platform::ViewAnimation::easeOut(seconds), [self] {
            if (self) self->deleteLater();
        });
    }
    double progress() const { return progress_.value(); }

protected:
    void paintEvent(QPaintEvent*) override {
        // Below 0 the fade would rise above 1 and push the alphas out of range; at 1 there is
        // nothing left to draw.
        const double t = std::clamp(progress_.value(), 0.0, 1.0);
        if (t >= 1) return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPointF centre(width() / 2.0, height() / 2.0);
        // Fades a little faster than linearly: halfway through, 0.5 to the power 1.2 leaves about
        // 0.44.
        const double fade = std::pow(1 - t, 1.2);
        // Six clouds around a seventh, drifting outwards as they grow: white with grey shading, so that the puff
        // reads on light and dark surfaces alike.
        for (int i = 0; i < 7; ++i) {
            // The outer clouds stand 60 degrees apart, turned by 0.4 radians. The seventh has no
            // drift, so its angle has no effect.
            const double angle = i * 2 * M_PI / 6 + 0.4;
            const double drift = i == 6 ? 0 : (7 + 17 * t);
            const QPointF c = centre + QPointF(std::cos(angle), std::sin(angle)) * drift;
            // Outer clouds grow from radius 10 to 22 while drifting from 7 to 24, so they reach at
            // most 46 from the centre, within the 50 the widget has on each side. Larger numbers
            // here need a larger widget.
            const double r = (i == 6 ? 14 : 10) + 12 * t;
            // The gradient's centre lies up and to the left of the cloud's, which puts the shading
            // at the lower right.
            QRadialGradient cloud(c - QPointF(r * 0.25, r * 0.3), r * 1.1);
            auto shade = [fade](platform::PaletteColor color, double alpha) {
                QColor c = platform::palettecolor::resolve(color, false);
                c.setAlphaF(static_cast<float>(alpha * fade));
                return c;
            };
            cloud.setColorAt(0, shade(platform::PaletteColor::puffCore, 250 / 255.0));
            cloud.setColorAt(0.55, shade(platform::PaletteColor::puffShade, 240 / 255.0));
            cloud.setColorAt(0.85, shade(platform::PaletteColor::puffEdge, 190 / 255.0));
            cloud.setColorAt(1, platform::palettecolor::resolve(platform::PaletteColor::puffRim, false));
            painter.setPen(Qt::NoPen);
            painter.setBrush(cloud);
            painter.drawEllipse(c, r, r);
        }
    }

private:
    platform::AnimatedValue<double> progress_;
};

}  // namespace

EditorDragController::EditorDragController(WidgetBuilderView* target, std::shared_ptr<WidgetEditorState> state,
                                           std::shared_ptr<WidgetDataProvider> provider)
    : target_(target), state_(std::move(state)), provider_(std::move(provider)) {}

// Ends what could outlast the controller: an override cursor applies to the whole application
// until restored. The application object may already be gone at shutdown, and deleting a null
// preview does nothing.
EditorDragController::~EditorDragController() {
    if (cursorSet_) QGuiApplication::restoreOverrideCursor();
    if (qApp) qApp->removeEventFilter(this);
    delete preview_.data();
}

QWidget* EditorDragController::preview() const { return preview_.data(); }

// Returns false, with nothing changed on screen, when a drag is already running, the editor is not
// in its editing mode or the builder refuses. On success the drag is fully set up and its first
// move has been made.
bool EditorDragController::begin(std::shared_ptr<BaseWidget> widget, QPointF start, QPoint globalPosition) {
    if (dragging_ || !target_ || !widget) return false;
    builder_ = state_->builder();
    if (!builder_ || !state_->editorMode()) return false;
    auto result = builder_->beginDragging(widget, start, [] {});
    if (!result.started) {
        builder_.reset();
        return false;
    }
    widget_ = std::move(widget);
    payload_ = std::move(result.payload);
    dragging_ = true;
    inside_ = false;
    // The picture depends on the widget's context, so it is drawn again when that changes. finish
    // clears the callback, which holds a plain `this`.
    builder_->previewContextChanged = [this](WidgetContext) { renderPreview(); };
    QWidget* window = target_->window();
    preview_ = new DragPreview(window);
    // A new widget gets its hot spot after rendering, once the preview's size is known: a preview
    // of 120 x 80 is held at (60, 18), one of 120 x 24 at (60, 12).
    const bool adding = builder_->dragState() == DragState::adding;
    // The point of the picture that the pointer holds, kept so that the picture doesn't jump as
    // the drag begins: with the pointer at (310, 205) and the widget's origin at (300, 200) on the
    // screen it is (10, 5).
    hotSpot_ = globalPosition - target_->mapToGlobal(result.origin).toPoint();
    // Comes after the hot spot is set, because it clamps it, and before the preview's size is read
    // below.
    renderPreview();
    // A new widget comes from the library, not from a place in the builder: hold it by its top middle.
    if (adding) hotSpot_ = QPoint(preview_->width() / 2, std::min(preview_->height() / 2, 18));
    // The picture's top left corner at the start, which is where finish sends it when it slides
    // back.
    startGlobal_ = globalPosition - hotSpot_;
    lastGlobal_ = globalPosition;
    static_cast<DragPreview*>(preview_.data())->place(window->mapFromGlobal(startGlobal_));
    preview_->show();
    preview_->raise();
    // Installed on the application so that Escape is caught whichever widget has the focus.
    qApp->installEventFilter(this);
    // Makes the first step at once, so the builder learns of the position and the cursor is set
    // before the mouse moves again.
    move(globalPosition);
    return true;
}

void EditorDragController::renderPreview() {
    if (!preview_ || !widget_ || !target_) return;
    const bool statusDark = state_->statusBarColorScheme() == EditorColorScheme::dark;
    const auto image = renderDragPreview(*widget_, *state_->model()->panelStyle(), *provider_, target_->panelDark(),
                                         statusDark, target_->devicePixelRatioF());
    static_cast<DragPreview*>(preview_.data())->setImage(image);
    const QSize size = preview_->size();
    // A new picture can be smaller than the last one. Clamping keeps the pointer on it: a hot spot
    // at x 150 on a picture 60 wide moves to 60.
    hotSpot_.setX(std::clamp(hotSpot_.x(), 0, std::max(0, size.width())));
    hotSpot_.setY(std::clamp(hotSpot_.y(), 0, std::max(0, size.height())));
}

void EditorDragController::move(QPoint globalPosition) {
    if (!dragging_ || !builder_ || !target_) return;
    lastGlobal_ = globalPosition;
    if (preview_)
        static_cast<DragPreview*>(preview_.data())->place(preview_->parentWidget()->mapFromGlobal(globalPosition - hotSpot_));
    const QPointF local = target_->mapFromGlobal(QPointF(globalPosition));
    const bool inside = target_->rect().contains(local.toPoint());
    // Entering and leaving are reported only when `inside` changes, and entering comes before the
    // first update. begin resets inside_ to false, so a drag that starts over the target also
    // begins with an entry.
    if (inside && !inside_) builder_->draggingEntered();
    if (!inside && inside_) builder_->draggingExited();
    inside_ = inside;
    if (inside) builder_->draggingUpdated(local);
    builder_->sourceMoved();
    // Comes last, so that the cursor is asked for after the builder has heard of this position.
    applyCursor();
}

void EditorDragController::applyCursor() {
    QCursor cursor(Qt::ArrowCursor);
    switch (builder_->cursor()) {
    // Leaves whatever cursor is in force, including an override set earlier in the drag.
    case DragCursor::unchanged: return;
    case DragCursor::arrow: cursor = QCursor(Qt::ArrowCursor); break;
    case DragCursor::dragCopy: cursor = QCursor(Qt::DragCopyCursor); break;
    case DragCursor::disappearingItem: {
        // A small "gone" mark: a grey disc with a white bar.
        const qreal ratio = target_ ? target_->devicePixelRatioF() : 1;
        // Allocated in device pixels but drawn in a logical 24 x 24 square. Disc and bar are both
        // centred on (12, 12), which is also the cursor's hot spot.
        QPixmap pixmap(QSize(24, 24) * ratio);
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::white, 1.5));
        painter.setBrush(platform::palettecolor::resolve(platform::PaletteColor::cursorBadge));
        painter.drawEllipse(QRectF(4.75, 4.75, 14.5, 14.5));
        painter.fillRect(QRectF(8, 11, 8, 2), Qt::white);
        cursor = QCursor(pixmap, 12, 12);
        break;
    }
    case DragCursor::operationNotAllowed: cursor = QCursor(Qt::ForbiddenCursor); break;
    }
    // Qt keeps override cursors on a stack. The first one is pushed and later ones replace it, so
    // a single restore is enough at the end.
    if (cursorSet_) QGuiApplication::changeOverrideCursor(cursor);
    else QGuiApplication::setOverrideCursor(cursor);
    cursorSet_ = true;
}

void EditorDragController::release(QPoint globalPosition) {
    if (!dragging_) return;
    // Brings the builder up to the place of release, even if no mouse move was reported there.
    move(globalPosition);
    finish(false);
}

void EditorDragController::cancel() {
    if (dragging_) finish(true);
}

void EditorDragController::finish(bool escape) {
    // Cleared first, so that a move, release or cancel arriving while the drag is being wound up
    // returns at once.
    dragging_ = false;
    qApp->removeEventFilter(this);
    bool slideBack = false, poof = false;
    if (builder_) {
        builder_->previewContextChanged = nullptr;
        // Whether the panel's store has the widget. It is asked before and after endDragging: a
        // widget that was there before and not after has been removed by this drag, and that
        // brings the puff.
        auto held = [this] {
            return widget_ && builder_->panel() && builder_->panel()->widgetStore()->allWidgets().count(widget_->id()) > 0;
        };
        const bool wasHeld = held();
        // The image goes back where it came from when the widget could not go where it was released: a new
        // widget that did not land, a forbidden place, or a drag cancelled with Escape.
        slideBack = builder_->slidesBackOnCancel() &&
                    (escape || !inside_ || builder_->dragState() == DragState::forbidden || !wasHeld);
        // The choice to slide back is made before this call, while the builder still reports the
        // state of this drag.
        builder_->endDragging(escape);
        poof = wasHeld && !held();
    }
    builder_.reset();
    widget_.reset();
    payload_.clear();
    if (cursorSet_) QGuiApplication::restoreOverrideCursor();
    cursorSet_ = false;
    if (poof) showPoof(lastGlobal_);
    if (preview_) {
        if (slideBack && !poof)
            static_cast<DragPreview*>(preview_.data())
                ->slideBack(preview_->parentWidget()->mapFromGlobal(startGlobal_), slideBackSeconds);
        else
            preview_->deleteLater();
    }
    // A picture sliding back deletes itself when it arrives. Letting go of it here leaves the next
    // drag free to have its own.
    preview_.clear();
}

void EditorDragController::showPoof(QPoint globalPosition) {
    if (!target_) return;
    QWidget* window = target_->window();
    // The puff shows where the widget was let go; a release outside the window puffs at its nearest edge.
    QPoint centre = window->mapFromGlobal(globalPosition);
    // With a window 800 wide, a release at x 950 puffs at 800 and one at -30 puffs at 0.
    centre.setX(std::clamp(centre.x(), 0, std::max(0, window->width())));
    centre.setY(std::clamp(centre.y(), 0, std::max(0, window->height())));
    new PoofView(window, centre, poofSeconds);
}

// Returning true swallows the Escape key, so it ends the drag and does nothing else in the focused
// widget. Other events pass through unchanged.
bool EditorDragController::eventFilter(QObject* watched, QEvent* event) {
    if (dragging_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        finish(true);
        return true;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace korvel
