#pragma once

#include <functional>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <vector>

#include <QColor>
#include <QRegion>
#include <QWidget>

class QPainter;

#include "Korvel/Legacy/LegacyUI/Views/Visuals/BlocksPipeline.hpp"
#include "Korvel/Legacy/LegacyUI/Views/Visuals/PrismPipeline.hpp"

namespace korvel {

class VisualView;
struct PaintedPixels;

/// The decorative visual behind intro pages and the onboarding: the blurred prism in the accent colours, or the
/// prism with the blocks over it, under a film-grain noise. The embedding page makes it, places it and sets the
/// visualisation. Every change of the visualisation and every appearance of the view refreshes it: the pipelines are kept
/// while they fit the visualisation, the palette is shuffled again and the appearance is read again. The visual is
/// drawn by the processor into a kept picture (`VisualView`): it moves only while shown and animation is on, and
/// redraws only what changed. Without a device to draw with (tests), the pipelines stay empty and the view shows
/// its plain background with the noise.
class VisualizationViewController final : public QWidget {
public:
    enum class Visualization { prism, blocks };
    enum class PipelineKind { prism, blocks };

    /// The blocks visual with explicit values instead of the appearance's.
    struct BlocksConfiguration {
        std::vector<QColor> palette;
        PrismPipeline::Style style = PrismPipeline::Style::center;
        std::array<BlendFactor, 4> blendFactors{};  // source RGB, source alpha, destination RGB, destination alpha
        std::array<float, 3> color{};
        float alpha = 0;
        bool operator==(const BlocksConfiguration&) const = default;
    };

    /// What the appearance gives a visual: the noise's and the whole view's opacity.
    struct Opacities {
        double noise = 0;
        double view = 1;
        bool operator==(const Opacities&) const = default;
    };
    static Opacities opacities(Visualization visualization, bool dark);
    /// The blocks' blend factors, colour and alpha for the appearance.
    static BlocksConfiguration blocksAppearance(bool dark);
    /// Five hue steps of the accent colour in a random order.
    static std::vector<QColor> palette(const QColor& accent, std::mt19937& random);

    /// `deviceAvailable` decides whether there is a device to draw with (tests); by default there is.
    explicit VisualizationViewController(QWidget* parent = nullptr, std::optional<bool> deviceAvailable = std::nullopt);
    ~VisualizationViewController() override;

    std::optional<Visualization> visualization() const { return visualization_; }
    void setVisualization(std::optional<Visualization> visualization);
    /// Applies the blocks visual with the given values; sets no opacities.
    void configureBlocks(const BlocksConfiguration& configuration);
    /// Runs the refresh (each appearance of the view does; a resize does not, so the colours hold still while
    /// the window is resized).
    void refresh();
    /// The palette's shuffles are drawn from this seed from the next refresh on (tools and tests fix it).
    void setRandomSeed(std::uint32_t seed) {
        random_.seed(seed);
        refresh();
    }
    /// Tells the blocks that `card` (a widget of the same window, laid over this view; none: no card) lets
    /// `showsThrough` (0 to 1) of them through inside its corners of `cornerRadius`: a block under it waits for a
    /// change as large on the screen as one in the open, so the card is not repainted for changes it hides.
    /// Where the card lies is read at each frame (it may scroll or move). With `fill` (the card's colour where
    /// it lies flat, as it paints it), the blocks lay that colour there as they draw into the window, as the card's
    /// paint would: the card then paints only what `coverDrawnBelow` leaves.
    void setCover(QWidget* card, float showsThrough, int cornerRadius, std::function<QColor()> fill = {});
    /// The parts of the card (in its coordinates) the blocks laid its colour on in the picture the card is painted
    /// into (`painted`: the picture and where the card's origin lies in it), during this paint (none: the card paints
    /// itself whole).
    QRegion coverDrawnBelow(const PaintedPixels& painted) const;
    /// How many times the blocks worked out where the card lies to lay its colour: once for each paint, whatever
    /// the number of its rectangles.
    std::uint64_t cardPlacements() const;

    bool hasDevice() const { return device_; }
    /// The pipelines the view draws, in order.
    const std::vector<PipelineKind>& pipelineKinds() const;
    /// How many sets of pipelines were made so far (a kept set keeps the count).
    std::uint64_t pipelineGeneration() const;
    const std::vector<QColor>& currentPalette() const;
    PrismPipeline::Style prismStyle() const;
    /// The blocks' values now, when the view has blocks.
    std::optional<BlocksConfiguration> blocksConfiguration() const;
    const Opacities& currentOpacities() const { return opacities_; }
    VisualView* visualView() const { return visual_; }

    struct Parameters;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void ensurePipelines(const std::vector<PipelineKind>& kinds);
    void applyBlocks(const BlocksConfiguration& configuration);
    void updateBackdrop();

    std::optional<Visualization> visualization_;
    bool device_;
    Opacities opacities_;
    std::mt19937 random_;
    std::shared_ptr<Parameters> parameters_;
    VisualView* visual_;
    QWidget* noise_;
};

}  // namespace korvel
