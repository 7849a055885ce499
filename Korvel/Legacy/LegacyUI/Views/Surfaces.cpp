/*
 * Paints or assembles the surfaces that other views sit on. The separator draws itself on each
 * paint event from its stored colour and hairline flag, so a change to either shows only at a
 * later paint. The card instead builds its layer tree once in its constructor, and afterwards only
 * the layers' frames follow its size. The material view sets attributes that keep its background
 * unpainted and otherwise only reports a description of itself.
 */
#include "Korvel/Legacy/LegacyUI/Views/Surfaces.hpp"

#include <QPaintEvent>
#include <QPainter>
#include <QRegularExpression>

#include "Platform/UI/Appearance/AppearanceService.hpp"
#include "Platform/UI/Appearance/PaletteColor.hpp"

namespace korvel {

namespace {

QColor named(platform::PaletteColor color) { return platform::palettecolor::resolve(color); }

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
    // The strips are placed from the widget's height, not from the repainted rectangle, which
    // supplies only their horizontal extent. At height 1 the full colour covers y 0.5 to 1 and the
    // faint one 0 to 0.5.
    painter.fillRect(QRectF(drawn.x(), bottom - 0.5, drawn.width(), 0.5), color);
    QColor faint = color;
    // This replaces the colour's own alpha rather than scaling it.
    faint.setAlphaF(0.3);
    painter.fillRect(QRectF(drawn.x(), bottom - 1.0, drawn.width(), 0.5), faint);
}

// ---- CardBackgroundView ----------------------------------------------------------------------------------------

CardBackgroundView::CardBackgroundView(QWidget* parent, bool isVibrant) : platform::LayerHostWidget(parent), vibrant_(isVibrant) {
    layer().setCornerRadius(10);
    // Clips the square-cornered sublayers to the rounded corners.
    layer().setMasksToBounds(true);
    buildLayers();
}

void CardBackgroundView::buildLayers() {
    layer().setSublayers({});
    fill_ = platform::Layer::make();
    topStrip_ = platform::Layer::make();
    // A null extra layer means the card has none; the steps below and layoutLayers() test for
    // that.
    extra_.reset();
    builtDark_ = platform::AppearanceService::shared().isDark();
    using platform::PaletteColor;
    // The palette's colours of the appearance at this moment; a later change of appearance keeps them.
    fill_->setBackgroundColor(named(vibrant_ ? PaletteColor::cardBackgroundVibrantFill : PaletteColor::cardBackgroundPlainFill));
    topStrip_->setBackgroundColor(named(vibrant_ ? PaletteColor::cardBackgroundVibrantStrip : PaletteColor::cardBackgroundPlainStrip));
    if (builtDark_ && vibrant_) {
        fill_->setOpacity(0.2);
    } else if (builtDark_) {
        topStrip_->setOpacity(0.7);
    } else if (vibrant_) {
        fill_->setOpacity(0.5);
        fill_->setCompositingFilter("plusL");
        topStrip_->setCompositingFilter("plusD");
        extra_ = platform::Layer::make();
        extra_->setBackgroundColor(named(PaletteColor::cardBackgroundGlow));
    } else {
        topStrip_->setOpacity(0.2);
    }
    // Sublayers added later lie above earlier ones, so the strip goes last to stay on top.
    layer().addSublayer(fill_);
    if (extra_) layer().addSublayer(extra_);
    layer().addSublayer(topStrip_);
    // The layers were only just created, so they need frames before the first display.
    layoutLayers();
    layer().setNeedsDisplay();
}

void CardBackgroundView::layoutLayers() {
    // The layers follow the card's size as their resizing masks say: fill and extra cover it, the strip keeps
    // its 26 points at the top.
    const QRectF bounds(0, 0, width(), height());
    fill_->setFrame(bounds);
    if (extra_) extra_->setFrame(bounds);
    // Layer y counts upward: at height 100 the strip spans 74 to 100.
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
    // Splitting at whitespace leaves the semicolon on the material's word, as in
    // "appearanceBased;", which is why the replacement carries one too.
    const auto at = words.indexOf(QStringLiteral("material:"));
    // Covers both a missing label and a label with no word after it.
    if (at < 0 || at + 1 >= words.size()) return description;
    QString renamed = description;
    renamed.replace(words[at + 1], QStringLiteral("KorvelMaterial;"));
    return renamed;
}

}  // namespace korvel
