#include "Korvel/Legacy/LegacyUI/Views/Surfaces.hpp"

#include <QPaintEvent>
#include <QPainter>
#include <QRegularExpression>

#include "Platform/UI/Appearance/AppearanceService.hpp"

namespace korvel {

namespace {

QColor white(double w, double alpha) { return QColor::fromRgbF(w, w, w, alpha); }
QColor rgb(double r, double g, double b, double alpha) { return QColor::fromRgbF(r, g, b, alpha); }

}  // namespace

// ---- BorderView ------------------------------------------------------------------------------------------------

BorderView::BorderView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void BorderView::paintEvent(QPaintEvent* event) {
    if (!color_) return;
    QPainter painter(this);
    const QColor color = color_->resolve();
    const QRectF drawn = event->rect();
    if (!hairline_) {
        painter.fillRect(drawn, color);
        return;
    }
    // Upward coordinates of the design: y 0 is the bottom edge.
    const double bottom = height();
    painter.fillRect(QRectF(drawn.x(), bottom - 0.5, drawn.width(), 0.5), color);
    QColor faint = color;
    faint.setAlphaF(0.3);
    painter.fillRect(QRectF(drawn.x(), bottom - 1.0, drawn.width(), 0.5), faint);
}

// ---- CardBackgroundView ----------------------------------------------------------------------------------------

CardBackgroundView::CardBackgroundView(QWidget* parent, bool isVibrant) : platform::LayerHostWidget(parent), vibrant_(isVibrant) {
    layer().setCornerRadius(10);
    layer().setMasksToBounds(true);
    buildLayers();
}

void CardBackgroundView::buildLayers() {
    layer().setSublayers({});
    fill_ = platform::Layer::make();
    topStrip_ = platform::Layer::make();
    extra_.reset();
    builtDark_ = platform::AppearanceService::shared().isDark();
    if (builtDark_ && vibrant_) {
        fill_->setBackgroundColor(Qt::black);
        fill_->setOpacity(0.2);
        topStrip_->setBackgroundColor(rgb(0, 0, 0, 0.1));
    } else if (builtDark_) {
        fill_->setBackgroundColor(white(0.3, 0.25));
        topStrip_->setBackgroundColor(white(0.3, 0.3));
        topStrip_->setOpacity(0.7);
    } else if (vibrant_) {
        fill_->setBackgroundColor(rgb(0.141176, 0.141176, 0.141176, 1));
        fill_->setOpacity(0.5);
        fill_->setCompositingFilter("plusL");
        topStrip_->setBackgroundColor(rgb(0.968627, 0.968627, 0.968627, 1));
        topStrip_->setCompositingFilter("plusD");
        extra_ = platform::Layer::make();
        extra_->setBackgroundColor(rgb(1, 1, 1, 0.34));
    } else {
        fill_->setBackgroundColor(white(0.8, 0.2));
        topStrip_->setBackgroundColor(white(0.4, 0.3));
        topStrip_->setOpacity(0.2);
    }
    layer().addSublayer(fill_);
    if (extra_) layer().addSublayer(extra_);
    layer().addSublayer(topStrip_);
    layoutLayers();
    layer().setNeedsDisplay();
}

void CardBackgroundView::layoutLayers() {
    // The layers follow the card's size as their resizing masks say: fill and extra cover it, the strip keeps
    // its 26 points at the top.
    const QRectF bounds(0, 0, width(), height());
    fill_->setFrame(bounds);
    if (extra_) extra_->setFrame(bounds);
    topStrip_->setFrame(QRectF(0, bounds.height() - 26, bounds.width(), 26));
}

// ---- CardMaterialView ------------------------------------------------------------------------------------------

CardMaterialView::CardMaterialView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
}

QString CardMaterialView::debugDescription() const {
    return renamedMaterial(QStringLiteral("<CardMaterialView: %1; material: appearanceBased; blendingMode: withinWindow; clear: YES>")
                               .arg(reinterpret_cast<quintptr>(this), 0, 16));
}

QString CardMaterialView::renamedMaterial(const QString& description) {
    const QStringList words = description.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    const auto at = words.indexOf(QStringLiteral("material:"));
    if (at < 0 || at + 1 >= words.size()) return description;
    QString renamed = description;
    renamed.replace(words[at + 1], QStringLiteral("KorvelMaterial;"));
    return renamed;
}

}  // namespace korvel
