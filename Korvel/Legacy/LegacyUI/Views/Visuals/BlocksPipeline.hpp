#pragma once

#include <array>
#include <memory>

#include <QImage>
#include <QSize>

#include "Korvel/Legacy/LegacyUI/Views/Visuals/GLPipeline.hpp"

class QOpenGLBuffer;
class QOpenGLShaderProgram;
class QOpenGLTexture;

namespace korvel {

/// The blend factors a pipeline's colour output is combined with.
enum class BlendFactor {
    zero, one, sourceColor, oneMinusSourceColor, sourceAlpha, oneMinusSourceAlpha,
    destinationColor, oneMinusDestinationColor, destinationAlpha, oneMinusDestinationAlpha,
    /// The context's constant blend colour (transparent black unless someone sets it).
    blendColor
};
/// The OpenGL constant of a factor.
unsigned int glBlendFactor(BlendFactor factor);

/// One full-view quad whose fragment shader draws softly pulsing blocks from a noise texture, a time, the
/// target's size, a colour (components may exceed 1) and an alpha. Time advances by one frame (1/30 s) per
/// drawn frame.
class BlocksPipeline final : public GLPipeline {
public:
    struct Vertex {
        float x, y, u, v;
        bool operator==(const Vertex&) const = default;
    };
    /// The quad, drawn as a triangle strip: position in clip space, then texture coordinate.
    static constexpr std::array<Vertex, 4> vertices{{{-1, -1, 0, 1}, {1, -1, 1, 1}, {-1, 1, 0, 0}, {1, 1, 1, 0}}};
    /// The frame's values as the shader takes them: time, padding, width and height in pixels, colour and alpha.
    static std::array<float, 8> frameUniforms(float time, const QSize& pixels, const std::array<float, 3>& color,
                                              float alpha);
    /// The noise the blocks are drawn from: our own deterministic grey noise.
    static QImage noiseImage(int size = 64);

    /// Needs a current OpenGL context; throws PipelineError when the shaders cannot be built.
    BlocksPipeline();
    ~BlocksPipeline() override;

    /// Rebuilds the shader state with the blend factors in the order source RGB, source alpha, destination RGB,
    /// destination alpha; on failure throws and keeps the previous state.
    void makePipelineState(BlendFactor sourceRGB, BlendFactor sourceAlpha, BlendFactor destinationRGB,
                           BlendFactor destinationAlpha);
    std::array<BlendFactor, 4> blendFactors() const { return blend_; }

    void render(QOpenGLContext& context, const QSize& pixelSize) override;

    std::array<float, 3> color{0, 0, 0};
    float alpha = 0;
    float time() const { return time_; }

private:
    std::unique_ptr<QOpenGLShaderProgram> program_;
    std::unique_ptr<QOpenGLBuffer> vertexBuffer_;
    std::unique_ptr<QOpenGLTexture> noise_;
    std::array<BlendFactor, 4> blend_{BlendFactor::sourceColor, BlendFactor::sourceAlpha,
                                      BlendFactor::destinationColor, BlendFactor::destinationAlpha};
    float time_ = 0;
};

}  // namespace korvel
