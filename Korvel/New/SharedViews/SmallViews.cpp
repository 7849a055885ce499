/*
 * Paints text buttons and a blurred wallpaper by hand, arranges such buttons into a row with one
 * selected, and binds a switch row to a value. In the segment row, clicks write through the
 * binding and pointer events arrive through an event filter; changes from both end in a refresh
 * that hands each button its look, and a button repaints only when that look differs. The
 * wallpaper's paint event takes its blur from one unlocked store shared by the whole program, so
 * painting belongs on the main thread.
 */
#include "Korvel/New/SharedViews/SmallViews.hpp"

#include <algorithm>
#include <cmath>

#include <QEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>

#include "BrenlowCore/Images/ImageHelpers.hpp"
#include "Korvel/Resources/Assets.hpp"
#include "Platform/UI/Appearance/SystemColor.hpp"
#include "Platform/UI/Layers/ImageBlur.hpp"
#include "Platform/UI/Layers/Layer.hpp"

namespace korvel {

// -- Highlight button

HighlightButtonStyle::Opacities HighlightButtonStyle::opacities(bool pressed, bool dark) const {
    Opacities o{};
    // Selection outranks press and press outranks hover, so pressing a selected button changes its
    // background but not its text. Hovered and unselected in dark gives 0.3, 0.85 and 0.2.
    o.label = isSelected ? 0.8 : pressed ? 0.4 : isHovered ? 0.3 : 0.2;
    o.content = isSelected ? 1.0 : dark ? 0.85 : 0.9;
    o.background = pressed ? (dark ? 0.35 : 0.5) : isHovered ? (dark ? 0.2 : 0.35) : 0;
    return o;
}

QSize HighlightButtonStyle::size(const QString& label, const QFont& font) {
    const QFontMetricsF metrics(font);
    // Text measures round up before toSize rounds to the nearest: a width of 41.3 becomes 42, then
    // 62 with the insets, so the label is not left short of room.
    return QSizeF(std::ceil(metrics.horizontalAdvance(label)) + 2 * horizontalInset,
                  std::ceil(metrics.height()) + 2 * verticalInset)
        .toSize();
}

void HighlightButtonStyle::paint(QPainter& painter, const QRectF& rect, const QString& label, const QFont& font,
                                 bool pressed, const platform::Appearance& appearance) const {
    const Opacities o = opacities(pressed, appearance.dark);
    const QColor primary = platform::systemcolor::resolve(platform::SystemColor::label, appearance);
    // Paired with the restore at the end, so the opacity and blend mode set here do not reach what
    // the caller draws next, such as the focus ring.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (o.background > 0) {
        painter.setCompositionMode(QPainter::CompositionMode_Overlay);
        painter.setOpacity(o.background);
        painter.fillPath(platform::roundedRectPath(rect, cornerRadius, platform::allCorners,
                                                   platform::CornerCurve::continuous),
                         primary);
    }
    painter.setFont(font);
    const QRectF text = rect.adjusted(horizontalInset, verticalInset, -horizontalInset, -verticalInset);
    const int flags = Qt::AlignCenter | Qt::TextSingleLine;
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // An idle, unselected label in light appearance is painted at 0.9 times 0.2, so 0.18; a
    // selected one at 0.8.
    painter.setOpacity(o.content * o.label);
    painter.setPen(primary);
    painter.drawText(text, flags, label);
    // The same box and flags make the glyphs coincide with the plain copy. Overlay mixes with what
    // is already painted, so this copy has to come second.
    painter.setCompositionMode(QPainter::CompositionMode_Overlay);
    painter.setOpacity(o.content);
    painter.drawText(text, flags, label);
    painter.restore();
}

HighlightButton::HighlightButton(const QString& label, QWidget* parent) : QAbstractButton(parent) {
    setText(label);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(label);
}

void HighlightButton::setHighlightStyle(HighlightButtonStyle style) {
    // A field added to the style must join this comparison, or a change to it alone would be
    // dropped without a repaint.
    if (style.isSelected == style_.isSelected && style.isHovered == style_.isHovered) return;
    style_ = style;
    update();
}

QSize HighlightButton::sizeHint() const { return HighlightButtonStyle::size(text(), font()); }

void HighlightButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    style_.paint(painter, QRectF(rect()), text(), font(), isDown(), platform::Appearance::current());
    // The ring only for focus that came from the keyboard, not for the first button of a new window.
    if (hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(platform::systemcolor::resolve(platform::SystemColor::keyboardFocusIndicator), 2));
        // The 2 wide pen is centred on its path, so an inset of 1 puts the ring's outer side
        // exactly on the button's edge instead of cutting it off.
        painter.drawPath(platform::roundedRectPath(QRectF(rect()).adjusted(1, 1, -1, -1), HighlightButtonStyle::cornerRadius,
                                                   platform::allCorners, platform::CornerCurve::continuous));
    }
}

// -- Segmented control

SegmentedControlView::SegmentedControlView(brenlow::Binding<int> selected, std::vector<Segment> segments, QWidget* parent)
    : QWidget(parent), selected_(std::move(selected)), segments_(std::move(segments)), layout_(new QHBoxLayout(this)) {
    layout_->setSpacing(0);
    layout_->setContentsMargins(horizontalInset, verticalInset, horizontalInset, verticalInset);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    rebuild();
}

QFont SegmentedControlView::segmentFont() {
    QFont font;
    font.setPixelSize(15);
    font.setWeight(QFont::Medium);
    return font;
}

void SegmentedControlView::setSegments(std::vector<Segment> segments) {
    segments_ = std::move(segments);
    rebuild();
}

HighlightButton* SegmentedControlView::button(int id) const {
    for (std::size_t i = 0; i < segments_.size(); ++i)
        if (segments_[i].id == id) return buttons_[i];
    return nullptr;
}

// Widgets and layout items are disposed of separately, because deleting a layout item does not
// delete the widget it holds.
void SegmentedControlView::rebuild() {
    // Later, not now: the segments may be replaced from inside a button's own click.
    for (auto* button : buttons_) {
        button->hide();
        button->removeEventFilter(this);
        button->deleteLater();
    }
    buttons_.clear();
    while (QLayoutItem* item = layout_->takeAt(0)) delete item;
    // The highlight survives a replacement when its id does: with 3 hovered, new ids 1 and 3 keep
    // it, while 1 and 2 clear it.
    if (hovered_ && !std::any_of(segments_.begin(), segments_.end(), [&](const Segment& s) { return s.id == *hovered_; }))
        hovered_.reset();
    for (const Segment& segment : segments_) {
        // The spacer before the first segment gathers the row at the trailing end.
        if (segment.id == segments_.front().id) layout_->addStretch(1);
        auto* button = new HighlightButton(QString::fromStdString(segment.name), this);
        button->setFont(segmentFont());
        button->installEventFilter(this);
        // The click handler outlives this loop and the segment it refers to, so it keeps a copy of
        // the id.
        const int id = segment.id;
        QObject::connect(button, &QAbstractButton::clicked, this, [this, id] {
            selected_.set(id);
            // Nothing here listens to the binding, so the click has to show the new selection
            // itself.
            refresh();
        });
        layout_->addWidget(button, 0, Qt::AlignVCenter);
        buttons_.push_back(button);
    }
    refresh();
    updateGeometry();
}

// Buttons are found by their segment's position, so both vectors must have the same length and
// order when this runs.
void SegmentedControlView::refresh() {
    const int selected = selected_.get();
    for (std::size_t i = 0; i < segments_.size(); ++i)
        buttons_[i]->setHighlightStyle({segments_[i].id == selected, hovered_ && *hovered_ == segments_[i].id});
}

void SegmentedControlView::setHovered(std::optional<int> id) {
    if (hovered_ == id) return;
    hovered_ = id;
    refresh();
}

