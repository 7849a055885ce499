#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <vector>

#include <QImage>
#include <QMetaObject>
#include <QPointer>
#include <QRegion>
#include <QString>

#include "Korvel/Legacy/LegacyUI/CollectionUI/Views/ItemSupport.hpp"
#include "Korvel/Legacy/LegacyUI/Views/LayerView.hpp"
#include "Platform/UI/Layers/KeptLayerPicture.hpp"
#include "Platform/UI/Layers/LayerRenderer.hpp"

class QPainter;

namespace platform {
class GradientLayer;
}

namespace korvel {

class VisualView;
struct PaintedPixels;

/// One column of the icon grid: stacks of `stackSize` image slots that scroll by endlessly, one stack following
/// the other without a gap (each travels its height in the column's duration; the first one half of that in half
/// the time). A stack is drawn as one picture, its contents, made when it is added; its slots (hidden) keep
/// the icons it shows.
class AnimatingGridColumnLayer : public platform::Layer {
public:
    AnimatingGridColumnLayer() = default;
    static std::shared_ptr<AnimatingGridColumnLayer> make() { return std::make_shared<AnimatingGridColumnLayer>(); }

    bool flipped = false;
    double animationDuration = 0;
    bool offset = false;
    double stackSize = 10;
    double itemHeight = 0;
    /// How far an icon stands inside its slot, at its top and bottom (points).
    double itemInset = 10;
    bool hackOffset = false;
    bool isAnimating = false;
    /// The stacks' motion needs a frame at most this often (seconds; 0: at every frame of the screen): their
    /// animations let the clock tick at the grid's own rate.
    double frameInterval = 0;
    /// The images of the next stack (none: an empty stack); the grid answers it.
    std::function<std::vector<QImage>()> imageDelegate;
    /// Runs a completion later on the main queue (the grid's).
    std::function<void(std::function<void()>)> schedule;

    /// Adds the next stack with these images and scrolls it in.
    void animate(const std::vector<QImage>& images);
    /// The stack layers now in the column (at most two).
    std::vector<std::shared_ptr<platform::Layer>> stacks() const { return sublayers(); }

private:
    void animationCompletion();
};

/// Application icons drifting slowly and endlessly in three columns, the middle one with larger icons moving
/// the other way, faded out toward the top and bottom edges.
class AnimatingGridView : public LayerView {
    Q_OBJECT
public:
    struct Model {
        std::vector<QImage> images;
        bool operator==(const Model&) const = default;
        std::size_t hashValue() const { return items::hashFields(images); }
    };
    static constexpr double defaultAnimationDuration = 40;
    static constexpr double slowAnimationDuration = 85;
    static constexpr int stackSize = 10;
    static constexpr double hSpacing = 20;
    /// The clear band left and right of the outer columns (points): a page may lay its own margin over it.
    static constexpr double sideMargin = 10;
    /// The grid's side its columns' items are drawn for (points): a wider grid enlarges them with its width, up to
    /// `maximumItemScale` times, and a taller one puts more of them in a stack, so that the columns run through it
    /// from top to bottom from the first frame on.
    static constexpr double designSide = 240;
    static constexpr double maximumItemScale = 2;
    /// How much the columns' items are enlarged at this size, and the images a stack of the column holds.
    double itemScale() const;
    int stackSizeOf(int column) const;

    explicit AnimatingGridView(QWidget* parent = nullptr);
    ~AnimatingGridView() override;
    void setup(const Model& model) { setupLayers(model.images); }
    /// Replaces the columns and starts them.
    void setupLayers(const std::vector<QImage>& images);
    /// The same once the view has drawn its next frame, so that the frame of a page just shown does not wait
    /// for the stacks' pictures (at once when the view is not shown).
    void setupLayersAfterNextPaint(std::vector<QImage> images);
    /// Whether a set-up waits for the next frame.
    bool setupPending() const { return pending_.has_value(); }
    void stopAnimations();
    /// The next `count` images of the queue (none when no more than `count` are queued); they go back to the end
    /// of the queue, and the rest is shuffled.
    std::vector<QImage> nextImages(int count = stackSize);

