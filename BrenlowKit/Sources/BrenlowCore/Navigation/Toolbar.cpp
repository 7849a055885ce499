#include "BrenlowCore/Navigation/Toolbar.hpp"

#include <cmath>

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

#include "BrenlowCore/Palette/Palette.hpp"
#include "Platform/UI/Views/FocusRing.hpp"
#include "Platform/UI/Appearance/AppearanceService.hpp"
#include "Platform/UI/Appearance/DynamicColor.hpp"
#include "Platform/UI/Appearance/PaletteColor.hpp"
#include "Platform/UI/Appearance/SystemColor.hpp"
#include "Platform/UI/Layers/Layer.hpp"
#include "Platform/UI/Layers/PremultipliedPixels.hpp"
#include "Platform/UI/Symbols/SymbolImage.hpp"
#include "Platform/UI/Views/ViewFade.hpp"

namespace brenlow {

using platform::SystemColor;

// ---- Toolbar ---------------------------------------------------------------------------------------------------

Toolbar::Toolbar(QObject* parent) : QObject(parent) {}

Toolbar::~Toolbar() {
    // A view still unplaced belongs to us; one placed in a window belongs to the window.
    if (view_ && !view_->parentWidget()) delete view_.data();
}

ToolbarView* Toolbar::view() {
    if (!view_) view_ = new ToolbarView(model_);
    return view_;
}

void Toolbar::reset() {
    model_.leadingContent.set(ToolbarContent{});
    model_.trailingContent.set(ToolbarContent{});
    model_.isHidden = false;
}

namespace {
// A window's attachment: a child object of the window that holds the toolbar weakly.
class AttachedToolbarHolder final : public QObject {
public:
    explicit AttachedToolbarHolder(QWidget* window) : QObject(window) { setObjectName("attachedToolbar"); }
    QPointer<Toolbar> toolbar;
};

AttachedToolbarHolder* holder(const QWidget* window) {
    if (!window) return nullptr;
    return window->findChild<AttachedToolbarHolder*>(QStringLiteral("attachedToolbar"), Qt::FindDirectChildrenOnly);
}
}  // namespace

Toolbar* attachedToolbar(const QWidget* window) {
    auto* h = holder(window);
    return h ? h->toolbar.data() : nullptr;
}

void setAttachedToolbar(QWidget* window, Toolbar* toolbar) {
    if (!window) return;
    auto* h = holder(window);
    if (!toolbar) {
        delete h;
        return;
    }
    if (!h) h = new AttachedToolbarHolder(window);
    h->toolbar = toolbar;
}

// ---- ToolbarView -----------------------------------------------------------------------------------------------

ToolbarView::ToolbarView(Toolbar::Model& model, QWidget* parent)
    : QWidget(parent), model_(model), backdropOpacity_(model.isHidden.get() ? 0.0 : 1.0, [this] { update(); }) {
    setAttribute(Qt::WA_TranslucentBackground);
    cancellables_.push_back(model_.leadingContent.publisher().sink([this](const ToolbarContent& content) {
        rebuild(leading_, content);
    }));
    cancellables_.push_back(model_.trailingContent.publisher().sink([this](const ToolbarContent& content) {
        rebuild(trailing_, content);
    }));
    cancellables_.push_back(model_.isHidden.publisher().sink([this](bool hidden) {
        const double target = hidden ? 0.0 : 1.0;
        if (target != backdropOpacity_.target()) backdropOpacity_.set(target, Animation::quickEaseInOut());
    }));
    cancellables_.push_back(model_.leading.publisher().sink([this](const std::optional<double>&) {
        placeContents();
        update();
    }));
    built_ = true;
}

void fadeToolbarItem(QWidget* widget, bool in, std::function<void()> done) {
    if (!widget) return;
    // A new fade replaces a running one, whose `done` then never runs.
    platform::ViewFade::set(widget, in ? 0 : 1);
    platform::ViewFade::fade(widget, in ? 1 : 0, Animation::quickEaseInOut(), [done = std::move(done)](bool finished) {
        if (finished && done) done();
    });
}

QRectF ToolbarView::barRect() const {
    // Without an inset the backdrop spans the whole title area (a gap at the window's edge would show the
    // window behind it); only the contents keep the default padding.
    const double inset = model_.leading.get().value_or(0);
    return QRectF(inset, 0, std::max(0.0, width() - inset), std::max(0, height() - shadowRoom));
}

bool ToolbarView::event(QEvent* event) {
    // A content widget whose size hint changed (a new title) is placed again.
    if (event->type() == QEvent::LayoutRequest) placeContents();
    return QWidget::event(event);
}

void ToolbarView::setTrailingReserve(int width) {
    trailingReserve_ = std::max(0, width);
    placeContents();
}

void ToolbarView::rebuild(QPointer<QWidget>& slot, const ToolbarContent& content) {
    const bool hadContent = slot;
    QPointer<QWidget> old = slot;
    slot.clear();
    if (content) {
        slot = content();
        if (slot) {
            slot->setParent(this);
            slot->show();
        }
    }
    // Coming and going fades; a content replaced by another one changes at once.
    if (old) {
        if (slot || !built_) {
            old->deleteLater();
        } else {
            old->setAttribute(Qt::WA_TransparentForMouseEvents);
            fadeToolbarItem(old, false, [old] {
                if (old) old->deleteLater();
            });
        }
    }
    if (slot && !hadContent && built_) fadeToolbarItem(slot, true);
    placeContents();
}

void ToolbarView::placeContents() {
    const QRectF bar = barRect();
    const double contentInset = model_.leading.get() ? 0.0 : defaultLeadingPadding;
    const int left = static_cast<int>(std::lround(bar.left() + contentInset + horizontalPadding));
    const int right = static_cast<int>(std::lround(bar.right() - horizontalPadding)) - trailingReserve_;
    const int barHeight = static_cast<int>(bar.height());
    int trailingLeft = right;
    if (trailing_) {
        const QSize hint = trailing_->sizeHint().expandedTo(trailing_->minimumSizeHint());
        const int w = std::min(hint.width(), std::max(0, right - left));
        const int h = std::min(hint.height(), barHeight);
        trailingLeft = right - w;
        trailing_->setGeometry(trailingLeft, (barHeight - h) / 2, w, h);
    }
    if (leading_) {
        const QSize hint = leading_->sizeHint().expandedTo(leading_->minimumSizeHint());
        const int w = std::max(0, std::min(hint.width(), trailingLeft - left));
        const int h = std::min(hint.height(), barHeight);
        leading_->setGeometry(left, (barHeight - h) / 2, w, h);
    }
}

void ToolbarView::resizeEvent(QResizeEvent*) { placeContents(); }

QRectF ToolbarView::shadowRect() const {
    const QRectF bar = barRect();
    return QRectF(bar.left(), bar.bottom(), bar.width(), 2.5);
}

void ToolbarView::paintShadow(QPainter& painter, const QRectF& area) const {
    // A soft line just below the bar (black 0.2, blurred by one point, one point down).
    QLinearGradient shadow(0, area.top(), 0, area.bottom());
    shadow.setColorAt(0, platform::palettecolor::resolve(platform::PaletteColor::barShadow));
    shadow.setColorAt(1, Qt::transparent);
    painter.fillRect(area, shadow);
}

// The strip's shadow line lies over the top rows of the page below, so a page that animates there repaints the
// line at each of its frames. A repaint of those rows alone lays the line's kept picture (painted as the bar's paint
// paints it, over a clear picture: laid over the page, each pixel comes out as painting the line there gives)
// instead of beginning the whole bar's painting. Null where the line does not lie at whole device pixels.
const QImage* ToolbarView::keptShadow() {
    const double scale = devicePixelRatioF();
    const QRectF area = shadowRect();
    const QRectF pixels(area.topLeft() * scale, area.size() * scale);
    if (scale != std::floor(scale) || pixels.left() != std::floor(pixels.left()) ||
        pixels.top() != std::floor(pixels.top()) || pixels.width() != std::floor(pixels.width()))
        return nullptr;
    const QRgb color = platform::palettecolor::resolve(platform::PaletteColor::barShadow).rgba();
    const QRect whole = pixels.toAlignedRect();
    if (shadow_.picture.isNull() || shadow_.pixels != whole || shadow_.scale != scale || shadow_.color != color) {
        shadow_.picture = QImage(whole.size(), QImage::Format_ARGB32_Premultiplied);
        shadow_.picture.fill(Qt::transparent);
        shadow_.picture.setDevicePixelRatio(scale);
        QPainter kept(&shadow_.picture);
        kept.setRenderHint(QPainter::Antialiasing);
        kept.translate(-QPointF(whole.topLeft()) / scale);
        paintShadow(kept, area);
        shadow_.pixels = whole, shadow_.scale = scale, shadow_.color = color;
    }
    return &shadow_.picture;
}

bool ToolbarView::paintKeptShadow(QPainter& painter) {
    const QImage* kept = keptShadow();
    if (!kept) return false;
    painter.drawImage(QPointF(shadow_.pixels.topLeft()) / shadow_.scale, *kept);
    ++shadowPaints_;
    return true;
}

// The same without a painter, where the window's backing store has the strip paint a plain picture at whole device
// pixels: the kept line is laid over it by the engine's own arithmetic, within the paint's region alone (what a
// painter clipped to it would lay). Beginning and ending a painter was most of such a repaint. False elsewhere (a
// grab, a fractional scale).
bool ToolbarView::layKeptShadow(const QRegion& region) {
    QPoint offset;
    QPaintDevice* device = redirected(&offset);
    if (!device || device->devType() != QInternal::Image) return false;
    auto* target = static_cast<QImage*>(device);
    const bool opaque = target->format() == QImage::Format_RGB32;
    if (!opaque && target->format() != QImage::Format_ARGB32_Premultiplied) return false;
    const double ratio = target->devicePixelRatio();
    if (ratio != devicePixelRatioF()) return false;
    const QImage* kept = keptShadow();
    if (!kept) return false;
    // A painter on the strip maps its point p to (p - offset) * scale of the device.
    const int scale = static_cast<int>(ratio);
    const QPoint origin = -offset * scale;
    const QRect line = shadow_.pixels;
    for (const QRect& part : region) {
        const QRect pixels = QRect(part.topLeft() * scale, part.size() * scale) & line &
                             target->rect().translated(-origin);
        for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
            const auto* from = reinterpret_cast<const QRgb*>(kept->constScanLine(y - line.top())) - line.left();
            auto* to = reinterpret_cast<QRgb*>(target->scanLine(origin.y() + y)) + origin.x();
            for (int x = pixels.left(); x <= pixels.right(); ++x) {
                const QRgb laid = platform::pixels::sourceOver(from[x], to[x]);
                to[x] = opaque ? laid | 0xff000000u : laid;
            }
            shadowPixelsLaid_ += static_cast<std::uint64_t>(pixels.width());
        }
    }
    ++shadowPaints_;
    return true;
}

