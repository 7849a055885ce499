/*
 * Holds a text with its style and paints it inside the layer's bounds. The string, size and colour
 * are reached by key: their setters call setValue, while value and assignValue read and store the
 * fields. Font, alignment, wrapping and truncation have no key here, so their setters store the
 * field and ask for the redraw themselves. drawContent works from all of these fields at paint
 * time.
 */
#include "Platform/UI/Layers/TextLayer.hpp"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextOption>

namespace platform {

TextLayer::TextLayer() = default;

std::shared_ptr<TextLayer> TextLayer::make() { return std::make_shared<TextLayer>(); }

std::shared_ptr<Layer> TextLayer::makeEmptyCopy() const { return std::make_shared<TextLayer>(); }

// A new field must be added here too, or copies lose it. A source that is not a TextLayer gives
// only its Layer properties.
void TextLayer::copyProperties(const Layer& from) {
    Layer::copyProperties(from);
    if (const auto* text = dynamic_cast<const TextLayer*>(&from)) {
        string_ = text->string_;
        font_ = text->font_;
        fontSize_ = text->fontSize_;
        foregroundColor_ = text->foregroundColor_;
        alignment_ = text->alignment_;
        wrapped_ = text->wrapped_;
        truncation_ = text->truncation_;
    }
}

void TextLayer::setFont(const QFont& font) {
    font_ = font;
    setNeedsDisplay();
}

void TextLayer::setAlignment(TextAlignment alignment) {
    alignment_ = alignment;
    setNeedsDisplay();
}

void TextLayer::setWrapped(bool wrapped) {
    wrapped_ = wrapped;
    setNeedsDisplay();
}

void TextLayer::setTruncationMode(TruncationMode mode) {
    truncation_ = mode;
    setNeedsDisplay();
}

// The size is rounded to a whole pixel and kept at 1 or more, as Qt refuses a pixel size of 0:
// 12.5 gives 13, 0.3 gives 1.
QFont TextLayer::resolvedFont() const {
    QFont font = font_;
    // Layer points are device-independent pixels.
    font.setPixelSize(std::max(1, qRound(fontSize_)));
    return font;
}

std::optional<LayerValue> TextLayer::value(std::string_view key) const {
    if (key == "string") return string_;
    if (key == "fontSize") return fontSize_;
    if (key == "foregroundColor") return foregroundColor_;
    return Layer::value(key);
}

// A value of the wrong type leaves the field as it was, yet the key still counts as handled. An
// empty value clears the string but changes neither size nor colour.
bool TextLayer::assignValue(std::string_view key, const LayerValue& value) {
    if (key == "string") {
        if (const auto* text = std::get_if<QString>(&value)) string_ = *text;
        else if (std::holds_alternative<std::monostate>(value)) string_.clear();
    } else if (key == "fontSize") {
        if (auto size = layervalue::number(value)) fontSize_ = *size;
    } else if (key == "foregroundColor") {
        if (const auto* color = std::get_if<QColor>(&value)) foregroundColor_ = *color;
    } else {
        return Layer::assignValue(key, value);
    }
    return true;
}

bool TextLayer::isAnimatableKey(std::string_view key) const {
    return key == "fontSize" || key == "foregroundColor" || Layer::isAnimatableKey(key);
}

void TextLayer::drawContent(QPainter& painter, bool yUp) const {
    const QRectF b = bounds();
    if (!string_.isEmpty() && foregroundColor_.isValid() && !b.isEmpty()) {
        painter.save();
        // Text reads top-down: in upward coordinates, turn the bounds into a downward box first.
        if (yUp) {
            // With top 20 and height 30, bottom() is 50, the upper edge when y grows upwards.
            // After the flip, box y 0 lands on 50 and y 30 on 20.
            painter.translate(b.left(), b.bottom());
            painter.scale(1, -1);
        } else {
            painter.translate(b.left(), b.top());
        }
        const QRectF box(0, 0, b.width(), b.height());
        const QFont font = resolvedFont();
        painter.setFont(font);
        painter.setPen(foregroundColor_);
        Qt::Alignment horizontal = Qt::AlignLeft;
        if (alignment_ == TextAlignment::right) horizontal = Qt::AlignRight;
        if (alignment_ == TextAlignment::center) horizontal = Qt::AlignHCenter;
        if (alignment_ == TextAlignment::justified) horizontal = Qt::AlignJustify;
        QString text = string_;
        // Only a single unwrapped line is shortened; wrapped text ignores the truncation mode.
        if (!wrapped_ && truncation_ != TruncationMode::none) {
            const Qt::TextElideMode mode = truncation_ == TruncationMode::start    ? Qt::ElideLeft
                                           : truncation_ == TruncationMode::middle ? Qt::ElideMiddle
                                                                                   : Qt::ElideRight;
            text = QFontMetricsF(font).elidedText(text, mode, box.width());
        }
        QTextOption option(horizontal | Qt::AlignTop);
        option.setWrapMode(wrapped_ ? QTextOption::WordWrap : QTextOption::NoWrap);
        painter.drawText(box, text, option);
        painter.restore();
    }
    Layer::drawContent(painter, yUp);
}

}  // namespace platform
