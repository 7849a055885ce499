#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QColor>
#include <QWidget>

// Small building blocks of the widget layer's forms, the editor and Korvel's monitor page.
namespace korvel {

// The hover help of an info button: the title alone when the sections join to nothing, else the title, a blank
// line and the sections separated by blank lines.
QString infoPopoverText(const QString& title, const std::vector<QString>& sections);

// A 16 × 16 borderless "questionmark.circle.fill" button, its symbol half blended into what lies below.
class HelpButton : public QAbstractButton {
public:
    explicit HelpButton(std::function<void()> action = {}, QWidget* parent = nullptr);
    QSize sizeHint() const override { return QSize(16, 16); }

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A help button whose tooltip is the info text; clicking does nothing.
HelpButton* makeInfoPopoverButton(const QString& title, const std::vector<QString>& sections, QWidget* parent = nullptr);

// The colour of a separator line by scheme and contrast.
QColor separatorColor(bool dark, bool increasedContrast);
// A line of `thickness` across its width (horizontal) or height (vertical).
class Separator : public QWidget {
public:
    explicit Separator(Qt::Orientation direction = Qt::Horizontal, double thickness = 1, QWidget* parent = nullptr);
    void setIncreasedContrast(bool increased);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Qt::Orientation direction_;
    double thickness_;
    bool increasedContrast_ = false;
};

// The fill of an overlay's background by scheme and whether its window is active.
QColor overlayBackgroundColor(bool dark, bool active);

// A vector of numbers that animates element-wise. Zero is one element 0 (not empty); sums and differences are as
// long as the shorter operand; the compound forms change the left operand's first elements and keep its length.
struct AnimatableVector {
    std::vector<double> values;

    static AnimatableVector zero() { return AnimatableVector{{0.0}}; }
    friend AnimatableVector operator+(const AnimatableVector& a, const AnimatableVector& b);
    friend AnimatableVector operator-(const AnimatableVector& a, const AnimatableVector& b);
    AnimatableVector& operator+=(const AnimatableVector& other);
    AnimatableVector& operator-=(const AnimatableVector& other);
    void scale(double factor);
    double magnitudeSquared() const;
    friend bool operator==(const AnimatableVector&, const AnimatableVector&) = default;
};

}  // namespace korvel
