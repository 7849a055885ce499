#include "Korvel/Legacy/LegacyUI/Controllers/VisualizationViewController.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <tuple>

#include <QPainter>
#include <QPointer>
#include <QShowEvent>

#include "BrenlowCore/Color/ColorHelpers.hpp"
#include "Korvel/Legacy/LegacyUI/Views/Visuals/KeptDrawing.hpp"
#include "Korvel/Legacy/LegacyUI/Views/Visuals/VisualView.hpp"
#include "Korvel/Legacy/LegacyUI/Views/Visuals/PrismView.hpp"
#include "Platform/UI/Appearance/Appearance.hpp"
#include "Platform/UI/Appearance/AppearanceService.hpp"
#include "Platform/UI/Appearance/SystemColor.hpp"

namespace korvel {

using Kind = VisualizationViewController::PipelineKind;

struct VisualizationViewController::Parameters {
    std::vector<Kind> kinds;
    std::uint64_t generation = 0;
    std::vector<QColor> palette;
    PrismPipeline::Style style = PrismPipeline::Style::center;
    std::uint64_t prismVersion = 0;
    std::optional<BlocksConfiguration> blocks;
    std::uint64_t blocksVersion = 0;
    Opacities opacities;
    /// The colour behind the view (opaque): laid under what the prism drew, and what the view's opacity lets
    /// through.
    std::array<float, 4> backdrop{0, 0, 0, 0};
    /// A card over the view that lets `coverShows` of it through (none: nothing covers it), and the view.
    QPointer<QWidget> cover;
    float coverShows = 1;
    int coverRadius = 0;
    /// The card's colour where it lies flat, when the blocks lay it for the card; and the parts of the card (in its
    /// coordinates) they last laid it on, in the picture a paint drew straight into, by the address of the card's
    /// first pixel there (none: the card paints itself whole).
    std::function<QColor()> coverFill;
    struct Filled {
        std::intptr_t origin = 0;
        qsizetype bytesPerLine = 0;
        QRegion parts;
    } filled;
    /// How many times the blocks worked out where the card lies (once a paint).
    std::uint64_t cardPlacements = 0;
    QPointer<QWidget> view;
};

namespace {

using Parameters = VisualizationViewController::Parameters;

// The grain's levels (the noise is grey and opaque), 256 by 256.
const QImage& grainLevels() {
    static const QImage tile = PrismView::noiseImage().convertToFormat(QImage::Format_Grayscale8);
    return tile;
}

// The finish of the visual, as one linear step: the grain over the picture (one grain per device pixel, at the
// noise's opacity), then the view at its opacity over what lies behind it (the backdrop's colour), so the picture
// stays opaque and widgets laid over the view draw over it as over any other widget:
// out = (in * (1 - noise) + grain * noise) * view + backdrop * (1 - view), the backdrop premultiplied.
PrismPipeline::Finish finishFor(const Parameters& p) {
    const double noise = std::clamp(p.opacities.noise, 0.0, 1.0), view = std::clamp(p.opacities.view, 0.0, 1.0);
    PrismPipeline::Finish finish;
    if (noise <= 0 && view >= 1) return finish;
    finish.keep = static_cast<float>((1 - noise) * view);
    for (std::size_t i = 0; i < 4; ++i) {
        const double component = std::clamp(double(p.backdrop[i]), 0.0, 1.0) * (i < 3 ? p.backdrop[3] : 1.0f);
        finish.add[i] = static_cast<float>(component * (1 - view));
    }
    if (noise > 0) {
        finish.grain = static_cast<float>(noise * view);
        finish.grainLevels = grainLevels();
    }
    return finish;
}

// How many levels of the screen's colours a part of the prism moves before it is drawn anew: the prism is a soft,
// slow glow, on which a step of three levels, dithered by the grain, cannot be told from a smooth change. A block
// is a flat tile: it moves on by two.
constexpr int visibleStepOnScreen = 3;
constexpr int blocksStepOnScreen = 2;
// The prism alone moves by at most about 30 levels a second at its fastest pixel: ten frames a second step it by
// the three levels above, as fifteen do.
constexpr double prismFramesPerSecond = 10;

// The prism with the palette and style the controller last chose; when it is the visual's only pass, it lays the
// finish on in the same pass.
class PrismStage final : public VisualPipeline {
public:
    /// `covered`: the blocks cover every pixel and read the prism where they need it, so it draws nothing itself.
    PrismStage(std::weak_ptr<Parameters> parameters, bool finishes, bool covered = false)
        : parameters_(std::move(parameters)), finishes_(finishes), covered_(covered) {}
    const PrismPipeline& prism() const { return prism_; }
    /// Where the prism's picture changed at the last prepare (none where it was not prepared): what the blocks read
    /// of it changed only there.
    const QRegion& changedLast() const { return changed_; }
    QRegion prepare(const QSize& pixels, double seconds) override {
        changed_ = QRegion();
        if (auto p = parameters_.lock(); p && applied_ != p->prismVersion) {
            prism_.colors = p->palette;
            prism_.style = p->style;
            prism_.applyColors();
            prism_.layoutPrisms();
            applied_ = p->prismVersion;
        }
        // The view's background under what the prism drew, so the blocks blend with an opaque picture as on a
        // layer of their own.
        if (auto p = parameters_.lock()) {
            const auto& c = p->backdrop;
            prism_.underlay = QColor::fromRgbF(c[0], c[1], c[2], c[3]);
            if (finishes_) prism_.finish = finishFor(*p);
            // The step that waits is one on the screen: the finish scales the prism's changes by its `keep`.
            const float keep = finishFor(*p).keep;
            prism_.visibleStep = std::max(PrismPipeline::defaultVisibleStep,
                                          static_cast<int>(std::lround(visibleStepOnScreen / std::max(keep, 0.05f))));
        }
        // Covered, the prism is only read by the blocks: it moves on when they do.
        const bool changedValues = applied_ != appliedPrepared_ || !(prism_.underlay == preparedUnderlay_);
        if (covered_ && !changedValues && pixels == preparedPixels_ && seconds >= preparedAt_ &&
            seconds - preparedAt_ < BlocksPipeline::shortestStep)
            return {};
        preparedAt_ = seconds, preparedPixels_ = pixels, appliedPrepared_ = applied_, preparedUnderlay_ = prism_.underlay;
        changed_ = prism_.prepare(pixels, seconds);
        return covered_ ? QRegion() : changed_;
    }
    void render(QImage& target, const QRect& region) override {
        if (!covered_) prism_.render(target, region);
    }
    /// The prism lays the opaque backdrop under itself; covered, it draws nothing, and the blocks over it set
    /// every pixel.
    bool rendersInPlace() const override { return true; }

private:
    std::weak_ptr<Parameters> parameters_;
    bool finishes_, covered_;
    PrismPipeline prism_;
    std::uint64_t applied_ = ~0ull;
    // What the prism was last prepared for.
    double preparedAt_ = -1;
    QSize preparedPixels_;
    std::uint64_t appliedPrepared_ = ~0ull;
    std::optional<QColor> preparedUnderlay_;
    QRegion changed_;
};

// Where the card lies over the view, in the view's device pixels: the part of it its parents show, less its
// rounded corners (the blocks there show through as in the open). Empty when either is hidden or gone.
QRect coverPixels(const Parameters& p) {
    QWidget* card = p.cover;
    QWidget* view = p.view;
    if (!card || !view || !card->isVisible() || !view->isVisible() || card->window() != view->window()) return {};
    QWidget* window = card->window();
    QRect shown = card->rect();
    for (QWidget* parent = card->parentWidget(); parent; parent = parent->isWindow() ? nullptr : parent->parentWidget())
        shown &= QRect(card->mapFrom(parent, QPoint(0, 0)), parent->size());
    const QPoint inView = view->mapFrom(window, card->mapTo(window, QPoint(0, 0)));
    const QRect open = shown.adjusted(p.coverRadius, p.coverRadius, -p.coverRadius, -p.coverRadius).translated(inView);
    const double scale = view->devicePixelRatioF();
    // Whole device pixels inside the card.
    return QRect(QPoint(static_cast<int>(std::ceil(open.left() * scale)), static_cast<int>(std::ceil(open.top() * scale))),
                 QPoint(static_cast<int>(std::floor((open.right() + 1) * scale)) - 1,
                        static_cast<int>(std::floor((open.bottom() + 1) * scale)) - 1));
}

// The card's colour as its own painting has it, premultiplied: a rounded rectangle filled with antialiasing, at a
// pixel well inside it.
QRgb cardPixel(const QColor& fill) {
    static QColor drawnFor;
    static QRgb pixel = 0;
    if (fill != drawnFor || !pixel) {
        QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(QRectF(0, 0, 16, 16), 4, 4);
        painter.end();
        pixel = image.pixel(8, 8);
        drawnFor = fill;
    }
    return pixel;
}

// Where the card lies flat (its rectangle less the squares of its rounded corners), as its parents show it, in its
// own coordinates: three parts that do not overlap. None when the card or the view is hidden or gone.
QRegion flatCard(const Parameters& p) {
    QWidget* card = p.cover;
    QWidget* view = p.view;
    if (!card || !view || !card->isVisible() || !view->isVisible() || card->window() != view->window()) return {};
    QRect shown = card->rect();
    for (QWidget* parent = card->parentWidget(); parent; parent = parent->isWindow() ? nullptr : parent->parentWidget())
        shown &= QRect(card->mapFrom(parent, QPoint(0, 0)), parent->size());
    const int r = p.coverRadius, w = card->width(), h = card->height();
    QRegion flat;
    for (const QRect& part : {QRect(r, 0, w - 2 * r, r), QRect(0, r, w, h - 2 * r), QRect(r, h - r, w - 2 * r, r)})
        if (const QRect inside = part & shown; !inside.isEmpty()) flat += inside;
    return flat;
}

// The blocks over the prism, with blend factors, colour and alpha as last chosen.
class BlocksStage final : public VisualPipeline {
public:
    /// Over `prism` (kept by the same view), read where a block needs it: a frame redraws only the blocks whose
    /// colour moved by a step visible on the screen. Over the prism the blocks are the last pass: they lay the
    /// finish on as they draw.
    BlocksStage(std::weak_ptr<Parameters> parameters, const PrismStage* prism)
        : parameters_(std::move(parameters)), finishes_(prism != nullptr), prism_(prism) {
        if (prism) blocks_.below = [prism](int x, int y) { return prism->prism().pixel(x, y); };
    }
    QRegion prepare(const QSize& pixels, double seconds) override {
        if (auto p = parameters_.lock(); p && p->blocks && applied_ != p->blocksVersion) {
            const auto& b = *p->blocks;
            blocks_.makePipelineState(b.blendFactors[0], b.blendFactors[1], b.blendFactors[2], b.blendFactors[3]);
            blocks_.color = b.color;
            blocks_.alpha = b.alpha;
            applied_ = p->blocksVersion;
        }
        if (auto p = parameters_.lock()) {
            const PrismPipeline::Finish finish = finishFor(*p);
            blocks_.visibleStep =
                std::max(1, static_cast<int>(std::lround(blocksStepOnScreen / std::max(finish.keep, 0.05f))));
            if (finishes_) blocks_.finish = finish;
            blocks_.cover = coverPixels(*p);
            blocks_.coverShows = p->coverShows;
        }
        // The prism, prepared just before, tells where what the blocks read of it changed.
        if (prism_) blocks_.belowChanged(prism_->changedLast());
        return blocks_.prepare(pixels, seconds);
    }
    void render(QImage& target, const QRect& region) override {
        layCard(target);
        blocks_.render(target, region);
    }
    /// Over the prism the blocks read it, not the target, and set every pixel of the region.
    bool rendersInPlace() const override { return finishes_; }
    const BlocksPipeline& blocks() const { return blocks_; }

private:
    // Painted straight into the window's picture at a whole device-pixel scale, the blocks lay the card's colour
    // where it lies flat (read now: it may have scrolled since the frame) and note where, so the card paints only
    // its corners; into the view's own picture (kept from one paint to the next, while the card may move) they
    // lay none, and the card paints itself whole.
    void layCard(const QImage& target) {
        // A paint draws its rectangles one after another into the same picture: where the card lies is worked out
        // once for them all. The picture of the window's pixels is made anew for each paint, so its serial number
        // (the cache key's upper half, which writing to its pixels leaves alone) tells one paint from the next.
        const qint64 paint = target.cacheKey() >> 32;
        if (paint == laidFor_) return;
        laidFor_ = paint;
        blocks_.cardParts.clear();
        blocks_.cardFill = 0;
        auto p = parameters_.lock();
        if (!p) return;
        ++p->cardPlacements;
        p->filled = {};
        auto* view = dynamic_cast<VisualView*>(p->view.data());
        QWidget* card = p->cover;
        if (!p->coverFill || !view || !card || !finishes_) return;
        const double ratio = view->devicePixelRatioF();
        if (ratio != std::floor(ratio) || target.constBits() == view->picture().constBits()) return;
        const QRegion flat = flatCard(*p);
        if (flat.isEmpty()) return;
        const int scale = static_cast<int>(ratio);
        const QPoint at = view->mapFrom(card->window(), card->mapTo(card->window(), QPoint(0, 0))) * scale;
        for (const QRect& part : flat)
            blocks_.cardParts.push_back(QRect(part.topLeft() * scale + at, part.size() * scale));
        blocks_.cardFill = cardPixel(p->coverFill());
        if (!blocks_.cardFill) return blocks_.cardParts.clear();
        p->filled.origin = reinterpret_cast<std::intptr_t>(target.constBits()) +
                           static_cast<std::intptr_t>(at.y()) * target.bytesPerLine() + static_cast<std::intptr_t>(at.x()) * 4;
        p->filled.bytesPerLine = target.bytesPerLine();
        p->filled.parts = flat;
    }

