#include "Korvel/Legacy/LegacyUI/Views/Visuals/BlocksPipeline.hpp"

#include <cstdint>

#include <QOpenGLBuffer>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>
#include <QOpenGLTexture>

namespace korvel {

namespace {

constexpr float frameDuration = 1.0f / 30.0f;

const char* vertexShader = R"(
attribute highp vec2 position;
attribute highp vec2 textureCoordinate;
varying highp vec2 uv;
void main() {
    uv = textureCoordinate;
    gl_Position = vec4(position, 0.0, 1.0);
}
)";

// Blocks of about 28 pixels whose brightness drifts with the noise and the time.
const char* fragmentShader = R"(
varying highp vec2 uv;
uniform highp float time;
uniform highp vec2 size;
uniform highp vec4 color;
uniform sampler2D noise;
void main() {
    highp vec2 cell = floor(uv * size / 28.0);
    highp vec2 inCell = fract(uv * size / 28.0);
    highp float seed = texture2D(noise, (cell + 0.5) / 64.0).r;
    highp float pulse = 0.5 + 0.5 * sin(time * (0.6 + seed) + seed * 6.2831);
    highp float edge = step(0.06, inCell.x) * step(0.06, inCell.y);
    highp float v = pulse * seed * edge;
    gl_FragColor = vec4(color.rgb * v, color.a * v);
}
)";

}  // namespace

unsigned int glBlendFactor(BlendFactor factor) {
    switch (factor) {
    case BlendFactor::zero: return GL_ZERO;
    case BlendFactor::one: return GL_ONE;
    case BlendFactor::sourceColor: return GL_SRC_COLOR;
    case BlendFactor::oneMinusSourceColor: return GL_ONE_MINUS_SRC_COLOR;
    case BlendFactor::sourceAlpha: return GL_SRC_ALPHA;
    case BlendFactor::oneMinusSourceAlpha: return GL_ONE_MINUS_SRC_ALPHA;
    case BlendFactor::destinationColor: return GL_DST_COLOR;
    case BlendFactor::oneMinusDestinationColor: return GL_ONE_MINUS_DST_COLOR;
    case BlendFactor::destinationAlpha: return GL_DST_ALPHA;
    case BlendFactor::oneMinusDestinationAlpha: return GL_ONE_MINUS_DST_ALPHA;
    case BlendFactor::blendColor: return GL_CONSTANT_COLOR;
    }
    return GL_ONE;
}

std::array<float, 8> BlocksPipeline::frameUniforms(float time, const QSize& pixels, const std::array<float, 3>& color,
                                                    float alpha) {
    return {time, 0.0f, static_cast<float>(pixels.width()), static_cast<float>(pixels.height()),
            color[0], color[1], color[2], alpha};
}

QImage BlocksPipeline::noiseImage(int size) {
    QImage image(size, size, QImage::Format_Grayscale8);
    std::uint32_t state = 0x9e3779b9u;  // a fixed seed: the same noise every run
    for (int y = 0; y < size; ++y) {
        auto* row = image.scanLine(y);
        for (int x = 0; x < size; ++x) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            row[x] = static_cast<std::uint8_t>(state >> 24);
        }
    }
    return image;
}

BlocksPipeline::BlocksPipeline() {
    if (!QOpenGLContext::currentContext()) throw PipelineError("no current OpenGL context");
    vertexBuffer_ = std::make_unique<QOpenGLBuffer>(QOpenGLBuffer::VertexBuffer);
    if (!vertexBuffer_->create()) throw PipelineError("the vertex buffer could not be made");
    vertexBuffer_->bind();
    vertexBuffer_->allocate(vertices.data(), static_cast<int>(sizeof(vertices)));
    vertexBuffer_->release();
    noise_ = std::make_unique<QOpenGLTexture>(noiseImage());
    noise_->setMinMagFilters(QOpenGLTexture::Nearest, QOpenGLTexture::Nearest);
    noise_->setWrapMode(QOpenGLTexture::Repeat);
    makePipelineState(blend_[0], blend_[1], blend_[2], blend_[3]);
}

BlocksPipeline::~BlocksPipeline() = default;

void BlocksPipeline::makePipelineState(BlendFactor sourceRGB, BlendFactor sourceAlpha, BlendFactor destinationRGB,
                                       BlendFactor destinationAlpha) {
    auto program = std::make_unique<QOpenGLShaderProgram>();
    if (!program->addShaderFromSourceCode(QOpenGLShader::Vertex, vertexShader) ||
        !program->addShaderFromSourceCode(QOpenGLShader::Fragment, fragmentShader)) {
        throw PipelineError("the blocks shaders do not compile: " + program->log().toStdString());
    }
    program->bindAttributeLocation("position", 0);
    program->bindAttributeLocation("textureCoordinate", 1);
    if (!program->link()) throw PipelineError("the blocks shaders do not link: " + program->log().toStdString());
    program_ = std::move(program);
    blend_ = {sourceRGB, sourceAlpha, destinationRGB, destinationAlpha};
}

void BlocksPipeline::render(QOpenGLContext& context, const QSize& pixelSize) {
    auto* gl = context.functions();
    if (!program_ || !program_->bind()) return;  // draws nothing this frame; time stands still
    gl->glEnable(GL_BLEND);
    gl->glBlendEquation(GL_FUNC_ADD);
    gl->glBlendFuncSeparate(glBlendFactor(blend_[0]), glBlendFactor(blend_[2]), glBlendFactor(blend_[1]),
                            glBlendFactor(blend_[3]));
    const auto uniforms = frameUniforms(time_, pixelSize, color, alpha);
    program_->setUniformValue("time", uniforms[0]);
    program_->setUniformValue("size", uniforms[2], uniforms[3]);
    program_->setUniformValue("color", uniforms[4], uniforms[5], uniforms[6], uniforms[7]);
    gl->glActiveTexture(GL_TEXTURE1);
    noise_->bind(1);
    program_->setUniformValue("noise", 1);
    vertexBuffer_->bind();
    program_->enableAttributeArray(0);
    program_->enableAttributeArray(1);
    program_->setAttributeBuffer(0, GL_FLOAT, 0, 2, sizeof(Vertex));
    program_->setAttributeBuffer(1, GL_FLOAT, 2 * sizeof(float), 2, sizeof(Vertex));
    gl->glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    program_->disableAttributeArray(0);
    program_->disableAttributeArray(1);
    vertexBuffer_->release();
    noise_->release(1);
    gl->glActiveTexture(GL_TEXTURE0);
    program_->release();
    gl->glDisable(GL_BLEND);
    time_ += frameDuration;
}

}  // namespace korvel
