/*
 * Shows a tumbling pyramid that morphs back and forth into a flatter one, in shades of the system
 * accent colour, between a nearly opaque background and a layer of grey noise. The view paints the
 * background itself, while one child draws the pyramid through a pipeline built by a factory and
 * another tiles the noise on top. Pause state and opacity live in the view and are handed to the
 * pipeline whenever one exists.
 */
#include "Korvel/Legacy/LegacyUI/Views/Visuals/PrismView.hpp"

#include <cmath>
#include <cstdint>

#include <QEvent>
#include <QPainter>
#include <QStackedLayout>

#include "Korvel/Legacy/LegacyUI/Views/Visuals/VisualView.hpp"
#include "Korvel/Legacy/LegacyUI/Views/Visuals/PrismPipeline.hpp"
#include "Platform/UI/Appearance/Appearance.hpp"
#include "Platform/UI/Appearance/SystemColor.hpp"

namespace korvel {

namespace {

// The noise over the scene, painted at the appearance's opacity.
class NoiseOverlay final : public QWidget {
public:
    explicit NoiseOverlay(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }
    double opacity = 0.01;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setOpacity(opacity);
        painter.drawTiledPixmap(rect(), QPixmap::fromImage(PrismView::noiseImage()));
    }
};

}  // namespace

// A triangle wave: 0 until the delay is over, then up to 1 and back to 0, one duration each way.
// At 1.5 durations past the delay the phase is 1.5 and the weight 0.5.
float PrismView::morphWeight(double seconds) {
    if (seconds <= morphDelay) return 0;
    const double phase = std::fmod((seconds - morphDelay) / morphDuration, 2.0);
    return static_cast<float>(phase <= 1 ? phase : 2 - phase);
}

const QImage& PrismView::noiseImage() {
    static const QImage image = [] {
        QImage noise(256, 256, QImage::Format_ARGB32_Premultiplied);
        std::uint32_t state = 0x2545f491u;  // a fixed seed: the same noise every run
        for (int y = 0; y < noise.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(noise.scanLine(y));
            for (int x = 0; x < noise.width(); ++x) {
                // Xorshift never reaches zero from a nonzero seed; a zero state would stay zero
                // and leave the rest of the tile black.
                state ^= state << 13;
                state ^= state >> 17;
                state ^= state << 5;
                // The top 8 bits give a grey level from 0 to 255.
                const int v = static_cast<int>(state >> 24);
                row[x] = qRgba(v, v, v, 255);
            }
        }
        return noise;
    }();
    return image;
}

PrismView::PrismView(QWidget* parent) : QWidget(parent), visual_(new VisualView(this)), noise_(new NoiseOverlay(this)) {
    auto* layout = new QStackedLayout(this);
    layout->setStackingMode(QStackedLayout::StackAll);
    layout->addWidget(noise_);
    layout->addWidget(visual_);
    noise_->raise();
    visual_->setPipelineFactory([this] {
        auto pipeline = std::make_unique<PrismPipeline>();
        pipeline->cameraDistance = 2.5f;
        pipeline->nearPlane = 0.8f;
        pipeline->rotationPeriod = 15;
        // No blur also means a downsample factor of 1, so the scene is drawn at full size.
        pipeline->blurSigma = 0;
        pipeline->morphTarget = PrismMesh::pyramid(0.5f, 0.5f, 1.5f);
        pipeline->morphWeight = &PrismView::morphWeight;
        const QColor accent = platform::systemcolor::resolve(platform::SystemColor::controlAccent);
        pipeline->colors = {accent, accent.lighter(130), accent.darker(125), accent.lighter(160), accent.darker(150)};
        pipeline->applyColors();
        // Carries over a pause() made before this pipeline existed.
        pipeline->paused = paused_;
        // Taken before the move below, which leaves the local pointer null; pipeline_ does not own
        // the object.
        pipeline_ = pipeline.get();
        std::vector<std::unique_ptr<VisualPipeline>> pipelines;
        pipelines.push_back(std::move(pipeline));
        return pipelines;
    });
    applyAppearance();
}

void PrismView::pause() {
    paused_ = true;
    if (pipeline_) pipeline_->paused = true;
}

void PrismView::resume() {
    paused_ = false;
    if (pipeline_) pipeline_->paused = false;
}

// Without a pipeline only the noise changes; the next paintEvent passes the opacity on.
void PrismView::applyAppearance() {
    const auto [prism, noise] = opacities(platform::Appearance::current().dark);
    if (pipeline_) pipeline_->opacity = static_cast<float>(prism);
    static_cast<NoiseOverlay*>(noise_)->opacity = noise;
    noise_->update();
}

void PrismView::paintEvent(QPaintEvent*) {
    applyAppearance();  // after every layout pass, as the appearance may have changed
    QPainter painter(this);
    QColor background = platform::systemcolor::resolve(platform::SystemColor::controlBackground);
    background.setAlphaF(0.99f);
    painter.fillRect(rect(), background);
}

}  // namespace korvel
