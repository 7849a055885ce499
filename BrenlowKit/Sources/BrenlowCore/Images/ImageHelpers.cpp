/*
 * Scales, fills and generates images and turns them into encoded bytes or files. The data
 * functions all go through `encode`, which reports failure as an empty optional; the write
 * functions pass that optional to `writeData`, which turns failure into an ImageError. Drawing
 * into a target works on a fresh image, leaving the source untouched. The noise textures share one
 * seeded generator and differ in pixel format, seed and colour mapping.
 */
#include "BrenlowCore/Images/ImageHelpers.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>

#include "BrenlowCore/Images/ImageError.hpp"
#include "Platform/Core/AtomicFile.hpp"

namespace brenlow {

namespace {

// A quality of -1 leaves the choice to the encoder. `canWrite` is false when no installed handler
// knows the format, so that case ends as none, just like a failed write.
std::optional<QByteArray> encode(const QImage& image, const char* format, int quality) {
    if (image.isNull()) return std::nullopt;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    if (!writer.canWrite() || !writer.write(image)) return std::nullopt;
    return bytes;
}

void writeData(const std::optional<QByteArray>& data, const std::filesystem::path& path, const char* format) {
    // Tested before the path is touched, so a failed encoding cannot disturb an existing file.
    if (!data) throw ImageError(ImageErrorCode::encodingFailed, std::string("The image could not be encoded as ") + format);
    try {
        platform::AtomicFile::write(path, std::string_view(data->constData(), static_cast<std::size_t>(data->size())));
    } catch (const platform::AtomicFileError& error) {
        throw ImageError(ImageErrorCode::writeFailed, std::string("The image could not be written: ") + error.what());
    }
}

}  // namespace

QRectF resizedRect(const QSizeF& image, const QSizeF& target, ResizeMode mode) {
    const double w = image.width(), h = image.height(), W = target.width(), H = target.height();
    // An image without area has no scale; returning the whole target here also keeps the divisions
    // below away from zero.
    if (mode == ResizeMode::stretch || w <= 0 || h <= 0) return QRectF(0, 0, W, H);
    // For 200 × 100 into 100 × 100, filling takes s = max(0.5, 1) = 1 and gives (-50, 0, 200,
    // 100); fitting takes s = 0.5 and gives (0, 25, 100, 50).
    const double s = mode == ResizeMode::aspectFill ? std::max(W / w, H / h) : std::min(W / w, H / h);
    return QRectF((W - w * s) / 2, (H - h * s) / 2, w * s, h * s);
}

std::optional<QImage> resized(const QImage& image, const QSizeF& target, ResizeMode mode, std::optional<QColor> background) {
    // The cast drops fractions, so 99.9 becomes 99 and 0.5 becomes 0, which counts as empty below.
    // The drawing rectangle is computed from these whole pixels, not from `target`, so it matches
    // the bitmap.
    const QSize pixels(static_cast<int>(target.width()), static_cast<int>(target.height()));
    if (image.isNull() || pixels.isEmpty()) return std::nullopt;
    QImage result(pixels, QImage::Format_ARGB32_Premultiplied);
    result.fill(background ? *background : QColor(Qt::transparent));
    QPainter painter(&result);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(resizedRect(image.size(), QSizeF(pixels), mode), image);
    return result;
}

std::optional<QImage> filledBitmap(const QColor& color, const QSize& size) {
    if (size.isEmpty()) return std::nullopt;
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

std::optional<QImage> circleBitmap(const QColor& color, const QSize& size) {
    if (size.isEmpty()) return std::nullopt;
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Without a pen there is no outline to widen the shape: in a 10 × 10 bitmap the ellipse spans
    // exactly 8 × 8.
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(QRectF(1, 1, size.width() - 2, size.height() - 2));
    return image;
}

QSize pixelSize(const QImage& image) { return image.isNull() ? QSize(0, 0) : image.size(); }

std::optional<QByteArray> pngData(const QImage& image) { return encode(image, "png", -1); }

std::optional<QByteArray> jpegData(const QImage& image, std::optional<float> compressionFactor) {
    // 0.85 becomes 85 and 1.5 is clamped to 100; a missing factor becomes -1, the encoder's
    // default.
    const int quality = compressionFactor ? std::clamp(static_cast<int>(std::lround(*compressionFactor * 100)), 0, 100) : -1;
    // JPEG has no alpha: flatten onto white rather than let the encoder turn clear pixels black.
    QImage opaque(image.size(), QImage::Format_RGB32);
    // A null image has nothing to paint on; it is passed on as it is so that `encode` returns
    // none.
    if (!image.isNull()) {
        opaque.fill(Qt::white);
        // The painter lives only in this block, so it has finished with `opaque` before the
        // encoder reads it.
        QPainter painter(&opaque);
        painter.drawImage(0, 0, image);
    }
    return encode(image.isNull() ? image : opaque, "jpeg", quality);
}

std::optional<QByteArray> heicData(const QImage& image, double quality, bool) {
    // Only when an image-format plugin for HEIC is installed; none otherwise.
    if (!QImageWriter::supportedImageFormats().contains("heic")) return std::nullopt;
    return encode(image, "heic", std::clamp(static_cast<int>(std::lround(quality * 100)), 0, 100));
}

void writePNG(const QImage& image, const std::filesystem::path& path) { writeData(pngData(image), path, "PNG"); }

void writeJPEG(const QImage& image, const std::filesystem::path& path, std::optional<float> compressionFactor) {
    writeData(jpegData(image, compressionFactor), path, "JPEG");
}

QImage filledImage(const QColor& color, const QSize& size) {
    // Negative dimensions are raised to zero, which yields a null image instead of none as in
    // `filledBitmap`.
    QImage image(size.expandedTo(QSize(0, 0)), QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

QImage aspectFilled(const QImage& image, const QSize& target) {
    QImage result(target, QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    // Also keeps a zero height out of the division below.
    if (image.isNull() || target.isEmpty()) return result;
    const double a = static_cast<double>(target.width()) / target.height();
    const double w = image.width(), h = image.height();
    // A target wider than the image trims top and bottom, otherwise the sides are trimmed. A 200 ×
    // 100 image for a square target gives a = 1 against 2, so the source is (50, 0, 100, 100).
    const QRectF source = a > w / h ? QRectF(0, (h - w / a) / 2, w, w / a) : QRectF((w - a * h) / 2, 0, a * h, h);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(QPointF(0, 0), QSizeF(target)), image, source);
    return result;
}

namespace {
// A square of `side` pixels, each made from one draw in 0...1 of a sequence fixed by `seed`: the same picture
// every time.
template <class Pixel>
QImage noise(int side, QImage::Format format, std::uint32_t seed, Pixel pixel) {
    const int s = std::max(side, 0);
    QImage image(s, s, format);
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(0, 1);
    // Draws are consumed row by row, one per pixel. Swapping the loops would transpose the
    // picture, and an extra draw would change it.
    for (int y = 0; y < s; ++y)
        for (int x = 0; x < s; ++x) image.setPixelColor(x, y, pixel(unit(random)));
    return image;
}
}  // namespace

QImage noiseTexture(int side) {
    return noise(side, QImage::Format_ARGB32_Premultiplied, 0x6b6f72u, [](double l) {
        const double tint[] = {0.8, 0.6, 0.4};  // a warm grey
        return QColor::fromRgbF(static_cast<float>(l * tint[0]), static_cast<float>(l * tint[1]),
                                static_cast<float>(l * tint[2]));
    });
}

QImage translucentNoise(int side) {
    // One draw sets both colour and alpha, so brighter pixels are also more opaque: g = 0.5 gives
    // channels of 0.05 and alpha 0.3.
    return noise(side, QImage::Format_ARGB32, 0x6e6f69u, [](double g) {
        const auto channel = static_cast<float>(0.1 * g);
        return QColor::fromRgbF(channel, channel, channel, static_cast<float>(0.6 * g));
    });
}

}  // namespace brenlow
