/*
 * Helpers for Qt widgets: card styling, a single overlay per host, nearest-child lookup, appending
 * text and reloading an item view. The overlay is not stored in a variable; it is the host's child
 * widget marked with a dynamic property, which overlayView() searches for and setOverlayView()
 * sets. An OverlayFiller then watches the host and keeps the overlay's geometry in step.
 * appendLine() defers its work to the main queue, while the other functions act at once on the
 * calling thread.
 */
#include "Korvel/Legacy/LegacyKit/Extensions/ViewHelpers.hpp"

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include <QAbstractItemView>
#include <QEvent>
#include <QItemSelectionModel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTextCursor>

#include "BrenlowCore/Backgrounds/BackgroundView.hpp"
#include "Korvel/LocalizedText/LocalizedString.hpp"
#include "Platform/Core/DispatchQueue.hpp"
#include "Platform/UI/Appearance/SystemColor.hpp"

namespace korvel {

namespace {

constexpr const char* kOverlayView = "kOverlayView";

// Keeps an overlay the size of its host.
class OverlayFiller final : public QObject {
public:
    // As a child of the overlay the filler is deleted with it, and Qt then drops the event filter.
    // The first fill() is needed because the host may not send another resize or show event.
    OverlayFiller(QWidget* host, QWidget* overlay) : QObject(overlay), host_(host), overlay_(overlay) {
        host->installEventFilter(this);
        fill();
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == host_ && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) fill();
        // False lets the host handle the event as usual.
        return false;
    }

private:
    void fill() {
        if (host_ && overlay_) {
            overlay_->setGeometry(host_->rect());
            // Raising on each fill puts the overlay back above siblings added since the last one.
            overlay_->raise();
        }
    }
    QPointer<QWidget> host_;
    QPointer<QWidget> overlay_;
};

}  // namespace

void applyCardStyle(brenlow::BackgroundView& view) {
    using platform::SystemColor;
    view.setBackgroundColorProvider([] { return platform::systemcolor::resolve(SystemColor::tertiarySystemFill); });
    view.setBackgroundColor(platform::systemcolor::resolve(SystemColor::tertiarySystemFill));
    view.setCornerRadius(16);
    view.setRoundedCorners(platform::allCorners);
    view.setContinuousCorners(true);
    view.setBorderWidth(1);
    view.setBorderColor(platform::systemcolor::resolve(SystemColor::separator));
}

QWidget* overlayView(const QWidget* host) {
    if (!host) return nullptr;
    for (QObject* child : host->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget && widget->property(kOverlayView).toBool()) return widget;
    }
    return nullptr;
}

// Passing null removes the present overlay. A replaced overlay is deleted, so callers must not
// keep using a pointer to it; the new one belongs to the host.
void setOverlayView(QWidget* host, QWidget* overlay) {
    if (!host) return;
    QWidget* current = overlayView(host);
    if (current == overlay) return;
    if (current) {
        current->setProperty(kOverlayView, false);
        current->hide();
        current->setParent(nullptr);
        // Deletion waits for the event loop, since the call may come from one of the old overlay's
        // own handlers.
        current->deleteLater();
    }
    if (!overlay) return;
    overlay->setParent(host);
    overlay->setProperty(kOverlayView, true);
    new OverlayFiller(host, overlay);
    // setParent() hides a widget, so it has to be shown again explicitly.
    overlay->show();
}

// QRect::right() is left + width - 1, hence the + 1 to reach the true edge. For a rect at (10, 10)
// of size 20 by 20 the edges are at 30, so the point (33, 34) gives 3 and 4, and the distance 5.
// Inside or on an edge it is 0.
double distance(const QPoint& p, const QRect& r) {
    const double dx = p.x() < r.left() ? r.left() - p.x() : p.x() > r.right() + 1 ? p.x() - (r.right() + 1) : 0;
    const double dy = p.y() < r.top() ? r.top() - p.y() : p.y() > r.bottom() + 1 ? p.y() - (r.bottom() + 1) : 0;
    return std::hypot(dx, dy);
}

QWidget* closestSubview(const QWidget* view, const QPoint& point) {
    if (!view) return nullptr;
    std::vector<QWidget*> children;
    for (QObject* child : view->children())
        if (auto* widget = qobject_cast<QWidget*>(child)) children.push_back(widget);
    // The point must be in the view's own coordinates, like the children's geometry. The stable
    // sort settles ties by child order, so of two overlapping children under the point the earlier
    // one wins.
    std::stable_sort(children.begin(), children.end(), [&](QWidget* a, QWidget* b) {
        return distance(point, a->geometry()) < distance(point, b->geometry());
    });
    return children.empty() ? nullptr : children.front();
}

void appendLine(QPlainTextEdit* view, const std::string& line) {
    // The widget may be destroyed before the queued block runs; the QPointer is then null and the
    // line is dropped.
    QPointer<QPlainTextEdit> weak = view;
    platform::DispatchQueue::main().async([weak, line] {
        if (!weak) return;
        // Inserting through a separate cursor keeps text selected in the view from being
        // overwritten; the view's own cursor moves to the end afterwards, which ends that
        // selection.
        QTextCursor cursor(weak->document());
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(QString::fromStdString(line) + QLatin1Char('\n'));
        weak->moveCursor(QTextCursor::End);
        weak->ensureCursorVisible();
    });
}

void reloadDataKeepingSelection(QAbstractItemView* view) {
    if (!view || !view->model() || !view->selectionModel()) return;
    // A row counts as selected when any of its cells is: a view that selects single cells has no whole rows.
    std::set<int> rows;
    // The selection has to be read before reset() clears it. Selected cells (2,0), (2,1) and (5,3)
    // give the rows 2 and 5.
    for (const QModelIndex& index : view->selectionModel()->selectedIndexes()) rows.insert(index.row());
    // A reset also forgets the view's root; the rows are those under it.
    const QPersistentModelIndex root = view->rootIndex();
    view->reset();
    view->setRootIndex(root);
    QItemSelection selection;
    for (int row : rows) {
        const QModelIndex index = view->model()->index(row, 0, root);
        // A row that no longer exists gives an invalid index and is left out of the new selection.
        if (index.isValid()) selection.select(index, index);
    }
    // Column 0 stands for its row here, and the Rows flag widens the selection to all columns.
    view->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

std::string localizedYesNo(bool value) { return value ? LocalizedString::generalYes() : LocalizedString::generalNo(); }

}  // namespace korvel
