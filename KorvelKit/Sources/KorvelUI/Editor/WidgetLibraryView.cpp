/*
 * Draws the widget palette and handles its pointer, drag and keyboard input. The tiles are not
 * child widgets: layoutNow computes their frames into the coordinator's itemFrames, and painting,
 * hit testing and key navigation all read that map. Pointer and keys both change the coordinator's
 * interaction state, whose announcement leads to syncHover, which sets the animations that
 * paintEvent reads. A drag starts here once the pointer has moved far enough, and its further
 * moves and release are passed to the builder view's drag controller. The Return, Enter and Space
 * keys add the chosen entry through the state's builder instead.
 */
#include "KorvelUI/Editor/EditorSidebar.hpp"


#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPointer>
#include <QAbstractButton>
#include <QPushButton>
#include <QRadialGradient>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

#include "BrenlowFoundation/Logging/AppLogger.hpp"
#include "KorvelUI/Editor/BuilderView.hpp"
#include "KorvelUI/Panel/PanelBackgrounds.hpp"
#include "KorvelUI/Settings/WidgetSettingsView.hpp"
#include "KorvelUI/SharedViews.hpp"
#include "Platform/UI/Appearance/Appearance.hpp"
#include "Platform/UI/Appearance/PaletteColor.hpp"
#include "Platform/UI/Symbols/SymbolImage.hpp"
#include "Platform/UI/Views/FocusRing.hpp"
#include "BrenlowCore/Controls/Dialogs.hpp"
#include "KorvelUI/Editor/EditorSidebarViews.hpp"

namespace korvel {

using namespace sidebar;

// The state must not be null, because the closing layoutNow already reads its capabilities. The
// builder view is needed as soon as the mouse moves over the library.
WidgetLibraryView::WidgetLibraryView(std::shared_ptr<WidgetEditorState> state, WidgetBuilderView* builderView,
                                     QWidget* parent)
    : QWidget(parent), state_(std::move(state)), builderView_(builderView) {
    installEditorAccessibility();
    // Without tracking, Qt reports moves just while a button is held, and tiles would not react to
    // a passing pointer.
    setMouseTracking(true);
    setObjectName(QStringLiteral("widgetLibraryView"));
    setFocusPolicy(Qt::TabFocus);
    keyboardRing_ = new platform::FocusRing(this, 9);
    keyboardRing_->setObjectName(QStringLiteral("libraryKeyboardRing"));
    keyboardRing_->hide();
    // The state announces before it changes: look at it once the change is made.
    hoverSubscription_ = coordinator_.interactionState()->objectWillChange().publisher().sink([this](platform::Void) {
        // Going from one tile to another can announce twice, once for the item and once for the
        // point. The flag folds such a burst into a single syncHover. With this as the timer's
        // context, the call is dropped if the view is gone by then.
        if (hoverPending_) return;
        hoverPending_ = true;
        QTimer::singleShot(0, this, [this] { syncHover(); });
    });
    layoutNow();
}

WidgetLibraryView::~WidgetLibraryView() = default;

// Goes over all placed tiles and not just the hovered one, so the tile being left animates back to
// 0 while the new one goes to 1. The pending flag is cleared first, so a change made from here on
// schedules another pass.
void WidgetLibraryView::syncHover() {
    hoverPending_ = false;
    const auto& interaction = *coordinator_.interactionState();
    const auto animation = platform::ViewAnimation::easeIn(0.2);
    for (const auto& [item, frame] : coordinator_.itemFrames) {
        auto& tile = tiles_[item];
        if (!tile) tile = std::make_unique<TileFeedback>([this] { update(); });
        const bool hovered = interaction.hoveredItem() == item;
        const double hover = hovered ? 1.0 : 0.0;
        // Compares with the animation's target, not its present value; otherwise each pointer move
        // would restart a fade that is already under way to the same goal.
        if (tile->hover.target() != hover) tile->hover.set(hover, animation);
        const QPointF point = hovered ? interaction.hoverPoint() : QPointF();
        if (tile->point.target() != point) tile->point.set(point, animation);
    }
    update();
}

// The value as animated at this moment, so it can lie between 0 and 1. A tile that has not been
// through syncHover yet counts as 0.
double WidgetLibraryView::presentedHover(WidgetLibraryItem item) const {
    auto found = tiles_.find(item);
    return found == tiles_.end() ? 0 : found->second->hover.value();
}

void WidgetLibraryView::setDark(bool dark) {
    dark_ = dark;
    update();
}

QSize WidgetLibraryView::sizeHint() const { return QSize(MenuEditorInspector::columnWidth - 24, int(height_)); }

void WidgetLibraryView::resizeEvent(QResizeEvent*) { layoutNow(); }

// Rebuilds the headers and frames from the top down, with y as the running lower edge. Three
// entries make two rows: the CPU group puts its third tile on the left of the second row and
// leaves the right half empty. The capabilities are read anew each time, so a change in them shows
// after the next layout.
void WidgetLibraryView::layoutNow() {
    coordinator_.itemFrames.clear();
    headers_.clear();
    // The lower limit keeps the tiles from collapsing while the view has no real width yet.
    const double w = std::max(100.0, double(width()));
    const double tileWidth = (w - kTileSpacing) / 2;
    double y = 18;  // "Widgets"
    for (auto group : allWidgetLibraryGroups) {
        y += kTileSpacing;
        headers_.push_back({group, QRectF(0, y, w, kGroupHeaderHeight)});
        y += kGroupHeaderHeight + kTileSpacing;
        const auto items = libraryGroupItems(group, state_->capabilities());
        for (std::size_t i = 0; i < items.size(); i += 2) {
            if (i > 0) y += kTileSpacing;
            coordinator_.itemFrames[items[i]] = QRectF(0, y, tileWidth, kTileHeight);
            if (i + 1 < items.size())
                coordinator_.itemFrames[items[i + 1]] = QRectF(tileWidth + kTileSpacing, y, tileWidth, kTileHeight);
            y += kTileHeight;
        }
    }
    height_ = y + 4;
    // The height follows from the number of rows and not from the width, so a resize caused by
    // this call computes the same height and the cycle ends. Rounding up keeps the last fraction
    // of a pixel inside the view.
    if (minimumHeight() != int(std::ceil(height_))) setMinimumHeight(int(std::ceil(height_)));
    update();
}

bool WidgetLibraryView::event(QEvent* event) {
    // The tiles' background follows the window's active state.
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate) update();
    return QWidget::event(event);
}

