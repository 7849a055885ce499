#pragma once

#include <cstdint>
#include <vector>

#include <QColor>
#include <QFont>
#include <QImage>
#include <QWidget>

namespace brenlow {

/// The feedback screen's heading: its text in the system font at 36, bold, a little tightened, painted with a
/// gradient from the middle to the bottom trailing corner through the primary text colour and the screen's
/// colours; it wraps to its width. The heading is drawn once into a kept picture and copied when what lies under
/// it (the screen's glow) repaints; it is drawn anew when its size, scale, font or colours change.
class FeedbackHeading final : public QWidget {
public:
    FeedbackHeading(const QString& text, std::vector<QColor> colors, QWidget* parent = nullptr);

    const QString& text() const { return text_; }
    void setColors(std::vector<QColor> colors);
    /// The gradient's stops, primary first.
    std::vector<QColor> gradientColors() const;
    QFont headingFont() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    /// How many times the heading's picture was drawn.
    std::uint64_t pictureCount() const { return pictures_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QStringList lines(int width) const;
    QImage draw(const QSize& pixels, double scale) const;

    QString text_;
    std::vector<QColor> colors_;
    // What the kept picture was drawn for: its pixels, the gradient's stops and the font.
    struct Drawn {
        QSize pixels;
        std::vector<QRgb> stops;
        QFont font;
        bool operator==(const Drawn&) const = default;
    };
    Drawn drawn_;
    QImage picture_;
    std::uint64_t pictures_ = 0;
};

}  // namespace brenlow
