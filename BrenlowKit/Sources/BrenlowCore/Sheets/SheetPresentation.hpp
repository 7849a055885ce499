#pragma once

#include <functional>
#include <optional>

#include <QSize>
#include <QString>

class QDialog;
class QWidget;

namespace brenlow {

/// A content widget that can close the sheet it is shown in: presenting it as a sheet gives it the callback.
class SheetView {
public:
    virtual ~SheetView() = default;
    virtual void setDismissHandler(std::function<void()> handler) = 0;
};

/// Shows `content` as a window-modal sheet of the window that holds `fromView`: a titled, closable dialog of
/// `size` (its title empty when none is given). A content that is a SheetView gets the dismiss callback, which
/// closes the sheet while it exists and does nothing after. Nothing happens (and nothing is created) when
/// `fromView` is in no window. Returns the sheet, or none.
QDialog* presentSheet(QWidget* fromView, QWidget* content, const std::optional<QString>& title, QSize size);

/// The same for content that finds the dismiss callback in its environment (DismissActionKey) instead.
QDialog* presentHostedSheet(QWidget* fromView, QWidget* content, const std::optional<QString>& title, QSize size);

}  // namespace brenlow
