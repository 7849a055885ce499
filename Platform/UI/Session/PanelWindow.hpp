#pragma once

#include <functional>
#include <optional>

#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <QWidget>

namespace platform::session {

/// Where a panel opens: under its item, centred on it, `gap` points below; above the item when there is no room
/// below; at the pointer when the item's rectangle is unknown (empty) or the window system places windows
/// itself. Kept inside the screen, `margin` clear of its left, right and bottom edges where it fits.
struct PanelPlacement {
    static constexpr int gap = 4;
    static constexpr int margin = 8;

    /// `distance`: how far below (or above) the item or the pointer, for a program whose panels sit farther off.
    static QPoint origin(const QRect& anchor, const QSize& panel, const QRect& screen, const QPoint& pointer,
                         bool placementHonoured, int distance = gap);
    /// False where the window system refuses to let a program place its windows (Wayland).
    static bool windowSystemHonoursPlacement();
};

/// A menu-bar panel: a frameless window that opens under a status item and closes when the program loses focus or
/// on a press outside it. Its content paints its own rounded material: where a compositor runs the window is
/// translucent from creation, so that what lies beneath shows through; where none runs (a translucent window's
/// clear and partly clear pixels would show black there) it is opaque, the window's background colour under the
/// content, and cut to the content's rounded shape with whole pixels. Whether a compositor runs is asked when the
/// panel is made and again each time it opens; a change since it last showed makes its native window anew.
/// - `popup` (the panels of the status items): a popup, which holds the pointer while it is open, as a menu
///   does: a press anywhere outside it, in any program, closes it (and is not passed on).
/// - `tool` (a panel beside another one, such as a detail panel): a tool window that stays on top; a press in
///   another of our windows closes it, and so does losing the focus.
/// The content fills the panel; the panel takes its content's preferred size. Closing hides it (it is not
/// deleted) and calls the closed handler.
class PanelWindow final : public QWidget {
public:
    enum class Kind { popup, tool };

    explicit PanelWindow(QWidget* content = nullptr, Kind kind = Kind::popup);
    ~PanelWindow() override;

    Kind kind() const { return kind_; }
    /// Shows the panel by PanelPlacement for `anchor` (global coordinates) and the pointer, and activates it.
    void showUnder(const QRect& anchor, int distance = PanelPlacement::gap);
    /// Called each time the panel closes, whatever closed it.
    void setClosedHandler(std::function<void()> handler) { closed_ = std::move(handler); }
    /// The corner radius of the content's rounded shape: where no compositor runs, the panel is cut to it.
    void setCornerRadius(double radius);
    double cornerRadius() const { return cornerRadius_; }
    /// Whether the panel was made translucent: a compositor ran when it was last made or opened.
    bool composited() const { return composited_; }
    /// Opening, asks again whether a compositor runs, and makes the native window anew where that changed.
    void setVisible(bool visible) override;

    /// Whether the window system blends translucent windows with what is beneath: on X11 when a compositing
    /// manager owns the screen's _NET_WM_CM_S selection; always on other window systems. Asks the X server (two
    /// round trips): call it when a window is made, not when it paints.
    static bool compositingActive();
    /// While one lives, compositingActive() answers `active` without asking the window system (tests), and counts
    /// how often it was asked; the previous answer comes back when it goes. Main thread only.
    class CompositingOverride {
    public:
        explicit CompositingOverride(bool active);
        ~CompositingOverride();
        CompositingOverride(const CompositingOverride&) = delete;
        CompositingOverride& operator=(const CompositingOverride&) = delete;
        /// The answer from now on (a compositor that starts or stops).
        void set(bool active);
        int asked() const;

    private:
        std::optional<bool> previous_;
        int previousAsked_;
    };
    /// The shape of whole pixels an opaque window is cut to where its content is `area` with rounded corners of
    /// `radius`: a little rounder than the content's corners, so that the corners' partly covered pixels (which
    /// would show whatever the window held before) fall outside; the straight edges stay whole. `corners` are
    /// those of platform::roundedRectPath in the area's own y-down terms (15: all four).
    static QRegion cornerMask(const QRect& area, double radius, unsigned corners = 15);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void dismiss();
    void updateMask();
    void setComposited(bool composited);

    Kind kind_;
    std::function<void()> closed_;
    double cornerRadius_ = 12;
    bool composited_ = true;
};

}  // namespace platform::session
