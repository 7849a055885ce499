/*
 * Draws three gauges, a captioned bar, a battery capacity bar and a ring of arcs, by stroking
 * paths whose stroke start and end hold the share to show. A setup call writes the model's figures
 * into stroke ends and label texts and then has the parts placed. The layoutViewLayers methods
 * derive frames, paths and text sizes or positions from the widget's size, while the updateColors
 * methods resolve the colours. The stroke ends double as shared state: the battery bar's layout
 * and caption colour read them back, so they must be set before either runs. Battery layers are
 * placed in upward coordinates and labels in downward ones, so the same height appears there as
 * two different numbers.
 */
#include "Korvel/Legacy/LegacyUI/Views/Gauges.hpp"

#include <algorithm>
#include <cmath>

#include <QHBoxLayout>
#include <QLabel>
#include <QPainterPath>
#include <QRegularExpression>
#include <QVBoxLayout>

#include "Korvel/LocalizedText/LocalizedString.hpp"
#include "KorvelKit/Sources/KorvelFoundation/Formatters/ValueText.hpp"
#include "Platform/UI/Animation/Transaction.hpp"
#include "Platform/UI/Appearance/PaletteColor.hpp"
#include "Platform/UI/Appearance/DynamicColor.hpp"
#include "Platform/UI/Appearance/SystemColor.hpp"
#include "Platform/UI/Geometry/UpwardPath.hpp"
#include "Platform/UI/Layers/ShapeLayer.hpp"