void WidgetLibraryView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setFont(systemFont(13, QFont::Medium));
    painter.setPen(textColour(dark_));
    painter.drawText(QRectF(4, 0, width(), 18), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Widgets"));
    for (const auto& header : headers_) {
        painter.setPen(textColour(dark_, 0.75));
        paintSymbol(painter, QString::fromStdString(libraryGroupSymbol(header.group)),
                    QRectF(header.frame.left() + 4, header.frame.top() + 1, 16, 16), textColour(dark_, 0.75));
        painter.drawText(header.frame.adjusted(25, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                         QString::fromStdString(libraryGroupTitle(header.group)));
    }
    const bool active = isActiveWindow();
    for (const auto& [item, frame] : coordinator_.itemFrames) {
        const auto found = tiles_.find(item);
        // Alpha values are computed from hover below, so it is held within 0 to 1. As it is the
        // animated value, a tile that was just left keeps its border and tilt until the fade ends.
        const double hover = found == tiles_.end() ? 0 : std::clamp(found->second->hover.value(), 0.0, 1.0);
        const QPointF p = found == tiles_.end() ? QPointF() : found->second->point.value();
        const bool hovered = hover > 0;
        painter.save();
        const double magnitude = std::hypot(p.x(), p.y());
        const QPainterPath shape = panelShape(frame, 8);
        // Shadow below (flat: clipping under a perspective transform is not exact), then the tilted tile. The
        // tile's background is translucent: the shadow falls around it, never through it.
        QPainterPath around;
        around.addRect(frame.adjusted(-8, -8, 8, 10));
        painter.setClipPath(around.subtracted(shape), Qt::IntersectClip);
        // Four faint layers, the largest first, add up to a soft edge that is darkest next to the
        // tile. Each is moved down by 2: the layer for 4 reaches 2 above the tile and 6 below it.
        for (int i = 4; i >= 1; --i) {
            QColor shadow(0, 0, 0);
            shadow.setAlphaF((dark_ ? 0.25 : 0.2) / 4);
            painter.fillPath(panelShape(frame.adjusted(-i, -i + 2, i, i + 2), 8 + i), shadow);
        }
        // The clip leaves out the tile's own shape, so it has to go before the background is
        // filled.
        painter.setClipping(false);
        if (hovered && magnitude > 0) {
            QTransform tilt;
            tilt.translate(frame.center().x(), frame.center().y());
            // Dividing by the magnitude leaves just the direction, so the tilt is equally strong
            // near the centre and at the edge. A point of (0.3, 0.4) has magnitude 0.5 and, at
            // full hover, turns -2.4 degrees about the x axis and 1.8 about the y axis. The
            // translations around it make the tile turn about its centre. A zero point is excluded
            // by the condition above.
            tilt.rotate(-3.0 * hover * p.y() / magnitude, Qt::XAxis);
            tilt.rotate(3.0 * hover * p.x() / magnitude, Qt::YAxis);
            tilt.translate(-frame.center().x(), -frame.center().y());
            painter.setTransform(tilt, true);
        }
        // The overlay background, which follows the window's active state.
        painter.fillPath(shape, overlayBackgroundColor(dark_, active));
        if (hovered) {
            painter.setPen(QPen(named(platform::PaletteColor::strongHairline, dark_, hover), 1));
            painter.drawPath(panelShape(frame.adjusted(0.5, 0.5, -0.5, -0.5), 7.5));
        }
        // Symbol and title move a little against the tile, which adds depth: up to 4 pixels
        // sideways at the left or right edge, and at most half a pixel vertically.
        const QPointF shift(8 * p.x(), p.y());
        const QColor colour = textColour(dark_, 0.8 + 0.2 * hover);
        paintSymbol(painter, QString::fromStdString(libraryItemSymbol(item)),
                    QRectF(frame.center().x() - 12, frame.top() + 8, 24, 24).translated(shift), colour);
        painter.setFont(systemFont(12));
        painter.setPen(colour);
        const QRectF titleRect(frame.left() + 4, frame.top() + 36, frame.width() - 8, 34);
        painter.drawText(titleRect.translated(shift), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                         QString::fromStdString(libraryItemTitle(item)));
        if (hovered && magnitude > 0) {
            const double w = frame.width(), h = frame.height(), m = std::max(w, h);
            // The highlight lies opposite the pointer. On a tile 100 by 100 with the point at
            // (0.25, 0), its centre moves from 50 to 0, the left edge, and its radius is 50 + 25 =
            // 75.
            QRadialGradient gradient(frame.topLeft() + QPointF(m / 2 - 2 * w * p.x(), m / 2 + 2 * h * p.y()),
                                     m / 2 + m * 50 / 200);
            QColor white(255, 255, 255);
            white.setAlphaF((dark_ ? 0.08 : 0.35) * hover);
            gradient.setColorAt(0, white);
            white.setAlphaF(0);
            gradient.setColorAt(1, white);
            painter.fillPath(shape, gradient);
        }
        painter.restore();
    }
}

// Just remembers the press, since it may still turn out to be a click. A press between tiles
// leaves pressPoint_ empty, so later moves go on as hovering.
void WidgetLibraryView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !coordinator_.isInteractivePoint(event->position())) return;
    pressPoint_ = event->position();
    pressGlobal_ = event->globalPosition().toPoint();
}