void ToolbarView::paintEvent(QPaintEvent* event) {
    const double opacity = backdropOpacity_.value();
    if (opacity <= 0) return;
    const QRectF bar = barRect();
    const bool lineAlone = opacity >= 1 && event->rect().top() >= bar.bottom();
    if (lineAlone && layKeptShadow(event->region())) return;
    QPainter painter(this);
    if (lineAlone && paintKeptShadow(painter)) return;
    ++barPaints_;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(opacity);
    const bool dark = platform::Appearance::current().dark;
    paintShadow(painter, shadowRect());
    // The title-bar material: the window colour, a little translucent.
    QColor fill = platform::systemcolor::resolve(SystemColor::windowBackground);
    fill.setAlphaF(dark ? 0.92f : 0.9f);
    painter.fillRect(bar, fill);
    // The hairline at the bottom edge.
    painter.fillRect(QRectF(bar.left(), bar.bottom() - 0.5, bar.width(), 0.5), platform::palettecolor::resolve(platform::PaletteColor::barHighlight));
    painter.fillRect(QRectF(bar.left(), bar.bottom() - 0.5, bar.width(), 0.5), platform::palettecolor::resolve(platform::PaletteColor::barEdge));
}

void ToolbarView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && onDragStart) {
        onDragStart();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void ToolbarView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && onDoubleClick) {
        onDoubleClick();
        event->accept();
        return;
    }
    QWidget::mouseDoubleClickEvent(event);
}

