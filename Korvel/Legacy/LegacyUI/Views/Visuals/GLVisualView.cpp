/*
 * Hosts an OpenGL child widget that runs a list of pipelines each frame, or leaves the view's
 * plain background where no context can be made. A probe in the constructor decides whether the
 * child exists; without it the public calls do nothing or answer zero or false. The factory is
 * kept by the child and run whenever a context is ready, so the pipelines live no longer than the
 * context they were made in. A timer, running only while the child is shown, asks for the frames.
 */
#include "Korvel/Legacy/LegacyUI/Views/Visuals/GLVisualView.hpp"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <QPointer>
#include <QVBoxLayout>

#include "BrenlowFoundation/Logging/AppLogger.hpp"

namespace korvel {

// The OpenGL surface inside the view, made only where OpenGL works.
class GLVisualSurface final : public QOpenGLWidget {
public:
    explicit GLVisualSurface(GLVisualView* owner) : QOpenGLWidget(owner), owner_(owner) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // Not opaque: what the pipelines leave clear shows the background below.
        setAttribute(Qt::WA_AlwaysStackOnTop);
        // The format must be set before the widget gets its context. Without alpha bits, the
        // cleared pixels could not let the background through.
        QSurfaceFormat format = QSurfaceFormat::defaultFormat();
        format.setAlphaBufferSize(8);
        setFormat(format);
        // Whole milliseconds: 1000 / 30 gives 33.
        timer_.setInterval(1000 / GLVisualView::framesPerSecond);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] {
            if (ready_) update();
        });
    }
    ~GLVisualSurface() override {
        // Pipelines own GL objects: release them in their context.
        if (ready_) {
            makeCurrent();
            pipelines_.clear();
            doneCurrent();
        }
    }

    // Before a context is ready the factory is only stored, and initializeGL() runs it later. It
    // stays stored after a build, since each new context needs it again.
    void setFactory(GLVisualView::PipelineFactory factory) {
        factory_ = std::move(factory);
        if (ready_) {
            makeCurrent();
            build();
            doneCurrent();
        }
    }

    std::vector<std::unique_ptr<GLPipeline>> pipelines_;
    bool ready_ = false;
    std::uint64_t frames_ = 0;

protected:
    void initializeGL() override {
        ready_ = context() && context()->isValid();
        if (!ready_) {
            owner_->reportFallback("no OpenGL context");
            return;
        }
        // Moving the view to another window (or out of one) ends its context: the pipelines' GL objects go with
        // it, in it; the next context makes them anew.
        if (watched_ != context()) {
            watched_ = context();
            QObject::connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, [this] {
                makeCurrent();
                pipelines_.clear();
                doneCurrent();
                // Stops the timer's updates and makes setFactory() only store, until
                // initializeGL() runs for the next context.
                ready_ = false;
            });
        }
        build();
    }
    void paintGL() override {
        auto* gl = context()->functions();
        gl->glClearColor(0, 0, 0, 0);
        gl->glClear(GL_COLOR_BUFFER_BIT);
        // Pipelines get device pixels, not widget points: 200 x 100 at a ratio of 1.5 becomes 300
        // x 150.
        const QSize pixels = size() * devicePixelRatioF();
        for (auto& pipeline : pipelines_) pipeline->render(*context(), pixels);
        ++frames_;
    }
    void showEvent(QShowEvent* event) override {
        QOpenGLWidget::showEvent(event);
        timer_.start();
    }
    void hideEvent(QHideEvent* event) override {
        timer_.stop();
        QOpenGLWidget::hideEvent(event);
    }

private:
    // Needs the context current, as the old pipelines free their GL objects here. They go first,
    // so a missing or throwing factory leaves the list empty and frames merely clear.
    void build() {
        pipelines_.clear();
        if (!factory_) return;
        try {
            pipelines_ = factory_();
        } catch (const std::exception& error) {
            owner_->reportFallback(std::string("its pipelines could not be made (") + error.what() + ")");
        }
    }

    GLVisualView* owner_;
    // Becomes null when the context dies, so a new one at the same address still counts as new.
    QPointer<QOpenGLContext> watched_;
    GLVisualView::PipelineFactory factory_;
    QTimer timer_;
};

bool GLVisualView::openGLAvailable() {
    static const bool available = [] {
        QOpenGLContext context;
        if (!context.create()) return false;
        QOffscreenSurface surface;
        surface.setFormat(context.format());
        surface.create();
        // Creating a context is not enough: it must also become current on a surface of its
        // format.
        const bool current = surface.isValid() && context.makeCurrent(&surface);
        if (current) context.doneCurrent();
        return current;
    }();
    return available;
}

GLVisualView::GLVisualView(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (openGLAvailable()) {
        surface_ = new GLVisualSurface(this);
        layout->addWidget(surface_);
    } else {
        reportFallback("no OpenGL context");
    }
}

GLVisualView::~GLVisualView() = default;

// Logs the first reason only, once per view.
void GLVisualView::reportFallback(const std::string& why) {
    if (reported_) return;
    reported_ = true;
    brenlow::AppLogger::warningWithCategory("Visual shows its plain background: " + why, "visuals");
}

void GLVisualView::setPipelineFactory(PipelineFactory factory) {
    if (surface_) surface_->setFactory(std::move(factory));
}

void GLVisualView::setStacksOnTop(bool onTop) {
    if (surface_) surface_->setAttribute(Qt::WA_AlwaysStackOnTop, onTop);
}

std::size_t GLVisualView::pipelineCount() const { return surface_ ? surface_->pipelines_.size() : 0; }

bool GLVisualView::hasContext() const { return surface_ && surface_->ready_; }

std::uint64_t GLVisualView::frameCount() const { return surface_ ? surface_->frames_ : 0; }

}  // namespace korvel
