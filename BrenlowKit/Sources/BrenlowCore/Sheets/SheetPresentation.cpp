#include "BrenlowCore/Sheets/SheetPresentation.hpp"

#include <QDialog>
#include <QPointer>
#include <QVBoxLayout>

#include "BrenlowCore/Preferences/PreferenceKeys.hpp"
#include "Platform/UI/Views/Environment.hpp"

namespace brenlow {

namespace {

QDialog* makeSheet(QWidget* fromView, QWidget* content, const std::optional<QString>& title, QSize size) {
    if (!fromView) return nullptr;
    // A top-level widget is its own window; a view is in a window only while that window is shown.
    QWidget* window = fromView->window();
    if (!window->isVisible()) return nullptr;
    auto* sheet = new QDialog(window, Qt::Sheet | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(Qt::WindowModal);
    sheet->setWindowTitle(title.value_or(QString()));
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    if (content) layout->addWidget(content);
    sheet->resize(size);
    return sheet;
}

std::function<void()> dismissal(QDialog* sheet) {
    QPointer<QDialog> weak(sheet);
    return [weak] {
        if (weak) weak->close();
    };
}

}  // namespace

QDialog* presentSheet(QWidget* fromView, QWidget* content, const std::optional<QString>& title, QSize size) {
    QDialog* sheet = makeSheet(fromView, content, title, size);
    if (!sheet) return nullptr;
    if (auto* sheetView = dynamic_cast<SheetView*>(content)) sheetView->setDismissHandler(dismissal(sheet));
    sheet->open();
    return sheet;
}

QDialog* presentHostedSheet(QWidget* fromView, QWidget* content, const std::optional<QString>& title, QSize size) {
    QDialog* sheet = makeSheet(fromView, content, title, size);
    if (!sheet) return nullptr;
    platform::environment::set<DismissActionKey>(sheet, dismissal(sheet));
    sheet->open();
    return sheet;
}

}  // namespace brenlow