// Works in three stages: an accepted drag gets all moves, a press on a tile waits for the start
// distance with the hover frozen, and anything else updates the hover. Qt keeps sending moves to
// the pressed widget until the release, so a drag is followed outside this view too.
void WidgetLibraryView::mouseMoveEvent(QMouseEvent* event) {
    auto& drag = builderView_->dragController();
    if (forwarding_) {
        drag.move(event->globalPosition().toPoint());
        return;
    }
    if (pressPoint_ && (event->buttons() & Qt::LeftButton)) {
        // The distance is the sum of both directions: with a start distance of 10, a move of 6
        // across and 4 down is enough.
        if ((event->globalPosition().toPoint() - pressGlobal_).manhattanLength() >= QApplication::startDragDistance()) {
            const QPointF start = *pressPoint_;
            // Cleared before the attempt, so a drag that the controller declines isn't tried again
            // on each further move. The widget is taken from the press position, because the
            // pointer may be over another tile by now.
            pressPoint_.reset();
            if (auto widget = coordinator_.widget(start)) {
                forwarding_ = drag.begin(widget, start, pressGlobal_);
                if (forwarding_) drag.move(event->globalPosition().toPoint());
            }
        }
        return;
    }
    coordinator_.updateHover(event->position());
}

void WidgetLibraryView::mouseReleaseEvent(QMouseEvent* event) {
    pressPoint_.reset();
    if (!forwarding_) return;
    // Reset before the controller is called, so mouse events that arrive while it finishes the
    // drag are no longer forwarded.
    forwarding_ = false;
    builderView_->dragController().release(event->globalPosition().toPoint());
}

void WidgetLibraryView::leaveEvent(QEvent*) {
    // A point far outside all tiles makes the coordinator clear the hover. During a drag there is
    // nothing to clear, as creating the widget already did it.
    if (!forwarding_) coordinator_.updateHover({-1e6, -1e6});
}

