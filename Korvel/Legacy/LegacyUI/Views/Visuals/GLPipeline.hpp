#pragma once

#include <stdexcept>

class QOpenGLContext;
class QSize;

namespace korvel {

/// Why a visual pipeline could not be made.
class PipelineError : public std::runtime_error {
public:
    enum class Code { general };
    explicit PipelineError(std::string message, Code code = Code::general)
        : std::runtime_error(std::move(message)), code_(code) {}
    Code code() const { return code_; }

private:
    Code code_;
};

/// One pass of a visual: made in a current OpenGL context (may throw PipelineError), then asked to draw each
/// frame into the bound framebuffer of the given pixel size, over what earlier pipelines drew.
class GLPipeline {
public:
    virtual ~GLPipeline() = default;
    virtual void render(QOpenGLContext& context, const QSize& pixelSize) = 0;
};

}  // namespace korvel
