/*
 * Helpers that the collection items share for labels, images, colours, cards and drawn artwork.
 * What a label must remember stays with the label itself: its colour in a child object, its uncut
 * text and its last source image in dynamic properties. Callers therefore need no fields for it,
 * and it goes away with the label. For elidable labels, one function does all the fitting from the
 * stored text, whether a new text or a resize causes it. Colours are passed around as DynamicColor
 * values and turned into a plain colour only for a given appearance.
 */
#include "Korvel/Legacy/LegacyUI/CollectionUI/Views/ItemSupport.hpp"

#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QLayoutItem>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyleOptionButton>
#include <QTextLayout>
#include <QVariant>
#include <QWidget>

#include "BrenlowKit/Sources/BrenlowCore/Backgrounds/BackgroundView.hpp"
#include "Korvel/Legacy/LegacyKit/Extensions/ViewHelpers.hpp"
#include "Platform/UI/Appearance/Appearance.hpp"
#include "Platform/UI/Appearance/AppearanceService.hpp"
#include "Platform/UI/Appearance/SystemColor.hpp"
#include "Platform/UI/Views/PlainText.hpp"

namespace korvel::items {

using platform::DynamicColor;
using platform::SystemColor;

// Order counts: the same models in another sequence are not equal.
bool viewModelsEqual(const ViewModels& a, const ViewModels& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Null entries are settled by pointer before anything is dereferenced: two nulls match, a
        // null and a model do not.
        if (!a[i] || !b[i]) {
            if (a[i] != b[i]) return false;
            continue;
        }
        if (!(*a[i] == *b[i])) return false;
    }
    return true;
}

namespace {
// Labels keep the colour they were given and re-resolve it when they are shown and when the appearance changes.
class ColorFollower final : public QObject {
public:
    // The label is the parent, so the follower is deleted with it and the raw label pointer needs
    // no check.
    ColorFollower(QLabel* label, SystemColor color) : QObject(label), label_(label), color_(color) {
        label->installEventFilter(this);
        platform::onAppearanceChange(this, [this] { apply(); });
        apply();
    }
    void setColor(SystemColor color) {
        color_ = color;
        apply();
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show) apply();
        // False lets the label handle the event itself; the filter only listens.
        return false;
    }

private:
    void apply() {
        QPalette palette = label_->palette();
        const QColor resolved = platform::systemcolor::resolve(color_);
        // Setting a palette sends a change event and repaints, so an unchanged colour stops here.
        if (palette.color(QPalette::WindowText) == resolved) return;
        palette.setColor(QPalette::WindowText, resolved);
        label_->setPalette(palette);
    }
    QLabel* label_;
    SystemColor color_;
};
}  // namespace

QLabel* makeLabel(QWidget* parent, double pointSize, QFont::Weight weight, SystemColor color) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    // With neither a size nor a weight asked for, no font is set and the label goes on inheriting
    // its parent's.
    if (pointSize > 0 || weight != QFont::Normal) {
        QFont font = label->font();
        if (pointSize > 0) font.setPointSizeF(pointSize);
        font.setWeight(weight);
        label->setFont(font);
    }
    setLabelColor(label, color);
    return label;
}

void setLabelColor(QLabel* label, SystemColor color) {
    if (auto* follower = label->findChild<ColorFollower*>(QString(), Qt::FindDirectChildrenOnly)) {
        follower->setColor(color);
        return;
    }
    new ColorFollower(label, color);
}

void showText(QLabel* label, const std::optional<QString>& text) { label->setText(text.value_or(QString())); }

void showTextOrHide(QLabel* label, const std::optional<QString>& text) {
    label->setText(text.value_or(QString()));
    label->setHidden(!text || text->isEmpty());
}

