#include "Korvel/Legacy/LegacyUI/Views/Visuals/PrismPipeline.hpp"

#include <cmath>

#include <QOpenGLBuffer>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>

namespace korvel {

namespace {

constexpr double frameDuration = 1.0 / 30.0;

const char* meshVertex = R"(
attribute highp vec3 position;
attribute lowp vec4 color;
uniform highp mat4 matrix;
varying lowp vec4 faceColor;
void main() {
    faceColor = color;
    gl_Position = matrix * vec4(position, 1.0);
}
)";
const char* meshFragment = R"(
varying lowp vec4 faceColor;
void main() { gl_FragColor = faceColor; }
)";
const char* quadVertex = R"(
attribute highp vec2 position;
varying highp vec2 uv;
void main() {
    uv = position * 0.5 + 0.5;
    gl_Position = vec4(position, 0.0, 1.0);
}
)";
// One direction of the separable Gaussian; up to 48 taps each side.
const char* blurFragment = R"(
varying highp vec2 uv;
uniform sampler2D source;
uniform highp vec2 texel;
uniform highp float weights[49];
uniform int radius;
void main() {
    highp vec4 sum = texture2D(source, uv) * weights[0];
    for (int i = 1; i < 49; ++i) {
        if (i > radius) break;
        highp vec2 offset = texel * float(i);
        sum += (texture2D(source, uv + offset) + texture2D(source, uv - offset)) * weights[i];
    }
    gl_FragColor = sum;
}
)";
const char* copyFragment = R"(
varying highp vec2 uv;
uniform sampler2D source;
uniform highp float opacity;
void main() { gl_FragColor = texture2D(source, uv) * opacity; }
)";

std::unique_ptr<QOpenGLShaderProgram> program(const char* vertex, const char* fragment, const char* name) {
    auto result = std::make_unique<QOpenGLShaderProgram>();
    if (!result->addShaderFromSourceCode(QOpenGLShader::Vertex, vertex) ||
        !result->addShaderFromSourceCode(QOpenGLShader::Fragment, fragment)) {
        throw PipelineError(std::string("the prism's ") + name + " shaders do not compile: " + result->log().toStdString());
    }
    result->bindAttributeLocation("position", 0);
    result->bindAttributeLocation("color", 1);
    if (!result->link()) throw PipelineError(std::string("the prism's ") + name + " shaders do not link");
    return result;
}

}  // namespace

PrismMesh PrismMesh::pyramid(float width, float height, float length) {
    const float x = width / 2;  // NOLINT
    const float z = length / 2;
    const QVector3D apex(0, height, 0);
    const QVector3D frontLeft(-x, 0, z), frontRight(x, 0, z), backRight(x, 0, -z), backLeft(-x, 0, -z);
    PrismMesh mesh;
    mesh.triangles = {
        {{frontLeft, frontRight, apex}, 0},
        {{frontRight, backRight, apex}, 1},
        {{backRight, backLeft, apex}, 2},
        {{backLeft, frontLeft, apex}, 3},
        {{frontLeft, backLeft, backRight}, 4},
        {{frontLeft, backRight, frontRight}, 4},
    };
    return mesh;
}

PrismMesh PrismMesh::morph(const PrismMesh& a, const PrismMesh& b, float weight) {
    PrismMesh result = a;
    for (std::size_t t = 0; t < result.triangles.size() && t < b.triangles.size(); ++t) {
        for (int c = 0; c < 3; ++c) {
            result.triangles[t].corners[c] = a.triangles[t].corners[c] * (1 - weight) + b.triangles[t].corners[c] * weight;
        }
    }
    return result;
}

QVector3D PrismPipeline::rotation(double seconds) { return rotation(seconds, 10); }

QVector3D PrismPipeline::rotation(double seconds, double period) {
    const float turns = static_cast<float>(period > 0 ? seconds / period : 0);
    return {1 * turns, 2 * turns, 2 * turns};
}

std::array<QColor, PrismMesh::faceCount> PrismPipeline::faceColors(const std::vector<QColor>& colors) {
    std::array<QColor, PrismMesh::faceCount> faces;
    for (int i = 0; i < PrismMesh::faceCount; ++i) {
        faces[i] = colors.empty() ? QColor(Qt::transparent) : colors[static_cast<std::size_t>(i) % colors.size()];
    }
    return faces;
}

QMatrix4x4 PrismPipeline::viewProjection(float aspect, float distance, float nearPlane) {
    QMatrix4x4 matrix;
    matrix.perspective(60, aspect > 0 ? aspect : 1, nearPlane, 100);
    matrix.translate(0, 0, -distance);
    return matrix;
}

std::vector<float> PrismPipeline::gaussianWeights(float sigma) {
    const int radius = std::clamp(static_cast<int>(std::ceil(sigma * 3)), 0, 48);
    std::vector<float> weights(static_cast<std::size_t>(radius) + 1);
    float total = 0;
    for (int i = 0; i <= radius; ++i) {
        weights[static_cast<std::size_t>(i)] = sigma > 0 ? std::exp(-(i * i) / (2 * sigma * sigma)) : 1.0f;
        total += weights[static_cast<std::size_t>(i)] * (i == 0 ? 1 : 2);
    }
    for (auto& w : weights) w /= total;
    return weights;
}

PrismPipeline::PrismPipeline() {
    if (!QOpenGLContext::currentContext()) throw PipelineError("no current OpenGL context");
    meshProgram_ = program(meshVertex, meshFragment, "scene");
    blurProgram_ = program(quadVertex, blurFragment, "blur");
    copyProgram_ = program(quadVertex, copyFragment, "copy");
    const float quad[] = {-1, -1, 1, -1, -1, 1, 1, 1};  // a full-view triangle strip
    quad_ = std::make_unique<QOpenGLBuffer>(QOpenGLBuffer::VertexBuffer);
    quad_->create();
    quad_->bind();
    quad_->allocate(quad, sizeof quad);
    quad_->release();
    applyColors();
    layoutPrisms();
}