// Sorts by top and then by left, because the map's enum order differs from the screen:
// storageUsage comes before processRAMUsage in the enum, but its tile is further down. Tiles of
// one row share exactly the same top, so comparing the numbers directly works.
std::vector<WidgetLibraryItem> WidgetLibraryView::itemsInReadingOrder() const {
    std::vector<std::pair<QRectF, WidgetLibraryItem>> placed;
    for (const auto& [item, frame] : coordinator_.itemFrames) placed.emplace_back(frame, item);
    std::sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) {
        return std::pair(a.first.top(), a.first.left()) < std::pair(b.first.top(), b.first.left());
    });
    std::vector<WidgetLibraryItem> items;
    for (const auto& entry : placed) items.push_back(entry.second);
    return items;
}

void WidgetLibraryView::keyPressEvent(QKeyEvent* event) {
    const auto items = itemsInReadingOrder();
    if (items.empty()) return QWidget::keyPressEvent(event);
    const auto current = keyboardItem_ ? std::find(items.begin(), items.end(), *keyboardItem_) : items.end();
    // Stays -1 if nothing is chosen or the chosen entry no longer has a tile. Left and Up then
    // start at the last tile, Right and Down at the first. Otherwise each key moves one step in
    // reading order and stops at the ends, so Up doesn't jump a whole row.
    const long at = current == items.end() ? -1 : static_cast<long>(current - items.begin());
    const long last = static_cast<long>(items.size()) - 1;
    long next = at;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up: next = at < 0 ? last : std::max(0L, at - 1); break;
    case Qt::Key_Right:
    case Qt::Key_Down: next = at < 0 ? 0 : std::min(last, at + 1); break;
    case Qt::Key_Home: next = 0; break;
    case Qt::Key_End: next = last; break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space: {
        const auto& builder = state_->builder();
        // Without a chosen tile, a builder or the editor mode, the key goes to the base class,
        // which lets the parent widget have it.
        if (!keyboardItem_ || !builder || !state_->editorMode()) return QWidget::keyPressEvent(event);
        builder->addWidget(makeLibraryWidget(*keyboardItem_));
        event->accept();
        return;
    }
    default: return QWidget::keyPressEvent(event);
    }
    event->accept();
    keyboardItem_ = items[static_cast<std::size_t>(next)];
    showKeyboardItem();
}

void WidgetLibraryView::showKeyboardItem() {
    const auto found = keyboardItem_ ? coordinator_.itemFrames.find(*keyboardItem_) : coordinator_.itemFrames.end();
    if (!hasFocus() || found == coordinator_.itemFrames.end()) {
        keyboardRing_->hide();
        setAccessibleDescription({});
        return;
    }
    auto& interaction = *coordinator_.interactionState();
    // A zero point keeps the tile flat: it gets the border and the stronger text, but no tilt,
    // shift or highlight.
    interaction.setHoverPoint({});
    interaction.setHoveredItem(*keyboardItem_);
    static_cast<platform::FocusRing*>(keyboardRing_)->showAround(found->second.toAlignedRect().adjusted(-3, -3, 3, 3));
    setAccessibleDescription(QString::fromStdString(libraryItemTitle(*keyboardItem_)));
    // The ring goes when the pointer is used again.
    platform::onNextPointerPress(this, [self = QPointer<WidgetLibraryView>(this)] {
        if (!self) return;
        self->keyboardItem_.reset();
        self->keyboardRing_->hide();
    });
    // The tiles are only painted, so the ring, already placed around the chosen one, serves as the
    // widget to scroll to. The search ends at the nearest scroll area.
    for (QWidget* above = parentWidget(); above; above = above->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(above)) {
            area->ensureWidgetVisible(keyboardRing_, 0, 12);
            break;
        }
}

void WidgetLibraryView::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    // From the keys the first tile is chosen at once.
    if (!platform::focusCameFromKeyboard(*event)) return;
    const auto items = itemsInReadingOrder();
    if (!keyboardItem_ && !items.empty()) keyboardItem_ = items.front();
    showKeyboardItem();
}

void WidgetLibraryView::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    // Reads the ring's visibility, so it has to come before the ring is hidden below.
    platform::focusLeaves(this, !keyboardRing_->isHidden());
    platform::forgetPointerPress(this);
    keyboardRing_->hide();
    // Clears the hover just where it belongs to the keyboard's tile; if the pointer has since
    // moved to another tile, that hover stays. The choice is reset last because this comparison
    // needs it.
    if (keyboardItem_ && coordinator_.interactionState()->hoveredItem() == keyboardItem_)
        coordinator_.interactionState()->resetHover();
    keyboardItem_.reset();
}

}  // namespace korvel