void showImage(QLabel* label, const std::optional<QImage>& image) {
    if (!image || image->isNull()) {
        label->clear();
        return;
    }
    const double ratio = label->devicePixelRatioF();
    // Fits the label's size at the time of the call, so the label needs its size first. A 100 by
    // 50 image in a 40 by 40 label at ratio 2 becomes 80 by 40 pixels, shown as 40 by 20 points.
    QImage scaled = image->scaled(label->size() * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(ratio);
    label->setPixmap(QPixmap::fromImage(scaled));
}

namespace {
// Holds the uncut text. The label's own text may already be shortened, and fitting from that could
// not bring lost characters back when the label widens.
constexpr const char* wholeTextProperty = "korvelWholeText";

void showFitting(QLabel* label) {
    const QString whole = label->property(wholeTextProperty).toString();
    // Before a layout has given the label its width there is nothing to fit it to.
    const bool placed = label->testAttribute(Qt::WA_Resized) || label->isVisible();
    const QString shown = placed ? label->fontMetrics().elidedText(whole, Qt::ElideRight, label->width()) : whole;
    // Setting a text makes the label update its geometry, so an unchanged one is not set again
    // during resizes.
    if (label->text() != shown) label->setText(shown);
    label->setToolTip(shown == whole ? QString() : platform::plainToolTip(whole));
}

class ElideOnResize final : public QObject {
public:
    using QObject::QObject;
    // The label already has its new width when the resize event arrives, so the text can be fitted
    // at once.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize)
            if (auto* label = qobject_cast<QLabel*>(watched)) showFitting(label);
        return false;
    }
};
}  // namespace

