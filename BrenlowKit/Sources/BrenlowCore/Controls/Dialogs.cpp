#include "BrenlowCore/Controls/Dialogs.hpp"

#include <QPushButton>

#include "Platform/UI/Views/PlainText.hpp"

namespace brenlow::dialogs {

void prepare(QMessageBox& box) { platform::showAsPlainText(box); }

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

void inform(QWidget* parent, QMessageBox::Icon icon, const QString& message, const QString& informative,
            const QString& ok) {
    QMessageBox box(icon, message, message, QMessageBox::NoButton, parent);
    if (!informative.isEmpty()) box.setInformativeText(informative);
    prepare(box);
    QPushButton* button = ok.isEmpty() ? box.addButton(QMessageBox::Ok) : box.addButton(ok, QMessageBox::AcceptRole);
    box.setDefaultButton(button);
    box.exec();
}

}  // namespace brenlow::dialogs