    /// The order of the shuffles is drawn from this seed (tests fix it).
    void setRandomSeed(std::uint32_t seed) { random_.seed(seed); }
    const std::vector<QImage>& imageStack() const { return imageStack_; }
    std::vector<std::shared_ptr<AnimatingGridColumnLayer>> columns() const;
    const std::shared_ptr<platform::Layer>& contentLayer() const { return content_; }
    double startSize() const { return startSize_; }

    /// While the stacks move, the view is drawn again at most this often (`platform::KeptLayerPicture`), and the
    /// stacks' animations ask the clock for no more frames than that: the visual moving below the grid copies
    /// the kept picture instead of drawing the layers again. The stacks cross 14 to 18 points a second, so a
    /// frame moves them by less than a point. The intro's prism under the grid moves ten times a second: every
    /// other tick of the clock serves both.
    static constexpr int framesPerSecond = 20;
    /// How many times the view asked to be drawn again, and how many times it drew its layers anew.
    std::uint64_t displayCount() const { return picture_.displayCount(); }
    std::uint64_t pictureCount() const { return picture_.pictureCount(); }
    void layerTreeNeedsDisplay() override;

    /// The visual lying beneath the grid (the intro's prism): the grid shows its pixels as an opaque backdrop of
    /// its own, so that its frames repaint nothing beneath it. The visual draws them into the window where it
    /// changes under the grid, and the grid keeps a copy of them for its frames in between. Only while the visual
    /// draws in place at whole device pixels; otherwise (and with none) the grid is drawn over what lies beneath.
    void setBackdrop(VisualView* visual);
    /// Whether the grid paints opaquely over the visual's pixels it keeps.
    bool showsBackdrop() const { return testAttribute(Qt::WA_OpaquePaintEvent); }
    /// Whether a picture of the stacks is kept (none while they are laid straight into the window over the backdrop).
    bool keepsPicture() const { return picture_.keepsPicture(); }
    /// How many device pixels of the grid the paints over the backdrop repainted (the parts Qt asked for), and how
    /// many of the backdrop's pixels they copied into the window.
    std::uint64_t pixelsRepainted() const { return pixelsRepainted_; }
    std::uint64_t backdropPixelsCopied() const { return backdropPixelsCopied_; }
    /// How many times those paints wrote a pixel of the window (the backdrop copied, a stack's pixels laid).
    std::uint64_t windowPixelsWritten() const { return windowPixelsWritten_; }
    /// How many paints began a painter on the grid: none of the window's paints over the backdrop, which lay its
    /// pixels themselves; a grab, a fractional scale and the kept picture take one.
    std::uint64_t paintersBegun() const { return paintersBegun_; }
    /// How a paint lays a run of a stack's row: its `count` premultiplied pixels `in`, their alpha multiplied by `fade`,
    /// laid over `under` as Qt's source-over lays them, written into `out` (which is not read). Eight pixels at a
    /// time where the processor can (the same pixels as four at a time); on unless turned off, as the tests do to
    /// check the four-pixel pass too.
    static void layFadedOver(QRgb* out, const QRgb* in, const QRgb* under, int count, std::uint32_t fade);
    static void setEightPixelsAtATime(bool eight);
    /// Whether this processor lays eight pixels at a time.
    static bool laysEightPixelsAtATime();

protected:
    void layoutViewLayers() override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateBackdropMode();
    /// Whether a widget of the window drawn after the grid lies over a part of it.
    bool coveredInWindow() const;
    void backdropChanged(const QRegion& region);
    QPoint backdropOffset() const;
    /// Lays the backdrop and the stacks into `shown`, the window's pixels from the grid's top-left pixel on: those of a
    /// paint without a painter (`painted`), or those `painter` paints (null for a grab: the backdrop kept is drawn
    /// with it). False where the kept picture draws the stacks instead.
    bool paintBackdrop(QPainter* painter, QImage shown, const PaintedPixels* painted, const QRegion& region);
    /// A stack's picture where a frame lays it: its top-left device pixel in the grid.
    struct StackPlace {
        QImage picture;
        QPoint at;
    };
    /// A column's stacks (at most two) where a frame lays them.
    struct ColumnPlace {
        std::array<StackPlace, 2> stacks{};
        int count = 0;
        bool sameAs(const ColumnPlace& other) const;
    };
    using Places = std::array<ColumnPlace, 3>;
    /// The stacks where the layers place them now (false where they are not whole-pixel pictures of the screen's scale).
    bool placeStacks(Places& places, double ratio);
    /// The side of the tiles a frame's part is made of, in device pixels.
    static constexpr int tileSize = 16;
    /// Marks the tiles where the column's stacks' pictures draw anything (`across` tiles a band; the grid's device
    /// pixels `rows` high and `columns` wide).
    void markTiles(const ColumnPlace& column, int across, int rows, int columns);
    /// The part of the grid a frame of the clock repaints: of the columns whose stacks moved by a device pixel since
    /// the frame the window shows, the tiles their pictures draw on in either frame (all of the grid unless laid
    /// over the backdrop).
    QRegion changedPart();
    void placeColumns();
    void drawColumns(QPainter& painter);
    std::vector<std::uint8_t> fadeAlphas(int rows, double scale) const;

