#pragma once

#include <stdexcept>
#include <string>

#include <QRect>
#include <QRegion>

class QImage;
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

/// One pass of a visual, drawn by the processor into the view's kept picture (premultiplied ARGB of the view's
/// size in device pixels), over what earlier pipelines drew.
///
/// A frame has two steps. `prepare` works out the picture at `seconds` of animation for a target of `pixels`
/// and answers the part of the target that looks different from what this pipeline drew last (empty: nothing
/// changed). The view then redraws the union of those parts with `render`, rectangle by rectangle and every
/// pipeline in order for each; outside them the kept picture stays as it is.
class VisualPipeline {
public:
    virtual ~VisualPipeline() = default;
    virtual QRegion prepare(const QSize& pixels, double seconds) = 0;
    virtual void render(QImage& target, const QRect& region) = 0;
    /// Whether `render` sets every pixel of the region, opaque, from this pipeline's own state alone: it reads
    /// nothing of the target and paints it with no QPainter. The view may then have it draw straight into the
    /// window's picture (the target then shows the window's pixels where the view lies, at the view's origin).
    virtual bool rendersInPlace() const { return false; }
};

}  // namespace korvel
