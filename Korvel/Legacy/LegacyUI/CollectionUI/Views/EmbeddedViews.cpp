/*
 * Draws the small views that sit inside collection rows and cards: a light sweeping over a content
 * view, an image recoloured by a gradient, a turning fan and a tinted result tile. The light and
 * the fan share one pattern: an endless animation writes a single number, a phase or an angle, and
 * asks for a repaint, and the paint code derives the moving picture from that number. The badge
 * and the tile have no motion and take their content through setup.
 */
#include "Korvel/Legacy/LegacyUI/CollectionUI/Views/EmbeddedViews.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <QBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMetaObject>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include "BrenlowKit/Sources/BrenlowCore/Backgrounds/BackgroundView.hpp"
#include "Korvel/Legacy/LegacyKit/Extensions/ViewHelpers.hpp"
#include "Korvel/LocalizedText/LocalizedString.hpp"
#include "KorvelKit/Sources/KorvelFoundation/Formatters/ValueText.hpp"
#include "Platform/Core/Formatting/ByteCountFormatter.hpp"
#include "Platform/UI/Appearance/SystemColor.hpp"

namespace korvel::items {

using platform::DynamicColor;
using platform::SystemColor;


// MARK: ShimmerView

class ShimmerView::Light final : public QWidget {
public:
    // Lies over the content as a sibling, so it has to let the mouse through to the views beneath.
    explicit Light(ShimmerView* owner) : QWidget(owner), owner_(owner) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (!owner_->shimmering_) return;
        QPainter painter(this);
        const double w = width();
        // At width 200 the band is 70 wide and its centre runs from -70 to 270. The edges lie 35
        // to either side, so the band is out of view at both ends and the loop restarts unseen.
        const double band = std::max(60.0, w * 0.35);
        const double centre = -band + owner_->phase_ * (w + 2 * band);
        QLinearGradient gradient(centre - band / 2, 0, centre + band / 2, 0);
        const bool dark = platform::Appearance::current().dark;
        QColor light = dark ? QColor(255, 255, 255, 22) : QColor(255, 255, 255, 120);
        // A gradient continues its end colours beyond its stops, so with transparent ends the
        // whole rectangle can be filled and only the band shows.
        QColor none = light;
        none.setAlpha(0);
        gradient.setColorAt(0, none);
        gradient.setColorAt(0.5, light);
        gradient.setColorAt(1, none);
        painter.fillRect(rect(), gradient);
    }

private:
    ShimmerView* owner_;
};

ShimmerView::ShimmerView(QWidget* parent) : QWidget(parent) {
    light_ = new Light(this);
    animation_ = new QVariantAnimation(this);
    animation_->setStartValue(0.0);
    // The sweep covers the width at 230 points a second, then pauses 0.4 s (the end of the range is off view).
    animation_->setEndValue(1.0);
    animation_->setLoopCount(-1);
    QObject::connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        // Reaches 1 before the loop ends and is held there for the pause. At width 300 the loop
        // lasts 3139 ms and the factor is 1 + 400 / 2739, so the phase is full after about 2739
        // ms.
        phase_ = std::min(1.0, value.toDouble() * (1.0 + 400.0 / std::max(1, sweepMilliseconds() - 400)));
        light_->update();
    });
}

ShimmerView::~ShimmerView() { animation_->stop(); }

int ShimmerView::sweepMilliseconds() const {
    const double travel = std::max(1, width()) * 1.7 + 120;
    return int(travel / 230.0 * 1000.0) + 400;
}

void ShimmerView::setContentView(QWidget* view) {
    // Without this check, passing the current view again would delete it and then go on using it.
    if (view == content_) return;
    // The shimmer view owns its content, so the old view goes here; passing null just empties it.
    delete content_;
    content_ = view;
    if (view) {
        view->setParent(this);
        view->setGeometry(rect());
        // Changing a widget's parent hides it, so it has to be shown again.
        view->show();
    }
    // A newly added child lands on top, so the light is lifted back above it.
    light_->raise();
}

void ShimmerView::setShimmering(bool shimmering) {
    if (shimmering == shimmering_) return;
    shimmering_ = shimmering;
    if (shimmering) {
        animation_->setDuration(sweepMilliseconds());
        animation_->start();
    } else {
        animation_->stop();
        // No tick follows a stop, so this repaint is what wipes the last band.
        light_->update();
    }
}

void ShimmerView::resizeEvent(QResizeEvent*) {
    if (content_) content_->setGeometry(rect());
    light_->setGeometry(rect());
    light_->raise();
    // The duration depends on the width; when idle it can wait, since setShimmering works it out
    // at each start.
    if (shimmering_) animation_->setDuration(sweepMilliseconds());
}

// MARK: LargeBadgeView

LargeBadgeView::LargeBadgeView(QWidget* parent) : QWidget(parent) {}

void LargeBadgeView::setup(const Model& model) {
    model_ = model;
    update();
}

