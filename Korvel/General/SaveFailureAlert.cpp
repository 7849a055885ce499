#include "Korvel/General/SaveFailureAlert.hpp"

#include <QApplication>
#include <QMessageBox>

#include "Korvel/LocalizedText/LocalizedString.hpp"
#include "BrenlowCore/Controls/Dialogs.hpp"

namespace korvel {

void showSaveFailureAlert(const std::string& detail, QWidget* over) {
    namespace L = LocalizedString;
    auto* alert = brenlow::dialogs::inform(over ? over : QApplication::activeWindow(), QMessageBox::Warning,
                                           QString::fromStdString(L::settingsSaveFailedTitle()),
                                           QString::fromStdString(L::settingsSaveFailedMessage()));
    alert->setDetailedText(QString::fromStdString(detail));  // always plain text
    alert->setObjectName("saveFailureAlert");
}

}  // namespace korvel