    std::weak_ptr<Parameters> parameters_;
    bool finishes_;
    const PrismStage* prism_;
    BlocksPipeline blocks_;
    std::uint64_t applied_ = ~0ull;
    qint64 laidFor_ = -1;
};

// Full-view passes without geometry of their own. As the backdrop, it lays the view's background under the
// picture where there is no prism (the prism lays it under itself). As the finish, the film
// grain over the visual, then the whole view's opacity: what the noise layer and the view's own opacity do
// where the view is a layer.
class FlatStage final : public VisualPipeline {
public:
    enum class Role { backdrop, finish };
    FlatStage(std::weak_ptr<Parameters> parameters, Role role) : parameters_(std::move(parameters)), role_(role) {}
    QRegion prepare(const QSize& pixels, double) override {
        auto p = parameters_.lock();
        if (!p) return {};
        // Only a change of colour or opacity changes what these passes add.
        const auto drawn = std::make_tuple(p->backdrop, p->opacities.noise, p->opacities.view);
        if (drawn_ == drawn && pixels == pixels_) return {};
        drawn_ = drawn, pixels_ = pixels;
        return QRect(QPoint(0, 0), pixels);
    }
    void render(QImage& target, const QRect& region) override {
        auto p = parameters_.lock();
        if (!p) return;
        const auto& c = p->backdrop;
        if (role_ == Role::backdrop) {
            QPainter painter(&target);
            painter.setClipRect(region);
            painter.setCompositionMode(QPainter::CompositionMode_DestinationOver);  // "under"
            painter.fillRect(region, QColor::fromRgbF(c[0], c[1], c[2], c[3]));
            return;
        }
        finish(target, region & target.rect(), finishFor(*p));
    }

private:
    // The finish of `finishFor` over a part of the picture, in one pass of this thread in 16.16 fixed point: a
    // QPainter's tiled draw at an opacity and its translucent fill would each hand the part to the raster
    // engine's pool of threads and wait for them.
    static void finish(QImage& target, const QRect& area, const PrismPipeline::Finish& f) {
        if (area.isEmpty() || f == PrismPipeline::Finish{}) return;
        const auto keep = static_cast<std::int32_t>(f.keep * 65536 + 0.5f);
        const auto grain = f.grainLevels.isNull() ? 0 : static_cast<std::int32_t>(f.grain * 65536 + 0.5f);
        std::int32_t under[4];
        for (std::size_t i = 0; i < 4; ++i) under[i] = static_cast<std::int32_t>(f.add[i] * 255 * 65536 + 0.5f) + 0x8000;
        const std::int32_t alphaGrain = 255 * grain + under[3];
        static const std::uint8_t none[256] = {};
        for (int y = area.top(); y <= area.bottom(); ++y) {
            auto* out = reinterpret_cast<QRgb*>(target.scanLine(y));
            const std::uint8_t* levels = grain ? f.grainLevels.constScanLine(y & 255) : none;
            for (int x = area.left(); x <= area.right(); ++x) {
                const std::uint32_t in = out[x];
                const std::int32_t g = levels[x & 255] * grain;
                const auto a = std::min(255u, std::uint32_t((std::int32_t(in >> 24) * keep + alphaGrain) >> 16));
                const auto r = std::uint32_t((std::int32_t(in >> 16 & 0xff) * keep + g + under[0]) >> 16);
                const auto gr = std::uint32_t((std::int32_t(in >> 8 & 0xff) * keep + g + under[1]) >> 16);
                const auto b = std::uint32_t((std::int32_t(in & 0xff) * keep + g + under[2]) >> 16);
                out[x] = a << 24 | std::min(r, a) << 16 | std::min(gr, a) << 8 | std::min(b, a);
            }
        }
    }

