#include "Platform/UI/Views/FocusRing.hpp"

#include <QPainter>

#include "Platform/UI/Appearance/AppearanceService.hpp"

namespace platform {

FocusRing::FocusRing(QWidget* parent, double radius) : QWidget(parent), radius_(radius) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    hide();
}

void FocusRing::showAround(const QRect& frame) {
    if (geometry() != frame) setGeometry(frame);
    raise();
    show();
    update();
}

void FocusRing::setRadius(double radius) {
    radius_ = radius;
    update();
}

void FocusRing::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(AppearanceService::shared().appearance().accent, lineWidth));
    p.setBrush(Qt::NoBrush);
    const double inset = lineWidth / 2;
    p.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), radius_, radius_);
}

}  // namespace platform