// The source image and the pixel ratio it was scaled for are kept on the label, and the next call
// compares against them before scaling.
void showScaledImage(QLabel* label, const std::optional<QImage>& image, int side) {
    constexpr const char* sourceProperty = "korvelSourceImage";
    constexpr const char* ratioProperty = "korvelSourceRatio";
    const double ratio = label->devicePixelRatioF();
    if (!image || image->isNull()) {
        if (!label->property(sourceProperty).isNull() || !label->pixmap().isNull()) label->clear();
        // An invalid QVariant removes the property, so the next image counts as new.
        label->setProperty(sourceProperty, QVariant());
        return;
    }
    const QVariant shown = label->property(sourceProperty);
    // The cheap ratio test comes before the pixel comparison. A label moved to a screen with
    // another ratio is scaled again even for the same image.
    if (shown.isValid() && label->property(ratioProperty).toDouble() == ratio && shown.value<QImage>() == *image) return;
    QImage scaled = image->scaled(QSize(side, side) * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(ratio);
    label->setPixmap(QPixmap::fromImage(scaled));
    // QImage shares its data implicitly, so keeping the source copies no pixels.
    label->setProperty(sourceProperty, *image);
    label->setProperty(ratioProperty, ratio);
}

void makeElidable(QLabel* label) {
    label->setWordWrap(false);
    // Ignored lets a layout make the label narrower than its text, which the size hint would
    // otherwise prevent.
    label->setSizePolicy(QSizePolicy::Ignored, label->sizePolicy().verticalPolicy());
    label->setMinimumWidth(1);
    label->installEventFilter(new ElideOnResize(label));
    // Takes over a text set before this call, so the first resize does not replace it with an
    // empty one.
    label->setProperty(wholeTextProperty, label->text());
}

void setElidedText(QLabel* label, const QString& text) {
    label->setProperty(wholeTextProperty, text);
    showFitting(label);
}

QString elidedLabelText(const QLabel* label) { return label->property(wholeTextProperty).toString(); }

QStringList breakLines(const QString& text, const QFont& font, double width, int maxLines) {
    QStringList lines;
    if (text.isEmpty() || width <= 0) return lines;
    QTextLayout layout(text, font);
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        // The width decides where the line breaks, so it has to be set before the line's length is
        // read.
        line.setLineWidth(width);
        // With maxLines 3 this holds once two lines are stored: the third takes all the remaining
        // text, and the loop ends there.
        if (maxLines > 0 && static_cast<int>(lines.size()) == maxLines - 1) {
            const QString rest = text.mid(line.textStart());
            // simplified() turns line breaks and runs of spaces into single spaces, so the rest
            // can stand on one line.
            lines.push_back(QFontMetricsF(font).elidedText(rest.simplified(), Qt::ElideRight, width));
            break;
        }
        lines.push_back(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

void setMaximumLines(QLabel* label, int lines) {
    label->setWordWrap(lines > 1);
    const QFontMetrics metrics(label->font());
    // At a line spacing of 16, two lines allow a height of 34.
    label->setMaximumHeight(metrics.lineSpacing() * lines + 2);
}

void OutlinedCheckBox::paintEvent(QPaintEvent* event) {
    // The style draws first, so the outline lies on top of its box.
    QCheckBox::paintEvent(event);
    if (!platform::Appearance::current().dark) return;
    QStyleOptionButton option;
    initStyleOption(&option);
    // Moved in by half a pixel so that the one-pixel pen covers whole pixels instead of blurring
    // over two.
    const QRectF box = QRectF(style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, this)).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(palette().color(QPalette::Text).darker(170), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(box, 2, 2);
}

DynamicColor alternatingBackground() { return DynamicColor(SystemColor::alternatingContentBackground); }

DynamicColor selectionHighlight() {
    return DynamicColor(SystemColor::unemphasizedSelectedTextBackground)
        .blended(0.05, DynamicColor(SystemColor::controlAccent))
        .withAlpha(0.8);
}

DynamicColor hoverBackground() {
    // The fraction itself depends on the appearance, so the blend is built inside the function and
    // resolved for the appearance passed in.
    return DynamicColor([](const platform::Appearance& appearance) {
        const double fraction = appearance.dark ? 0.0 : 0.3;
        return alternatingBackground().blended(fraction, selectionHighlight()).resolve(appearance);
    });
}

void setDynamicBackground(brenlow::BackgroundView& view, DynamicColor color) {
    // The provider holds its own copy of the colour, so it stays valid after this call returns.
    view.setBackgroundColorProvider([color] { return color.resolve(); });
    view.setBackgroundColor(color.resolve());
}

void setDynamicBorder(brenlow::BackgroundView& view, DynamicColor color) { view.setBorderColor(color.resolve()); }

// The item's own layout holds just the card; an item's content goes into a second layout set on
// the returned card.
brenlow::BackgroundView* makeCard(QWidget& item) {
    auto* outer = new QVBoxLayout(&item);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* card = new brenlow::BackgroundView(&item);
    outer->addWidget(card);
    applyCardStyle(*card);
    return card;
}

void removeAllSubviews(QBoxLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        // Deleting a layout item does not delete its widget, so the widget is dealt with
        // separately.
        if (QWidget* widget = item->widget()) {
            widget->hide();
            // Deletion waits for the event loop, so a widget still handling an event survives it;
            // dropping the parent takes it out of the tree at once.
            widget->deleteLater();
            widget->setParent(nullptr);
        }
        delete item;
    }
}

QImage artwork(const QString& name, int side) {
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    // A new QImage starts with undefined pixels, so it has to be cleared before drawing.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // All shapes are drawn on a 64 by 64 grid: at side 28 the scale is 0.4375, and the centre at
    // 32 lands on pixel 14.
    painter.scale(side / 64.0, side / 64.0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    if (name == "ram-icon") {
        // A memory module: a board with a notch, chips and contacts.
        QPainterPath board;
        board.addRoundedRect(QRectF(4, 18, 56, 26), 3, 3);
        QPainterPath notch;
        notch.addRect(QRectF(30, 40, 4, 4));
        painter.drawPath(board.subtracted(notch));
        // Clear cuts the chips out as transparent holes, so they stay open when the shape is
        // tinted.
        painter.setCompositionMode(QPainter::CompositionMode_Clear);
        for (int i = 0; i < 4; ++i) painter.drawRoundedRect(QRectF(9 + i * 12.5, 23, 8, 11), 1.5, 1.5);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        for (int i = 0; i < 12; ++i) painter.drawRect(QRectF(6 + i * 4.5, 46, 2.5, 5));
    } else if (name == "heart-icon-small") {
        QPainterPath heart;
        // The two halves mirror each other around x = 32 (10 against 54, 2 against 62); a changed
        // point needs its counterpart changed too.
        heart.moveTo(32, 56);
        heart.cubicTo(8, 40, 2, 26, 10, 16);
        heart.cubicTo(17, 7, 28, 9, 32, 19);
        heart.cubicTo(36, 9, 47, 7, 54, 16);
        heart.cubicTo(62, 26, 56, 40, 32, 56);
        painter.drawPath(heart);
    } else if (name == "tiny-sharp-bolt") {
        QPainterPath bolt;
        bolt.moveTo(36, 2);
        bolt.lineTo(12, 36);
        bolt.lineTo(29, 36);
        bolt.lineTo(24, 62);
        bolt.lineTo(52, 26);
        bolt.lineTo(34, 26);
        bolt.closeSubpath();
        painter.drawPath(bolt);
    } else {
        // An unknown name gives a plain disc rather than an empty image.
        painter.drawEllipse(QRectF(8, 8, 48, 48));
    }
    return image;
}

QImage tinted(const QImage& image, const QColor& color) {
    if (image.isNull()) return image;
    // The conversion also gives a separate image to paint on, so the caller's stays unchanged.
    QImage result = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&result);
    // The colour itself where the shape is whole, its alpha included (as ImageAsset::templateImage tints): laid
    // over the black shape instead, a translucent colour such as the label colour would come out darker.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(result.rect(), color);
    return result;
}

}  // namespace korvel::items
