#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <memory>
#include <vector>

#include <QColor>
#include <QMatrix4x4>
#include <QPointF>
#include <QVector3D>

#include <QImage>

#include "Korvel/Legacy/LegacyUI/Views/Visuals/VisualPipeline.hpp"

namespace korvel {

/// A run of a scaled row between two reduced pixels (PrismPipeline.cpp).
struct PrismScaleSpan;

/// A pyramid with its base on the x-z plane centred at the origin and its apex `height` above it. Faces in
/// order: front, right, back, left (the sides), then the base (two triangles); the face colours follow this order.
struct PrismMesh {
    struct Triangle {
        std::array<QVector3D, 3> corners;
        int face;  // 0-4
    };
    std::vector<Triangle> triangles;
    static constexpr int faceCount = 5;

    static PrismMesh pyramid(float width, float height, float length);
    /// The shape `weight` of the way from `a` to `b` (same topology), corner by corner.
    static PrismMesh morph(const PrismMesh& a, const PrismMesh& b, float weight);
};

/// A slowly tumbling pyramid in the accent palette, drawn with flat, unlit face colours and then blurred heavily
/// (a Gaussian of sigma 250 pixels, done as downsample, separable blur and upsample). It clears the target, so
/// it comes first in a view's pipelines. The scene is drawn and blurred at the blur's reduced size and kept; a
/// reduced pixel is drawn anew only once it has moved by a visible step, and a frame redraws only the target
/// pixels that depend on the reduced pixels that moved.
class PrismPipeline final : public VisualPipeline {
public:
    enum class Style { center, left };

    static constexpr float defaultBlurSigma = 250;
    /// A reduced pixel is drawn anew once a component of it has moved by `visibleStep` levels (of 255) from
    /// what was drawn; smaller changes wait, as nobody sees them on a picture this soft.
    static constexpr int defaultVisibleStep = 2;
    int visibleStep = defaultVisibleStep;
    /// The pyramid turns by (1, 2, 2) radians about x, y and z every 10 s.
    static QVector3D rotation(double seconds);
    /// Face i takes colour i modulo the number of colours; no colours leave every face clear.
    static std::array<QColor, PrismMesh::faceCount> faceColors(const std::vector<QColor>& colors);
    static QVector3D position(Style style) { return style == Style::left ? QVector3D(-0.5f, 0, 0) : QVector3D(0, 0, 0); }
    /// Camera at (0, 0, 2.2) looking down -z, 60° vertical field of view, near 0.1, far 100.
    static QMatrix4x4 viewProjection(float aspect, float distance = 2.2f, float nearPlane = 0.1f);
    /// The turn after `seconds` for a turn of (1, 2, 2) radians every `period` seconds.
    static QVector3D rotation(double seconds, double period);
    /// The blur is done at 1/downsample of the target's size with sigma / downsample (still at least 4 of its
    /// pixels, so the reduced picture keeps every shade the blur lets through).
    static int downsampleFactor(float sigma) { return sigma >= 128 ? 32 : sigma >= 64 ? 16 : sigma >= 16 ? 4 : 1; }
    /// The normalised one-sided Gaussian weights of a kernel of `sigma` pixels (index 0 is the centre).
    static std::vector<float> gaussianWeights(float sigma);

    PrismPipeline();
    ~PrismPipeline() override;

