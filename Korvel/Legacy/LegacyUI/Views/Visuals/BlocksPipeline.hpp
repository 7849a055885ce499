#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include <QImage>
#include <QRect>
#include <QSize>

#include "Korvel/Legacy/LegacyUI/Views/Visuals/PrismPipeline.hpp"
#include "Korvel/Legacy/LegacyUI/Views/Visuals/VisualPipeline.hpp"

namespace korvel {

/// The blend factors a pipeline's colour output is combined with.
enum class BlendFactor {
    zero, one, sourceColor, oneMinusSourceColor, sourceAlpha, oneMinusSourceAlpha,
    destinationColor, oneMinusDestinationColor, destinationAlpha, oneMinusDestinationAlpha,
    /// The constant blend colour: transparent black, as nobody sets another.
    blendColor
};

/// Softly pulsing blocks over the whole view, from a noise picture, the time, the target's size, a colour
/// (components may exceed 1) and an alpha, combined with what lies below through four blend factors.
class BlocksPipeline final : public VisualPipeline {
public:
    /// A colour with premultiplied alpha, components 0 to 1 (a source may exceed 1).
    struct Color {
        float r = 0, g = 0, b = 0, a = 0;
        bool operator==(const Color&) const = default;
    };
    /// The blend factors in the order source RGB, source alpha, destination RGB, destination alpha.
    using BlendFactors = std::array<BlendFactor, 4>;
    /// `source` × its factors + `destination` × its factors, each component kept within 0 and 1.
    static Color blend(const Color& source, const Color& destination, const BlendFactors& factors);

    /// The frame's values as the blocks are drawn from them: time, padding, width and height in pixels, colour
    /// and alpha.
    static std::array<float, 8> frameUniforms(float time, const QSize& pixels, const std::array<float, 3>& color,
                                              float alpha);
    /// The noise the blocks are drawn from: our own deterministic grey noise.
    static QImage noiseImage(int size = 64);
    /// The side of a block in pixels.
    static constexpr int blockSize = 28;
    /// How fast the blocks pulse: each block's pulse turns at `pace` times (0.6 + its noise) radians a second, a
    /// full pulse every 8 to 21 seconds, so a few blocks change at a time and the page stays calm under its texts.
    static constexpr float pace = 0.5f;
    /// How often the pulses move on at most: at this pace a step of 1/7.5 s moves a block as far as a step of
    /// 1/15 s at twice the pace, so no step is larger than at fifteen frames a second of the faster pulses.
    static constexpr double stepsPerSecond = 7.5;
    /// The least time between two steps: a step less a sixtieth of a second, so a clock that ticks a little early
    /// at fifteen frames a second still moves the blocks at every other tick.
    static constexpr double shortestStep = 1 / stepsPerSecond - 1.0 / 60;
    /// How many unmoved blocks in the open a frame's rectangle reaches over to the next moved block of its row.
    static constexpr int bridgedBlocks = 3;
    /// The block's brightness (0 to 1) at pixel (x, y) at `time`: a pulse scaled by the block's noise, 0 in the
    /// thin gap at the top and left of each block.
    float value(int x, int y, float time) const;

    BlocksPipeline();
    ~BlocksPipeline() override;

    /// Sets the blend factors in the order source RGB, source alpha, destination RGB, destination alpha.
    void makePipelineState(BlendFactor sourceRGB, BlendFactor sourceAlpha, BlendFactor destinationRGB,
                           BlendFactor destinationAlpha);
    BlendFactors blendFactors() const { return blend_; }

    QRegion prepare(const QSize& pixels, double seconds) override;
    void render(QImage& target, const QRect& region) override;

