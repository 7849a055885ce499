#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QFont>
#include <QImage>
#include <QWidget>

#include "BrenlowCore/Bindings/Binding.hpp"
#include "KorvelUI/Settings/WidgetSettingsForm.hpp"
#include "Platform/UI/Appearance/Appearance.hpp"

class QHBoxLayout;

// Small views the pages share: the text segments of a page's header, the highlight look of their buttons, a
// settings row with a switch and the blurred wallpaper behind the monitor editor. Main thread only.
namespace korvel {

/// The look of a text button that stays quiet until the pointer is over it: the label is drawn twice, plainly
/// at a strength that rises with selection, press and hover and once more overlay-blended, on a rounded
/// background that shows only under the pointer or while pressed, also overlay-blended.
struct HighlightButtonStyle {
    bool isSelected = false;
    bool isHovered = false;

    static constexpr double horizontalInset = 10;
    static constexpr double verticalInset = 3;
    static constexpr double cornerRadius = 5;

    /// `label` is the plain copy's opacity, `content` the whole label's, `background` the background's.
    struct Opacities {
        double label;
        double content;
        double background;
    };
    Opacities opacities(bool pressed, bool dark) const;

    /// The label's text size with the insets around it.
    static QSize size(const QString& label, const QFont& font);
    /// Draws the button into `rect` for `appearance`.
    void paint(QPainter& painter, const QRectF& rect, const QString& label, const QFont& font, bool pressed,
               const platform::Appearance& appearance) const;
};

/// A text button drawn with a HighlightButtonStyle, whose selection and hover its owner decides.
class HighlightButton : public QAbstractButton {
public:
    explicit HighlightButton(const QString& label, QWidget* parent = nullptr);

    const HighlightButtonStyle& highlightStyle() const { return style_; }
    void setHighlightStyle(HighlightButtonStyle style);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    HighlightButtonStyle style_;
};

/// A row of text segments of which one is selected, gathered at the trailing end of the width it is given and
/// inset by 10 at the top and bottom and 18 at the sides. A click selects its segment through the binding; the
/// segment under the pointer is highlighted until the pointer leaves it or the whole control. The owner calls
/// `refresh` when it changes the selection itself.
class SegmentedControlView : public QWidget {
public:
    struct Segment {
        std::string name;  // shown as it is
        int id = 0;
    };

    static constexpr int verticalInset = 10;
    static constexpr int horizontalInset = 18;

    SegmentedControlView(brenlow::Binding<int> selected, std::vector<Segment> segments, QWidget* parent = nullptr);

    /// The system font at 15, medium.
    static QFont segmentFont();

    const std::vector<Segment>& segments() const { return segments_; }
    void setSegments(std::vector<Segment> segments);
    std::optional<int> hoveredSegment() const { return hovered_; }
    /// The button of the segment `id` (none when there is no such segment).
    HighlightButton* button(int id) const;
    /// Shows the binding's selection again.
    void refresh();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void rebuild();
    void setHovered(std::optional<int> id);

    brenlow::Binding<int> selected_;
    std::vector<Segment> segments_;
    std::vector<HighlightButton*> buttons_;  // in the order of segments_
    std::optional<int> hovered_;
    QHBoxLayout* layout_;
};

/// One settings row: the title, and a switch at the trailing end bound to a value; the editor's switch row,
/// bound through a binding. A disabled row still shows the value; a disabled ancestor disables it as well.
class BoolSettingView final : public WidgetToggleSetting {
public:
    BoolSettingView(brenlow::Binding<bool> value, std::string title, bool disabled = false, QWidget* parent = nullptr);

    bool isSettingDisabled() const { return *disabled_; }
    void setSettingDisabled(bool disabled);

private:
    BoolSettingView(brenlow::Binding<bool> value, std::string title, std::shared_ptr<bool> disabled, QWidget* parent);

    std::shared_ptr<bool> disabled_;
};

/// Where the wallpaper of `image` points is drawn in `space`: it fills the space with its aspect ratio kept,
/// anchored at the top and centred across, then enlarged by 1.2 about its own centre, so it reaches past the
/// space on every side.
QRectF blurredWallpaperRect(QSizeF image, QSizeF space);

/// The wallpaper artwork ("wallpaper", with its own dark variant), blurred by a radius of 50 and enlarged, filling
/// the view from the top. Its edges fade into transparency, as a blur of an image on nothing does. The blurred
/// image is made once per size and appearance and kept for every view of the program (the monitor page makes a
/// new view on each visit).
class BlurredWallpaperView : public QWidget {
public:
    static constexpr double blurRadius = 50;
    static constexpr double enlargement = 1.2;

    explicit BlurredWallpaperView(QWidget* parent = nullptr);

    /// The name of the artwork drawn in `appearance`.
    static std::string imageName(const platform::Appearance& appearance);
    /// How strongly it is drawn over what lies below (the monitor page uses 0.75); cheaper than an opacity effect.
    double opacity() const { return opacity_; }
    void setOpacity(double opacity);
    /// The blurred image kept last, for tests.
    static QImage keptBlur();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Blurred {
        std::string name;
        QSize size;
        QImage image;  // the wallpaper at its filled size with the blur's margin around it
        double margin = 0;
    };
    static Blurred& kept();
    static const Blurred& blurred(const std::string& name, QSizeF filled);

    double opacity_ = 1;
};

}  // namespace korvel
