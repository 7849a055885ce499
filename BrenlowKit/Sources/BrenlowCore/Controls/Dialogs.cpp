#include "BrenlowCore/Controls/Dialogs.hpp"

#include <QPushButton>

#include "Platform/UI/Views/PlainText.hpp"

namespace brenlow::dialogs {

void prepare(QMessageBox& box) { platform::showAsPlainText(box); }

namespace {

// The warning box of a destructive question; Cancel is its default and its answer to Escape.
QPushButton* setUpDestructive(QMessageBox& box, const QString& informative, const QString& action,
                              const QString& cancel) {
    box.setIcon(QMessageBox::Warning);
    box.setInformativeText(informative);
    prepare(box);
    QPushButton* confirm = box.addButton(action, QMessageBox::DestructiveRole);
    QPushButton* safe = box.addButton(cancel, QMessageBox::RejectRole);
    box.setDefaultButton(safe);
    box.setEscapeButton(safe);
    return confirm;
}

}  // namespace

bool confirmDestructive(QWidget* parent, const QString& message, const QString& informative, const QString& action,
                        const QString& cancel) {
    QMessageBox box(QMessageBox::Warning, message, message, QMessageBox::NoButton, parent);
    QPushButton* confirm = setUpDestructive(box, informative, action, cancel);
    box.exec();
    return box.clickedButton() == confirm;
}

void askDestructive(QWidget* parent, const QString& title, const QString& message, const QString& informative,
                    const QString& action, const QString& cancel, std::function<void(bool)> answer) {
    auto* box = new QMessageBox(QMessageBox::Warning, title, message, QMessageBox::NoButton,
                                parent ? parent->window() : nullptr);
    QPushButton* confirm = setUpDestructive(*box, informative, action, cancel);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    QObject::connect(box, &QMessageBox::finished, box, [box, confirm, answer = std::move(answer)](int) {
        answer(box->clickedButton() == confirm);
    });
    box->open();
}

QMessageBox* inform(QWidget* parent, QMessageBox::Icon icon, const QString& message, const QString& informative,
                    const QString& ok, std::function<void()> dismissed) {
    auto* box = new QMessageBox(icon, message, message, QMessageBox::NoButton, parent ? parent->window() : nullptr);
    if (!informative.isEmpty()) box->setInformativeText(informative);
    prepare(*box);
    QPushButton* button = ok.isEmpty() ? box->addButton(QMessageBox::Ok) : box->addButton(ok, QMessageBox::AcceptRole);
    box->setDefaultButton(button);
    box->setEscapeButton(button);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    if (dismissed) QObject::connect(box, &QMessageBox::finished, box, [dismissed = std::move(dismissed)](int) { dismissed(); });
    box->open();
    return box;
}

}  // namespace brenlow::dialogs
