#include "BrenlowCore/Overlay/OverlayView.hpp"

#include <QEvent>
#include <QGraphicsEffect>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include "BrenlowCore/Modifiers/RoundedClipEffect.hpp"
#include "Platform/UI/Appearance/DynamicColor.hpp"
#include "Platform/UI/Layers/ImageBlur.hpp"
#include "Platform/UI/Layers/Layer.hpp"
#include "Platform/UI/Symbols/SymbolImage.hpp"

namespace brenlow {

namespace {

const platform::ViewAnimation& appearSpring() {
    static const auto spring = platform::ViewAnimation::springAnimation(0.5, 0.8, 0);
    return spring;
}

QPainterPath cardPath(const QRectF& rect) {
    return platform::roundedRectPath(rect, OverlayView::cornerRadius, platform::allCorners,
                                     platform::CornerCurve::continuous);
}

// The card itself: a translucent rounded surface standing in for the thick material, with its hairline border.
class OverlayCard final : public QWidget {
public:
    explicit OverlayCard(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TranslucentBackground);
        // Children are cut to the rounded shape, as the card is clipped to it.
        setGraphicsEffect(new RoundedClipEffect(OverlayView::cornerRadius, this));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF bounds = QRectF(rect());
        const QPainterPath shape = cardPath(bounds);
        painter.fillPath(shape, platform::DynamicColor(platform::SystemColor::windowBackground).withAlpha(0.94).resolve());
        // The border stroked inside the edge: inset by half the line width.
        painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.2f), 1));
        painter.drawPath(cardPath(bounds.adjusted(0.5, 0.5, -0.5, -0.5)));
    }
};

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
    : QWidget(parent), onDismiss_(std::move(onDismiss)), appearance_(0.0, [this] { update(); }) {
    setAttribute(Qt::WA_NoMousePropagation);
    setMouseTracking(true);
    card_ = new OverlayCard(this);
    auto* column = new QVBoxLayout(card_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->setSizeConstraint(QLayout::SetFixedSize);  // the content keeps its preferred size
    if (showCloseButton) {
        auto* row = new QHBoxLayout;
        row->setContentsMargins(20, 20, 20, 8);
        closeButton_ = new CloseButton(card_);
        row->addWidget(closeButton_);
        row->addStretch(1);
        column->addLayout(row);
        connect(closeButton_, &QToolButton::clicked, this, [this] {
            platform::ViewTransaction::withAnimation(platform::ViewAnimation::easeInOut(0.3), [this] {
                if (onDismiss_) onDismiss_();
            });
        });
    }
    if (content) column->addWidget(content);
    card_->hide();  // shown once it has sprung in
    if (parent) {
        parent->installEventFilter(this);
        setGeometry(parent->rect());
    }
    layoutCard();
}

OverlayView::~OverlayView() = default;

bool OverlayView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void OverlayView::layoutCard() {
    card_->adjustSize();
    const QSize size = card_->sizeHint().expandedTo(card_->minimumSizeHint());
    card_->resize(size);
    // Centred; content larger than the space is not shrunk, it overflows equally on both sides.
    card_->move((width() - size.width()) / 2, (height() - size.height()) / 2);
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
    setCardVisible(true);
}

void OverlayView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    setCardVisible(false);
}

void OverlayView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgbF(0, 0, 0, static_cast<float>(backdropOpacity)));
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
    // The shadow: the card's shape blurred, 10 points down.
    const double radius = 20;
    QImage shadow((cardRect.size() + QSizeF(4 * radius, 4 * radius)).toSize(), QImage::Format_ARGB32_Premultiplied);
    shadow.fill(Qt::transparent);
    {
        QPainter shadowPainter(&shadow);
        shadowPainter.setRenderHint(QPainter::Antialiasing);
        shadowPainter.fillPath(cardPath(QRectF(QPointF(2 * radius, 2 * radius), cardRect.size())),
                               QColor::fromRgbF(0, 0, 0, 0.15f));
    }
    platform::blurImage(shadow, radius);
    painter.drawImage(cardRect.topLeft() - QPointF(2 * radius, 2 * radius) + QPointF(0, 10), shadow);
    if (!card_->isVisible()) {
        if (snapshot_.isNull() || snapshot_.size() != card_->size()) snapshot_ = card_->grab();
        painter.drawPixmap(cardRect.topLeft(), snapshot_);
    }
    painter.restore();
}

// The backdrop takes every click and movement, so the views beneath never see them.
void OverlayView::mousePressEvent(QMouseEvent* event) { event->accept(); }
void OverlayView::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }
void OverlayView::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }
void OverlayView::mouseMoveEvent(QMouseEvent* event) { event->accept(); }
void OverlayView::wheelEvent(QWheelEvent* event) { event->accept(); }

}  // namespace brenlow