PrismPipeline::~PrismPipeline() = default;

void PrismPipeline::ensureTargets(const QSize& small) {
    if (scene_ && scene_->size() == small) return;
    QOpenGLFramebufferObjectFormat format;
    format.setAttachment(QOpenGLFramebufferObject::Depth);
    scene_ = std::make_unique<QOpenGLFramebufferObject>(small, format);
    pass_ = std::make_unique<QOpenGLFramebufferObject>(small);
    for (auto* target : {scene_.get(), pass_.get()}) {
        auto* gl = QOpenGLContext::currentContext()->functions();
        gl->glBindTexture(GL_TEXTURE_2D, target->texture());
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
}

void PrismPipeline::render(QOpenGLContext& context, const QSize& pixelSize) {
    auto* gl = context.functions();
    if (pixelSize.isEmpty()) return;
    GLint target = 0;
    gl->glGetIntegerv(GL_FRAMEBUFFER_BINDING, &target);
    const int factor = downsampleFactor(blurSigma);
    const QSize small((pixelSize.width() + factor - 1) / factor, (pixelSize.height() + factor - 1) / factor);
    ensureTargets(small);

    // The scene, at the blur's resolution (the blur removes every detail finer than that anyway).
    scene_->bind();
    gl->glViewport(0, 0, small.width(), small.height());
    gl->glClearColor(0, 0, 0, 0);
    gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gl->glEnable(GL_DEPTH_TEST);
    QMatrix4x4 model;
    model.translate(position_);
    const QVector3D turn = rotation(time_, rotationPeriod);
    model.rotate(qRadiansToDegrees(turn.z()), 0, 0, 1);
    model.rotate(qRadiansToDegrees(turn.y()), 0, 1, 0);
    model.rotate(qRadiansToDegrees(turn.x()), 1, 0, 0);
    const PrismMesh shape = morphTarget && morphWeight ? PrismMesh::morph(mesh_, *morphTarget, morphWeight(time_)) : mesh_;
    std::vector<float> vertices;
    for (const auto& triangle : shape.triangles) {
        const QColor c = faceColors_[static_cast<std::size_t>(triangle.face)];
        for (const auto& corner : triangle.corners) {
            vertices.insert(vertices.end(), {corner.x(), corner.y(), corner.z(), c.redF(), c.greenF(), c.blueF(), c.alphaF()});
        }
    }
    meshProgram_->bind();
    meshProgram_->setUniformValue("matrix", viewProjection(float(pixelSize.width()) / pixelSize.height(), cameraDistance, nearPlane) * model);
    meshProgram_->enableAttributeArray(0);
    meshProgram_->enableAttributeArray(1);
    meshProgram_->setAttributeArray(0, GL_FLOAT, vertices.data(), 3, 7 * sizeof(float));
    meshProgram_->setAttributeArray(1, GL_FLOAT, vertices.data() + 3, 4, 7 * sizeof(float));
    gl->glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size() / 7));
    meshProgram_->disableAttributeArray(0);
    meshProgram_->disableAttributeArray(1);
    meshProgram_->release();
    gl->glDisable(GL_DEPTH_TEST);

    // The blur: horizontal into the second target, vertical back into the first.
    const auto weights = gaussianWeights(blurSigma / factor);
    auto blurPass = [&](QOpenGLFramebufferObject& from, QOpenGLFramebufferObject& to, QVector2D texel) {
        to.bind();
        gl->glClearColor(0, 0, 0, 0);
        gl->glClear(GL_COLOR_BUFFER_BIT);
        blurProgram_->bind();
        gl->glActiveTexture(GL_TEXTURE0);
        gl->glBindTexture(GL_TEXTURE_2D, from.texture());
        blurProgram_->setUniformValue("source", 0);
        blurProgram_->setUniformValue("texel", texel);
        blurProgram_->setUniformValueArray("weights", weights.data(), static_cast<int>(weights.size()), 1);
        blurProgram_->setUniformValue("radius", static_cast<int>(weights.size()) - 1);
        quad_->bind();
        blurProgram_->enableAttributeArray(0);
        blurProgram_->setAttributeBuffer(0, GL_FLOAT, 0, 2);
        gl->glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        blurProgram_->disableAttributeArray(0);
        quad_->release();
        blurProgram_->release();
    };
    blurPass(*scene_, *pass_, QVector2D(1.0f / small.width(), 0));
    blurPass(*pass_, *scene_, QVector2D(0, 1.0f / small.height()));

    // Up to the target, which this pipeline clears.
    gl->glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
    gl->glViewport(0, 0, pixelSize.width(), pixelSize.height());
    gl->glClearColor(0, 0, 0, 0);
    gl->glClear(GL_COLOR_BUFFER_BIT);
    copyProgram_->bind();
    gl->glActiveTexture(GL_TEXTURE0);
    gl->glBindTexture(GL_TEXTURE_2D, scene_->texture());
    copyProgram_->setUniformValue("source", 0);
    copyProgram_->setUniformValue("opacity", opacity);
    quad_->bind();
    copyProgram_->enableAttributeArray(0);
    copyProgram_->setAttributeBuffer(0, GL_FLOAT, 0, 2);
    gl->glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    copyProgram_->disableAttributeArray(0);
    quad_->release();
    copyProgram_->release();
    if (!paused) time_ += frameDuration;
}

}  // namespace korvel
