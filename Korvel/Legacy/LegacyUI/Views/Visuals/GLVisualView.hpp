#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QTimer>
#include <QWidget>

#include "Korvel/Legacy/LegacyUI/Views/Visuals/GLPipeline.hpp"

namespace korvel {

class GLVisualSurface;

/// Draws a list of pipelines, in order, at up to 30 frames per second while it is visible. The pipelines are
/// made by a factory once the view has an OpenGL context (Mesa's software renderer under Xvfb does). Where no
/// OpenGL context can be made, no OpenGL surface is put in the window at all (Qt cannot compose one there): the
/// view shows its plain background and says so in one log line.
class GLVisualView : public QWidget {
    Q_OBJECT
public:
    static constexpr int framesPerSecond = 30;
    using PipelineFactory = std::function<std::vector<std::unique_ptr<GLPipeline>>()>;

    explicit GLVisualView(QWidget* parent = nullptr);
    ~GLVisualView() override;

    /// Whether this process can make an OpenGL context (asked once).
    static bool openGLAvailable();

    /// Replaces the pipelines: the factory runs in the view's context, now when it has one, else when it gets one.
    void setPipelineFactory(PipelineFactory factory);
    std::size_t pipelineCount() const;
    /// Whether the OpenGL surface is composed above the view's sibling widgets (the default: what the pipelines
    /// leave clear shows what lies below), or in its place among them (widgets over it stay visible, and the
    /// pipelines must then draw an opaque picture). Set it before the view is first shown.
    void setStacksOnTop(bool onTop);
    /// Whether frames are drawn by OpenGL; false: the plain background is shown.
    bool hasContext() const;
    std::uint64_t frameCount() const;

private:
    friend class GLVisualSurface;
    void reportFallback(const std::string& why);

    GLVisualSurface* surface_ = nullptr;
    bool reported_ = false;
};

}  // namespace korvel