// ---- ToolbarButton ---------------------------------------------------------------------------------------------

ToolbarButton::ToolbarButton(QString symbol, QString text, std::function<void()> action, QWidget* parent)
    : QAbstractButton(parent), symbol_(std::move(symbol)), text_(std::move(text)) {
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::TabFocus);
    platform::KeyboardFocusRing::attach(this, cornerRadius);
    setCursor(Qt::ArrowCursor);
    QFont f = font();
    f.setPixelSize(13);  // the design's points are logical pixels
    f.setWeight(QFont::Normal);
    setFont(f);
    if (!text_.isEmpty()) setAccessibleName(text_);
    else setAccessibleName(symbol_);
    if (action) connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
    connect(this, &QAbstractButton::pressed, this, qOverload<>(&QWidget::update));
    connect(this, &QAbstractButton::released, this, qOverload<>(&QWidget::update));
}

ToolbarButton* ToolbarButton::symbol(const QString& symbolName, std::function<void()> action, QWidget* parent) {
    return new ToolbarButton(symbolName, {}, std::move(action), parent);
}

ToolbarButton* ToolbarButton::text(const QString& text, std::function<void()> action, QWidget* parent) {
    return new ToolbarButton({}, text, std::move(action), parent);
}

QSizeF ToolbarButton::contentSize() const {
    if (!symbol_.isEmpty()) {
        // A symbol at 13 pt is about as tall as the font's cap height plus its descender.
        const double side = QFontMetricsF(font()).height() * 0.95;
        return {side, side};
    }
    const QFontMetricsF metrics(font());
    return {metrics.horizontalAdvance(text_), metrics.height()};
}

