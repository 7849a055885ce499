#include "Korvel/General/SaveFailureAlert.hpp"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>

#include "Korvel/LocalizedText/LocalizedString.hpp"
#include "BrenlowCore/Controls/Dialogs.hpp"

namespace korvel {

void showSaveFailureAlert(const std::string& detail, QWidget* over) {
    namespace L = LocalizedString;
    // A full disk fails every write after the first: the alert already open tells of them all, so a run of
    // failures never stacks one alert per write. Only the GUI thread comes here.
    static QPointer<QMessageBox> open;
    if (open) return;
    auto* alert = brenlow::dialogs::inform(over ? over : QApplication::activeWindow(), QMessageBox::Warning,
                                           QString::fromStdString(L::settingsSaveFailedTitle()),
                                           QString::fromStdString(L::settingsSaveFailedMessage()), {},
                                           [] { open = nullptr; });
    alert->setDetailedText(QString::fromStdString(detail));  // always plain text
    alert->setObjectName("saveFailureAlert");
    open = alert;
}

}  // namespace korvel
