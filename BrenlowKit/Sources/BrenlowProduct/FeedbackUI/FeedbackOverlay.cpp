#include "BrenlowProduct/FeedbackUI/FeedbackOverlay.hpp"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>
#include <QVBoxLayout>

#include "BrenlowCore/Modifiers/ViewModifiers.hpp"
#include "BrenlowProduct/FeedbackUI/FeedbackStyle.hpp"
#include "Platform/UI/Views/ViewFade.hpp"

namespace brenlow {

namespace {

const platform::ViewAnimation openSpring = platform::ViewAnimation::springAnimation(0.4, 0.85, 0);
const platform::ViewAnimation closeSpring = platform::ViewAnimation::springAnimation(0.35, 0.85, 0);

/// The card's surface; clicks inside it stop here and never reach the backdrop.
class OverlayCard final : public QWidget {
public:
    explicit OverlayCard(QWidget* parent) : QWidget(parent) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        feedbackstyle::paintOpaqueGlassFallback(painter, QRectF(rect()), FeedbackOverlay::cornerRadius);
    }
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }
    void wheelEvent(QWheelEvent* event) override { event->accept(); }
};

}  // namespace

FeedbackOverlay::FeedbackOverlay(QWidget* page, double bottomInset, std::function<void()> onClose)
    : QWidget(page),
      page_(page),
      bottomInset_(bottomInset),
      onClose_(std::move(onClose)),
      frame_(QRectF(), [this] { layoutCard(); }) {
    setAttribute(Qt::WA_NoSystemBackground);
    card_ = new OverlayCard(this);
    card_->installEventFilter(this);
    escape_ = new QShortcut(QKeySequence(Qt::Key_Escape), page, nullptr, nullptr, Qt::WindowShortcut);
    escape_->setEnabled(false);
    connect(escape_, &QShortcut::activated, this, [this] {
        if (presented_ && onClose_) onClose_();
    });
    page->installEventFilter(this);
    setGeometry(page->rect());
    hide();
}

FeedbackOverlay::~FeedbackOverlay() {
    if (page_) page_->removeEventFilter(this);
}

QRect FeedbackOverlay::cardTarget() const {
    if (!content_) return {};
    const QRect area = rect().adjusted(margin, margin, -margin, -margin - static_cast<int>(bottomInset_));
    QSize size = content_->sizeHint().boundedTo(content_->maximumSize()).boundedTo(area.size());
    size = size.expandedTo(content_->minimumSizeHint().boundedTo(area.size()));
    return QRect(QPoint(area.left() + (area.width() - size.width()) / 2, area.top() + (area.height() - size.height()) / 2),
                 size);
}

void FeedbackOverlay::present(QWidget* content, const QRect& from) {
    if (content_ && content_ != content) {
        card_->layout()->removeWidget(content_);
        content_->hide();
        content_->deleteLater();
    }
    content_ = content;
    content->setParent(card_);
    card_->layout()->addWidget(content);
    content->show();
    const bool wasPresented = presented_;
    presented_ = true;
    escape_->setEnabled(true);
    setGeometry(page_->rect());
    raise();
    show();
    const QRectF target = cardTarget();
    if (!from.isNull() && !wasPresented) {
        frame_.set(QRectF(from), std::nullopt);
        frame_.set(target, openSpring);
    } else {
        frame_.set(target, std::nullopt);
    }
    if (!wasPresented) platform::ViewFade::set(this, 0);
    platform::ViewFade::fade(this, 1, openSpring);
    content->setFocus(Qt::OtherFocusReason);
    if (QWidget* first = content->nextInFocusChain(); first && content->isAncestorOf(first))
        first->setFocus(Qt::OtherFocusReason);
}

void FeedbackOverlay::dismiss(const QRect& to) {
    if (!presented_) return;
    presented_ = false;
    escape_->setEnabled(false);
    if (!to.isNull()) frame_.set(QRectF(to), closeSpring);
    QPointer<FeedbackOverlay> self(this);
    platform::ViewFade::fade(this, 0, closeSpring, [self](bool finished) {
        if (!self || !finished || self->presented_) return;
        self->hide();
        if (self->content_) {
            self->card_->layout()->removeWidget(self->content_);
            self->content_->deleteLater();
        }
        self->content_ = nullptr;
    });
}

void FeedbackOverlay::layoutCard() {
    const QRect frame = frame_.value().toAlignedRect();
    card_->setGeometry(frame.isValid() ? frame : cardTarget());
    card_->layout()->activate();  // the card's content follows its frame at once, not a turn later
    update();
}

bool FeedbackOverlay::eventFilter(QObject* watched, QEvent* event) {
    // The card follows its content when that grows or shrinks (the form's attachments, a message).
    if (watched == card_ && event->type() == QEvent::LayoutRequest && presented_) {
        const QRectF target = cardTarget();
        if (target != frame_.target()) frame_.set(target, openSpring);
    }
    if (watched == page_ && event->type() == QEvent::Resize) {
        setGeometry(page_->rect());
        if (content_ && !frame_.isAnimating()) frame_.set(cardTarget(), std::nullopt);
    }
    return QWidget::eventFilter(watched, event);
}

void FeedbackOverlay::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor dim(Qt::black);
    dim.setAlphaF(static_cast<float>(backdropOpacity));
    painter.fillRect(rect(), dim);
    QColor shadow = Qt::black;
    shadow.setAlphaF(0.2f);
    paintCutOutShadow(painter, feedbackstyle::roundedRect(QRectF(card_->geometry()), cornerRadius), shadow, 20,
                      QPointF(0, 10));
}

void FeedbackOverlay::mousePressEvent(QMouseEvent* event) {
    pressedOnBackdrop_ = !card_->geometry().contains(event->position().toPoint());
    event->accept();
}

void FeedbackOverlay::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (std::exchange(pressedOnBackdrop_, false) && !card_->geometry().contains(event->position().toPoint()) &&
        presented_ && onClose_)
        onClose_();
}

void FeedbackOverlay::wheelEvent(QWheelEvent* event) { event->accept(); }

}  // namespace brenlow
