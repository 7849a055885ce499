#include "Korvel/Legacy/LegacyUI/Controllers/VisualizationViewController.hpp"

#include <algorithm>

#include <QOpenGLBuffer>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>
#include <QOpenGLTexture>
#include <QPainter>
#include <QShowEvent>

#include "BrenlowCore/Color/ColorHelpers.hpp"
#include "BrenlowFoundation/Logging/AppLogger.hpp"
#include "Korvel/Legacy/LegacyUI/Views/Visuals/GLVisualView.hpp"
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

// The prism with the palette and style the controller last chose, applied in the drawing context.
class PrismStage final : public GLPipeline {
public:
    explicit PrismStage(std::weak_ptr<Parameters> parameters) : parameters_(std::move(parameters)) {}
    void render(QOpenGLContext& context, const QSize& pixels) override {
        if (auto p = parameters_.lock(); p && applied_ != p->prismVersion) {
            prism_.colors = p->palette;
            prism_.style = p->style;
            prism_.applyColors();
            prism_.layoutPrisms();
            applied_ = p->prismVersion;
        }
        prism_.render(context, pixels);
    }

private:
    std::weak_ptr<Parameters> parameters_;
    PrismPipeline prism_;
    std::uint64_t applied_ = ~0ull;
};

// The blocks over the prism, with blend factors, colour and alpha as last chosen.
class BlocksStage final : public GLPipeline {
public:
    explicit BlocksStage(std::weak_ptr<Parameters> parameters) : parameters_(std::move(parameters)) {}
    void render(QOpenGLContext& context, const QSize& pixels) override {
        if (auto p = parameters_.lock(); p && p->blocks && applied_ != p->blocksVersion) {
            const auto& b = *p->blocks;
            try {
                blocks_.makePipelineState(b.blendFactors[0], b.blendFactors[1], b.blendFactors[2], b.blendFactors[3]);
            } catch (const PipelineError& error) {
                // The previous state stays.
                brenlow::AppLogger::warningWithCategory(std::string("Blocks keep their blend state: ") + error.what(), "visuals");
            }
            blocks_.color = b.color;
            blocks_.alpha = b.alpha;
            applied_ = p->blocksVersion;
        }
        blocks_.render(context, pixels);
    }

private:
    std::weak_ptr<Parameters> parameters_;
    BlocksPipeline blocks_;
    std::uint64_t applied_ = ~0ull;
};

const char* finishVertexShader = R"(
attribute highp vec2 position;
varying highp vec2 uv;
void main() {
    uv = position * 0.5 + 0.5;
    gl_Position = vec4(position, 0.0, 1.0);
}
)";

const char* finishFragmentShader = R"(
varying highp vec2 uv;
uniform sampler2D noise;
uniform highp vec2 repeat;
uniform highp float amount;
uniform highp vec4 flat;
void main() {
    highp float n = texture2D(noise, uv * repeat).r;
    gl_FragColor = flat + vec4(vec3(n), 1.0) * amount;
}
)";

