#include "BrenlowCore/Overlay/OverlayView.hpp"

#include <algorithm>

#include <QAccessibleWidget>
#include <QEvent>
#include <QGraphicsEffect>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>
#include <QStyleHints>
#include <QToolButton>
#include <QVBoxLayout>

#include "BrenlowCore/Modifiers/RoundedClipEffect.hpp"
#include "BrenlowCore/Modifiers/ViewModifiers.hpp"
#include "BrenlowCore/Screens/ScreenFacts.hpp"
#include "Platform/UI/Appearance/DynamicColor.hpp"
#include "Platform/UI/Layers/ImageBlur.hpp"
#include "Platform/UI/Layers/Layer.hpp"
#include "Platform/UI/Symbols/SymbolImage.hpp"
#include "Platform/UI/Views/ViewFade.hpp"

namespace brenlow {

namespace {

const platform::ViewAnimation& appearSpring() {
    static const auto spring = platform::ViewAnimation::springAnimation(0.5, 0.8, 0);
    return spring;
}
const platform::ViewAnimation& growSpring() {
    static const auto spring = platform::ViewAnimation::springAnimation(0.4, 0.85, 0);
    return spring;
}
const platform::ViewAnimation& shrinkSpring() {
    static const auto spring = platform::ViewAnimation::springAnimation(0.35, 0.85, 0);
    return spring;
}

constexpr double shadowRadius = 20;
constexpr QPointF shadowOffset(0, 10);

QPainterPath cardPath(const QRectF& rect, double radius) {
    return platform::roundedRectPath(rect, radius, platform::allCorners, platform::CornerCurve::continuous);
}

// The card itself: by default a translucent rounded surface standing in for the thick material, with its hairline
// border; an overlay may paint its own surface.
class OverlayCard final : public QWidget {
public:
    OverlayCard(const OverlayOptions& options, QWidget* parent)
        : QWidget(parent), radius_(options.cornerRadius), paintSurface_(options.paintSurface) {
        setAttribute(Qt::WA_TranslucentBackground);
        // Children are cut to the rounded shape, as the card is clipped to it.
        if (options.cutsContentToShape) setGraphicsEffect(new RoundedClipEffect(radius_, this));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QRectF bounds = QRectF(rect());
        if (paintSurface_) {
            paintSurface_(painter, bounds);
            return;
        }
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(cardPath(bounds, radius_),
                         platform::DynamicColor(platform::SystemColor::windowBackground).withAlpha(0.94).resolve());
        // The border stroked inside the edge: inset by half the line width.
        painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.2f), 1));
        painter.drawPath(cardPath(bounds.adjusted(0.5, 0.5, -0.5, -0.5), radius_));
    }

private:
    double radius_;
    std::function<void(QPainter&, const QRectF&)> paintSurface_;
};

// A screen reader meets the card as a modal dialog named as its content: what the backdrop covers is out of its
// reach while the card shows, as it is out of the mouse's and the keyboard's.
class OverlayCardAccessible final : public QAccessibleWidget {
public:
    explicit OverlayCardAccessible(QWidget* card) : QAccessibleWidget(card, QAccessible::Dialog) {}
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.modal = true;
        return state;
    }
};

QAccessibleInterface* overlayCardFactory(const QString&, QObject* object) {
    auto* card = dynamic_cast<OverlayCard*>(object);
    return card ? new OverlayCardAccessible(card) : nullptr;
}

// The widget a focus proxy hands the keyboard to.
QWidget* focusTarget(QWidget* widget) {
    while (widget && widget->focusProxy()) widget = widget->focusProxy();
    return widget;
}

