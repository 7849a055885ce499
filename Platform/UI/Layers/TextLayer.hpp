#pragma once

#include <QFont>

#include "Platform/UI/Layers/Layer.hpp"

namespace platform {

enum class TextAlignment { natural, left, right, center, justified };
enum class TruncationMode { none, start, middle, end };

/// A layer that draws a text from the top of its bounds, upright whatever the coordinate direction. The font
/// gives the family and weight, `fontSize` the size in points; the colour defaults to white.
class TextLayer : public Layer {
public:
    TextLayer();
    static std::shared_ptr<TextLayer> make();

    const QString& string() const { return string_; }
    void setString(const QString& string) { setValue("string", string); }
    const QFont& font() const { return font_; }
    void setFont(const QFont& font);
    double fontSize() const { return fontSize_; }
    void setFontSize(double size) { setValue("fontSize", size); }
    const QColor& foregroundColor() const { return foregroundColor_; }
    void setForegroundColor(const QColor& color) { setValue("foregroundColor", color); }
    TextAlignment alignment() const { return alignment_; }
    void setAlignment(TextAlignment alignment);
    bool isWrapped() const { return wrapped_; }
    void setWrapped(bool wrapped);
    TruncationMode truncationMode() const { return truncation_; }
    void setTruncationMode(TruncationMode mode);

    /// The font drawn: the layer's font at its font size.
    QFont resolvedFont() const;

    std::optional<LayerValue> value(std::string_view keyPath) const override;
    void drawContent(QPainter& painter, bool yUp) const override;

protected:
    std::shared_ptr<Layer> makeEmptyCopy() const override;
    void copyProperties(const Layer& from) override;
    bool assignValue(std::string_view keyPath, const LayerValue& value) override;
    bool isAnimatableKey(std::string_view key) const override;

private:
    QString string_;
    QFont font_;
    double fontSize_ = 36;
    QColor foregroundColor_{Qt::white};
    TextAlignment alignment_ = TextAlignment::natural;
    bool wrapped_ = false;
    TruncationMode truncation_ = TruncationMode::none;
};

}  // namespace platform