    std::weak_ptr<Parameters> parameters_;
    Role role_;
    std::tuple<std::array<float, 4>, double, double> drawn_{{-1, -1, -1, -1}, -1, -1};
    QSize pixels_;
};

// The grain where nothing is drawn with OpenGL: the plain background under the noise.
class NoiseLayer final : public QWidget {
public:
    explicit NoiseLayer(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }
    double opacity = 0;

protected:
    void paintEvent(QPaintEvent*) override {
        if (opacity <= 0) return;
        QPainter painter(this);
        painter.setOpacity(opacity);
        // The noise follows the screen's scale: one grain per device pixel.
        static const QPixmap grain = QPixmap::fromImage(PrismView::noiseImage());
        QPixmap tile = grain;
        tile.setDevicePixelRatio(devicePixelRatioF());
        painter.drawTiledPixmap(rect(), tile);
    }
};

}  // namespace

VisualizationViewController::Opacities VisualizationViewController::opacities(Visualization visualization, bool dark) {
    if (visualization == Visualization::blocks) return dark ? Opacities{0.02, 0.2} : Opacities{0.01, 0.5};
    return dark ? Opacities{0.04, 0.5} : Opacities{0.02, 1.0};
}

VisualizationViewController::BlocksConfiguration VisualizationViewController::blocksAppearance(bool dark) {
    BlocksConfiguration configuration;
    if (dark) {
        configuration.blendFactors = {BlendFactor::blendColor, BlendFactor::destinationColor, BlendFactor::sourceAlpha,
                                      BlendFactor::destinationAlpha};
        configuration.color = {0.5f, 1.3f, 2.2f};
    } else {
        configuration.blendFactors = {BlendFactor::sourceColor, BlendFactor::sourceAlpha, BlendFactor::destinationColor,
                                      BlendFactor::destinationAlpha};
        configuration.color = {0.7f, 0.7f, 0.7f};
    }
    configuration.alpha = 0.5f;
    return configuration;
}

std::vector<QColor> VisualizationViewController::palette(const QColor& accent, std::mt19937& random) {
    auto colors = brenlow::brightnessSteps(accent, 5);
    std::shuffle(colors.begin(), colors.end(), random);
    return colors;
}

VisualizationViewController::VisualizationViewController(QWidget* parent, std::optional<bool> deviceAvailable)
    : QWidget(parent), device_(deviceAvailable.value_or(true)), random_(std::random_device{}()),
      parameters_(std::make_shared<Parameters>()), visual_(new VisualView(this)), noise_(new NoiseLayer(this)) {
    setObjectName("VisualizationViewController");
    // Drawn by the visual, the grain is the last pass; otherwise a layer over the plain background.
    noise_->setVisible(!device_);
    noise_->raise();
    // The picture is opaque (the backdrop lies under it): a frame draws nothing of the page below again.
    visual_->setOpaque(device_);
    parameters_->view = visual_;
    updateBackdrop();
    ensurePipelines({});
    // The desktop turning light or dark while the view is shown: its backdrop and visual follow at once, as the
    // texts over it do (a hidden view takes the colours when it shows again).
    platform::onAppearanceChange(this, [this] {
        if (isVisible()) refresh();
    });
}

VisualizationViewController::~VisualizationViewController() = default;

const std::vector<Kind>& VisualizationViewController::pipelineKinds() const { return parameters_->kinds; }
std::uint64_t VisualizationViewController::pipelineGeneration() const { return parameters_->generation; }

std::uint64_t VisualizationViewController::cardPlacements() const { return parameters_->cardPlacements; }
const std::vector<QColor>& VisualizationViewController::currentPalette() const { return parameters_->palette; }
PrismPipeline::Style VisualizationViewController::prismStyle() const { return parameters_->style; }
std::optional<VisualizationViewController::BlocksConfiguration> VisualizationViewController::blocksConfiguration() const {
    return parameters_->blocks;
}

void VisualizationViewController::setVisualization(std::optional<Visualization> visualization) {
    visualization_ = visualization;
    refresh();
}

void VisualizationViewController::ensurePipelines(const std::vector<Kind>& kinds) {
    auto& p = *parameters_;
    const bool keep = p.generation > 0 &&
                      (kinds.empty() ? p.kinds.empty()
                       : kinds.size() == 1 ? p.kinds == kinds
                                           : p.kinds.size() >= 2 && p.kinds[0] == Kind::prism && p.kinds[1] == Kind::blocks);
    if (keep) return;
    p.kinds = kinds;
    ++p.generation;
    // The blocks step 7.5 times a second: the clock need not wake the view more often.
    const bool blocks = std::find(kinds.begin(), kinds.end(), Kind::blocks) != kinds.end();
    visual_->setFramesPerSecond(kinds == std::vector<Kind>{Kind::prism} ? prismFramesPerSecond
                                : blocks                               ? BlocksPipeline::stepsPerSecond
                                                                       : VisualView::framesPerSecond);
    if (kinds.empty()) p.blocks.reset();
    std::weak_ptr<Parameters> weak = parameters_;
    visual_->setPipelineFactory([weak, kinds] {
        std::vector<std::unique_ptr<VisualPipeline>> pipelines;
        auto flat = [&](FlatStage::Role role) { pipelines.push_back(std::make_unique<FlatStage>(weak, role)); };
        // The prism alone lays the finish on as it draws.
        if (kinds == std::vector<Kind>{Kind::prism}) {
            pipelines.push_back(std::make_unique<PrismStage>(weak, true));
            return pipelines;
        }
        // Blocks over the prism read it at their middles and cover it.
        const bool blocksOverPrism = kinds.size() >= 2 && kinds[0] == Kind::prism && kinds[1] == Kind::blocks;
        const PrismStage* prism = nullptr;
        for (Kind kind : kinds) {
            if (kind == Kind::prism) {
                auto stage = std::make_unique<PrismStage>(weak, false, blocksOverPrism && !prism);
                if (!prism) prism = stage.get();
                pipelines.push_back(std::move(stage));
                continue;
            }
            pipelines.push_back(std::make_unique<BlocksStage>(weak, blocksOverPrism ? prism : nullptr));
        }
        // Without a prism the backdrop alone makes the picture opaque. Blocks over the prism finish as they draw.
        if (std::find(kinds.begin(), kinds.end(), Kind::prism) == kinds.end()) flat(FlatStage::Role::backdrop);
        if (!blocksOverPrism) flat(FlatStage::Role::finish);
        return pipelines;
    });
}

void VisualizationViewController::applyBlocks(const BlocksConfiguration& configuration) {
    auto& p = *parameters_;
    p.blocks = configuration;
    ++p.blocksVersion;
    p.palette = configuration.palette;
    p.style = configuration.style;
    ++p.prismVersion;
    visual_->redraw();
}

void VisualizationViewController::updateBackdrop() {
    const QColor background = platform::systemcolor::resolve(platform::SystemColor::windowBackground);
    parameters_->backdrop = {static_cast<float>(background.redF()), static_cast<float>(background.greenF()),
                             static_cast<float>(background.blueF()), 1.0f};
}

void VisualizationViewController::refresh() {
    updateBackdrop();
    visual_->redraw();
    if (!visualization_) {
        ensurePipelines({});
        return;
    }
    const auto colors = palette(platform::systemcolor::resolve(platform::SystemColor::controlAccent), random_);
    const bool dark = platform::Appearance::current().dark;
    opacities_ = opacities(*visualization_, dark);
    parameters_->opacities = opacities_;
    static_cast<NoiseLayer*>(noise_)->opacity = opacities_.noise * opacities_.view;
    noise_->update();
    if (!device_) return;
    if (*visualization_ == Visualization::prism) {
        ensurePipelines({Kind::prism});
        parameters_->palette = colors;
        parameters_->style = PrismPipeline::Style::center;
        ++parameters_->prismVersion;
        visual_->redraw();
        return;
    }
    ensurePipelines({Kind::prism, Kind::blocks});
    BlocksConfiguration configuration = blocksAppearance(dark);
    configuration.palette = colors;
    configuration.style = PrismPipeline::Style::center;
    applyBlocks(configuration);
}

void VisualizationViewController::configureBlocks(const BlocksConfiguration& configuration) {
    if (!device_) return;
    ensurePipelines({Kind::prism, Kind::blocks});
    applyBlocks(configuration);
}

void VisualizationViewController::setCover(QWidget* card, float showsThrough, int cornerRadius,
                                           std::function<QColor()> fill) {
    parameters_->cover = card;
    parameters_->coverShows = card ? std::clamp(showsThrough, 0.0f, 1.0f) : 1.0f;
    parameters_->coverRadius = std::max(0, cornerRadius);
    parameters_->coverFill = card ? std::move(fill) : nullptr;
    parameters_->filled = {};
    visual_->update();
}

QRegion VisualizationViewController::coverDrawnBelow(const PaintedPixels& painted) const {
    const auto& filled = parameters_->filled;
    if (filled.parts.isEmpty() || !painted.image) return {};
    const QImage* image = painted.image;
    const std::intptr_t origin = reinterpret_cast<std::intptr_t>(image->constBits()) +
                                 static_cast<std::intptr_t>(painted.origin.y()) * image->bytesPerLine() +
                                 static_cast<std::intptr_t>(painted.origin.x()) * 4;
    if (origin != filled.origin || image->bytesPerLine() != filled.bytesPerLine) return {};
    return filled.parts;
}

void VisualizationViewController::resizeEvent(QResizeEvent* event) {
    visual_->setGeometry(rect());
    noise_->setGeometry(rect());
    QWidget::resizeEvent(event);
}

void VisualizationViewController::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous()) refresh();
}

}  // namespace korvel
