#pragma once

#include <functional>
#include <vector>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace korvel::testsupport {

/// The message boxes on screen now, in no particular order.
inline std::vector<QMessageBox*> shownMessageBoxes() {
    std::vector<QMessageBox*> boxes;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) boxes.push_back(box);
    return boxes;
}

/// Runs `show`, which should put up a message box and return at once. False when it waited for the box
/// instead: a box still waited on when the event loop turns is closed, so that such a fault fails the test
/// rather than hanging it.
inline bool returnsWithoutWaiting(const std::function<void()>& show) {
    bool returned = false;
    bool waited = false;
    QObject scope;  // ends the check when `show` has returned
    QTimer::singleShot(0, &scope, [&] {
        if (returned) return;
        waited = true;
        for (QMessageBox* box : shownMessageBoxes()) box->done(QDialog::Rejected);
    });
    show();
    returned = true;
    return !waited;
}

/// The button of `box` that reads `text`, or none.
inline QAbstractButton* buttonReading(const QMessageBox& box, const QString& text) {
    for (QAbstractButton* button : box.buttons())
        if (button->text() == text) return button;
    return nullptr;
}

}  // namespace korvel::testsupport
