#pragma once

#include <functional>

#include <QWidget>

class QFocusEvent;

namespace platform {

/// The keyboard focus ring: a 2-point line in the appearance's accent colour around a rounded rectangle, drawn
/// over what it marks. It takes no input and no focus; hidden until shown around a frame.
class FocusRing final : public QWidget {
public:
    static constexpr double lineWidth = 2;

    explicit FocusRing(QWidget* parent, double radius = 8);
    /// Shows the ring around `frame` (in the parent's coordinates), above its siblings.
    void showAround(const QRect& frame);
    double radius() const { return radius_; }
    void setRadius(double radius);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double radius_;
};

/// Calls `handler` (on the GUI thread) once, at the next press of a mouse button or a touch anywhere in the
/// program, unless `context` is gone by then: a keyboard ring hides then, wherever the press was, since the user
/// has gone back to the pointer (a press on a place that takes no focus leaves the focus where it was, and its
/// ring with it). Asking again for the same context before the press replaces its handler. The program's events
/// are watched only while a handler waits, so a ring asks when it shows and lets go when it hides
/// (`forgetPointerPress`): a program used by the pointer alone has no filter on all its events for them.
void onNextPointerPress(QObject* context, std::function<void()> handler);
/// The handler `context` waits with is dropped; none waiting, the program's events are no longer watched.
void forgetPointerPress(QObject* context);
/// Whether a handler waits for the next press (the program's events pass through the watch).
bool pointerPressWatched();

/// Whether the focus that `event` brings came from the keyboard: Tab, Backtab, a shortcut or the program's own
/// move do; the mouse, a pop-up and the window becoming active do not. Qt also moves the focus on with a Tab reason
/// from a control it disables or hides (a button that turns itself off when pressed, a card that goes): that focus
/// is the keyboard's only when the focus leaving was (`focusLeaves`), since no key moved it.
bool focusCameFromKeyboard(const QFocusEvent& event);
/// Tells `focusCameFromKeyboard` whether the focus `widget` loses now was the keyboard's; the owners of a ring call
/// it as their focus goes. It holds for the focus change under way only.
void focusLeaves(QWidget* widget, bool fromKeyboard);

/// The ring of a painted control: shows a `FocusRing` around the whole of `target` while it has the focus from
/// the keyboard (Tab, Backtab, a shortcut), never for focus from the mouse, a pop-up or the window becoming active;
/// a mouse press anywhere in the program hides it again until the keyboard moves or presses the focus. It lives as
/// long as the target.
class KeyboardFocusRing final : public QObject {
public:
    static KeyboardFocusRing* attach(QWidget* target, double radius);
    /// The ring of `target`, if one is attached.
    static KeyboardFocusRing* of(const QWidget* target);

    bool isShown() const { return ring_ && !ring_->isHidden(); }
    FocusRing* ring() const { return ring_; }
    void setRadius(double radius);
    /// A key that activates the control shows the ring, as focus from the keyboard would.
    void keyboardUsed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    KeyboardFocusRing(QWidget* target, double radius);
    void update();

    QWidget* target_;
    FocusRing* ring_ = nullptr;
    double radius_;
    bool fromKeyboard_ = false;
};

/// Makes a painted control that is not a `QAbstractButton` read as a push button to a screen reader: role
/// PushButton, its `accessibleName()`, and a press action that runs `press`.
void markAsPushButton(QWidget* control, std::function<void()> press);

}  // namespace platform
