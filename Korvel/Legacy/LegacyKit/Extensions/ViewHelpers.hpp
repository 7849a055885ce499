#pragma once

#include <optional>
#include <string>

#include <QPoint>
#include <QRect>

class QWidget;
class QAbstractItemView;
class QPlainTextEdit;

namespace brenlow {
class BackgroundView;
}

namespace korvel {

/// The card look: tertiary fill, 16-point continuous corners on all four corners, a 1-point separator border.
void applyCardStyle(brenlow::BackgroundView& view);

/// The overlay kept over a view: a direct child that fills it, above its other children. Setting the overlay that
/// is already there does nothing; setting another takes the previous one out (it is deleted later); none clears.
QWidget* overlayView(const QWidget* host);
void setOverlayView(QWidget* host, QWidget* overlay);

/// The child nearest to a point of the view (0 inside a child); the first in child order among equals.
QWidget* closestSubview(const QWidget* view, const QPoint& point);

/// The distance from a point to a rectangle: 0 inside, along one axis beside an edge, diagonal past a corner.
double distance(const QPoint& point, const QRect& rect);

/// Appends a line on the main queue (callable from any thread) and shows the end of the text. Nothing happens
/// when the view is gone by then.
void appendLine(QPlainTextEdit* view, const std::string& line);

/// Reloads the rows of a view and selects again, as whole rows, the rows that were selected (a row with any
/// selected cell counts), under the root the view showed.
void reloadDataKeepingSelection(QAbstractItemView* view);

inline int intValue(bool value) { return value ? 1 : 0; }
/// "Yes" or "No" in the user's language.
std::string localizedYesNo(bool value);

}  // namespace korvel
