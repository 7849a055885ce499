#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include <QImage>
#include <QPointer>
#include <QRectF>
#include <QWidget>

#include "Platform/UI/Views/AnimatedValue.hpp"

class QPainter;

// Small hosts that the screens put around a widget, an image or a drawing closure. The window a view is shown
// in is reached with the toolkit's brenlow::bindWindow (BrenlowCore/Bridges), which already behaves as the
// screens need; there is no second copy here.
namespace korvel {

/// Places a page's (or any controller's) widget inside another view at its own size: the widget never grows
/// beyond its size hint but gives way when space is short, and sits centred in the space it is offered. The
/// wrapper owns the widget from then on; its size policy is set once, here.
class ViewControllerWrapper : public QWidget {
public:
    explicit ViewControllerWrapper(QWidget* controller, QWidget* parent = nullptr);

    QWidget* viewController() const { return controller_; }

private:
    QPointer<QWidget> controller_;
};

/// How an image view fits its image into its bounds; every fit is centred.
enum class ImageScaling {
    proportionallyDown,      // keeps the aspect ratio; shrinks to fit, never enlarges
    axesIndependently,       // stretches to the bounds
    none,                    // at its own size, cut off where it overflows
    proportionallyUpOrDown,  // keeps the aspect ratio; shrinks or enlarges to fit
};

/// Where an image of `image` points lands in `bounds` under `scaling`.
QRectF imageRect(QSizeF image, const QRectF& bounds, ImageScaling scaling);

/// Shows one image (or nothing) by a scaling rule. The image is drawn at its logical size (its device pixel
/// ratio counted), so an image made at the screen's scale stays sharp. `setImageAnimated` cross-fades from the
/// image shown to the new one over 0.25 s, eased in and out; a fade that is still running ends at once first.
/// Its size hint is the image's size, and it may be compressed to nothing.
class ImageView : public QWidget {
public:
    static constexpr double fadeDuration = 0.25;

    explicit ImageView(QWidget* parent = nullptr);

    const QImage& image() const { return image_; }
    /// A null image shows nothing; the scaling stays as it was.
    void setImage(QImage image);
    void setImageAnimated(QImage image);
    ImageScaling scaling() const { return scaling_; }
    void setScaling(ImageScaling scaling);

    /// 1 once the newest image shows alone; below 1 while it fades in over the one before.
    double presentedFade() const { return fade_.value(); }
    const QImage& fadingImage() const { return fadingFrom_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {0, 0}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    /// The rectangle `image` is drawn into.
    virtual QRectF drawingRect(const QImage& image) const;
    /// The image as it is drawn (a subclass may resample it).
    virtual QImage drawnImage(const QImage& image) const { return image; }

private:
    QImage image_;
    QImage fadingFrom_;
    ImageScaling scaling_ = ImageScaling::proportionallyDown;
    platform::AnimatedValue<double> fade_{1.0};
    // Tells the end of the newest fade from the end of one it replaced.
    std::uint64_t fadeGeneration_ = 0;
};

/// An image view that fills its bounds with the image, aspect ratio kept, cutting off what overflows. The image
/// is drawn at `contentScale` pixels per point (resampled once per size), or at the screen's own density when
/// none is set.
class AspectFillImageView : public ImageView {
public:
    explicit AspectFillImageView(QWidget* parent = nullptr);

    std::optional<double> contentScale() const { return contentScale_; }
    void setContentScale(std::optional<double> scale);

protected:
    QRectF drawingRect(const QImage& image) const override;
    QImage drawnImage(const QImage& image) const override;

private:
    struct Resampled {
        qint64 from = 0;
        QImage image;
    };
    std::optional<double> contentScale_;
    mutable std::array<Resampled, 2> resampled_;
    mutable int nextSlot_ = 0;
};

/// Shows an image and cross-fades to every image it is given afterwards, the same one included. Whether it
/// fills its bounds (an AspectFillImageView) or fits the image in (an ImageView that shrinks large images) is
/// chosen when it is made and stays so.
class AnimatingImageView : public QWidget {
public:
    AnimatingImageView(QImage image, bool aspectFill, std::optional<double> contentScale = std::nullopt,
                       QWidget* parent = nullptr);

    void setImage(QImage image) { imageView_->setImageAnimated(std::move(image)); }
    /// Used by the aspect-filling kind only.
    void setContentScale(std::optional<double> scale);
    ImageView* imageView() const { return imageView_; }
    bool aspectFill() const { return aspectFill_; }

private:
    ImageView* imageView_;
    bool aspectFill_;
};

/// A view that a closure draws: the handler gets a painter on the view and the rectangle to draw, and the view
/// clips to its bounds. Without a handler it draws nothing. A new handler redraws the whole view.
class CustomDrawingView : public QWidget {
public:
    using DrawingHandler = std::function<void(QPainter& painter, const QRectF& dirtyRect)>;

    explicit CustomDrawingView(DrawingHandler handler = {}, QWidget* parent = nullptr);

    void setDrawingHandler(DrawingHandler handler);
    bool hasDrawingHandler() const { return bool(handler_); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DrawingHandler handler_;
};

}  // namespace korvel