bool SegmentedControlView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
        for (std::size_t i = 0; i < buttons_.size(); ++i) {
            if (buttons_[i] != watched) continue;
            // Qt sends the leave of the old button before the enter of the next, so clearing on
            // leave does not wipe out a newer hover.
            setHovered(event->type() == QEvent::Enter ? std::optional<int>(segments_[i].id) : std::nullopt);
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void SegmentedControlView::leaveEvent(QEvent* event) {
    // Also when the last button under the pointer never heard that the pointer left it.
    setHovered(std::nullopt);
    QWidget::leaveEvent(event);
}

// -- Switch row

BoolSettingView::BoolSettingView(brenlow::Binding<bool> value, std::string title, bool disabled, QWidget* parent)
    : BoolSettingView(std::move(value), std::move(title), std::make_shared<bool>(disabled), parent) {}

// The flag is shared because the base is constructed before disabled_ and already needs a closure
// that reads it. The closure copies the pointer first and the member then takes over the
// parameter; a later write through disabled_ is seen by the closure.
BoolSettingView::BoolSettingView(brenlow::Binding<bool> value, std::string title, std::shared_ptr<bool> disabled, QWidget* parent)
    : WidgetToggleSetting(
          std::move(title), [value] { return value.get(); }, [value](bool on) { value.set(on); },
          [disabled] { return !*disabled; }, false, parent),
      disabled_(std::move(disabled)) {}

void BoolSettingView::setSettingDisabled(bool disabled) {
    *disabled_ = disabled;
    refresh();
}

// -- Blurred wallpaper

QRectF blurredWallpaperRect(QSizeF image, QSizeF space) {
    if (image.isEmpty() || space.isEmpty()) return {};
    // The larger ratio covers both directions. An image of 1600 by 1000 in a space of 800 by 400
    // scales by 0.5 to 800 by 500 at the top; enlarged about its centre it becomes 960 by 600 at
    // (-80, -50).
    const double scale = std::max(space.width() / image.width(), space.height() / image.height());
    const QSizeF filled = image * scale;
    const QRectF placed(QPointF((space.width() - filled.width()) / 2, 0), filled);
    const QSizeF enlarged = filled * BlurredWallpaperView::enlargement;
    return {placed.center().x() - enlarged.width() / 2, placed.center().y() - enlarged.height() / 2, enlarged.width(),
            enlarged.height()};
}

BlurredWallpaperView::BlurredWallpaperView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

std::string BlurredWallpaperView::imageName(const platform::Appearance& appearance) {
    return appearance.dark && ImageAsset::exists("wallpaper-dark") ? "wallpaper-dark" : "wallpaper";
}

void BlurredWallpaperView::setOpacity(double opacity) {
    opacity = std::clamp(opacity, 0.0, 1.0);
    if (opacity == opacity_) return;
    opacity_ = opacity;
    update();
}

// One blurred image for the whole program: views are made and dropped with their page, the wallpaper stays.
BlurredWallpaperView::Blurred& BlurredWallpaperView::kept() {
    static Blurred blurred;
    return blurred;
}

QImage BlurredWallpaperView::keptBlur() { return kept().image; }

const BlurredWallpaperView::Blurred& BlurredWallpaperView::blurred(const std::string& name, QSizeF filled) {
    // Sizes that round to the same whole points share one blur. A miss overwrites the single
    // entry, which earlier returned references also point to.
    const QSize key = filled.toSize();
    Blurred& cache = kept();
    if (cache.name == name && cache.size == key && !cache.image.isNull()) return cache;
    // A blur of this radius leaves nothing finer than a few points, so a quarter of a pixel per point keeps
    // all there is to see, on any screen, and the enlargement on drawing stays smooth.
    constexpr double density = 0.25;
    const double margin = 1.5 * blurRadius;  // where the blurred edge has faded out
    // The margin is 75 points on every side, so a filled size of 850 by 450 gives a canvas of 250
    // by 150 pixels.
    const QSize pixels = ((filled + QSizeF(2 * margin, 2 * margin)) * density).toSize();
    QImage canvas(pixels, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    {
        // The inner scope ends this painter before the blur works on the canvas and before the
        // canvas is moved into the store.
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QImage art = ImageAsset{name}.image(filled * density);
        painter.drawImage(QPointF(margin * density, margin * density), art);
    }
    platform::blurImage(canvas, blurRadius * density);
    cache = {name, key, std::move(canvas), margin};
    return cache;
}

void BlurredWallpaperView::paintEvent(QPaintEvent*) {
    if (opacity_ <= 0) return;
    const std::string name = imageName(platform::Appearance::current());
    const QSizeF own = ImageAsset{name}.size();
    const QRectF drawn = blurredWallpaperRect(own, QSizeF(size()));
    if (drawn.isEmpty()) return;
    // The blur is made for the size before enlargement; drawing stretches it by 1.2. A drawn size
    // of 960 by 600 asks for 800 by 500.
    const QSizeF filled = drawn.size() / enlargement;
    const Blurred& art = blurred(name, filled);
    // The stored margin is in points before enlargement, so it grows with the artwork: 75 becomes
    // 90. Without it the whole canvas, margin included, would be squeezed into the wallpaper's own
    // rectangle.
    const double margin = art.margin * enlargement;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setOpacity(opacity_);
    painter.drawImage(drawn.adjusted(-margin, -margin, margin, margin), art.image);
}

}  // namespace korvel
