#pragma once

#include <vector>

#include "Platform/UI/Layers/Layer.hpp"

namespace platform {

enum class LineCap { butt, round, square };
enum class LineJoin { miter, round, bevel };
enum class FillRule { nonZero, evenOdd };

/// A layer that fills and strokes a path (in its own coordinates). The stroke can be cut to a part of the path:
/// from `strokeStart` to `strokeEnd`, fractions of the path's whole length in drawing order. The fill is never
/// cut. The fill colour defaults to opaque black and the stroke to none.
class ShapeLayer : public Layer {
public:
    ShapeLayer();
    static std::shared_ptr<ShapeLayer> make();

    const QPainterPath& path() const { return path_; }
    void setPath(const QPainterPath& path) { setValue("path", path); }
    const QColor& fillColor() const { return fillColor_; }
    void setFillColor(const QColor& color) { setValue("fillColor", color); }
    const QColor& strokeColor() const { return strokeColor_; }
    void setStrokeColor(const QColor& color) { setValue("strokeColor", color); }
    double lineWidth() const { return lineWidth_; }
    void setLineWidth(double width) { setValue("lineWidth", width); }
    double strokeStart() const { return strokeStart_; }
    void setStrokeStart(double start) { setValue("strokeStart", start); }
    double strokeEnd() const { return strokeEnd_; }
    void setStrokeEnd(double end) { setValue("strokeEnd", end); }
    LineCap lineCap() const { return lineCap_; }
    void setLineCap(LineCap cap);
    LineJoin lineJoin() const { return lineJoin_; }
    void setLineJoin(LineJoin join);
    double miterLimit() const { return miterLimit_; }
    void setMiterLimit(double limit) { setValue("miterLimit", limit); }
    /// Dash and gap lengths in points; empty draws a solid line.
    const std::vector<double>& lineDashPattern() const { return dashPattern_; }
    void setLineDashPattern(std::vector<double> pattern);
    double lineDashPhase() const { return dashPhase_; }
    void setLineDashPhase(double phase) { setValue("lineDashPhase", phase); }
    FillRule fillRule() const { return fillRule_; }
    void setFillRule(FillRule rule);

    std::optional<LayerValue> value(std::string_view keyPath) const override;
    void drawContent(QPainter& painter, bool yUp) const override;

    /// The part of `path` from fraction `start` to fraction `end` of its length (curves flattened finely enough
    /// for the device that `deviceTransform` maps to).
    static QPainterPath trimmedPath(const QPainterPath& path, double start, double end,
                                    const QTransform& deviceTransform = {});

protected:
    std::shared_ptr<Layer> makeEmptyCopy() const override;
    void copyProperties(const Layer& from) override;
    bool assignValue(std::string_view keyPath, const LayerValue& value) override;
    bool isAnimatableKey(std::string_view key) const override;

private:
    QPainterPath path_;
    QColor fillColor_{Qt::black};
    QColor strokeColor_;
    double lineWidth_ = 1;
    double strokeStart_ = 0;
    double strokeEnd_ = 1;
    LineCap lineCap_ = LineCap::butt;
    LineJoin lineJoin_ = LineJoin::miter;
    double miterLimit_ = 10;
    std::vector<double> dashPattern_;
    double dashPhase_ = 0;
    FillRule fillRule_ = FillRule::nonZero;
};

}  // namespace platform
