#include "Korvel/New/SharedViews/AuroraBackground.hpp"

#include <algorithm>
#include <array>
#include <memory>

#include <QImage>
#include <QPainter>
#include <QPaintEvent>
#include <QPainterPath>
#include <QRadialGradient>
#include <random>

#include "BrenlowCore/Curves/CubicBezierCurve.hpp"
#include "Platform/UI/Appearance/Appearance.hpp"
#include "Platform/UI/Appearance/PaletteColor.hpp"
#include "Platform/UI/MainQueue/BackgroundWork.hpp"

namespace korvel {

namespace {

/// A fixed pattern of faint light and dark specks: laid over the glow it breaks the bands that a soft gradient
/// shows in 8-bit colour. An image, not a pixmap: a picture drawn ahead on a worker tiles it too.
const QImage& ditherPattern() {
    static const QImage pattern = [] {
        QImage image(128, 128, QImage::Format_ARGB32_Premultiplied);
        std::minstd_rand random(7);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, (random() & 1) ? qRgba(3, 3, 3, 3) : qRgba(0, 0, 0, 3));
        return image;
    }();
    return pattern;
}

}  // namespace

AuroraGeometry auroraGeometry(QSizeF size, const AuroraValues& values) {
    const double free = size.width() - values.leadingInset;
    AuroraGeometry geometry;
    geometry.centre = QPointF(values.leadingInset + free * 0.5, (0.5 + values.verticalOffset) * size.height());
    geometry.radius = std::max(0.0, free * values.feather);
    geometry.transform.translate(geometry.centre.x(), geometry.centre.y());
    geometry.transform.scale(values.width, values.height);
    geometry.transform.translate(-geometry.centre.x(), -geometry.centre.y());
    return geometry;
}

const platform::DynamicColor& auroraBaseColor() {
    static const platform::DynamicColor color(platform::PaletteColor::auroraBase);
    return color;
}

brenlow::Gradient auroraMaskGradient(const platform::DynamicColor& first, const platform::DynamicColor& second) {
    static constexpr std::array<double, 16> kOpacities{0.98, 0.95, 0.9, 0.85, 0.78, 0.7, 0.6, 0.5,
                                                       0.4,  0.3,  0.22, 0.15, 0.1, 0.06, 0.03, 0.01};
    brenlow::Gradient gradient;
    gradient.stops.push_back({first, 0});
    for (std::size_t i = 0; i < kOpacities.size(); ++i)
        gradient.stops.push_back({first.withAlpha(kOpacities[i]), 0.05 * double(i + 1)});
    gradient.stops.push_back({second, 0.85});
    return gradient;
}

brenlow::Gradient easedFade(const platform::DynamicColor& first, const platform::DynamicColor& second) {
    static const brenlow::CubicBezierCurve curve(0.25, 0.1, 0.75, 0.9);
    brenlow::Gradient gradient;
    for (int i = 0; i < 32; ++i) {
        const double t = double(i) / 31.0;
        gradient.stops.push_back({first.withAlpha(1.0 - curve.valueAt(t)), t * 0.85});
    }
    gradient.stops.push_back({second, 0.85});
    return gradient;
}

AuroraBackgroundView::AuroraBackgroundView(AuroraValues values, QWidget* parent)
    : QWidget(parent), values_(values), inset_(values.leadingInset) {
    setAttribute(Qt::WA_OpaquePaintEvent, drawsBaseColor_);
    inset_.setOnChange([this] {
        values_.leadingInset = inset_.value();
        update();
    });
}

void AuroraBackgroundView::setLeadingInset(double inset, bool animated) {
    if (!animated || !isVisible()) {
        inset_.set(inset, std::nullopt);
        return;
    }
    inset_.set(inset, platform::ViewAnimation::timingCurve(platform::TimingFunction::quadraticEaseInOut(), 0.2));
}

void AuroraBackgroundView::setDrawsBaseColor(bool draws) {
    drawsBaseColor_ = draws;
    setAttribute(Qt::WA_OpaquePaintEvent, draws);
    update();
}

QColor AuroraBackgroundView::glowColor(const platform::Appearance& appearance) {
    QColor accent = appearance.accent.toHsv();
    const int saturation = std::min(255, accent.hsvSaturation() * 5);
    return QColor::fromHsv(accent.hsvHue(), saturation, accent.value());
}

AuroraBackgroundView::Drawn AuroraBackgroundView::drawnNow() const {
    return Drawn{size(), devicePixelRatioF(), platform::Appearance::current(), drawsBaseColor_, values_};
}

