#pragma once

#include <filesystem>
#include <optional>

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSize>

namespace brenlow {

/// How an image of w × h is drawn into a target of W × H: `aspectFill` scales by max(W / w, H / h) and centres
/// (the overflow is cut off), `aspectFit` scales by min(W / w, H / h) and centres (the margins show the
/// background), `stretch` fills the target, ignoring the aspect ratio.
enum class ResizeMode { aspectFill, aspectFit, stretch };

/// Where the image lands in the target under `mode`.
QRectF resizedRect(const QSizeF& image, const QSizeF& target, ResizeMode mode);

/// A new image of `target` pixels (fractions dropped) with `image` drawn into it by `mode` at high quality, over
/// `background` when given (transparent otherwise); none for a null image or an empty target.
std::optional<QImage> resized(const QImage& image, const QSizeF& target, ResizeMode mode,
                              std::optional<QColor> background = std::nullopt);
/// A bitmap of `size` filled with `color`; none for an empty size.
std::optional<QImage> filledBitmap(const QColor& color, const QSize& size);
/// A clear bitmap of `size` with an ellipse of `color` inset by one pixel on every side.
std::optional<QImage> circleBitmap(const QColor& color, const QSize& size);

/// The pixel size of an image (zero by zero for a null one).
QSize pixelSize(const QImage& image);

/// PNG, JPEG (quality 0...1; the encoder's default when none) and HEIC data; none when encoding fails or the
/// format is not available.
std::optional<QByteArray> pngData(const QImage& image);
std::optional<QByteArray> jpegData(const QImage& image, std::optional<float> compressionFactor = std::nullopt);
std::optional<QByteArray> heicData(const QImage& image, double quality, bool embedThumbnail);

/// Encodes and writes atomically. Throws ImageError when the image cannot be encoded (nothing is written) or
/// the file cannot be written (the old file is left as it was).
void writePNG(const QImage& image, const std::filesystem::path& path);
void writeJPEG(const QImage& image, const std::filesystem::path& path, std::optional<float> compressionFactor = std::nullopt);

/// An image of `size` points filled with `color`.
QImage filledImage(const QColor& color, const QSize& size);
/// `image` cropped to the target's aspect ratio around its centre and drawn over the whole target.
QImage aspectFilled(const QImage& image, const QSize& target);

/// A monochrome noise texture of `side` × `side`: random brightness per pixel, tinted warm grey.
QImage noiseTexture(int side);
/// A very dark, translucent noise: every channel a tenth of a random value, alpha up to 0.6.
QImage translucentNoise(int side);

}  // namespace brenlow
