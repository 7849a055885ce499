/*
 * Lays out a panel's status widgets in one horizontal row and paints them, on screen or into an
 * image. The two steps are separate: layoutNow() builds the paintings, their frames and the total
 * width, and paintItem() replays them for both paintEvent() and render(). Setters and change
 * notices from the panel or the provider go through scheduleLayout(), which folds them into one
 * later pass. The stacked title at the end shares no state with the view and draws its glyphs
 * straight into a painter.
 */
#include "KorvelUI/Panel/StatusView.hpp"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <QTimer>

#include "KorvelUI/Components/PanelComponents.hpp"
#include "KorvelUI/Components/WidgetColors.hpp"

namespace korvel {

// A null provider is replaced by a fresh one, so layoutNow() can use provider_ without a check; a
// null panel is kept and shows the missing text. The first layout runs at once, so the size is
// right as soon as the view exists.
StatusView::StatusView(std::shared_ptr<PanelItem> panel, std::shared_ptr<WidgetDataProvider> dataProvider,
                       QWidget* parent)
    : QWidget(parent),
      panel_(std::move(panel)),
      provider_(dataProvider ? std::move(dataProvider) : std::make_shared<WidgetDataProvider>()) {
    setAttribute(Qt::WA_TranslucentBackground);
    layoutNow();
}

StatusView::~StatusView() = default;

void StatusView::setAppearance(const platform::Appearance& appearance) {
    appearance_ = appearance;
    scheduleLayout();
}
void StatusView::setPreviewMode(bool previewMode) {
    previewMode_ = previewMode;
    scheduleLayout();
}
void StatusView::setItemHeight(double height) {
    itemHeight_ = height;
    scheduleLayout();
}

QFont StatusView::missingWidgetsFont(bool previewMode) {
    QFont font;
    font.setPixelSize(13);
    font.setWeight(previewMode ? QFont::Medium : QFont::Normal);
    return font;
}

WidgetPaintContext StatusView::paintContext() const {
    WidgetPaintContext context;
    context.appearance = appearance_;
    context.previewMode = previewMode_;
    // Set last, because PanelText::primary() is handed the context with its appearance and preview
    // mode already filled in.
    context.foreground = previewMode_ ? PanelText::primary(context) : WidgetColors::statusForeground(appearance_);
    return context;
}

void StatusView::scheduleLayout() {
    // Several setters called in a row cost one layout. The timer is bound to this object, so a
    // view destroyed before it fires gets no call.
    if (layoutPending_) return;
    layoutPending_ = true;
    QTimer::singleShot(0, this, [this] { layoutNow(); });
}

void StatusView::layoutNow() {
    layoutPending_ = false;
    // Each pass subscribes afresh, since the widgets and their sources may differ from the last
    // time; without the clearing, every layout would add another set of handlers.
    subscriptions_.clear();
    dataSubscriptions_.clear();
    const auto relayout = [this](platform::Void) { scheduleLayout(); };
    if (panel_) subscriptions_.push_back(panel_->objectWillChange().publisher().sink(relayout));
    subscriptions_.push_back(provider_->objectWillChange().publisher().sink(relayout));

    paintings_.clear();
    frames_.clear();
    const auto context = paintContext();
    // Widgets 20, 0 and 30 wide get x = 8, 28 and 36: the empty one adds no gap, the third adds 8.
    // The row ends at 66 and the width becomes 74.
    double x = sideInset;
    if (panel_) {
        bool drawn = false;
        for (const auto& widget : panel_->widgetStore()->statusWidgets()->items()) {
            if (!widget) continue;
            auto painting = PanelWidgetViews::make(*widget, *provider_, context, WidgetContext::status, itemHeight_);
            // A widget that draws nothing (no data and no title) takes no room and no spacing.
            if (drawn && painting.extent > 0) x += spacing;
            drawn = drawn || painting.extent > 0;
            // An empty widget still gets a frame of zero width, so that frames_ and paintings_
            // stay in step; paintItem() uses one index for both.
            frames_.emplace_back(x, 0, painting.extent, itemHeight_);
            x += painting.extent;
            for (const auto& source : painting.sources)
                dataSubscriptions_.push_back(
                    source->objectWillChange().publisher().sink([this](platform::Void) { update(); }));
            paintings_.push_back(std::move(painting));
        }
    }
    // Tests for entries, not for visible width: a panel whose widgets all draw nothing is not
    // "missing" and is just the two insets wide.
    missing_ = paintings_.empty();
    // Rounded up so that the rectangle in paintItem(), which is the width less both insets, is
    // never narrower than the text.
    if (missing_) x += std::ceil(QFontMetricsF(missingWidgetsFont(previewMode_)).horizontalAdvance(missingWidgetsText()));
    width_ = x + sideInset;
    if (sizeHint() != size()) {
        setFixedSize(sizeHint());
        updateGeometry();
    }
    // Needed even when the size is unchanged, as colours or contents may differ.
    update();
}

QSize StatusView::sizeHint() const {
    return QSize(static_cast<int>(std::ceil(width_)), static_cast<int>(std::ceil(itemHeight_)));
}

void StatusView::paintItem(QPainter& painter) {
    const auto context = paintContext();
    painter.setRenderHint(QPainter::Antialiasing);
    if (missing_) {
        painter.setFont(missingWidgetsFont(previewMode_));
        painter.setPen(context.foreground);
        painter.drawText(QRectF(sideInset, 0, width_ - 2 * sideInset, itemHeight_), Qt::AlignCenter,
                         missingWidgetsText());
        return;
    }
    for (std::size_t i = 0; i < paintings_.size(); ++i) {
        // A painting may have no paint function; its frame is then left blank. The save and
        // restore keep one widget's pen, font or transform from reaching the next.
        if (!paintings_[i].paint) continue;
        painter.save();
        paintings_[i].paint(painter, frames_[i]);
        painter.restore();
    }
}

void StatusView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    platform::AppearanceScope scope(appearance_);
    paintItem(painter);
}

