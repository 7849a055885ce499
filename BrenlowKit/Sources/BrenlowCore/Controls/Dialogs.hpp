#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include <QMessageBox>
#include <QString>

class QInputDialog;

namespace brenlow::dialogs {

/// Every message box of the programs goes through here, so that they look and behave alike: its texts are
/// plain text (they often carry names from the disk or the daemon), the icon says what kind of message it is,
/// and a question's safe answer is the default. None of them waits: a box is shown over its window and the
/// caller hears of the answer through a callback.

/// Sets up a message box made elsewhere, once its texts are set: plain text for both of them.
void prepare(QMessageBox& box);

/// What a box says. `message` is its text and, unless `title` is given, its window's title too.
struct Message {
    QMessageBox::Icon icon = QMessageBox::Information;
    QString message;
    QString informative;
    QString title;
    /// Window-modal over the window it belongs to (application-modal without one); `beside`: a window of its
    /// own that holds up nothing (the update messages, which may arrive at any time).
    bool beside = false;
};

/// One answer of a question: its button's text and kind (`AcceptRole`, `RejectRole`, `ActionRole`,
/// `DestructiveRole`).
struct Answer {
    QString text;
    QMessageBox::ButtonRole role = QMessageBox::AcceptRole;
};

/// Asks a question with two or more answers, without waiting. The buttons are `answers` in order; the one at
/// `defaultAnswer` answers Return; the last with `RejectRole` (else the last) answers Escape, closing the box
/// and its going without an answer (its window closed, a newer box put in its place). `answered` runs once,
/// with the index of the answer given. The box deletes itself when closed; it is returned so that a caller can
/// name it before the event loop shows it.
QMessageBox* ask(QWidget* parent, const Message& message, std::vector<Answer> answers,
                 std::function<void(std::size_t)> answered, std::size_t defaultAnswer = 0);

/// Asks before something that cannot be undone, without waiting: a window-modal box over `parent`'s window
/// (application-modal without a parent) titled `title`, with a warning icon, `action` and `cancel`; Cancel is
/// the default and the answer to Escape, so that Return never deletes. `answer` runs once with true when `action`
/// was chosen, false for Cancel, Escape, Return or a box that goes unanswered.
void askDestructive(QWidget* parent, const QString& title, const QString& message, const QString& informative,
                    const QString& action, const QString& cancel, std::function<void(bool)> answer);

/// Tells of something with one button, without waiting; `icon` is Information, Warning or Critical, `ok` the
/// button's text (OK without one). `dismissed` runs once when the box has been closed. The box deletes itself
/// when closed; it is returned so that a caller can name it or add details before the event loop shows it.
QMessageBox* inform(QWidget* parent, const Message& message, const QString& ok = {},
                    std::function<void()> dismissed = {});

/// The same with the message's texts alone: `message` is also the window's title.
QMessageBox* inform(QWidget* parent, QMessageBox::Icon icon, const QString& message, const QString& informative,
                    const QString& ok = {}, std::function<void()> dismissed = {});

/// Asks for a line of text, without waiting: a window-modal dialog over `parent`'s window (application-modal
/// without one) titled and labelled `message`, its field empty with `placeholder` shown in it. `answered` runs
/// once: with the text when `ok` was pressed, none for `cancel`, Escape or a dialog that goes unanswered.
QInputDialog* askText(QWidget* parent, const QString& message, const QString& placeholder, const QString& ok,
                      const QString& cancel, std::function<void(std::optional<QString>)> answered);

}  // namespace brenlow::dialogs
