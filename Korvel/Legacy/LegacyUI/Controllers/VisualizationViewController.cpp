#include "Korvel/Legacy/LegacyUI/Controllers/VisualizationViewController.hpp"

#include <algorithm>
#include <tuple>

#include <QPainter>
#include <QShowEvent>

#include "BrenlowCore/Color/ColorHelpers.hpp"
#include "Korvel/Legacy/LegacyUI/Views/Visuals/VisualView.hpp"
#include "Korvel/Legacy/LegacyUI/Views/Visuals/PrismView.hpp"
#include "Platform/UI/Appearance/Appearance.hpp"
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
};

namespace {

using Parameters = VisualizationViewController::Parameters;

// The prism with the palette and style the controller last chose.
class PrismStage final : public VisualPipeline {
public:
    explicit PrismStage(std::weak_ptr<Parameters> parameters) : parameters_(std::move(parameters)) {}
    QRect prepare(const QSize& pixels, double seconds) override {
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
        }
        return prism_.prepare(pixels, seconds);
    }
    void render(QImage& target, const QRect& region) override { prism_.render(target, region); }

private:
    std::weak_ptr<Parameters> parameters_;
    PrismPipeline prism_;
    std::uint64_t applied_ = ~0ull;
};

// The blocks over the prism, with blend factors, colour and alpha as last chosen.
class BlocksStage final : public VisualPipeline {
public:
    explicit BlocksStage(std::weak_ptr<Parameters> parameters) : parameters_(std::move(parameters)) {}
    QRect prepare(const QSize& pixels, double seconds) override {
        if (auto p = parameters_.lock(); p && p->blocks && applied_ != p->blocksVersion) {
            const auto& b = *p->blocks;
            blocks_.makePipelineState(b.blendFactors[0], b.blendFactors[1], b.blendFactors[2], b.blendFactors[3]);
            blocks_.color = b.color;
            blocks_.alpha = b.alpha;
            applied_ = p->blocksVersion;
        }
        return blocks_.prepare(pixels, seconds);
    }
    void render(QImage& target, const QRect& region) override { blocks_.render(target, region); }

private:
    std::weak_ptr<Parameters> parameters_;
    BlocksPipeline blocks_;
    std::uint64_t applied_ = ~0ull;
};

// Full-view passes without geometry of their own. As the backdrop, it lays the view's background under the
// picture where there is no prism (the prism lays it under itself). As the finish, the film
// grain over the visual, then the whole view's opacity: what the noise layer and the view's own opacity do
// where the view is a layer.
class FlatStage final : public VisualPipeline {
public:
    enum class Role { backdrop, finish };
    FlatStage(std::weak_ptr<Parameters> parameters, Role role) : parameters_(std::move(parameters)), role_(role) {}
    QRect prepare(const QSize& pixels, double) override {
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
        const QColor backdrop = QColor::fromRgbF(c[0], c[1], c[2], c[3]);
        QPainter painter(&target);
        painter.setClipRect(region);
        if (role_ == Role::backdrop) {
            painter.setCompositionMode(QPainter::CompositionMode_DestinationOver);  // "under"
            painter.fillRect(region, backdrop);
            return;
        }
        if (p->opacities.noise > 0) {
            // One grain per device pixel, over the picture.
            static const QPixmap grain = QPixmap::fromImage(PrismView::noiseImage());
            painter.setOpacity(p->opacities.noise);
            painter.drawTiledPixmap(region, grain, region.topLeft());
            painter.setOpacity(1);
        }
        if (p->opacities.view < 1) {
            // The view at its opacity over what lies behind it (the backdrop's colour): the picture stays
            // opaque, so widgets laid over the view draw over it as over any other widget.
            QColor cover = backdrop;
            cover.setAlphaF(static_cast<float>(1 - p->opacities.view));
            painter.fillRect(region, cover);
        }
    }

private:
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
    updateBackdrop();
    ensurePipelines({});
}

VisualizationViewController::~VisualizationViewController() = default;

const std::vector<Kind>& VisualizationViewController::pipelineKinds() const { return parameters_->kinds; }
std::uint64_t VisualizationViewController::pipelineGeneration() const { return parameters_->generation; }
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
    if (kinds.empty()) p.blocks.reset();
    std::weak_ptr<Parameters> weak = parameters_;
    visual_->setPipelineFactory([weak, kinds] {
        std::vector<std::unique_ptr<VisualPipeline>> pipelines;
        auto flat = [&](FlatStage::Role role) { pipelines.push_back(std::make_unique<FlatStage>(weak, role)); };
        for (Kind kind : kinds) {
            if (kind == Kind::prism) {
                pipelines.push_back(std::make_unique<PrismStage>(weak));
                continue;
            }
            pipelines.push_back(std::make_unique<BlocksStage>(weak));
        }
        // Without a prism the backdrop alone makes the picture opaque.
        if (std::find(kinds.begin(), kinds.end(), Kind::prism) == kinds.end()) flat(FlatStage::Role::backdrop);
        flat(FlatStage::Role::finish);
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
