#include "BrenlowProduct/FeedbackUI/FeedbackGlow.hpp"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QLinearGradient>

#include "BrenlowProduct/AuroraView/AuroraView.hpp"

namespace brenlow {

namespace {
std::vector<platform::DynamicColor> spots(const std::vector<QColor>& colors) {
    std::vector<platform::DynamicColor> result;
    for (const QColor& color : colors) result.emplace_back(FeedbackGlow::saturated(color));
    return result;
}
}  // namespace

QColor FeedbackGlow::saturated(const QColor& color, double factor) {
    float h, s, v, a;
    color.getHsvF(&h, &s, &v, &a);
    return QColor::fromHsvF(h, std::min(1.0f, static_cast<float>(s * factor)), v, a);
}

FeedbackGlow::FeedbackGlow(const std::vector<QColor>& colors, QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    aurora_ = new AuroraView(spots(colors), speed, this);
    // One effect does both the glow's strength and its fade downwards.
    auto* effect = new QGraphicsOpacityEffect(this);
    effect->setOpacity(opacity);
    QLinearGradient fade(0, 0, 0, glowHeight);
    fade.setColorAt(0, Qt::black);
    QColor faint(Qt::black);
    faint.setAlphaF(0.15f);
    fade.setColorAt(0.5, faint);
    fade.setColorAt(1, Qt::transparent);
    effect->setOpacityMask(fade);
    setGraphicsEffect(effect);
    if (parent) {
        parent->installEventFilter(this);
        setGeometry(0, 0, parent->width(), glowHeight);
    }
    lower();
}

void FeedbackGlow::setColors(const std::vector<QColor>& colors) { aurora_->setSpots(spots(colors)); }

bool FeedbackGlow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(0, 0, parentWidget()->width(), glowHeight);
        lower();
    }
    return QWidget::eventFilter(watched, event);
}

void FeedbackGlow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    aurora_->setGeometry(rect());
}

}  // namespace brenlow
