#pragma once

#include <optional>
#include <vector>

#include "Platform/UI/Layers/Layer.hpp"

namespace platform {

enum class GradientType { axial, radial, conic };

/// A layer that fills its bounds with a gradient over its background. Points are in unit coordinates of the
/// bounds ((0, 0) is the bounds' origin corner, (1, 1) the opposite one); the default runs from (0.5, 0) to
/// (0.5, 1). Without locations the colours are spread evenly; colours beyond the ends extend the end colours.
/// An axial gradient runs from the start to the end point; a radial one is centred on the start point and
/// reaches the end point with its edge; a conic one turns around the start point from the direction of the
/// end point.
class GradientLayer : public Layer {
public:
    GradientLayer();
    static std::shared_ptr<GradientLayer> make();

    const std::vector<QColor>& colors() const { return colors_; }
    void setColors(std::vector<QColor> colors) { setValue("colors", std::move(colors)); }
    /// Empty: evenly spread.
    const std::vector<double>& locations() const { return locations_; }
    void setLocations(std::vector<double> locations) { setValue("locations", std::move(locations)); }
    const QPointF& startPoint() const { return startPoint_; }
    void setStartPoint(const QPointF& point) { setValue("startPoint", point); }
    const QPointF& endPoint() const { return endPoint_; }
    void setEndPoint(const QPointF& point) { setValue("endPoint", point); }
    GradientType type() const { return type_; }
    void setType(GradientType type);

    /// The stops the gradient draws: (location, colour) pairs, sorted by location.
    std::vector<std::pair<double, QColor>> stops() const;

    std::optional<LayerValue> value(std::string_view keyPath) const override;
    void drawContent(QPainter& painter, bool yUp) const override;

protected:
    std::shared_ptr<Layer> makeEmptyCopy() const override;
    void copyProperties(const Layer& from) override;
    bool assignValue(std::string_view keyPath, const LayerValue& value) override;
    bool isAnimatableKey(std::string_view key) const override;

private:
    std::vector<QColor> colors_;
    std::vector<double> locations_;
    QPointF startPoint_{0.5, 0};
    QPointF endPoint_{0.5, 1};
    GradientType type_ = GradientType::axial;
};

}  // namespace platform