    platform::KeptLayerPicture picture_{*this, framesPerSecond};

    std::shared_ptr<platform::GradientLayer> mask_;
    std::shared_ptr<platform::Layer> content_;
    std::mutex imageStackLock_;
    std::vector<QImage> imageStack_;
    std::mt19937 random_{std::random_device{}()};
    double startSize_ = 0;
    std::optional<std::vector<QImage>> pending_;
    /// The images of the last set-up: a new size sets the columns up again with them.
    std::vector<QImage> images_;

    QPointer<VisualView> visual_;
    QMetaObject::Connection visualChanged_;
    /// The visual's pixels beneath the grid (device pixels, opaque), where the visual lay at `backdropAt_`; what
    /// the visual changed since they were kept.
    QImage backdrop_;
    QPoint backdropAt_;
    QRegion backdropStale_;
    /// Where a row of a stack's picture is not clear: [from, to) (empty: all of it is clear).
    struct Span {
        int from, to;
    };
    struct Spans {
        std::vector<Span> rows;
        Span hull;  // across all rows
    };
    const Spans& spansOf(const QImage& picture);
    /// The stacks' pictures of the frame painted, each with its top-left device pixel in the grid.
    struct Placed {
        QImage picture;
        QPoint at;
        const uchar* bits;
        qsizetype bytesPerLine;
        int height;
        const Spans* spans;
        int column;
    };
    std::vector<Placed> placed_;
    /// Takes each stack's picture as the layers place it, for the column `placing_` names.
    platform::LayerRenderer::PlaceImage placeStack_;
    struct Placing {
        Places* places = nullptr;
        int column = 0;
        bool fits = true;  // every picture premultiplied, at most two a column
    } placing_;
    /// Where the window shows the stacks, and where the clock's last frame placed them (until it is painted).
    Places shown_{}, frame_{};
    bool shownValid_ = false, frameValid_ = false;
    std::uint64_t pixelsRepainted_ = 0;
    double ratio_ = 1;
    /// A row's runs of the stacks' pictures laid over the backdrop (window pixels [from, to)), kept for their memory.
    struct Run {
        const QRgb* in;
        int from, to;
    };
    std::vector<Run> runs_;
    /// Writes a row of the window (from `out`) where a paint lays it: the backdrop `kept` over the parts `back` (which
    /// it sorts and merges) and the row's `runs_` faded by `alpha` over it, each pixel once.
    void layRow(QRgb* out, const QRgb* kept, Span* back, int backs, std::uint32_t alpha);
    /// What the paints laid into the window (while `laidValid_`): for each device row of the grid, a part of it each
    /// column's stacks may cover (the row shows the backdrop elsewhere), in the window's picture at `laidBits_`.
    using Laid = std::array<Span, 3>;
    std::vector<Laid> laid_;
    const uchar* laidBits_ = nullptr;
    qsizetype laidLine_ = 0;
    bool laidValid_ = false;
    /// Whether, at the last paint, the window kept what the grid laid (no alpha, nothing drawn over the grid).
    bool windowKeeps_ = false;
    std::uint64_t backdropPixelsCopied_ = 0;
    std::uint64_t paintersBegun_ = 0;
    std::uint64_t windowPixelsWritten_ = 0;
    /// The spans of the stacks' pictures, by picture.
    std::map<qint64, Spans> spans_;
    /// The tiles a frame marks (band by band) and the rectangles made of them, kept for their memory.
    std::vector<std::uint8_t> tiles_;
    std::vector<QRect> tileRuns_;
};

}  // namespace korvel
