/*
 * Builds message boxes and a text prompt that are shown without blocking and report back through
 * callbacks. Each dialog deletes itself when closed, so a returned pointer is good only while the
 * dialog lives. Questions park their callback in a child object of the dialog, which the finished
 * signal feeds with the answer and whose destructor supplies the fallback. Plain notices connect
 * their callback straight to the signal instead. Callbacks are wired up before the dialog is
 * shown.
 */
#include "BrenlowCore/Controls/Dialogs.hpp"

#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>

#include "Platform/UI/Views/PlainText.hpp"

namespace brenlow::dialogs {

void prepare(QMessageBox& box) { platform::showAsPlainText(box); }

namespace {

// A box over `parent`'s window (none without a parent) saying `message`; it deletes itself when closed.
QMessageBox* makeBox(QWidget* parent, const Message& message) {
    // Without a title the message itself serves as the window title.
    auto* box = new QMessageBox(message.icon, message.title.isEmpty() ? message.message : message.title,
                                message.message, QMessageBox::NoButton, parent ? parent->window() : nullptr);
    if (!message.informative.isEmpty()) box->setInformativeText(message.informative);
    prepare(*box);
    // Qt puts this deletion off until control returns to the event loop, so handlers of the
    // finished signal can still read the dialog.
    box->setAttribute(Qt::WA_DeleteOnClose);
    return box;
}

// Shows a dialog without waiting for it. `open` makes a dialog window-modal whatever it was set to, so one
// without a window to hold up is shown application-modal by hand.
void present(QDialog* dialog, bool beside) {
    if (beside) {
        dialog->setWindowModality(Qt::NonModal);
        dialog->show();
    } else if (dialog->parentWidget()) {
        dialog->open();
    } else {
        dialog->setWindowModality(Qt::ApplicationModal);
        dialog->show();
    }
}

// Holds a question's callback so that it runs exactly once: with the answer given, or, when the dialog goes
// without one, with the answer to Escape. A child of the dialog, it goes with it.
template <class Answer>
class PendingAnswer final : public QObject {
public:
    PendingAnswer(QObject* dialog, Answer fallback, std::function<void(Answer)> answered)
        : QObject(dialog), fallback_(std::move(fallback)), answered_(std::move(answered)) {}
    // Covers a dialog destroyed without finishing, for instance along with its parent window. This
    // then runs while the dialog is being torn down, so the callback must not use the dialog.
    // After a normal answer the callback is already gone and nothing happens.
    ~PendingAnswer() override { give(fallback_); }

    void give(Answer answer) {
        if (!answered_) return;
        // The callback is taken out before it runs. Should it destroy the dialog, and this object
        // with it, the destructor finds nothing left to call, and the function being run is a
        // local that outlives the member. The member is cleared explicitly because a moved-from
        // `std::function` is not guaranteed to be empty.
        auto answered = std::move(answered_);
        answered_ = nullptr;
        answered(std::move(answer));
    }

private:
    Answer fallback_;
    std::function<void(Answer)> answered_;
};

}  // namespace

QMessageBox* ask(QWidget* parent, const Message& message, std::vector<Answer> answers,
                 std::function<void(std::size_t)> answered, std::size_t defaultAnswer) {
    QMessageBox* box = makeBox(parent, message);
    std::vector<QAbstractButton*> buttons;
    // Escape stands for the last answer unless one has the reject role; with several of those, the
    // last wins. For Delete (destructive) and Cancel (reject) it is 1. With no answers it stays 0,
    // which the range check below turns into no escape button.
    std::size_t escape = answers.empty() ? 0 : answers.size() - 1;
    for (std::size_t index = 0; index < answers.size(); ++index) {
        buttons.push_back(box->addButton(answers[index].text, answers[index].role));
        if (answers[index].role == QMessageBox::RejectRole) escape = index;
    }
    // An index past the end sets no default button here.
    if (defaultAnswer < buttons.size()) box->setDefaultButton(static_cast<QPushButton*>(buttons[defaultAnswer]));
    if (escape < buttons.size()) box->setEscapeButton(buttons[escape]);
    auto* pending = new PendingAnswer<std::size_t>(box, escape, std::move(answered));
    QObject::connect(box, &QMessageBox::finished, pending, [box, pending, buttons, escape](int) {
        // The signal's number is not an index into `answers` when a box has custom buttons, so the
        // clicked button is looked up by pointer. If none matches, the escape answer stands.
        std::size_t index = escape;
        for (std::size_t candidate = 0; candidate < buttons.size(); ++candidate)
            if (buttons[candidate] == box->clickedButton()) index = candidate;
        pending->give(index);
    });
    present(box, message.beside);
    return box;
}

void askDestructive(QWidget* parent, const QString& title, const QString& message, const QString& informative,
                    const QString& action, const QString& cancel, std::function<void(bool)> answer) {
    // Cancel, index 1, is both the default and the escape answer, so Enter pressed at once or
    // closing the box gives false; only the action button, index 0, gives true.
    ask(parent, Message{QMessageBox::Warning, message, informative, title},
        {Answer{action, QMessageBox::DestructiveRole}, Answer{cancel, QMessageBox::RejectRole}},
        [answer = std::move(answer)](std::size_t chosen) { answer(chosen == 0); }, 1);
}

QMessageBox* inform(QWidget* parent, const Message& message, const QString& ok, std::function<void()> dismissed) {
    QMessageBox* box = makeBox(parent, message);
    QPushButton* button = ok.isEmpty() ? box->addButton(QMessageBox::Ok) : box->addButton(ok, QMessageBox::AcceptRole);
    box->setDefaultButton(button);
    // The one button is default and escape at once, so Enter and Escape both dismiss the notice.
    box->setEscapeButton(button);
    // Runs however the user closes the box, but not when the box is destroyed without finishing,
    // since no `PendingAnswer` stands behind it.
    if (dismissed) QObject::connect(box, &QMessageBox::finished, box, [dismissed = std::move(dismissed)](int) { dismissed(); });
    present(box, message.beside);
    return box;
}

QMessageBox* inform(QWidget* parent, QMessageBox::Icon icon, const QString& message, const QString& informative,
                    const QString& ok, std::function<void()> dismissed) {
    return inform(parent, Message{icon, message, informative}, ok, std::move(dismissed));
}

QInputDialog* askText(QWidget* parent, const QString& message, const QString& placeholder, const QString& ok,
                      const QString& cancel, std::function<void(std::optional<QString>)> answered) {
    auto* dialog = new QInputDialog(parent ? parent->window() : nullptr);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(message);
    dialog->setLabelText(message);
    dialog->setOkButtonText(ok);
    dialog->setCancelButtonText(cancel);
    // `QInputDialog` has no accessor for its line edit, so the field is looked up among the
    // children.
    if (auto* field = dialog->findChild<QLineEdit*>()) {
        field->setPlaceholderText(placeholder);
        field->setMinimumSize(140, 22);
    }
    auto* pending = new PendingAnswer<std::optional<QString>>(dialog, std::nullopt, std::move(answered));
    QObject::connect(dialog, &QDialog::finished, pending, [dialog, pending](int result) {
        // Accepting an empty field gives an empty string, which callers can tell from the missing
        // value that a cancel gives.
        pending->give(result == QDialog::Accepted ? std::optional(dialog->textValue()) : std::nullopt);
    });
    present(dialog, false);
    return dialog;
}

}  // namespace brenlow::dialogs
