#pragma once

#include <memory>

#include "Korvel/Legacy/LegacyUI/CollectionUI/Views/ItemSupport.hpp"
#include "Korvel/Legacy/LegacyUI/Views/LayerView.hpp"

namespace platform {
class GradientLayer;
}

namespace korvel {

/// One cooling fan drawn as image layers (housing, blades with a shading gradient and a shadow, cover) whose
/// blades turn at a pace that follows the fan's speed: one turn in 1 + 3.5 × (1 − (s − 1000) / 3500) seconds
/// with s the speed kept within 1000 to 4500 rpm; speed 0 stops them. A new speed continues from the angle shown.
/// With animation switched off the blades rest.
class FanView : public LayerView {
public:
    struct Model {
        int rpm = 0;
        bool operator==(const Model&) const = default;
        std::size_t hashValue() const { return items::hashFields(rpm); }
    };
    static constexpr double defaultSide = 90;

    /// Seconds per turn for a speed (any value below 1000, negative ones too, counts as 1000; above 4500 as 4500).
    static double turnDuration(int rpm);

    /// A fan of 90 by 90 points; the frames are those of the size it is made with.
    explicit FanView(QWidget* parent = nullptr, QSize size = QSize(90, 90));
    void setup(const Model& model) { animate(model.rpm); }
    /// Applies the speed on the main queue (also when called there), so updates apply in the order given.
    void animate(int rpm);

    bool isTurning() const;
    /// The blades' angle as shown now, in radians.
    double angle() const;
    /// The running turn's duration, none at rest.
    std::optional<double> currentTurnDuration() const;

    const std::shared_ptr<platform::Layer>& bladeLayer() const { return blades_; }
    const std::shared_ptr<platform::Layer>& bladeMaskLayer() const { return bladeMask_; }
    const std::shared_ptr<platform::GradientLayer>& bladeGradientLayer() const { return gradient_; }
    const std::shared_ptr<platform::Layer>& bladeContainerLayer() const { return container_; }
    const std::shared_ptr<platform::Layer>& fanCoverLayer() const { return cover_; }
    /// The name of the image each layer shows now ("fan-base-dark"...).
    const std::string& baseImage() const { return baseName_; }
    const std::string& bladeImage() const { return bladeName_; }
    const std::string& coverImage() const { return coverName_; }

    QSize sizeHint() const override { return size_; }

protected:
    void updateColors() override;

private:
    void applySpeed(int rpm);
    QImage asset(const std::string& name) const;

    QSize size_;
    std::shared_ptr<platform::Layer> blades_;
    std::shared_ptr<platform::Layer> bladeMask_;
    std::shared_ptr<platform::GradientLayer> gradient_;
    std::shared_ptr<platform::Layer> container_;
    std::shared_ptr<platform::Layer> cover_;
    std::string baseName_;
    std::string bladeName_;
    std::string coverName_;
};

}  // namespace korvel
