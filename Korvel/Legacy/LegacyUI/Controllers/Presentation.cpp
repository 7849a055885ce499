/*
 * Keeps what is known of a presentation in a record object that hangs as a named child on the
 * presented widget, so no separate table is needed. `present` fills the record and starts the
 * animator; `dismiss` empties the record's presenter before it starts the way out. The two queries
 * read the same presenter pointer, which is what decides whether a widget counts as presented.
 */
#include "Korvel/Legacy/LegacyUI/Controllers/Presentation.hpp"

#include <algorithm>

#include <QEvent>
#include <QPointer>
#include <QVariant>

namespace korvel::presentation {

namespace {

constexpr const char* kRecordName = "korvelPresentationRecord";

// What a presented controller keeps of its presentation; a child object of it, so it goes with it.
class Record final : public QObject {
public:
    explicit Record(QWidget* presented) : QObject(presented), presented_(presented) {
        setObjectName(kRecordName);
        presented->installEventFilter(this);
    }

    QPointer<QWidget> presenter;
    std::shared_ptr<PresentationAnimator> animator;
    bool deleteWhenRemoved = false;
    std::uint64_t order = 0;

    // A dismissed controller whose view the animator took out of its container is deleted when asked for.
    bool eventFilter(QObject* watched, QEvent* event) override {
        // `dismiss` has emptied `presenter` by the time the view is taken out, so a widget
        // presented again meanwhile has one and is kept.
        if (watched == presented_ && event->type() == QEvent::ParentChange && !presenter && deleteWhenRemoved &&
            presented_->parentWidget() == nullptr) {
            // The event arrives while the widget is still being given its new parent, so the
            // deletion waits for the event loop.
            presented_->deleteLater();
        }
        return false;
    }

private:
    QWidget* presented_;
};

Record* recordOf(const QWidget* presented) {
    // Direct children only: a controller nested deeper may carry a record of its own, which must
    // not be taken for this one.
    return presented ? presented->findChild<Record*>(kRecordName, Qt::FindDirectChildrenOnly) : nullptr;
}

std::uint64_t nextOrder = 0;

}  // namespace

void present(QWidget* presenter, QWidget* presented, std::shared_ptr<PresentationAnimator> animator,
             bool deleteWhenRemoved) {
    if (!presenter || !presented || !animator || presenter == presented) return;
    Record* record = recordOf(presented);
    // A record stays after dismissal with no presenter and is then filled again below. The pointer
    // also empties when the presenter is destroyed.
    if (record && record->presenter) return;
    if (!record) record = new Record(presented);
    record->presenter = presenter;
    record->animator = std::move(animator);
    record->deleteWhenRemoved = deleteWhenRemoved;
    record->order = ++nextOrder;
    record->animator->animatePresentation(presented, presenter);
}

void dismiss(QWidget* presented) {
    Record* record = recordOf(presented);
    if (!record || !record->presenter) return;
    QWidget* presenter = record->presenter;
    // Emptied before the animator runs, so that the event filter sees a dismissed widget even if
    // the view is taken out within the call.
    record->presenter = nullptr;
    // The animator stays with the record: its fade-out finishes even when the presenter lets it go.
    record->animator->animateDismissal(presented, presenter);
}

std::vector<QWidget*> presentedControllers(const QWidget* presenter) {
    std::vector<std::pair<std::uint64_t, QWidget*>> found;
    if (!presenter) return {};
    for (QObject* child : presenter->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (Record* record = recordOf(widget); record && record->presenter == presenter)
            found.emplace_back(record->order, widget);
    }
    // The order numbers differ, so the widget pointers in the pairs never decide the sort.
    std::sort(found.begin(), found.end());
    std::vector<QWidget*> result;
    for (const auto& entry : found) result.push_back(entry.second);
    return result;
}

QWidget* presentingController(const QWidget* presented) {
    Record* record = recordOf(presented);
    return record ? record->presenter.data() : nullptr;
}

}  // namespace korvel::presentation
