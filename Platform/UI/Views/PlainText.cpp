#include "Platform/UI/Views/PlainText.hpp"

#include <QLabel>
#include <QMessageBox>
#include <QTextDocument>

namespace platform {

QString plainToolTip(const QString& text) {
    if (text.isEmpty()) return {};
    return Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal);
}

void showAsPlainText(QMessageBox& alert) {
    alert.setTextFormat(Qt::PlainText);
    // The informative text has a label of its own, made when it is first set.
    if (auto* informative = alert.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
        informative->setTextFormat(Qt::PlainText);
}

void showAsPlainText(QLabel& label) { label.setTextFormat(Qt::PlainText); }

}  // namespace platform