// Full-view passes without geometry of their own. As the backdrop, it lays the view's background under what
// the prism drew, so the blocks blend with an opaque picture as on a layer of their own. As the finish, the film
// grain over the visual, then the whole view's opacity: what the noise layer and the view's own opacity do
// where the view is a layer.
class FlatStage final : public GLPipeline {
public:
    enum class Role { backdrop, finish };
    FlatStage(std::weak_ptr<Parameters> parameters, Role role) : parameters_(std::move(parameters)), role_(role) {
        if (!program_.addShaderFromSourceCode(QOpenGLShader::Vertex, finishVertexShader) ||
            !program_.addShaderFromSourceCode(QOpenGLShader::Fragment, finishFragmentShader)) {
            throw PipelineError("the noise shaders do not compile: " + program_.log().toStdString());
        }
        program_.bindAttributeLocation("position", 0);
        if (!program_.link()) throw PipelineError("the noise shaders do not link: " + program_.log().toStdString());
        static constexpr float quad[] = {-1, -1, 1, -1, -1, 1, 1, 1};
        if (!quad_.create()) throw PipelineError("the noise quad could not be made");
        quad_.bind();
        quad_.allocate(quad, sizeof(quad));
        quad_.release();
        noise_.setData(PrismView::noiseImage());
        noise_.setMinMagFilters(QOpenGLTexture::Nearest, QOpenGLTexture::Nearest);
        noise_.setWrapMode(QOpenGLTexture::Repeat);
    }
    void render(QOpenGLContext& context, const QSize& pixels) override {
        auto p = parameters_.lock();
        if (!p) return;
        auto* gl = context.functions();
        if (!program_.bind()) return;
        gl->glEnable(GL_BLEND);
        gl->glBlendEquation(GL_FUNC_ADD);
        gl->glActiveTexture(GL_TEXTURE2);
        noise_.bind(2);
        program_.setUniformValue("noise", 2);
        // One grain per device pixel.
        program_.setUniformValue("repeat", pixels.width() / 256.0f, pixels.height() / 256.0f);
        quad_.bind();
        program_.enableAttributeArray(0);
        program_.setAttributeBuffer(0, GL_FLOAT, 0, 2, 2 * sizeof(float));
        program_.setUniformValue("flat", 0.0f, 0.0f, 0.0f, 0.0f);
        if (role_ == Role::backdrop) {
            gl->glBlendFunc(GL_ONE_MINUS_DST_ALPHA, GL_ONE);  // premultiplied "under"
            const auto& c = p->backdrop;
            program_.setUniformValue("flat", c[0], c[1], c[2], c[3]);
            program_.setUniformValue("amount", 0.0f);
            gl->glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        }
        if (role_ == Role::finish && p->opacities.noise > 0) {
            gl->glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);  // premultiplied "over"
            program_.setUniformValue("amount", static_cast<float>(p->opacities.noise));
            gl->glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        }
        if (role_ == Role::finish && p->opacities.view < 1) {
            // The view at its opacity over what lies behind it (the backdrop's colour): the picture stays
            // opaque, so widgets laid over the view draw over it as over any other widget.
            const double cover = 1 - p->opacities.view;
            const auto& c = p->backdrop;
            gl->glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            program_.setUniformValue("flat", static_cast<float>(c[0] * cover), static_cast<float>(c[1] * cover),
                                     static_cast<float>(c[2] * cover), static_cast<float>(cover));
            program_.setUniformValue("amount", 0.0f);
            gl->glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        }
        program_.disableAttributeArray(0);
        quad_.release();
        noise_.release(2);
        gl->glActiveTexture(GL_TEXTURE0);
        program_.release();
        gl->glDisable(GL_BLEND);
    }

private:
    std::weak_ptr<Parameters> parameters_;
    Role role_;
    QOpenGLShaderProgram program_;
    QOpenGLBuffer quad_{QOpenGLBuffer::VertexBuffer};
    QOpenGLTexture noise_{QOpenGLTexture::Target2D};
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
        QPixmap tile = QPixmap::fromImage(PrismView::noiseImage());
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
    : QWidget(parent), device_(deviceAvailable.value_or(GLVisualView::openGLAvailable())), random_(std::random_device{}()),
      parameters_(std::make_shared<Parameters>()), visual_(new GLVisualView(this)), noise_(new NoiseLayer(this)) {
    setObjectName("VisualizationViewController");
    // Drawn with OpenGL, the grain is the last pass; otherwise a layer over the plain background.
    noise_->setVisible(!device_);
    noise_->raise();
    // The visual draws an opaque picture, so it can sit in its place among its siblings: a page laid over it
    // (an intro page over its background visual) stays visible.
    visual_->setStacksOnTop(false);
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
        std::vector<std::unique_ptr<GLPipeline>> pipelines;
        auto flat = [&](FlatStage::Role role) {
            try {
                pipelines.push_back(std::make_unique<FlatStage>(weak, role));
            } catch (const PipelineError& error) {
                brenlow::AppLogger::warningWithCategory(std::string("The visual leaves out a pass: ") + error.what(), "visuals");
            }
        };
        for (Kind kind : kinds) {
            if (kind == Kind::prism) {
                pipelines.push_back(std::make_unique<PrismStage>(weak));
                flat(FlatStage::Role::backdrop);
                continue;
            }
            try {
                pipelines.push_back(std::make_unique<BlocksStage>(weak));
            } catch (const PipelineError& error) {
                // Only the prism runs then.
                brenlow::AppLogger::warningWithCategory(std::string("The blocks visual is left out: ") + error.what(), "visuals");
            }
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
}

void VisualizationViewController::updateBackdrop() {
    const QColor background = platform::systemcolor::resolve(platform::SystemColor::windowBackground);
    parameters_->backdrop = {static_cast<float>(background.redF()), static_cast<float>(background.greenF()),
                             static_cast<float>(background.blueF()), 1.0f};
}

void VisualizationViewController::refresh() {
    updateBackdrop();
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