class CloseButton final : public QToolButton {
public:
    explicit CloseButton(QWidget* parent) : QToolButton(parent) {
        setAutoRaise(true);
        setCursor(Qt::ArrowCursor);
        setFixedSize(24, 24);
        setFocusPolicy(Qt::TabFocus);
        setAccessibleName(QStringLiteral("Close"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QColor color = platform::systemcolor::resolve(platform::SystemColor::label);
        platform::SymbolImage::paint(painter, QStringLiteral("xmark.circle.fill"), QRectF(rect()).adjusted(2, 2, -2, -2),
                                     isDown() ? color.darker(130) : color);
    }
};

}  // namespace

OverlayView::OverlayView(QWidget* content, bool showCloseButton, std::function<void()> onDismiss, QWidget* parent)
    : OverlayView(content, OverlayOptions{.showCloseButton = showCloseButton}, std::move(onDismiss), parent) {}

OverlayView::OverlayView(QWidget* content, OverlayOptions options, std::function<void()> onDismiss, QWidget* parent)
    : QWidget(parent),
      options_(std::move(options)),
      onDismiss_(std::move(onDismiss)),
      appearance_(0.0, [this] { update(); }),
      frame_(QRectF(), [this] { placeCard(); }) {
    static const bool accessible = [] {
        QAccessible::installFactory(overlayCardFactory);
        return true;
    }();
    (void)accessible;
    setAttribute(Qt::WA_NoMousePropagation);
    setMouseTracking(true);
    card_ = new OverlayCard(options_, this);
    column_ = new QVBoxLayout(card_);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    // A springing card keeps its content's preferred size; a growing one is given its frame.
    if (!grows()) column_->setSizeConstraint(QLayout::SetFixedSize);
    if (options_.showCloseButton) {
        auto* row = new QHBoxLayout;
        row->setContentsMargins(20, 20, 20, 8);
        closeButton_ = new CloseButton(card_);
        row->addWidget(closeButton_);
        row->addStretch(1);
        column_->addLayout(row);
        closeRow_ = row;
        connect(closeButton_, &QToolButton::clicked, this, [this] {
            platform::ViewTransaction::withAnimation(platform::ViewAnimation::easeInOut(0.3), [this] {
                if (onDismiss_) onDismiss_();
            });
        });
    }
    if (options_.escapeCloses) {
        // On the overlay itself: the shortcut is live only while the overlay shows, and only in its window.
        escape_ = new QShortcut(QKeySequence(Qt::Key_Escape), this, nullptr, nullptr, Qt::WindowShortcut);
        connect(escape_, &QShortcut::activated, this, &OverlayView::closeFromInput);
    }
    setContent(content);
    if (grows()) card_->installEventFilter(this);
    else card_->hide();  // shown once it has sprung in
    if (parent) {
        parent->installEventFilter(this);
        setGeometry(parent->rect());
    }
    if (grows()) hide();
    else layoutCard();
}

OverlayView::~OverlayView() {
    // Deleted while it shows (its owner took it away): the keyboard goes back, not nowhere. An overlay that goes
    // with its window has been hidden by then, and gave it back on the way.
    if (isVisible()) giveBackFocus();
}

void OverlayView::setContent(QWidget* content) {
    if (content_ == content) return;
    if (content_) {
        column_->removeWidget(content_);
        content_->hide();
        content_->deleteLater();
    }
    content_ = content;
    if (!content) return;
    column_->addWidget(content);
    card_->setAccessibleName(content->accessibleName());
}

void OverlayView::present(QWidget* content, const QRect& from) {
    setContent(content);
    if (content) content->show();
    if (parentWidget()) setGeometry(parentWidget()->rect());
    raise();
    if (!grows()) {
        if (isVisible()) layoutCard();
        show();  // springs in, and takes the keyboard
        takeFocus();  // the new content's first control (and the keyboard of a window not shown yet)
        return;
    }
    const bool wasPresented = cardVisible_;
    cardVisible_ = true;
    show();
    const QRectF target = cardTarget();
    if (!from.isNull() && !wasPresented) {
        frame_.set(QRectF(from), std::nullopt);
        frame_.set(target, growSpring());
    } else {
        frame_.set(target, std::nullopt);
    }
    if (!wasPresented) platform::ViewFade::set(this, 0);
    platform::ViewFade::fade(this, 1, growSpring());
    takeFocus();
}

void OverlayView::dismiss(const QRect& to) {
    if (!cardVisible_) return;
    giveBackFocus();
    if (!grows()) {
        hide();  // springs out
        setContent(nullptr);
        return;
    }
    cardVisible_ = false;
    if (!to.isNull()) frame_.set(QRectF(to), shrinkSpring());
    QPointer<OverlayView> self(this);
    platform::ViewFade::fade(this, 0, shrinkSpring(), [self](bool finished) {
        if (!self || !finished || self->cardVisible_) return;
        self->hide();
        self->setContent(nullptr);
    });
}

void OverlayView::takeFocus() {
    QWidget* focused = window()->focusWidget();
    if (focused && focused != this && !isAncestorOf(focused)) returnFocus_ = focused;
    focusContent();
}

// The keyboard goes back to where it was, unless the user has taken it elsewhere meanwhile.
void OverlayView::giveBackFocus() {
    QWidget* focused = window()->focusWidget();
    if (returnFocus_ && (!focused || focused == this || isAncestorOf(focused))) returnFocus_->setFocus(Qt::OtherFocusReason);
    returnFocus_ = nullptr;
}

bool OverlayView::holdsKeyboard() const { return cardVisible_ && isVisible() && isEnabled(); }

std::vector<QWidget*> OverlayView::cardControls() const {
    const Qt::FocusPolicy tab = QGuiApplication::styleHints()->tabFocusBehavior() == Qt::TabFocusAllControls
                                    ? Qt::TabFocus
                                    : Qt::StrongFocus;
    // In the window's tab order (the chain runs through the whole window and back), the card's controls only.
    std::vector<QWidget*> controls;
    for (QWidget* widget = card_->nextInFocusChain(); widget && widget != card_; widget = widget->nextInFocusChain()) {
        QWidget* target = focusTarget(widget);
        if (!card_->isAncestorOf(target) || !target->isEnabled() || !target->isVisibleTo(card_)) continue;
        if ((target->focusPolicy() & tab) != tab) continue;
        if (std::find(controls.begin(), controls.end(), target) == controls.end()) controls.push_back(target);
    }
    return controls;
}

// Tab and Shift+Tab go round the card's controls while the card shows: from the last to the first and back, never
// to what the backdrop covers.
bool OverlayView::focusNextPrevChild(bool next) {
    if (!holdsKeyboard()) {
        // A card on its way out (no longer taking input) hands the keyboard back rather than on to a neighbour.
        if (returnFocus_ && returnFocus_->isEnabled() && returnFocus_->isVisible()) {
            giveBackFocus();
            return true;
        }
        return QWidget::focusNextPrevChild(next);
    }
    const std::vector<QWidget*> controls = cardControls();
    if (controls.empty()) return true;  // nothing to go to, and nothing beneath either
    const auto count = static_cast<std::ptrdiff_t>(controls.size());
    const auto at = std::find(controls.begin(), controls.end(), focusTarget(window()->focusWidget())) - controls.begin();
    std::ptrdiff_t to = next ? 0 : count - 1;
    if (at < count) to = (at + (next ? 1 : count - 1)) % count;
    controls[static_cast<std::size_t>(to)]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void OverlayView::focusContent() {
    if (!content_) return;
    // The content's first control that Tab would reach (not merely the next widget in the chain, which may be
    // a box that takes no focus); content without one holds the keyboard itself.
    for (QWidget* control : cardControls()) {
        if (content_->isAncestorOf(control)) {
            control->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    content_->setFocus(Qt::OtherFocusReason);
}

void OverlayView::closeFromInput() {
    if (cardVisible_ && onDismiss_) onDismiss_();
}

bool OverlayView::eventFilter(QObject* watched, QEvent* event) {
    // A fitted card follows its content when that grows or shrinks (a form's attachments, a message).
    if (watched == card_ && event->type() == QEvent::LayoutRequest && cardVisible_ && options_.fitWithin) {
        const QRectF target = cardTarget();
        if (target != frame_.target()) frame_.set(target, growSpring());
    }
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        followSpace();  // the card keeps the middle of its window
    } else if (watched == watchedWindow_ && event->type() == QEvent::Move) {
        followSpace();  // a window moved partly off its screen, or back onto it
    }
    return QWidget::eventFilter(watched, event);
}

// The card keeps the middle of the space it is shown in, and a fitted one its margins there, when that changes;
// the overlay is drawn again only when the card has moved.
void OverlayView::followSpace() {
    if (!grows()) {
        const QRect before = card_->geometry();
        layoutCard();
        if (card_->geometry() != before) update();  // painted from its snapshot while it springs
        return;
    }
    if (!content_ || frame_.isAnimating()) return;
    const QRectF target = cardTarget();
    if (target != frame_.target()) frame_.set(target, std::nullopt);
}

void OverlayView::watchWindow(QWidget* window) {
    if (window == watchedWindow_) return;
    if (watchedWindow_ && watchedWindow_ != parentWidget()) watchedWindow_->removeEventFilter(this);
    watchedWindow_ = window;
    if (window && window != parentWidget()) window->installEventFilter(this);
}

QRect OverlayView::shownArea() const {
    const auto part = ScreenFacts::partOnScreens(QRect(mapToGlobal(QPoint(0, 0)), size()));
    // Wholly on the screens (across two of them, too), or on none (no screen, a window not placed): all of it.
    if (part.whole || part.shown.isEmpty()) return rect();
    return QRect(mapFromGlobal(part.shown.topLeft()), part.shown.size());
}

QRect OverlayView::cardTarget() const {
    const QRect space = shownArea();
    if (!options_.fitWithin) {
        const QSize size = card_->sizeHint().expandedTo(card_->minimumSizeHint());
        // Centred; content larger than the space is not shrunk, it overflows equally on both sides.
        return QRect(QPoint(space.left() + (space.width() - size.width()) / 2,
                            space.top() + (space.height() - size.height()) / 2),
                     size);
    }
    if (!content_) return {};
    const QRect area = space.marginsRemoved(*options_.fitWithin);
    const QSize row = closeRow_ ? closeRow_->sizeHint() : QSize(0, 0);
    const QSize room(area.width(), std::max(0, area.height() - row.height()));
    QSize size = content_->sizeHint().boundedTo(content_->maximumSize()).boundedTo(room);
    size = size.expandedTo(content_->minimumSizeHint().boundedTo(room));
    size = QSize(std::max(size.width(), std::min(row.width(), area.width())), size.height() + row.height());
    return QRect(QPoint(area.left() + (area.width() - size.width()) / 2, area.top() + (area.height() - size.height()) / 2),
                 size);
}

// A springing card: at its content's size, in the centre.
void OverlayView::layoutCard() {
    card_->adjustSize();
    card_->setGeometry(cardTarget());
}

// A growing card: where its frame is on the way to its place.
void OverlayView::placeCard() {
    const QRect frame = frame_.value().toAlignedRect();
    card_->setGeometry(frame.isValid() ? frame : cardTarget());
    card_->layout()->activate();  // the content follows the frame at once, not a turn later
    update();
}

void OverlayView::setCardVisible(bool visible) {
    if (visible == cardVisible_) return;
    cardVisible_ = visible;
    layoutCard();
    snapshot_ = card_->grab();
    card_->hide();
    appearance_.set(visible ? 1.0 : 0.0, appearSpring(), [this, visible] {
        if (visible && cardVisible_) card_->show();
        update();
    });
}

void OverlayView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (parentWidget()) setGeometry(parentWidget()->rect());
    watchWindow(window());
    if (grows()) {
        followSpace();  // the window may have moved while the overlay was hidden
        return;
    }
    setCardVisible(true);
    takeFocus();
}

void OverlayView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    watchWindow(nullptr);
    if (grows()) return;
    giveBackFocus();
    setCardVisible(false);
}

void OverlayView::paintShadow(QPainter& painter, const QRectF& cardRect) const {
    const QColor color = QColor::fromRgbF(0, 0, 0, static_cast<float>(options_.shadowOpacity));
    if (options_.shadowOutsideOnly) {
        paintCutOutShadow(painter, cardPath(cardRect, options_.cornerRadius), color, shadowRadius, shadowOffset);
        return;
    }
    // The card's shape blurred, beneath it.
    const double radius = shadowRadius;
    QImage shadow((cardRect.size() + QSizeF(4 * radius, 4 * radius)).toSize(), QImage::Format_ARGB32_Premultiplied);
    shadow.fill(Qt::transparent);
    {
        QPainter shadowPainter(&shadow);
        shadowPainter.setRenderHint(QPainter::Antialiasing);
        shadowPainter.fillPath(cardPath(QRectF(QPointF(2 * radius, 2 * radius), cardRect.size()), options_.cornerRadius),
                               color);
    }
    platform::blurImage(shadow, radius);
    painter.drawImage(cardRect.topLeft() - QPointF(2 * radius, 2 * radius) + shadowOffset, shadow);
}

void OverlayView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgbF(0, 0, 0, static_cast<float>(options_.backdropOpacity)));
    if (grows()) {
        // The card is on screen itself; the fade of the whole overlay carries it in and out.
        painter.setRenderHint(QPainter::Antialiasing);
        paintShadow(painter, QRectF(card_->geometry()));
        return;
    }
    if (!card_->isVisible()) layoutCard();
    const double progress = appearance_.value();
    const double scale = 0.8 + 0.2 * progress;
    const double opacity = std::clamp(progress, 0.0, 1.0);
    if (opacity <= 0) return;

    const QRectF cardRect = QRectF(card_->geometry());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(cardRect.center());
    painter.scale(scale, scale);
    painter.translate(-cardRect.center());
    painter.setOpacity(opacity);
    paintShadow(painter, cardRect);
    if (!card_->isVisible()) {
        if (snapshot_.isNull() || snapshot_.size() != card_->size()) snapshot_ = card_->grab();
        painter.drawPixmap(cardRect.topLeft(), snapshot_);
    }
    painter.restore();
}

// The backdrop takes every click and movement, so the views beneath never see them. Clicks inside the card that
// its content leaves alone arrive here too, and never close the overlay.
void OverlayView::mousePressEvent(QMouseEvent* event) {
    event->accept();
    pressedOnBackdrop_ = options_.backdropClickCloses && !card_->geometry().contains(event->position().toPoint());
}

void OverlayView::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (std::exchange(pressedOnBackdrop_, false) && !card_->geometry().contains(event->position().toPoint()))
        closeFromInput();
}

void OverlayView::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }
void OverlayView::mouseMoveEvent(QMouseEvent* event) { event->accept(); }
void OverlayView::wheelEvent(QWheelEvent* event) { event->accept(); }

}  // namespace brenlow
