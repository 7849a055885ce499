#include "Korvel/General/SaveFailureAlert.hpp"

#include <QApplication>
#include <QMessageBox>

#include "Korvel/LocalizedText/LocalizedString.hpp"
#include "BrenlowCore/Controls/Dialogs.hpp"

namespace korvel {

void showSaveFailureAlert(const std::string& detail, QWidget* over) {
    namespace L = LocalizedString;
    auto* alert = new QMessageBox(QMessageBox::Warning, QString::fromStdString(L::settingsSaveFailedTitle()),
                                  QString::fromStdString(L::settingsSaveFailedTitle()), QMessageBox::Ok,
                                  over ? over : QApplication::activeWindow());
    alert->setInformativeText(QString::fromStdString(L::settingsSaveFailedMessage()));
    brenlow::dialogs::prepare(*alert);
    alert->setDetailedText(QString::fromStdString(detail));  // always plain text
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setObjectName("saveFailureAlert");
    alert->open();
}

}  // namespace korvel
