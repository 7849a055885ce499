#pragma once

#include <vector>

#include <QColor>
#include <QWidget>

namespace brenlow {

/// The feedback screen's heading: its text in the system font at 36, bold, a little tightened, painted with a
/// gradient from the middle to the bottom trailing corner through the primary text colour and the screen's
/// colours; it wraps to its width.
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

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QStringList lines(int width) const;

    QString text_;
    std::vector<QColor> colors_;
};

}  // namespace brenlow
