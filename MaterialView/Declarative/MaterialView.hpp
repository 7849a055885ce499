#pragma once

#include <memory>
#include <optional>

#include <QImage>
#include <QWidget>

#include "MaterialView/View/NSMaterialView.hpp"

namespace brenlow {

/// How screens place a material: every setting of an NSMaterialView as plain values, written whole to the one
/// material view this widget owns (changed or not, in a fixed order). The panels' backgrounds use it.
class MaterialView final : public QWidget {
public:
    struct Settings {
        NSMaterialView::Effect effect = NSMaterialView::Effect::subtle();
        NSMaterialView::State state = NSMaterialView::State::active;
        bool isWindowContentView = false;
        NSMaterialView::BlendingMode blendingMode = NSMaterialView::BlendingMode::withinWindow;
        /// Held strongly here; the material view holds it weakly.
        std::shared_ptr<BlendGroup> blendGroup;
        double cornerRadius = 0;
        unsigned cornerMask = material::allMaterialCorners;
        bool isEmphasized = false;
        QImage maskImage;
        bool usesContinuousCorners = true;
        double scale = 0.25;
        std::optional<bool> reduceTransparencyOverride;
        std::optional<bool> increaseContrastOverride;
    };

    explicit MaterialView(Settings settings, QWidget* parent = nullptr);

    const Settings& settings() const { return settings_; }
    /// Writes every value to the material view.
    void update(Settings settings);
    NSMaterialView* materialView() const { return materialView_; }

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    Settings settings_;
    NSMaterialView* materialView_;
};

/// Puts a material behind `view`'s content: a MaterialView child at the bottom of `view`, following its size
/// (active, within the window, continuous corners, scale 0.25, no emphasis, mask or overrides). Returns it.
MaterialView* materialBackground(QWidget* view, NSMaterialView::Effect effect, std::shared_ptr<BlendGroup> group,
                                 double cornerRadius, unsigned cornerMask = material::allMaterialCorners);

}  // namespace brenlow