QSize ToolbarButton::sizeHint() const {
    const QSizeF content = contentSize();
    return {static_cast<int>(std::ceil(content.width())) + 2 * sidePadding, height};
}

double ToolbarButton::highlightOpacity() const {
    const bool dark = platform::AppearanceService::shared().isDark();
    if (isDown()) return dark ? 0.16 : 0.75;
    if (hovered_) return dark ? 0.08 : 0.4;
    return 0;
}

void ToolbarButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    if (const double opacity = highlightOpacity(); opacity > 0) {
        const bool dark = platform::AppearanceService::shared().isDark();
        QColor highlight = platform::systemcolor::resolve(SystemColor::unemphasizedSelectedContentBackground);
        highlight.setAlphaF(static_cast<float>(highlight.alphaF() * opacity));
        // Plus-lighter brightens what is below in dark; plus-darker's nearest Qt mode is multiply.
        painter.setCompositionMode(dark ? QPainter::CompositionMode_Plus : QPainter::CompositionMode_Multiply);
        painter.fillPath(platform::roundedRectPath(bounds, cornerRadius, platform::allCorners,
                                                   platform::CornerCurve::continuous),
                         highlight);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    const QColor label = platform::systemcolor::resolve(isEnabled() ? SystemColor::label : SystemColor::tertiaryLabel);
    // Content sits in the frame with one point of bottom padding.
    const QRectF contentArea = bounds.adjusted(sidePadding, 0, -sidePadding, -1);
    if (!symbol_.isEmpty()) {
        const QSizeF size = contentSize();
        const QRectF symbolRect(contentArea.center().x() - size.width() / 2, contentArea.center().y() - size.height() / 2,
                                size.width(), size.height());
        platform::SymbolImage::paint(painter, symbol_, symbolRect, label);
    } else {
        painter.setPen(label);
        painter.setFont(font());
        painter.drawText(contentArea, Qt::AlignCenter, text_);
    }
}

void ToolbarButton::enterEvent(QEnterEvent* event) {
    hovered_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void ToolbarButton::leaveEvent(QEvent* event) {
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

}  // namespace brenlow
