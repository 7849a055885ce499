#pragma once

#include <string>

#include <QColor>
#include <QImage>
#include <QObject>
#include <QRectF>

class QPainter;

namespace korvel {

/// An image of the program's own artwork (compiled in under :/korvel/images), looked up by name. The names used
/// in the program are all present; a missing one is a programming error and stops the program.
struct ImageAsset {
    std::string name;

    static bool exists(const std::string& name);
    /// The artwork's own size in points (the proportions it is fitted with).
    QSizeF size() const;
    /// Draws the image as a template: its shape in `color`, fitted to `rect` with its aspect ratio kept.
    void paintTemplate(QPainter& painter, const QRectF& rect, const QColor& color) const;
    /// The image at its own colours, `size` logical pixels at `scale` device pixels per pixel.
    QImage image(const QSizeF& size, double scale = 1) const;
    /// The image as a template, its shape in `color`, `size` logical pixels at `scale` device pixels per pixel.
    QImage templateImage(const QSizeF& size, double scale, const QColor& color) const;
};

/// Announces every change of the program's effective appearance (light or dark) with the in-process
/// notification "appAppearanceChanged"; none at creation. GUI thread only.
class AppearanceObserver final : public QObject {
    Q_OBJECT
public:
    static constexpr const char* appAppearanceChanged = "appAppearanceChanged";
    static constexpr const char* toggleVibrancy = "org.brenlow.notification.togglevibrancy";

    static AppearanceObserver& shared();
    AppearanceObserver();
    ~AppearanceObserver() override;

signals:
    void appearanceChanged();

private:
    std::uint64_t observation_ = 0;
    bool dark_ = false;
};

}  // namespace korvel