void AuroraBackgroundView::paintEvent(QPaintEvent* event) {
    // Everything over the background (translucent cards, a page's figures) repaints it below them: the
    // picture is kept for the size, scale, appearance and values it was drawn for.
    const Drawn drawn = drawnNow();
    const bool stale = picture_.isNull() || !(drawn_ == drawn);
    const bool drawnAhead = ahead_ && ahead_->drawn == drawn;
    if (stale && !drawnAhead && drawsBaseColor_ && drawnDirectly_ != drawn) {
        // A new look: drawn once, straight onto the window. The next paint of the same look keeps a picture.
        // Only an opaque background is: the glow alone, blended over what lies below, would come out a level
        // apart in places from its picture blended there, and the later pieces would not match.
        picture_ = QImage();
        ahead_.reset();
        drawnDirectly_ = drawn;
        QPainter painter(this);
        painter.setClipRegion(event->region());
        paintAurora(painter, drawn);
        return;
    }
    if (stale) keepPicture(drawn);
    const double scale = drawn.scale;
    QPainter painter(this);
    painter.setCompositionMode(drawsBaseColor_ ? QPainter::CompositionMode_Source : QPainter::CompositionMode_SourceOver);
    const QRect area = event->rect();
    painter.drawImage(area, picture_, QRectF(area.topLeft() * scale, QSizeF(area.size()) * scale).toAlignedRect());
}

QImage AuroraBackgroundView::pictureOf(const Drawn& drawn) {
    QImage picture((QSizeF(drawn.size) * drawn.scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(drawn.scale);
    // An opaque picture is covered whole by the base colour.
    if (!drawn.base) picture.fill(Qt::transparent);
    QPainter painter(&picture);
    paintAurora(painter, drawn);
    return picture;
}

void AuroraBackgroundView::keepPicture(const Drawn& drawn) {
    if (ahead_ && ahead_->drawn == drawn) picture_ = ahead_->picture.get();
    else picture_ = pictureOf(drawn);
    ahead_.reset();
    drawnDirectly_.reset();
    drawn_ = drawn;
}

void AuroraBackgroundView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The window's first paint comes after its making and mapping: the picture is drawn meanwhile, off the GUI
    // thread, on a thread of its own rather than behind the pool's other jobs, for the first paint waits for it.
    // Only an opaque background: the glow alone is drawn from its picture anyway, at its first paint.
    const Drawn drawn = drawnNow();
    if (!drawsBaseColor_ || drawn.size.isEmpty() || (!picture_.isNull() && drawn_ == drawn)) return;
    auto task = std::make_shared<std::packaged_task<QImage()>>([drawn] { return pictureOf(drawn); });
    ahead_ = Ahead{drawn, task->get_future()};
    platform::startBlockingWork([task] { (*task)(); });
}

platform::KeptLayerPicture::Beneath AuroraBackgroundView::beneath(const QWidget& over) {
    if (!drawsBaseColor_ || !isAncestorOf(&over) || width() <= 0 || height() <= 0) return {};
    const Drawn drawn = drawnNow();
    if (picture_.isNull() || !(drawn_ == drawn)) keepPicture(drawn);
    const QPointF at = QPointF(over.mapTo(this, QPoint(0, 0))) * drawn.scale;
    return {&picture_, at.toPoint()};
}

void AuroraBackgroundView::hideEvent(QHideEvent* event) {
    picture_ = QImage();
    ahead_.reset();
    drawnDirectly_.reset();
    QWidget::hideEvent(event);
}

void AuroraBackgroundView::paintAurora(QPainter& painter, const Drawn& drawn) {
    const QRect rect(QPoint(0, 0), drawn.size);
    if (drawn.base) painter.fillRect(rect, auroraBaseColor().resolve(drawn.appearance));
    if (drawn.values.intensity <= 0) return;

    const auto geometry = auroraGeometry(QSizeF(drawn.size), drawn.values);
    if (geometry.radius <= 0) return;
    const QColor glow = glowColor(drawn.appearance);
    QRadialGradient shading(geometry.centre, geometry.radius);
    shading.setStops(
        auroraMaskGradient(glow, QColor(glow.red(), glow.green(), glow.blue(), 0)).resolve(drawn.appearance));
    painter.setRenderHint(QPainter::Antialiasing);
    // The desktop seen through a blur is mostly muted; the accent stands in for it at a fraction of its strength.
    const double strength = drawn.appearance.dark ? 0.42 : 0.3;
    painter.setOpacity(std::clamp(drawn.values.intensity, 0.0, 1.0) * strength);
    painter.setTransform(geometry.transform);
    const QRectF area(0, -10, rect.width(), rect.height() + 20);
    painter.fillRect(area, shading);
    // Specks only where the glow shows (inside 85 % of its radius), so no edge of them can be seen; the pattern
    // tiles from the area's corner.
    QPainterPath glowArea;
    glowArea.addEllipse(geometry.centre, geometry.radius * 0.85, geometry.radius * 0.85);
    painter.setClipPath(glowArea);
    painter.setOpacity(1);
    QBrush specks(ditherPattern());
    specks.setTransform(QTransform::fromTranslate(area.x(), area.y()));
    painter.fillRect(area, specks);
}

}  // namespace korvel