    std::vector<QColor> colors;
    Style style = Style::center;
    /// The blur's sigma in target pixels.
    float blurSigma = defaultBlurSigma;
    /// The camera's distance from the origin and near plane, the time of one turn by (1, 2, 2) radians.
    float cameraDistance = 2.2f;
    float nearPlane = 0.1f;
    double rotationPeriod = 10;
    /// A second shape and its weight over time (0: the pyramid, 1: the target); none: no morph.
    std::optional<PrismMesh> morphTarget;
    std::function<float(double seconds)> morphWeight;
    /// The whole visual's opacity.
    float opacity = 1;
    /// An opaque colour laid under the blurred scene (none: what the scene leaves clear stays clear). Laid at the
    /// reduced size, it saves a pass over the whole target.
    std::optional<QColor> underlay;
    /// While paused, time stands still: the shape keeps its turn and morph.
    bool paused = false;
    /// A finish laid on the picture as it is scaled up, in the same pass (the default: none): each component
    /// (premultiplied, 0 to 1) times `keep`, plus `add`, plus `grain` times the level of the 256 by 256 grey
    /// `grainLevels` (tiled from the target's origin) at the pixel, also in the alpha (the grain is opaque).
    struct Finish {
        float keep = 1;
        std::array<float, 4> add{};
        float grain = 0;
        QImage grainLevels;  // Format_Grayscale8
        bool operator==(const Finish& other) const {
            return keep == other.keep && add == other.add && grain == other.grain &&
                   grainLevels.cacheKey() == other.grainLevels.cacheKey();
        }
    };
    Finish finish;

    /// Applies `colors` and `style` (callers set them first).
    void applyColors() { faceColors_ = faceColors(colors); }
    void layoutPrisms() { position_ = position(style); }

    QRegion prepare(const QSize& pixels, double seconds) override;
    void render(QImage& target, const QRect& region) override;
    /// Over an opaque underlay the picture replaces the target's pixels without reading them.
    bool rendersInPlace() const override { return underlay && underlay->alpha() == 255; }
    /// Seconds of animation of the last frame (standing still while paused).
    double time() const { return time_; }
    /// The scene at the blur's size, blurred: what `render` scales up to the target.
    const QImage& reducedPicture() const { return picture_; }
    /// The pixel `render` draws at (x, y) of the target (transparent before the first frame).
    QRgb pixel(int x, int y) const;

    /// The faces that look at the camera at `seconds`, in the order they are drawn, on a picture of `size`
    /// (`aspect` is that of the whole target): the corners in the picture's pixels and the colour.
    struct Face {
        std::array<QPointF, 3> corners;
        QColor color;
    };
    struct Faces {
        std::array<Face, 6> faces;
        int count = 0;
    };
    Faces visibleFaces(const QSize& size, float aspect, double seconds) const;
    /// The scene at `seconds` drawn into `image` (cleared first): the faces that look at the camera, with
    /// antialiased edges, as QPainter fills them. `aspect` is that of the whole target.
    void drawScene(QImage& image, float aspect, double seconds) const;
    /// A separable Gaussian of `sigma` pixels over a premultiplied image, edges repeated outwards.
    void blur(QImage& image, float sigma);

private:
    std::array<QColor, PrismMesh::faceCount> faceColors_{};
    QVector3D position_;
    PrismMesh mesh_ = PrismMesh::pyramid(1, 1.5f, 1);
    double time_ = 0;
    double lastSeconds_ = -1;
    QImage picture_;
    QSize target_;
    int factor_ = 1;
    float drawnOpacity_ = -1;
    Finish drawnFinish_;
    // The grain of the finish as added to each component (in 16.16 and in 8.8), for the finish it was made for.
    std::vector<std::int32_t> grainTerms_;
    std::vector<std::uint16_t> narrowGrainTerms_;
    Finish grainFinish_;
    // Kept between frames: the weights of a line of each length and the blur's working rows.
    float weightsSigma_ = -1;
    std::vector<float> rowWeights_, columnWeights_;
    std::vector<float> source_, pass_;
    std::vector<std::pair<int, int>> rowRanges_, columnRanges_;  // where each line of the blur is not clear
    // Kept between frames: the scene drawn anew, which reduced pixels moved, the spans of a scaled row.
    QImage next_;
    std::vector<std::uint8_t> moved_;
    std::vector<std::uint8_t> movedDown_;  // a row of cells' two rows of moved flags or-ed together
    std::vector<QRect> cellRuns_;
    std::vector<PrismScaleSpan> spanScratch_;
    // The coverage of a face being drawn into the scene (drawScene keeps it between frames).
    mutable std::vector<float> coverScratch_;
};

}  // namespace korvel