void LargeBadgeView::paintEvent(QPaintEvent*) {
    if (!model_ || model_->image.isNull()) return;
    const double ratio = devicePixelRatioF();
    const QSizeF fitted = QSizeF(model_->image.size()).scaled(QSizeF(size()), Qt::KeepAspectRatio);
    // Composed off screen, because SourceIn on the widget itself would also act on what is already
    // painted there. A 100 × 50 image in a 40 × 40 view fits as 40 × 20, which at a pixel ratio of
    // 2 makes a layer of 80 × 40 pixels.
    QImage layer((fitted * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(ratio);
    layer.fill(Qt::transparent);
    {
        QPainter p(&layer);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRectF(QPointF(0, 0), fitted), model_->image);
        // Keeps the alpha already drawn and replaces the colours, so the image acts as a stencil
        // for the gradient.
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        QLinearGradient gradient(0, 0, 0, fitted.height());
        gradient.setColorAt(0, model_->topColor);
        gradient.setColorAt(1, model_->bottomColor);
        p.fillRect(QRectF(QPointF(0, 0), fitted), gradient);
    }
    QPainter painter(this);
    painter.drawImage(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), layer);
}

// MARK: FanView

FanView::FanView(QWidget* parent) : QWidget(parent) {
    setFixedSize(96, 96);
    animation_ = new QVariantAnimation(this);
    animation_->setStartValue(0.0);
    animation_->setEndValue(360.0);
    animation_->setLoopCount(-1);
    QObject::connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        angle_ = value.toDouble();
        update();
    });
}

FanView::~FanView() { animation_->stop(); }

double FanView::turnDuration(int rpm) {
    // Speeds outside 1000 to 4500 take the nearer limit, so a turn lasts from 4.5 s down to 1 s;
    // 2750 lies halfway at 2.75 s.
    const double s = std::clamp(rpm, 1000, 4500);
    return 1 + 3.5 * (1 - (s - 1000) / 3500);
}

bool FanView::isTurning() const { return animation_->state() == QAbstractAnimation::Running; }

void FanView::animate(int rpm) {
    // Queued even when called on the widget's own thread, so isTurning changes only once the event
    // loop has run. With this as the context, the call is dropped if the view is destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this, rpm] {
            if (rpm == 0) {
                animation_->stop();
                return;
            }
            // Continue from the angle shown now, at the new pace.
            const double from = angle_;
            // The angle is copied before the animation is touched, as its handler overwrites
            // angle_. A range of exactly 360 from any start, such as 90 to 450, joins up at each
            // loop.
            animation_->stop();
            animation_->setStartValue(from);
            animation_->setEndValue(from + 360.0);
            animation_->setDuration(int(std::lround(turnDuration(rpm) * 1000)));
            animation_->start();
        },
        Qt::QueuedConnection);
}

void FanView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(width() / 2.0, height() / 2.0);
    // The margin of 2 keeps the ring's stroke inside the view: at 96 the radius is 46 and the
    // stroke ends at 47 of 48.
    const double r = std::min(width(), height()) / 2.0 - 2;
    const QColor frame = platform::systemcolor::resolve(SystemColor::tertiaryLabel);
    painter.setPen(QPen(frame, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(centre, r, r);
    painter.translate(centre);
    painter.rotate(angle_);
    painter.setPen(Qt::NoPen);
    painter.setBrush(platform::systemcolor::resolve(SystemColor::secondaryLabel));
    for (int i = 0; i < 5; ++i) {
        QPainterPath blade;
        blade.moveTo(0, 0);
        blade.cubicTo(r * 0.25, -r * 0.25, r * 0.75, -r * 0.55, r * 0.85, -r * 0.15);
        blade.cubicTo(r * 0.7, r * 0.05, r * 0.35, r * 0.1, 0, 0);
        painter.drawPath(blade);
        // Five steps of 72 degrees make a full turn, so the blades are evenly spaced.
        painter.rotate(72);
    }
    painter.setBrush(platform::systemcolor::resolve(SystemColor::label));
    painter.drawEllipse(QPointF(0, 0), r * 0.16, r * 0.16);
}

// MARK: BenchmarkResultView

BenchmarkResultView::BenchmarkResultView(QWidget* parent) : QWidget(parent) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    background_ = new brenlow::BackgroundView(this);
    outer->addWidget(background_);
    auto* layout = new QVBoxLayout(background_);
    layout->setContentsMargins(10, 4, 10, 4);
    layout->setSpacing(0);
    titleLabel_ = items::makeLabel(background_, 9, QFont::Medium, SystemColor::secondaryLabel);
    valueLabel_ = items::makeLabel(background_, 12, QFont::DemiBold);
    layout->addWidget(titleLabel_);
    layout->addWidget(valueLabel_);
    setFixedSize(150, 42);
}

void BenchmarkResultView::setup(const Model& model) {
    titleLabel_->setText(model.title);
    valueLabel_->setText(model.value);
    QColor fill = model.color;
    fill.setAlphaF(0.15f);
    QColor border = model.color;
    border.setAlphaF(0.75f);
    // Clears any colour closure first, so that the fixed fill set next is the one in force.
    background_->setBackgroundColorProvider({});
    background_->setBackgroundColor(fill);
    background_->setCornerRadius(8);
    background_->setRoundedCorners(platform::allCorners);
    background_->setBorderWidth(1);
    background_->setBorderColor(border);
}

}  // namespace korvel::items
