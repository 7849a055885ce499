#pragma once

#include <functional>
#include <optional>

#include <QDialog>
#include <QSize>
#include <QString>

class QScrollArea;
class QWidget;

namespace brenlow {

/// A content widget that can close the sheet it is shown in: presenting it as a sheet gives it the callback.
class SheetView {
public:
    virtual ~SheetView() = default;
    virtual void setDismissHandler(std::function<void()> handler) = 0;
};

/// The one sheet of the programs: a titled, closable dialog, window-modal over the window it belongs to, holding
/// one content widget edge to edge; it deletes itself once closed. Made by the two functions below and by the
/// sheet controller that shows a queue of routes.
///
/// It stays within the free area of its window's screen: a sheet larger than that area gets the area and its
/// content scrolls (the control that has the keyboard kept in view), and over a window that is partly off its screen (larger than it, or moved half off) the sheet
/// is centred on the window's part on the screen. Over a window wholly on screen a sheet that fits is centred on
/// the window, as any dialog.
///
/// A button the content made default is the sheet's default button: it has the default whenever no other
/// auto-default button has the focus, so its accent face and Return come back once the focus leaves such a button.
class SheetWindow final : public QDialog {
public:
    SheetWindow(QWidget* window, QWidget* content, const QString& title, QSize size);
    QWidget* content() const { return content_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void adoptDefaultButton();
    void fitOnScreen();

    QWidget* content_;
    QSize needed_;
    QScrollArea* scroll_ = nullptr;
};

/// Shows `content` as a window-modal sheet of the window that holds `fromView`: a titled, closable dialog of
/// `size` (its title empty when none is given). A content that is a SheetView gets the dismiss callback, which
/// closes the sheet while it exists and does nothing after. Nothing happens (and nothing is created) when
/// `fromView` is in no window. Returns the sheet, or none.
SheetWindow* presentSheet(QWidget* fromView, QWidget* content, const std::optional<QString>& title, QSize size);

/// The same for content that finds the dismiss callback in its environment (DismissActionKey) instead.
SheetWindow* presentHostedSheet(QWidget* fromView, QWidget* content, const std::optional<QString>& title, QSize size);

}  // namespace brenlow