namespace korvel {

namespace {

using platform::DynamicColor;
using platform::SystemColor;

QColor resolve(SystemColor color) { return platform::systemcolor::resolve(color); }

// Layer changes that must not animate: a new value is shown at once.
struct NoActions {
    // The flag is set after begin so that it belongs to the transaction just opened. The
    // destructor commits at the end of the scope, which also covers an early return such as the
    // one in NSCircularBar::setup.
    NoActions() {
        platform::Transaction::begin();
        platform::Transaction::setDisableActions(true);
    }
    ~NoActions() { platform::Transaction::commit(); }
};

// Bars are drawn as this one line stroked as thick as the bar is high. The stroke end, a share of
// the path's length, is then also the share of the bar's width that is filled.
QPainterPath line(double fromX, double toX, double y) {
    QPainterPath path;
    path.moveTo(fromX, y);
    path.lineTo(toX, y);
    return path;
}

QPainterPath roundedRect(const QRectF& rect, double radius) {
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

// A caption in the middle of a bar lies on the fill when the bar is at least half full, else on the track.
QColor captionColor(double filled = 1) {
    // Exactly 0.5 counts as on the fill, and so does the default argument of 1.
    return platform::palettecolor::resolve(filled < 0.5 ? platform::PaletteColor::barCaptionOnTrack : platform::PaletteColor::barCaption);
}

}  // namespace

// ---- BarView -----------------------------------------------------------------------------------------------------

BarView::BarView(QWidget* parent)
    : LayerView(parent), track_(platform::Layer::make()), fill_(platform::ShapeLayer::make()), mask_(platform::ShapeLayer::make()),
      centerStackView_(new QWidget(this)), imageView_(new QLabel(centerStackView_)), label_(new QLabel(centerStackView_)) {
    setMinimumHeight(4);
    track_->setCornerRadius(cornerRadius_);
    fill_->setLineJoin(platform::LineJoin::round);
    fill_->setLineCap(platform::LineCap::butt);
    fill_->setFillColor(Qt::transparent);
    // With start and end both 0 nothing of the fill shows until setup gives it a fraction.
    fill_->setStrokeStart(0);
    fill_->setStrokeEnd(0);
    // The stroke has butt ends and square corners; the mask cuts it to the track's rounded
    // outline.
    fill_->setMask(mask_);
    // The track goes in first so that the fill lies over it.
    layer().addSublayer(track_);
    layer().addSublayer(fill_);

    auto* stack = new QHBoxLayout(centerStackView_);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(2);
    auto* effect = imageView_;
    effect->setAlignment(Qt::AlignCenter);
    imageView_->hide();
    label_->setTextFormat(Qt::PlainText);
    QPalette palette = label_->palette();
    palette.setColor(QPalette::WindowText, captionColor());
    label_->setPalette(palette);
    stack->addWidget(imageView_);
    stack->addWidget(label_);
    // The caption covers the middle of the bar, so mouse events must pass through it to the view
    // beneath.
    centerStackView_->setAttribute(Qt::WA_TransparentForMouseEvents);
    updateColors();
}

const BarView::Model& BarView::model() const {
    // One default model is shared by all bars without a model of their own. A reference taken
    // before the first setup stays on this default and does not follow a later setup.
    static const Model none;
    return model_ ? *model_ : none;
}

double BarView::drawnFraction() const {
    const double fraction = model().fraction;
    // The finite check must come first, because clamping a NaN gives a NaN back. So 1.3 draws as 1
    // and -0.2 as 0, but infinity draws as 0, not as a full bar.
    return std::isfinite(fraction) ? std::clamp(fraction, 0.0, 1.0) : 0;
}

void BarView::setCornerRadius(double radius) {
    cornerRadius_ = radius;
    track_->setCornerRadius(radius);
}

void BarView::setup(const Model& model) {
    // The first call goes through even with a default model, as model_ is still empty then. A NaN
    // fraction is not equal to itself, so such a model is set up again at each call.
    if (model_ && *model_ == model) return;  // the same bar: nothing to draw again
    // Stored before anything is drawn, since drawnFraction reads the fraction from model_ and not
    // from the argument.
    model_ = model;
    {
        NoActions transaction;
        fill_->setStrokeEnd(drawnFraction());
    }
    label_->setText(model.title.value_or(QString()));
    // Only the visibility is decided here. The pixmap is made in layoutViewLayers, because its
    // size comes from the bar's height and its tint from the fill.
    imageView_->setVisible(model.icon && !model.icon->isNull());
    layoutLayers();
}

void BarView::layoutViewLayers() {
    NoActions transaction;
    const double w = width();
    const double h = height();
    const QRectF bounds(0, 0, w, h);
    // A stroke as thick as the bar is high, on a line at half that height, covers the bar from
    // edge to edge.
    fill_->setLineWidth(h);
    // The list needs one element type, so the shape layers are cast to the base layer type that
    // track_ already has.
    for (const auto& layer : {track_, std::static_pointer_cast<platform::Layer>(fill_), std::static_pointer_cast<platform::Layer>(mask_)})
        layer->setFrame(bounds);
    // The path spans the full width whatever the fraction is. In a bar 200 wide, a stroke end of
    // 0.25 fills the first 50 points, and a resize needs no new stroke end.
    fill_->setPath(line(0, w, h / 2));
    // This is where a radius given to setCornerRadius reaches the fill.
    mask_->setPath(roundedRect(bounds, cornerRadius_));

    // The caption and icon take their sizes from the bar's height.
    QFont font = label_->font();
    // A font's pixel size must be above 0, hence the lower limit for a bar with next to no height.
    // At a height of 14 the result is 9.8, rounded to 10.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(0.7 * h))));
    font.setWeight(QFont::DemiBold);
    label_->setFont(font);
    // A bar 14 high gives an icon box of 7 by 11 (11.2 rounded).
    const QSize iconSize(static_cast<int>(std::lround(0.5 * h)), static_cast<int>(std::lround(0.8 * h)));
    imageView_->setFixedSize(iconSize);
    if (model_ && model_->icon && !model_->icon->isNull()) {
        const double ratio = devicePixelRatioF();
        // Scaled to device pixels and then marked with the ratio, so the icon stays sharp at its
        // logical size: at a ratio of 2, the 7 by 11 box is rendered within 14 by 22 pixels. The
        // tint follows the same fraction as the label's colour in updateColors, so the two match.
        QImage icon = items::tinted(*model_->icon, captionColor(drawnFraction()))
                          .scaled(iconSize * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        icon.setDevicePixelRatio(ratio);
        imageView_->setPixmap(QPixmap::fromImage(icon));
    }
    // The stack can be measured only after the font and icon size are set, and centred only after
    // it has its new size.
    centerStackView_->adjustSize();
    centerStackView_->move((width() - centerStackView_->width()) / 2, (height() - centerStackView_->height()) / 2);
}

void BarView::updateColors() {
    QPalette palette = label_->palette();
    palette.setColor(QPalette::WindowText, captionColor(drawnFraction()));
    label_->setPalette(palette);
    NoActions transaction;
    // Before the first setup there is no model colour, so the accent colour stands in.
    fill_->setStrokeColor(model_ ? model_->color : resolve(SystemColor::controlAccent));
    track_->setBackgroundColor(model_ && model_->backgroundColor ? *model_->backgroundColor : items::selectionHighlight().resolve());
}

// ---- BatteryBarView ----------------------------------------------------------------------------------------------

double BatteryBarView::maximumShare(const Model& model) {
    // These cases come before the division, so the design capacity is above 0 when it is reached.
    // A maximum of 4000 with a design of 5000 gives 0.8, and 5200 with 5000 is held at 1.
    if (model.max <= 0 || model.design < 0) return 0;
    if (model.design == 0) return 1;
    return std::min(1.0, static_cast<double>(model.max) / static_cast<double>(model.design));
}

double BatteryBarView::chargeShare(const Model& model) {
    // Charge is a share of what the battery can hold now, not of its design capacity: 50 percent
    // of a 0.8 maximum share is 0.4 of the track. As the percentage is limited to 0 to 1 first,
    // the charge bar cannot pass the maximum bar.
    return std::clamp(static_cast<double>(model.chargePercent) / 100.0, 0.0, 1.0) * maximumShare(model);
}

BatteryBarView::BatteryBarView(QWidget* parent)
    : LayerView(parent), track_(platform::Layer::make()), max_(platform::ShapeLayer::make()), maxMask_(platform::ShapeLayer::make()),
      charge_(platform::ShapeLayer::make()), chargeMask_(platform::ShapeLayer::make()), maxMarker_(platform::Layer::make()),
      currentMarker_(platform::Layer::make()), centerStackView_(new QWidget(this)), imageView_(new QLabel(centerStackView_)),
      percentageLabel_(new QLabel(centerStackView_)), currentLabel_(new QLabel(this)), maxLabel_(new QLabel(this)),
      designLabel_(new QLabel(this)) {
    // The layout uses fixed heights (38, 62 and the middle at 50) that fit only a view 100 high.
    setFixedHeight(100);
    // Comes to 166: the design label at its nominal width, its padding, and 60 for the bar, which
    // is just the width of the caption stack.
    setMinimumWidth(static_cast<int>(labelWidth + rightLabelPadding + 60));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    auto* stack = new QHBoxLayout(centerStackView_);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(2);
    centerStackView_->setFixedSize(60, 20);
    centerStackView_->setAttribute(Qt::WA_TransparentForMouseEvents);
    imageView_->setFixedSize(10, 20);
    imageView_->setAlignment(Qt::AlignCenter);
    percentageLabel_->setTextFormat(Qt::PlainText);
    QFont percentFont = percentageLabel_->font();
    percentFont.setPointSizeF(14);
    percentFont.setWeight(QFont::DemiBold);
    percentageLabel_->setFont(percentFont);
    QPalette palette = percentageLabel_->palette();
    palette.setColor(QPalette::WindowText, captionColor(charge_->strokeEnd()));
    percentageLabel_->setPalette(palette);
    // The stretches on both sides keep the percentage centred when the bolt is hidden and takes no
    // room.
    stack->addStretch();
    stack->addWidget(imageView_);
    stack->addWidget(percentageLabel_);
    stack->addStretch();

    for (QLabel* label : {currentLabel_, maxLabel_, designLabel_}) {
        label->setTextFormat(Qt::RichText);
        label->resize(static_cast<int>(labelWidth), 30);
        label->setWordWrap(false);
    }
    currentLabel_->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    maxLabel_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    designLabel_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    track_->setCornerRadius(6);
    for (const auto& bar : {max_, charge_}) {
        bar->setLineWidth(barHeight);
        bar->setLineJoin(platform::LineJoin::round);
        bar->setLineCap(platform::LineCap::butt);
        bar->setFillColor(Qt::transparent);
        bar->setStrokeStart(0);
        bar->setStrokeEnd(0);
    }
    max_->setMask(maxMask_);
    charge_->setMask(chargeMask_);
    // The order is back to front: the track, the maximum, the charge over it, then the ticks over
    // both bars.
    for (const auto& layer : {track_, std::static_pointer_cast<platform::Layer>(max_), std::static_pointer_cast<platform::Layer>(charge_),
                              maxMarker_, currentMarker_}) {
        layer->disableImplicitActions();
        // The loop variable hides the view's layer() method, hence the explicit this.
        this->layer().addSublayer(layer);
    }
    centerStackView_->raise();
    // An empty model gives the labels their texts and sizes, on which barWidth depends, before the
    // first real model arrives.
    setup({});
}

// Uses the design label's actual width, so setup must size that label before the layout runs. A
// view 420 wide with a label 100 wide leaves 314; a view narrower than label and padding gives 0,
// not a negative width.
double BatteryBarView::barWidth() const { return std::max(0.0, width() - (designLabel_->width() + rightLabelPadding)); }

void BatteryBarView::setup(const Model& model) {
    const auto lines = [](std::int64_t value, const std::string& caption, bool centred) {
        const QString align = centred ? "center" : "left";
        // The placeholders are matched by number, not by place, so %4 (the colour) may stand
        // before %3 (the caption). The caption is escaped because the labels read their text as
        // rich text.
        return QStringLiteral("<div align=\"%1\" style=\"line-height:100%\"><span style=\"font-size:10pt\">%2 mAh</span><br>"
                              "<span style=\"font-size:8pt; color:%4\">%3</span></div>")
            .arg(align, QString::number(value), QString::fromStdString(caption).toHtmlEscaped(),
                 resolve(SystemColor::secondaryLabel).name(QColor::HexArgb));
    };
    maxLabel_->setText(lines(model.max, LocalizedString::batteryMaxCapacity(), true));
    currentLabel_->setText(lines(model.current, LocalizedString::batteryStatusCapacityCurrent(), true));
    designLabel_->setText(lines(model.design, LocalizedString::batteryStatusCapacityDesign(), false));
    // Each label as large as its two lines, so no caption is cut whatever the font.
    for (QLabel* label : {currentLabel_, maxLabel_, designLabel_}) {
        const QSize needed = label->sizeHint();
        // Nominal size is the lower limit: a label needing 112 by 28 becomes 112 by 30. A wider
        // design label also narrows the bar, in a view 420 wide from 314 to 302.
        label->resize(std::max(static_cast<int>(labelWidth), needed.width()), std::max(30, needed.height()));
    }
    {
        NoActions transaction;
        // These stroke ends are the only place the shares are kept. The layout reads them for the
        // ticks and updateColors for the caption, so they are set before layoutLayers.
        charge_->setStrokeEnd(chargeShare(model));
        max_->setStrokeEnd(maximumShare(model));
    }
    percentageLabel_->setText(QString::fromStdString(percentString(model.chargePercent)));
    imageView_->setVisible(model.charging);
    layoutLayers();
}

void BatteryBarView::layoutViewLayers() {
    const double w = width();
    const double h = height();
    const double b = barWidth();
    // Half of barHeight, so the 24-point stroke fills the layer's frame from 0 to 24.
    max_->setPath(line(0, b, 12));
    charge_->setPath(line(0, b, 12));
    maxMask_->setPath(roundedRect(QRectF(0, 0, b, barHeight), 6));
    chargeMask_->setPath(roundedRect(QRectF(0, 0, b, barHeight), 6));
    NoActions transaction;
    // Upward coordinates: the bar lies from y 38 to 62, the current tick reaches 6 below it, the maximum's 6
    // above: the two lines of each label fit in the 32 points beyond the tick's end.
    for (const auto& layer : {track_, std::static_pointer_cast<platform::Layer>(max_), std::static_pointer_cast<platform::Layer>(charge_)})
        layer->setFrame(QRectF(0, 38, b, barHeight));
    // A mask is placed in the coordinates of the layer it cuts, so it starts at 0 and not at 38.
    maxMask_->setFrame(QRectF(0, 0, b, barHeight));
    chargeMask_->setFrame(QRectF(0, 0, b, barHeight));
    // With a bar 314 wide and shares of 0.4 and 0.8, the ticks stand at 125.6 and 251.2.
    const double chargeX = b * charge_->strokeEnd();
    const double maxX = b * max_->strokeEnd();
    // Spans 32 to 62, reaching down towards the current label; the maximum's tick spans 38 to 68,
    // reaching up towards its own.
    currentMarker_->setFrame(QRectF(chargeX, 38 - tickReach, 1, barHeight + tickReach));
    maxMarker_->setFrame(QRectF(maxX, 38, 1, barHeight + tickReach));
    // Labels are widgets (downward coordinates): the current one at the bottom edge, the maximum one at the top
    // edge, each centred on its tick but kept over the bar (a maximum far below the design capacity would put
    // its label left of the view); the design one at the right, centred.
    const auto overBar = [b](double centre, const QLabel* label) {
        // Held at 0 or more because std::clamp needs its upper limit not below its lower one,
        // which a bar narrower than the label would break.
        const double highest = std::max(0.0, b - label->width());
        // With a bar of 314 and a label of 100, a tick at 251.2 puts the label at 201. A tick at
        // 30 would give -20 and is held at 0, and one at 314 would give 264 and is held at 214.
        return static_cast<int>(std::lround(std::clamp(centre - label->width() / 2.0, 0.0, highest)));
    };
    currentLabel_->move(overBar(chargeX, currentLabel_), static_cast<int>(h) - currentLabel_->height());
    maxLabel_->move(overBar(maxX, maxLabel_), 0);
    designLabel_->move(static_cast<int>(std::lround(w - designLabel_->width())), static_cast<int>((h - designLabel_->height()) / 2));
    // The bar's middle is 50 above the bottom edge, so h - 50 is that height in widget
    // coordinates. A stack 20 high in a view 100 high starts at 40.
    centerStackView_->move(static_cast<int>(std::lround((b - centerStackView_->width()) / 2)),
                           static_cast<int>(std::lround(h - 50 - centerStackView_->height() / 2.0)));
}

void BatteryBarView::updateColors() {
    const QImage bolt = items::tinted(items::artwork("tiny-sharp-bolt", 40), captionColor(charge_->strokeEnd()));
    // Rendered within 20 by 32 pixels and marked with a ratio of 2, so it shows within 10 by 16
    // points.
    QImage scaledBolt = bolt.scaled(QSize(10, 16) * 2, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    scaledBolt.setDevicePixelRatio(2);
    imageView_->setPixmap(QPixmap::fromImage(scaledBolt));
    QPalette palette = percentageLabel_->palette();
    // The colour depends on the charge's share of the track, not on the percentage shown: 60
    // percent of a 0.8 maximum is 0.48, so the fill stops short of the middle and the caption
    // takes the on-track colour.
    palette.setColor(QPalette::WindowText, captionColor(charge_->strokeEnd()));
    percentageLabel_->setPalette(palette);
    charge_->setStrokeColor(resolve(SystemColor::systemGreen));
    track_->setBackgroundColor(resolve(SystemColor::alternatingContentBackground));
    const DynamicColor pale = DynamicColor(SystemColor::unemphasizedSelectedTextBackground).blended(0.05, DynamicColor(SystemColor::systemGreen));
    max_->setStrokeColor(pale.resolve());
    // The ticks tie each label to its place on the bar: drawn in the captions' colour, so they read on the
    // page's background in both appearances.
    const QColor marker = resolve(SystemColor::secondaryLabel);
    maxMarker_->setBackgroundColor(marker);
    currentMarker_->setBackgroundColor(marker);
}

// ---- NSCircularBar -----------------------------------------------------------------------------------------------

QPainterPath NSCircularBar::ringPath(const QRectF& bounds) {
    QPainterPath path;
    const QPointF centre = bounds.center();
    // One turn from the top, clockwise, as two half turns (a single sweep of a whole turn has no direction).
    platform::addUpwardArc(path, centre, radius, 90, -90, true);
    // -270 is the same direction as 90, so the second half turn ends where the first began. Stroke
    // positions run along the whole turn: 0.25 is at the right, 0.5 at the bottom.
    platform::addUpwardArc(path, centre, radius, -90, -270, true);
    return path;
}

NSCircularBar::NSCircularBar(QWidget* parent)
    : LayerView(parent), ring_(platform::ShapeLayer::make()), percentageLabel_(new QLabel(this)), titleLabel_(new QLabel(this)) {
    resize(120, 120);
    setMinimumSize(120, 120);
    const QRectF bounds(0, 0, 120, 120);
    ring_->setFrame(bounds);
    // A radius of 52 plus half the line width of 8 reaches 56, which leaves 4 points to the edge
    // of the 120-point square.
    ring_->setPath(ringPath(bounds));
    ring_->setFillColor(Qt::transparent);
    ring_->setLineWidth(lineWidth);
    ring_->setLineCap(platform::LineCap::butt);
    layer().addSublayer(ring_);
    for (QLabel* label : {percentageLabel_, titleLabel_}) {
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignCenter);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    QFont value = percentageLabel_->font();
    value.setPointSizeF(valuePointSize);
    value.setWeight(QFont::Medium);
    percentageLabel_->setFont(value);
    QFont title = titleLabel_->font();
    title.setPointSizeF(titlePointSize);
    titleLabel_->setFont(title);
    items::setLabelColor(percentageLabel_, SystemColor::label);
    items::setLabelColor(titleLabel_, SystemColor::secondaryLabel);
    updateColors();
}

void NSCircularBar::setup(const Model& model) {
    // The flag is needed because model_ starts as a default model, and a first setup with an
    // equally empty one would otherwise be taken for a repeat.
    if (configured_ && model_ == model) return;  // the same ring: nothing to draw again
    configured_ = true;
    model_ = model;
    const QRectF bounds(0, 0, 120, 120);
    double start = 0;
    // Only the number of entries matters here, since colours and bounds are rewritten below. A
    // first model without entries also takes this way, as both sizes are 0.
    if (arcs_.size() == model.entries.size()) {
        // The same arcs with other figures: moved in place, as a ring made anew would show them.
        NoActions transaction;
        for (std::size_t i = 0; i < arcs_.size(); ++i) {
            // Each arc starts where the one before it ended: fractions 0.5 and 0.25 give 0 to 0.5
            // and 0.5 to 0.75. The sums are not limited here; arcs() does that for its callers.
            const double end = start + model.entries[i].fraction;
            arcs_[i]->setStrokeColor(model.entries[i].color);
            arcs_[i]->setStrokeStart(start);
            arcs_[i]->setStrokeEnd(end);
            start = end;
        }
        titleLabel_->setText(model.title.value_or(QString()));
        percentageLabel_->setText(model.value.value_or(QString()));
        // The arcs keep the frames and scale they have, so only the labels need placing for the
        // new text.
        placeLabels();
        return;
    }
    // Detached before the list is cleared, because afterwards this class has no pointer left with
    // which to remove them.
    for (const auto& arc : arcs_) arc->removeFromSuperlayer();
    arcs_.clear();
    for (const BarEntry& entry : model.entries) {
        const double end = start + entry.fraction;
        auto arc = platform::ShapeLayer::make();
        arc->setFrame(bounds);
        arc->setPath(ringPath(bounds));
        arc->setFillColor(Qt::transparent);
        arc->setStrokeColor(entry.color);
        arc->setLineWidth(lineWidth);
        arc->setLineCap(platform::LineCap::butt);
        arc->setStrokeStart(start);
        arc->setStrokeEnd(end);
        arcs_.push_back(arc);
        layer().addSublayer(arc);
        start = end;
    }
    titleLabel_->setText(model.title.value_or(QString()));
    percentageLabel_->setText(model.value.value_or(QString()));
    // New arcs have only the plain 120-point geometry; layoutViewLayers is what centres and scales
    // them.
    layoutLayers();
}

std::vector<std::pair<double, double>> NSCircularBar::strokeBounds() const {
    std::vector<std::pair<double, double>> result;
    for (const auto& arc : arcs_) result.emplace_back(arc->strokeStart(), arc->strokeEnd());
    return result;
}

std::vector<std::pair<double, double>> NSCircularBar::arcs() const {
    std::vector<std::pair<double, double>> result;
    for (auto [start, end] : strokeBounds()) {
        const auto clamp = [](double v) { return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0; };
        // The end is never below the start. Bounds of 0.7 to 1.2 become 0.7 to 1, and bounds of
        // 0.7 to 0.4, from a negative fraction, become an empty arc at 0.7. After a NaN fraction
        // the running sum stays NaN, so the arcs that follow become 0 to 0.
        result.emplace_back(clamp(start), std::max(clamp(start), clamp(end)));
    }
    return result;
}

void NSCircularBar::layoutViewLayers() {
    // The 120-point geometry scales with the width, about the middle of the view.
    const double scale = width() / 120.0;
    const QRectF bounds(0, 0, width(), height());
    QTransform transform;
    transform.scale(scale, scale);
    NoActions transaction;
    ring_->setFrame(QRectF(0, 0, 120, 120));
    ring_->setPosition(bounds.center());
    ring_->setTransform(transform);
    for (const auto& arc : arcs_) {
        arc->setFrame(QRectF(0, 0, 120, 120));
        arc->setPosition(bounds.center());
        arc->setTransform(transform);
    }
    placeLabels();
}

namespace {

// The value and the title stacked in the middle of a ring `size` wide: where each label lies.
struct RingLabels {
    QRect value, title;
};
RingLabels ringLabels(QSize size, const QFont& valueFont, const QFont& titleFont, int valueWidth) {
    const double scale = size.width() / 120.0;
    const int valueHeight = QFontMetrics(valueFont).height();
    const int titleHeight = QFontMetrics(titleFont).height();
    // Both lines and the 1-pixel gap are centred as one block. Heights of 24 and 15 in a ring 120
    // high start at 40.
    const int top = (size.height() - valueHeight - 1 - titleHeight) / 2;
    const int inner = static_cast<int>(80 * scale);
    // The value may take more than the inner 80 points so that a long text is not cut; the title
    // keeps the inner width.
    const int wide = std::max(inner, valueWidth);
    return {QRect((size.width() - wide) / 2, top, wide, valueHeight),
            QRect((size.width() - inner) / 2, top + valueHeight + 1, inner, titleHeight)};
}

// How far from the ring's middle the outline of `text` reaches, laid as the value label lays it (centred in its
// rectangle): the glyphs' own shapes, as a round "%" comes less near the ring than its box.
double farthestInk(QSize size, const QString& text, const QFont& valueFont, const QFont& titleFont) {
    const QFontMetrics metrics(valueFont);
    const int advance = metrics.horizontalAdvance(text);
    // The title's font matters even for the value alone, since a taller title pushes the value up
    // and so nearer to the ring.
    const QRect label = ringLabels(size, valueFont, titleFont, advance).value;
    const QPointF baseline(label.x() + (label.width() - advance) / 2,
                           label.y() + (label.height() - metrics.height()) / 2 + metrics.ascent());
    QPainterPath outline;
    outline.addText(baseline, valueFont, text);
    const QPointF middle(size.width() / 2.0, size.height() / 2.0);
    double farthest = 0;
    // Curves are flattened to polygons. Along a straight edge the distance from a point is
    // greatest at one of its ends, so checking the corners is enough. A text without ink gives 0.
    for (const QPolygonF& polygon : outline.toSubpathPolygons())
        for (const QPointF point : polygon)
            farthest = std::max(farthest, std::hypot(point.x() - middle.x(), point.y() - middle.y()));
    return farthest;
}

}  // namespace

void NSCircularBar::placeLabels() {
    // The texts scale with the ring. A value wider than "42 %" (a full "100 %") is set smaller, until its ink
    // keeps the room "42 %" leaves to the ring.
    const double scale = width() / 120.0;
    // A view without width would ask for a font size of 0, which is not valid.
    if (scale <= 0) return;
    QFont title = titleLabel_->font();
    title.setPointSizeF(titlePointSize * scale);
    QFont value = percentageLabel_->font();
    value.setPointSizeF(valuePointSize * scale);
    const QString text = percentageLabel_->text();
    if (!text.isEmpty()) {
        static const QRegularExpression number(QStringLiteral("[0-9]+([.,][0-9]+)*"));
        QString reference = text;
        // Each number becomes 42 while the unit and spacing stay: "100 %" is measured against "42
        // %" and "1.5 GB" against "42 GB".
        reference.replace(number, QStringLiteral("42"));
        // An unchanged text either has no number, and is then measured against "42 %", or its
        // numbers are already 42, and it serves as its own reference.
        if (reference == text && !text.contains(QStringLiteral("42"))) reference = QStringLiteral("42 %");
        const double room = farthestInk(size(), reference, value, title);
        // At scale 1 this tries 20, 19.75 and so on down to 10.25, and stops at the first size
        // that fits. If none does, the last one tried stays, so the value remains above half its
        // normal size. The room was measured once at full size and does not shrink along.
        for (double points = valuePointSize * scale; points > valuePointSize * scale / 2; points -= 0.25 * scale) {
            value.setPointSizeF(points);
            if (farthestInk(size(), text, value, title) <= room) break;
        }
    }
    // Set only when different, so that a repeated layout does not give the labels the same font
    // again.
    if (percentageLabel_->font() != value) percentageLabel_->setFont(value);
    if (titleLabel_->font() != title) titleLabel_->setFont(title);
    // Worked out again with the final font, as a smaller value also changes the block's height and
    // the title's place.
    const RingLabels place = ringLabels(size(), value, title, QFontMetrics(value).horizontalAdvance(text));
    percentageLabel_->setGeometry(place.value);
    titleLabel_->setGeometry(place.title);
}

// Only the background ring is coloured here; the arcs take their colours from the entries in
// setup.
void NSCircularBar::updateColors() { ring_->setStrokeColor(items::selectionHighlight().resolve()); }

}  // namespace korvel
