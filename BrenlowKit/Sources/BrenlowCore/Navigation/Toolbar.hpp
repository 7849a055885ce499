#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include <QAbstractButton>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include "Platform/Core/Publishers/AnyCancellable.hpp"
#include "Platform/Core/Publishers/ObservableObject.hpp"
#include "Platform/Core/Publishers/Published.hpp"
#include "Platform/UI/Views/AnimatedValue.hpp"

namespace brenlow {

/// Builds the widget shown at one end of a toolbar; called again whenever the content is set.
using ToolbarContent = std::function<QWidget*()>;

class ToolbarView;

/// The window's own title-bar strip: a model (leading and trailing content, a hidden backdrop, a leading inset)
/// and the widget that draws it, made on first use. A window holds its toolbar weakly (attachedToolbar).
class Toolbar final : public QObject {
public:
    class Model final : public platform::ObservableObject {
    public:
        platform::Published<ToolbarContent> leadingContent{{}, &objectWillChange()};
        platform::Published<ToolbarContent> trailingContent{{}, &objectWillChange()};
        /// Hides the backdrop (material, shadow and hairline); the contents stay.
        platform::Published<bool> isHidden{false, &objectWillChange()};
        /// Inset of the whole strip, backdrop included, from the leading edge; absent: the backdrop spans the
        /// title area and the contents keep the default padding.
        platform::Published<std::optional<double>> leading{std::nullopt, &objectWillChange()};
    };

    explicit Toolbar(QObject* parent = nullptr);
    ~Toolbar() override;

    Model& model() { return model_; }
    /// The strip, built on the first call; the toolbar owns it until it is placed in a window.
    ToolbarView* view();

    void setLeadingContent(ToolbarContent content) { model_.leadingContent = std::move(content); }
    void setTrailingContent(ToolbarContent content) { model_.trailingContent = std::move(content); }
    void setHidden(bool hidden) { model_.isHidden = hidden; }
    void setLeading(double leading) { model_.leading = leading; }
    /// Clears both contents and shows the backdrop; the leading inset stays.
    void reset();

private:
    Model model_;
    QPointer<ToolbarView> view_;
};

/// Fades `widget` in (0 to 1) or out over 0.2 s, ease-in-out, on the animation clock; `done` runs at the end. The
/// widget carries an opacity effect only while it fades.
void fadeToolbarItem(QWidget* widget, bool in, std::function<void()> done = {});

/// The toolbar attached to a window, or null (none attached, or the toolbar is gone).
Toolbar* attachedToolbar(const QWidget* window);
/// Attaches `toolbar` to `window` (held weakly); null removes the attachment.
void setAttachedToolbar(QWidget* window, Toolbar* toolbar);

/// The environment value `toolbarContentSetter`: a screen hands it the toolbar content it wants (an empty
/// builder: no content). By default nobody takes it: the callback ignores what it is given.
struct ToolbarContentSetterKey {
    using Value = std::function<void(ToolbarContent)>;
    static Value defaultValue() {
        return [](const ToolbarContent&) {};
    }
};

/// The strip of a toolbar model: backdrop (translucent title-bar fill, a soft shadow line below it, a hairline
/// at its bottom edge), the leading content at the left, the trailing content at the right.
class ToolbarView final : public QWidget {
public:
    static constexpr double horizontalPadding = 12;
    static constexpr double defaultLeadingPadding = 8;
    /// Room below the bar for its shadow line; the bar is the widget's height minus this.
    static constexpr int shadowRoom = 3;

    explicit ToolbarView(Toolbar::Model& model, QWidget* parent = nullptr);

    /// The bar's rectangle (backdrop area) in the view.
    QRectF barRect() const;
    double backdropOpacity() const { return backdropOpacity_.value(); }
    QWidget* leadingWidget() const { return leading_; }
    QWidget* trailingWidget() const { return trailing_; }
    /// Space kept free at the trailing end (the window's own controls sit there).
    void setTrailingReserve(int width);
    /// How many paints drew the bar itself, and how many laid only the shadow line's kept picture: a page that
    /// animates under the strip repaints the shadow line, which lies over it, and nothing of the bar.
    std::uint64_t barPaints() const { return barPaints_; }
    std::uint64_t shadowPaints() const { return shadowPaints_; }
    /// How many device pixels of the shadow line those paints laid straight into the window's picture, without a
    /// painter.
    std::uint64_t shadowPixelsLaid() const { return shadowPixelsLaid_; }

    /// Called on a press in the empty part of the strip (the window moves itself) and on a double click there.
    std::function<void()> onDragStart;
    std::function<void()> onDoubleClick;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void rebuild(QPointer<QWidget>& slot, const ToolbarContent& content);
    void placeContents();
    QRectF shadowRect() const;
    void paintShadow(QPainter& painter, const QRectF& area) const;
    const QImage* keptShadow();
    bool paintKeptShadow(QPainter& painter);
    bool layKeptShadow(const QRegion& region);

    Toolbar::Model& model_;
    bool built_ = false;  // contents set before the strip existed appear without a fade
    QPointer<QWidget> leading_;
    QPointer<QWidget> trailing_;
    int trailingReserve_ = 0;
    platform::AnimatedValue<double> backdropOpacity_;
    std::vector<platform::AnyCancellable> cancellables_;
    // The shadow line as painted over a clear picture, at the screen's pixels, and what it was painted for.
    struct KeptShadow {
        QImage picture;
        QRect pixels;  // where it lies, in device pixels of the view
        double scale = 0;
        QRgb color = 0;
    };
    KeptShadow shadow_;
    std::uint64_t barPaints_ = 0;
    std::uint64_t shadowPaints_ = 0;
    std::uint64_t shadowPixelsLaid_ = 0;
};

/// The flat button of the toolbar: a symbol or a text in the label colour (13 pt), 28 points high with 10
/// points of side padding, and a rounded highlight while the pointer is over it or it is pressed.
class ToolbarButton final : public QAbstractButton {
public:
    static constexpr int height = 28;
    static constexpr int sidePadding = 10;
    static constexpr double cornerRadius = 6;

    /// A button showing the symbol `symbolName`.
    static ToolbarButton* symbol(const QString& symbolName, std::function<void()> action, QWidget* parent = nullptr);
    /// A button showing `text`.
    static ToolbarButton* text(const QString& text, std::function<void()> action, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    /// The highlight's opacity now: 0 at rest; hovered 0.4 (light) or 0.08 (dark); pressed 0.75 or 0.16.
    double highlightOpacity() const;
    bool isHovered() const { return hovered_; }

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

private:
    ToolbarButton(QString symbol, QString text, std::function<void()> action, QWidget* parent);
    QSizeF contentSize() const;

    QString symbol_;
    QString text_;
    bool hovered_ = false;
};

}  // namespace brenlow
