#include "BrenlowCore/Sheets/SheetPresentation.hpp"

#include <QDialog>
#include <QPointer>
#include <QVBoxLayout>

#include "BrenlowCore/Preferences/PreferenceKeys.hpp"
#include "Platform/UI/Views/Environment.hpp"

namespace brenlow {

SheetWindow::SheetWindow(QWidget* window, QWidget* content, const QString& title, QSize size)
    : QDialog(window, Qt::Sheet | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), content_(content) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (content) layout->addWidget(content);
    resize(size);
}

namespace {

SheetWindow* makeSheet(QWidget* fromView, QWidget* content, const std::optional<QString>& title, QSize size) {
    if (!fromView) return nullptr;
    // A top-level widget is its own window; a view is in a window only while that window is shown.
    QWidget* window = fromView->window();
    if (!window->isVisible()) return nullptr;
    return new SheetWindow(window, content, title.value_or(QString()), size);
}

std::function<void()> dismissal(QDialog* sheet) {
    QPointer<QDialog> weak(sheet);
    return [weak] {
        if (weak) weak->close();
    };
}

}  // namespace

SheetWindow* presentSheet(QWidget* fromView, QWidget* content, const std::optional<QString>& title, QSize size) {
    SheetWindow* sheet = makeSheet(fromView, content, title, size);
    if (!sheet) return nullptr;
    if (auto* sheetView = dynamic_cast<SheetView*>(content)) sheetView->setDismissHandler(dismissal(sheet));
    sheet->open();
    return sheet;
}

SheetWindow* presentHostedSheet(QWidget* fromView, QWidget* content, const std::optional<QString>& title,
                                QSize size) {
    SheetWindow* sheet = makeSheet(fromView, content, title, size);
    if (!sheet) return nullptr;
    platform::environment::set<DismissActionKey>(sheet, dismissal(sheet));
    sheet->open();
    return sheet;
}

}  // namespace brenlow
