#pragma once

#include <cstdint>
#include <functional>

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPlainTextEdit>

namespace brenlow {

/// A button without chrome that shows one symbol (the cards' close buttons, the send button, a row's remove
/// button): Tab reaches it, Space presses it, and it is named for screen readers.
class FeedbackSymbolButton final : public QAbstractButton {
public:
    FeedbackSymbolButton(const QString& symbol, double pixels, std::function<QColor()> color,
                         const QString& accessibleName, QWidget* parent = nullptr);
    void setColor(std::function<QColor()> color);
    QColor currentColor() const { return color_(); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString symbol_;
    double pixels_;
    std::function<QColor()> color_;
};

/// A hairline across its width, between the parts of a card.
class FeedbackDivider final : public QWidget {
public:
    explicit FeedbackDivider(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

/// One segment of a segmented picker: checkable, raised while checked, on the picker's track. It lies over the
/// feedback screen's glow, which repaints it a few times a second: its text is kept drawn as a picture at the
/// screen's pixels, drawn again only when the text, its colour, the font, the size or the scale change (at a
/// fractional scale the text is drawn).
class FeedbackSegmentButton final : public QAbstractButton {
public:
    FeedbackSegmentButton(const QString& text, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    /// How many times the text was drawn.
    std::uint64_t textDrawCount() const { return textDraws_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void drawText(QPainter& painter, const QColor& color) const;
    struct Picture {
        QImage image;
        QString text;
        QFont font;
        QSize pixels;
        double scale = 0;
        QRgb color = 0;
        bool operator==(const Picture& other) const {
            return text == other.text && font == other.font && pixels == other.pixels && scale == other.scale &&
                   color == other.color;
        }
    };
    Picture text_;
    std::uint64_t textDraws_ = 0;
};

/// A rounded, continuous-corner box behind its children: a fill and an optional 1-point border inside its
/// edge, both resolved when it paints.
class FeedbackRoundedBox final : public QWidget {
public:
    FeedbackRoundedBox(double radius, std::function<QColor()> fill, std::function<QColor()> border = {},
                       QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double radius_;
    std::function<QColor()> fill_;
    std::function<QColor()> border_;
};

/// One symbol drawn in a colour resolved when it paints; takes no input.
class FeedbackSymbolView final : public QWidget {
public:
    FeedbackSymbolView(const QString& symbol, double pixels, std::function<QColor()> color, QWidget* parent = nullptr);
    const QString& symbol() const { return symbol_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString symbol_;
    double pixels_;
    std::function<QColor()> color_;
};

/// A plain-text editor whose text never exceeds a number of characters (a paste is cut to its first ones) and,
/// when asked, grows with its lines between a least and a most number of them.
class FeedbackTextEditor final : public QPlainTextEdit {
public:
    FeedbackTextEditor(int maxCharacters, QWidget* parent = nullptr);
    /// Grows from `minLines` to `maxLines` lines of its font and scrolls beyond.
    void setGrowingLines(int minLines, int maxLines);
    QString text() const { return toPlainText(); }
    void setText(const QString& text);
    std::function<void()> onChange;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void enforceLimit();
    void fitHeight();

    int maxCharacters_;
    int minLines_ = 0;
    int maxLines_ = 0;
    bool adjusting_ = false;
};

}  // namespace brenlow
