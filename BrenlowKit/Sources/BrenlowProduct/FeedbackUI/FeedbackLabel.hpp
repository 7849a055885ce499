#pragma once

#include <cstdint>
#include <functional>

#include <QColor>
#include <QImage>
#include <QLabel>

class QPainter;

namespace brenlow {

/// A plain-text label of the feedback screens whose colour is resolved when it paints (so it follows light and
/// dark), that wraps to the width it is given and can cap its lines: the last allowed line ends in an ellipsis.
class FeedbackLabel final : public QLabel {
public:
    FeedbackLabel(const QString& text, const QFont& font, std::function<QColor()> color, QWidget* parent = nullptr);

    void setColor(std::function<QColor()> color);
    QColor currentColor() const { return color_ ? color_() : palette().color(QPalette::WindowText); }
    /// 0: as many lines as the text needs; 1: one line, cut at the end.
    void setMaximumLines(int lines);
    int maximumLines() const { return maxLines_; }
    /// The lines shown at `width`.
    int lineCount(int width) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    /// How many times the lines were laid out: the lines of the last text, font, width and cap are kept, so a
    /// repaint (under a moving background, a few times a second) lays nothing out.
    std::uint64_t layoutCount() const { return layouts_; }
    /// For a label over a moving background (repainted with it a few times a second): the drawing of its lines is
    /// kept as a picture at the screen's pixels, drawn again only when the lines, the colour, the alignment, the
    /// size or the scale change, and a repaint lays the picture instead of shaping and drawing the text again. Off
    /// by default (a list of many labels would keep a picture for each); at a fractional scale the text is drawn.
    void setKeepsDrawing(bool keeps);
    /// How many times the lines were drawn.
    std::uint64_t drawCount() const { return draws_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Lines {
        QStringList texts;
        bool cut = false;
    };
    Lines layoutLines(int width) const;
    const Lines& linesAt(int width) const;

    std::function<QColor()> color_;
    int maxLines_ = 0;
    struct Kept {
        int width = -1, maxLines = -1;
        QString text;
        QFont font;
        Lines lines;
    };
    mutable Kept kept_;
    mutable std::uint64_t layouts_ = 0;
    void drawLines(QPainter& painter, const Lines& lines) const;
    // The lines as drawn over a clear picture at the screen's pixels, and what they were drawn for.
    struct Picture {
        QImage image;
        std::uint64_t lines = 0;  // the layout count they were laid out at
        QSize pixels;
        double scale = 0;
        QRgb color = 0;
        Qt::Alignment alignment;
        bool operator==(const Picture& other) const {
            return lines == other.lines && pixels == other.pixels && scale == other.scale && color == other.color &&
                   alignment == other.alignment;
        }
    };
    bool keepsDrawing_ = false;
    Picture picture_;
    std::uint64_t draws_ = 0;
};

}  // namespace brenlow
