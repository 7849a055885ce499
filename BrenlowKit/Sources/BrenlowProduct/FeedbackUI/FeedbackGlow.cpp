#include "BrenlowProduct/FeedbackUI/FeedbackGlow.hpp"

#include <QEvent>
#include <QLinearGradient>
#include <QPainter>

#include "BrenlowProduct/AuroraView/AuroraView.hpp"

namespace brenlow {

namespace {
std::vector<platform::DynamicColor> spots(const std::vector<QColor>& colors) {
    std::vector<platform::DynamicColor> result;
    for (const QColor& color : colors) result.emplace_back(FeedbackGlow::saturated(color));
    return result;
}
}  // namespace

QLinearGradient FeedbackGlow::fade() {
    QLinearGradient fade(0, 0, 0, glowHeight);
    QColor strength(Qt::black);
    strength.setAlphaF(static_cast<float>(opacity));
    fade.setColorAt(0, strength);
    strength.setAlphaF(static_cast<float>(opacity * 0.15));
    fade.setColorAt(0.5, strength);
    fade.setColorAt(1, Qt::transparent);
    return fade;
}

QColor FeedbackGlow::saturated(const QColor& color, double factor) {
    float h, s, v, a;
    color.getHsvF(&h, &s, &v, &a);
    return QColor::fromHsvF(h, std::min(1.0f, static_cast<float>(s * factor)), v, a);
}

FeedbackGlow::FeedbackGlow(const std::vector<QColor>& colors, QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    aurora_ = new AuroraView(spots(colors), speed, this);
    // The glow's strength and its fade downwards are laid into the aurora's own picture, drawn at an eighth of
    // the screen's resolution (its bands have no edges) and repainted only where a change shows: the text over
    // the glow is then drawn again a few times a second instead of at every frame.
    platform::KeptLayerPicture::Soft soft;
    soft.reduction = softReduction;
    soft.visibleStep = visibleStep;
    soft.framesPerSecond = framesPerSecond;
    soft.fade = fade();
    aurora_->setSoftPicture(std::move(soft));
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
