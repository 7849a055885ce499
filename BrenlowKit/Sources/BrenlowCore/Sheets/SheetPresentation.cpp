#include "BrenlowCore/Sheets/SheetPresentation.hpp"

#include <algorithm>

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

#include "BrenlowCore/Preferences/PreferenceKeys.hpp"
#include "BrenlowCore/Screens/ScreenFacts.hpp"
#include "Platform/UI/Views/Environment.hpp"

namespace brenlow {

SheetWindow::SheetWindow(QWidget* window, QWidget* content, const QString& title, QSize size)
    : QDialog(window, Qt::Sheet | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), content_(content) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (content) {
        layout->addWidget(content);
        adoptDefaultButton();
    }
    resize(size);
    needed_ = size.expandedTo(minimumSizeHint());
    fitOnScreen();
}

// A button the content made default before it was in the sheet is not the dialog's own default yet: the dialog
// would give the default to the first auto-default button as it opens (a hidden one counts), and once the focus
// left the button it would have none. Made default again here, it is the sheet's default: an auto-default button
// takes it while it has the focus, as in any dialog, and gives it back as it loses it.
void SheetWindow::adoptDefaultButton() {
    for (QPushButton* button : content_->findChildren<QPushButton*>()) {
        if (!button->isDefault() || button->window() != this) continue;
        button->setDefault(false);
        button->setDefault(true);
        return;
    }
}

void SheetWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    fitOnScreen();  // now with the sheet's own decoration, where the window system has told it
}

// A sheet stays within the screen of its window, so that all of it can be reached. On a window wholly on screen
// a sheet that fits the screen is left to the dialog's own placement (centred on the window). One larger than the
// screen's free area is given that area and its content scrolls; over a window larger than its screen, or partly
// off it, the sheet is centred on the part of the window that is on the screen.
void SheetWindow::fitOnScreen() {
    QWidget* window = parentWidget() ? parentWidget()->window() : nullptr;
    if (!window) return;
    const ScreenFacts::Part part = ScreenFacts::partOnScreens(window->frameGeometry());
    if (part.free.isEmpty()) return;  // no screen to fit to
    // The sheet's decoration: its own once it is shown, before that its window's as far as that tells.
    const QSize decoration =
        (isVisible() ? frameGeometry().size() - size() : window->frameGeometry().size() - window->size())
            .expandedTo(QSize(0, 0));
    const QSize room = (part.free.size() - decoration).expandedTo(QSize(1, 1));
    if (!scroll_ && content_ && (needed_.width() > room.width() || needed_.height() > room.height())) {
        scroll_ = new QScrollArea(this);
        scroll_->setFrameShape(QFrame::NoFrame);
        scroll_->setFocusPolicy(Qt::NoFocus);  // Tab goes through the content's controls, each scrolled into view
        scroll_->setWidgetResizable(true);     // content that can give way fills the sheet and scrolls no sooner
        layout()->removeWidget(content_);
        scroll_->setWidget(content_);
        layout()->addWidget(scroll_);
        // The control that has the keyboard is in view: the first one as the sheet opens, each as Tab reaches it
        // (a click already sees what it clicks, and the view does not jump under the pointer).
        QScrollArea* scroll = scroll_;
        connect(qApp, &QApplication::focusChanged, scroll, [scroll](QWidget*, QWidget* now) {
            if (now && scroll->widget() && scroll->widget()->isAncestorOf(now) &&
                QGuiApplication::mouseButtons() == Qt::NoButton)
                scroll->ensureWidgetVisible(now);
        });
    }
    if (scroll_) {
        const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll_);
        // A side that scrolls takes a scroll bar's room from the other.
        const bool tall = needed_.height() > room.height();
        const bool wide = needed_.width() + (tall ? bar : 0) > room.width();
        const QSize fitted =
            QSize(needed_.width() + (tall ? bar : 0), needed_.height() + (wide ? bar : 0)).boundedTo(room);
        if (size() != fitted) resize(fitted);
    }
    QRect placed(isVisible() ? frameGeometry().topLeft() : pos(), size() + decoration);
    if (part.whole) {
        // The dialog's own place, which a sheet that fits keeps; a shown one that stands over the edge comes back.
        if (!isVisible() || part.free.contains(placed)) return;
    } else {
        placed.moveCenter((part.shown.isEmpty() ? part.free : part.shown).center());
    }
    placed.moveLeft(std::max(std::min(placed.left(), part.free.right() + 1 - placed.width()), part.free.left()));
    placed.moveTop(std::max(std::min(placed.top(), part.free.bottom() + 1 - placed.height()), part.free.top()));
    move(placed.topLeft());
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
