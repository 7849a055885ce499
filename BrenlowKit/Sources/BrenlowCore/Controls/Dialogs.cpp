#include "BrenlowCore/Controls/Dialogs.hpp"

#include <QPushButton>

#include "Platform/UI/Views/PlainText.hpp"

namespace brenlow::dialogs {

void prepare(QMessageBox& box) { platform::showAsPlainText(box); }

namespace {

// A box over `parent`'s window (none without a parent) saying `message`; it deletes itself when closed.
QMessageBox* makeBox(QWidget* parent, const Message& message) {
    auto* box = new QMessageBox(message.icon, message.title.isEmpty() ? message.message : message.title,
                                message.message, QMessageBox::NoButton, parent ? parent->window() : nullptr);
    if (!message.informative.isEmpty()) box->setInformativeText(message.informative);
    prepare(*box);
    box->setAttribute(Qt::WA_DeleteOnClose);
    return box;
}

// Shows a box without waiting for it. `open` makes a dialog window-modal whatever it was set to, so a box
// without a window to hold up is shown application-modal by hand.
void present(QMessageBox* box, const Message& message) {
    if (message.beside) {
        box->setWindowModality(Qt::NonModal);
        box->show();
    } else if (box->parentWidget()) {
        box->open();
    } else {
        box->setWindowModality(Qt::ApplicationModal);
        box->show();
    }
}

// Holds a question's callback so that it runs exactly once: with the answer chosen, or, when the box goes
// without one, with the answer to Escape. A child of the box, it goes with it.
class PendingAnswer final : public QObject {
public:
    PendingAnswer(QMessageBox* box, std::size_t fallback, std::function<void(std::size_t)> answered)
        : QObject(box), fallback_(fallback), answered_(std::move(answered)) {}
    ~PendingAnswer() override { give(fallback_); }

    void give(std::size_t index) {
        if (!answered_) return;
        auto answered = std::move(answered_);
        answered_ = nullptr;
        answered(index);
    }

private:
    std::size_t fallback_;
    std::function<void(std::size_t)> answered_;
};

}  // namespace

QMessageBox* ask(QWidget* parent, const Message& message, std::vector<Answer> answers,
                 std::function<void(std::size_t)> answered, std::size_t defaultAnswer) {
    QMessageBox* box = makeBox(parent, message);
    std::vector<QAbstractButton*> buttons;
    std::size_t escape = answers.empty() ? 0 : answers.size() - 1;
    for (std::size_t index = 0; index < answers.size(); ++index) {
        buttons.push_back(box->addButton(answers[index].text, answers[index].role));
        if (answers[index].role == QMessageBox::RejectRole) escape = index;
    }
    if (defaultAnswer < buttons.size()) box->setDefaultButton(static_cast<QPushButton*>(buttons[defaultAnswer]));
    if (escape < buttons.size()) box->setEscapeButton(buttons[escape]);
    auto* pending = new PendingAnswer(box, escape, std::move(answered));
    QObject::connect(box, &QMessageBox::finished, pending, [box, pending, buttons, escape](int) {
        std::size_t index = escape;
        for (std::size_t candidate = 0; candidate < buttons.size(); ++candidate)
            if (buttons[candidate] == box->clickedButton()) index = candidate;
        pending->give(index);
    });
    present(box, message);
    return box;
}

bool confirmDestructive(QWidget* parent, const QString& message, const QString& informative, const QString& action,
                        const QString& cancel) {
    QMessageBox box(QMessageBox::Warning, message, message, QMessageBox::NoButton, parent);
    box.setInformativeText(informative);
    prepare(box);
    QPushButton* confirm = box.addButton(action, QMessageBox::DestructiveRole);
    QPushButton* safe = box.addButton(cancel, QMessageBox::RejectRole);
    box.setDefaultButton(safe);
    box.setEscapeButton(safe);
    box.exec();
    return box.clickedButton() == confirm;
}

void askDestructive(QWidget* parent, const QString& title, const QString& message, const QString& informative,
                    const QString& action, const QString& cancel, std::function<void(bool)> answer) {
    ask(parent, Message{QMessageBox::Warning, message, informative, title},
        {Answer{action, QMessageBox::DestructiveRole}, Answer{cancel, QMessageBox::RejectRole}},
        [answer = std::move(answer)](std::size_t chosen) { answer(chosen == 0); }, 1);
}

QMessageBox* inform(QWidget* parent, const Message& message, const QString& ok, std::function<void()> dismissed) {
    QMessageBox* box = makeBox(parent, message);
    QPushButton* button = ok.isEmpty() ? box->addButton(QMessageBox::Ok) : box->addButton(ok, QMessageBox::AcceptRole);
    box->setDefaultButton(button);
    box->setEscapeButton(button);
    if (dismissed) QObject::connect(box, &QMessageBox::finished, box, [dismissed = std::move(dismissed)](int) { dismissed(); });
    present(box, message);
    return box;
}

QMessageBox* inform(QWidget* parent, QMessageBox::Icon icon, const QString& message, const QString& informative,
                    const QString& ok, std::function<void()> dismissed) {
    return inform(parent, Message{icon, message, informative}, ok, std::move(dismissed));
}

}  // namespace brenlow::dialogs