QImage StatusView::render(qreal devicePixelRatio) {
    // A waiting layout is done now, otherwise the image would have the old size and contents. The
    // timer already started still fires and lays out once more.
    if (layoutPending_) layoutNow();
    // The image is sized in device pixels while painting stays in logical units: an item of 74 ×
    // 18 at ratio 2 gives 148 × 36 pixels. A new QImage has undefined contents, hence the fill
    // before painting.
    QImage image(sizeHint() * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    platform::AppearanceScope scope(appearance_);
    paintItem(painter);
    return image;
}

// -- The stacked title

QFont StatusTitleImage::font() {
    QFont font;
    font.setPixelSize(6);
    font.setBold(true);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

bool StatusTitleImage::draw(QPainter* painter, const QRectF& destination, const QString& text) {
    if (!painter || !painter->isActive()) return false;
    // The first three characters as the reader sees them (a combined character counts once).
    QStringList characters;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int start = 0;
    while (characters.size() < 3) {
        const int next = finder.toNextBoundary();
        // A shorter text ends the loop early. An empty one gives no characters, and the call still
        // returns true with nothing drawn.
        if (next < 0) break;
        characters.push_back(text.mid(start, next - start));
        start = next;
    }
    const QFont f = font();
    const QFontMetricsF metrics(f);
    painter->save();
    painter->setFont(f);
    painter->setPen(Qt::black);
    painter->setRenderHint(QPainter::TextAntialiasing);
    const auto count = characters.size();
    // For "CPU" in a rectangle from 0 to 18, U has its baseline at 17, P at 11 and C at 5. Filling
    // from the bottom means a title of two characters leaves the top cell empty.
    for (qsizetype i = 0; i < count; ++i) {
        const QString& character = characters[count - 1 - i];  // the last one at the bottom
        const double advance = metrics.horizontalAdvance(character);
        if (advance <= 0) continue;  // nothing to stretch (a space-less control character)
        painter->save();
        // Baseline of cell i (counted from the bottom) one point above its bottom edge; each glyph stretched
        // to the image's width, starting one point in.
        const double baseline = destination.bottom() - 6 * static_cast<double>(i) - 1;
        painter->translate(destination.left(), baseline);
        painter->scale(destination.width() / advance, 1);
        painter->drawText(QPointF(1, 0), character);
        painter->restore();
    }
    painter->restore();
    return true;
}

QImage StatusTitleImage::image(const QString& text, qreal devicePixelRatio) {
    QImage image(QSize(static_cast<int>(width * devicePixelRatio), static_cast<int>(height * devicePixelRatio)),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    draw(&painter, QRectF(0, 0, width, height), text);
    return image;
}

}  // namespace korvel
