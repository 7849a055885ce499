#pragma once

#include <QPointer>
#include <QWidget>

#include "BrenlowCore/Navigation/Toolbar.hpp"

namespace brenlow {

/// A main window with the toolbar strip as its title bar. Where the window system lets a client draw its own
/// frame (X11, Wayland) the window is frameless: the strip spans the top, with the window's own minimise,
/// maximise and close buttons at its trailing end, moves the window when dragged (the window system's own move)
/// and maximises it on a double click; thin edges resize it. Elsewhere the window keeps its system frame and
/// the strip sits at the top of the client area. The window's toolbar is attached to it (attachedToolbar).
class ToolbarWindow : public QWidget {
public:
    enum class TitleBarMode { frameless, clientArea };
    /// The strip's height (the bar; its shadow reaches 3 points further, over the content).
    static constexpr int titleBarHeight = 52;

    explicit ToolbarWindow(QWidget* parent = nullptr);
    ToolbarWindow(TitleBarMode mode, QWidget* parent = nullptr);
    ~ToolbarWindow() override;

    /// Frameless where the platform draws client-side frames or lets clients do so, else client area.
    static TitleBarMode defaultTitleBarMode();

    TitleBarMode titleBarMode() const { return mode_; }
    Toolbar& toolbar() { return *toolbarView_; }
    /// The widget below the strip (the window takes it over).
    void setContentView(QWidget* content);
    QWidget* contentView() const { return content_; }
    /// The window's own buttons (frameless only), for tests and styling.
    QWidget* windowControls() const { return controls_; }

protected:
    void resizeEvent(QResizeEvent*) override;
    void changeEvent(QEvent* event) override;

private:
    void moveWindowControlsLast();
    void configure();
    void installToolbarView();
    void layoutChildren();
    void toggleMaximized();

    TitleBarMode mode_;
    Toolbar* toolbarView_;
    QPointer<QWidget> content_;
    QWidget* controls_ = nullptr;
    std::vector<QWidget*> edges_;
};

}  // namespace brenlow