    std::array<float, 3> color{0, 0, 0};
    float alpha = 0;
    float time() const { return time_; }
    /// What lies below the blocks at a pixel of the target (none: the target itself, as the pipelines before this
    /// one drew it). With it the blocks' colours are worked out by `prepare`, which then answers only the blocks
    /// whose inside or gap moved by `visibleStep` levels (of 255) from what they show; the others keep their
    /// colour until they do.
    std::function<QRgb(int x, int y)> below;
    /// What lies below changed in `part` (device pixels) since the last call (an empty part: nowhere). From the first
    /// call on, a step reads `below` only at the middles of the blocks in the parts told since the step before; a
    /// step drawn whole reads it everywhere.
    void belowChanged(const QRegion& part);
    /// How many times a step or a whole drawing read what lies below a block's middle.
    std::uint64_t belowReads() const { return belowReads_; }
    int visibleStep = 1;
    /// The finish laid on each pixel as the blocks draw it (the grain and the view's opacity over what lies
    /// behind the view, as `PrismPipeline::finish`): the blocks are the visual's last pass, so no pass of its own
    /// goes over their pixels again. None: the pixels as blended.
    PrismPipeline::Finish finish;
    /// A part of the target (device pixels) under a card that lets `coverShows` (0 to 1) of the blocks through:
    /// a block wholly inside it waits for a change of `visibleStep / coverShows` levels, the same step on the
    /// screen as a block in the open. Empty: nothing covers the blocks.
    QRect cover;
    float coverShows = 1;
    /// Where a card lies flat over the blocks (device pixels, parts that do not overlap) and its colour there
    /// (premultiplied, as the card's own painting has it): laid over the blocks as they draw, as the card's paint
    /// would blend it (colour + below x (255 - its alpha), rounded as Qt's blend), so the card need not paint
    /// over them. No parts or a clear colour: none.
    std::vector<QRect> cardParts;
    QRgb cardFill = 0;
    /// How many pixels the card's colour was laid over in a pass of its own, after the blocks were drawn there: with
    /// the grain, a row that meets one part of the card has it laid as each pixel is drawn.
    std::uint64_t cardPassPixels() const { return cardPassPixels_; }
    /// How many times a block's gap colour was worked out over what lies below it (once, and again only when that
    /// changes).
    std::uint64_t gapsWorkedOut() const { return gapsWorkedOut_; }
    /// Whether the grain's rows are laid eight pixels at a time where the processor can (the same pixels as four at
    /// a time); on unless turned off, as the tests do to check the narrower pass too.
    static void setEightPixelsAtATime(bool eight);
    /// The largest grain weight (16.16) at which a colour's grain is laid from two levels of it per component
    /// (`Grained`): it then lifts a component by at most two.
    static constexpr std::int32_t steppedGrain = 513;

private:
    struct Block {
        QRgb inside = 0, gap = 0;
    };
    // A colour as `render` lays it: the finish's terms but for the grain, in 16.16 fixed point.
    struct Laid {
        std::int32_t r = 0, g = 0, b = 0;
        std::uint32_t a = 0;
        QRgb flat = 0;  // the colour itself where the finish adds no grain
    };
    struct LaidBlock {
        Laid inside, gap;
    };
    // The finish's terms in 16.16 as `laid` adds them (the alpha's with the grain at its full level), worked out
    // once for a drawing rather than for each colour laid.
    struct FinishTerms {
        std::int32_t keep = 0, alpha = 0;
        std::array<std::int32_t, 4> add{};
    };
    FinishTerms finishTerms() const;
    static Laid laid(QRgb color, const FinishTerms& terms);
    // A laid colour with a grain of at most `steppedGrain`, byte by byte as the pixel holds it (blue, green, red,
    // alpha): each component is its level without grain (plus two) and rises by one where the grain's level exceeds
    // `first` and again where it exceeds `second` (255: never), within the alpha; with a card's colour (not clear),
    // the card over that as its paint blends it.
    struct Grained {
        std::uint32_t base = 0, first = 0, second = 0;
    };
    static Grained grained(const Laid& colour, std::int32_t grain, QRgb card);
    struct GrainedBlock {
        Grained inside, gap, insideCard, gapCard;
    };
    // The card's colour over the drawn pixels of row `y` of the part `area` (`out` the row's first pixel of it).
    void layCard(QRgb* out, int y, const QRect& area) const;
    // Where the card lies flat along row `y` of the part, as [from, to) in the part's pixels (none: from = to);
    // `more` when more than one of its parts lies on the row (they are laid after the row, by layCard); the same for
    // every row down to `until`.
    struct CardSpan {
        int from, to;
        bool more;
        int until;
    };
    CardSpan cardSpan(int y, const QRect& area) const;
    int stepFor(int column, int row) const;
    // A block's colours over `destination` (what lies below its middle) for the frame's values.
    Block blockOver(int column, int row, QRgb destination, const std::array<float, 8>& uniforms) const;
    QRgb belowMiddle(int column, int row, const QSize& pixels) const;
    // What a block keeps from one step to the next: its noise's terms of the pulse, and what lay below its middle
    // with the gap's colour over it.
    struct Step {
        float seed = 0, rate = 0, phase = 0;
        bool known = false;
        QRgb below = 0, gap = 0;
        Color under;
    };
    // blockOver for a block of the grid at this step (the same colours), from what it keeps.
    Block stepOver(Step& step, QRgb destination, const std::array<float, 8>& uniforms);
    std::vector<Step> steps_;  // row by row, as blocks_
    std::vector<std::uint8_t> coveredColumns_, coveredRows_;  // a step's blocks wholly under the cover
    std::uint64_t gapsWorkedOut_ = 0, belowReads_ = 0;
    // Told where what lies below changed: the blocks to read there at the next step, row by row as blocks_.
    bool belowTold_ = false;
    std::vector<std::uint8_t> belowStale_;
    std::vector<Block> blocks_;  // row by row, as shown, when `below` is set
    int columns_ = 0, rows_ = 0;

    QImage noise_;
    BlendFactors blend_{BlendFactor::sourceColor, BlendFactor::sourceAlpha, BlendFactor::destinationColor,
                        BlendFactor::destinationAlpha};
    float time_ = 0;
    QSize pixels_;
    // What the last frame was drawn with: a frame with the same values changes nothing.
    std::array<float, 8> drawn_{};
    BlendFactors drawnBlend_{};
    PrismPipeline::Finish drawnFinish_;
    bool drawnOnce_ = false;
    mutable std::uint64_t cardPassPixels_ = 0;
    std::vector<LaidBlock> laid_;  // the blocks of a part being drawn, kept between frames
    std::vector<GrainedBlock> grained_;
    std::vector<QRect> rects_;     // a frame's rectangles, kept between frames
    std::vector<std::int32_t> terms_;  // the colours' terms along a row of blocks being drawn, kept between frames
    std::vector<std::uint32_t> grainedTerms_;  // the same as `Grained`, kept between frames
    // The grain's rows, each followed by its first levels again (see render).
    static constexpr int paddedGrainRow = 264;
    const std::uint8_t* paddedGrain();
    std::vector<std::uint8_t> paddedGrain_;
    qint64 paddedGrainKey_ = 0;
};

}  // namespace korvel
