#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include <QLabel>
#include <QWidget>

#include "Platform/UI/Appearance/DynamicColor.hpp"
#include "Platform/UI/Views/AnimatedValue.hpp"


namespace korvel {

class KeptDrawing;

/// The product's push button: a rounded, filled rectangle with a centred one-line semibold label, in one of
/// three styles and two heights. `action` runs on a click released inside it; a press that leaves the button
/// shows no highlight until the pointer comes back. Disabled, it ignores the mouse and draws its fill at 35 %.
/// Its shape and title are kept pictures (it may lie over an animated visual, whose frames repaint it), drawn again
/// when their colours, widths, size or text change.
class KorvelButtonView : public QWidget {
    Q_OBJECT
public:
    enum class Style { primary, standard, destructive };
    enum class Size { standard, large };

    explicit KorvelButtonView(QWidget* parent = nullptr);
    ~KorvelButtonView() override;

    Style style() const { return style_; }
    void setStyle(Style style);
    Size size() const { return size_; }
    void setSize(Size size);
    /// Colours and widths follow the style; a value set directly lasts until the next style or size change.
    void updateAppearance();

    std::optional<QString> title() const { return title_; }
    void setTitle(std::optional<QString> title);

    std::function<void()> action;
    std::optional<platform::DynamicColor> backgroundColor;
    double borderWidth = 0;
    std::optional<platform::DynamicColor> borderColor;
    double cornerRadius = 8;
    /// How far a filled face steps inside the keyboard's focus ring while it shows.
    static constexpr double focusInset = 3.5;

    bool isHighlighted() const { return highlighted_; }
    bool isMouseDown() const { return mouseDown_; }
    QLabel* textField() const { return textField_; }
    /// The colour the button is filled with now; none when it has no fill.
    std::optional<QColor> fillColor() const;

    QSize sizeHint() const override;
    /// How many times the shape was drawn (its picture is kept: repaints copy it).
    std::uint64_t drawCount() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    /// Space, Return and Enter press the button; the focus ring (`platform::KeyboardFocusRing`) shows when the
    /// focus came by the keys.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void placeLabel();

    Style style_ = Style::standard;
    Size size_ = Size::standard;
    std::optional<QString> title_;
    platform::DynamicColor textColor_;
    bool highlighted_ = false;
    bool mouseDown_ = false;
    QLabel* textField_;
    // What the kept shape was drawn with.
    struct Drawn {
        std::optional<QColor> fill, border;
        double borderWidth = 0, cornerRadius = 0;
        double inset = 0;  // a filled face steps inside the keyboard's ring, which is drawn in the accent
        bool operator==(const Drawn&) const = default;
    };
    Drawn drawn_;
    std::unique_ptr<KeptDrawing> kept_;
};

/// A label that can change its text with a short cross-fade (fade out, swap, fade back in); of several quick
/// changes, each swaps its text when its own fade-out ends and only the latest fades the label back in.
class AnimatingTextField : public QLabel {
    Q_OBJECT
public:
    explicit AnimatingTextField(QWidget* parent = nullptr);

    void changeStringValue(const QString& text, bool animated, double duration);
    /// The fades under way still swap their text but no longer fade the label back in.
    void cancelAnimation() { ++token_; }
    double presentedAlpha() const;

private:
    void animateChange(std::function<void()> change, double duration);

    std::uint64_t token_ = 0;
};

}  // namespace korvel
