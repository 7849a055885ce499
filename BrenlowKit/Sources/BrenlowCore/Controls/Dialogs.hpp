#pragma once

#include <functional>

#include <QMessageBox>
#include <QString>

namespace brenlow::dialogs {

/// Every message box of the programs goes through here, so that they look and behave alike: its texts are
/// plain text (they often carry names from the disk or the daemon), the icon says what kind of message it is,
/// and a question's safe answer is the default.

/// Sets up a message box made elsewhere, once its texts are set: plain text for both of them.
void prepare(QMessageBox& box);

/// Asks before something that cannot be undone: a warning icon, `action` and `cancel`, Cancel the default and
/// the answer to Escape, so that Return never deletes. True when `action` was chosen.
bool confirmDestructive(QWidget* parent, const QString& message, const QString& informative, const QString& action,
                        const QString& cancel);

/// The same question without waiting: a window-modal box over `parent`'s window (application-modal without a
/// parent) titled `title`; `answer` runs once with true when `action` was chosen, false for Cancel, Escape or
/// Return.
void askDestructive(QWidget* parent, const QString& title, const QString& message, const QString& informative,
                    const QString& action, const QString& cancel, std::function<void(bool)> answer);

/// Tells of something with one button, without waiting: a window-modal box over `parent`'s window
/// (application-modal without a parent); `icon` is Information, Warning or Critical, `ok` the button's text
/// (OK without one). `dismissed` runs once when the box has gone. The box deletes itself when closed; it is
/// returned so that a caller can name it or add details before the event loop shows it.
QMessageBox* inform(QWidget* parent, QMessageBox::Icon icon, const QString& message, const QString& informative,
                    const QString& ok = {}, std::function<void()> dismissed = {});

}  // namespace brenlow::dialogs
