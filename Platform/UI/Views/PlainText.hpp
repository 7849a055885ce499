#pragma once

#include <QString>

class QLabel;
class QMessageBox;

namespace platform {

/// Names from the daemon, the disk or a file are shown as they are written, never read as markup: a file
/// called "<b>x</b>" shows its angle brackets. These are the ways to show such text where Qt would guess.

/// A tooltip that shows `text` as written (Qt reads a tooltip that looks like markup as rich text, and an escaped
/// one would show its entities). Empty stays empty, so no tooltip appears.
QString plainToolTip(const QString& text);

/// The alert's text and informative text are shown as written.
void showAsPlainText(QMessageBox& alert);

/// The label shows its text as written.
void showAsPlainText(QLabel& label);

}  // namespace platform
