/*
 * Carries a widget's measurements into a binding. Each reader registers a preference handler on
 * the widget and then creates a watcher, which measures at once and again on layout events. The
 * measurement is published on the same widget, and the handler writes the combined value. The
 * order matters: the watcher's constructor already publishes, so the handler has to be in place
 * first.
 */
#include "BrenlowCore/Preferences/GeometryReaders.hpp"

#include <QEvent>
#include <QPointer>

#include "Platform/UI/Views/Preferences.hpp"

namespace brenlow {

namespace {

// The widget is the parent, so the watcher is deleted with it. A second reader on the same widget
// adds another watcher and does not replace the first.
class LayoutWatcher final : public QObject {
public:
    LayoutWatcher(QWidget* view, std::function<void()> measure) : QObject(view), measure_(std::move(measure)) {
        view->installEventFilter(this);
        measure_();
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Move || event->type() == QEvent::Show) measure_();
        // Returning false lets the widget handle the event as usual.
        return false;
    }

private:
    std::function<void()> measure_;
};

}  // namespace

void bindGeometry(QWidget* view, Binding<double> binding, std::function<double(const QWidget&)> reader) {
    if (!view || !reader) return;
    platform::preferences::onChange<GeometryPreference>(view, [binding](const double& value) { binding.set(value); });
    QPointer<QWidget> weak(view);
    new LayoutWatcher(view, [weak, reader] {
        if (weak) platform::preferences::publish<GeometryPreference>(weak, reader(*weak));
    });
}

void readSize(QWidget* view, Binding<QSizeF> binding) {
    if (!view) return;
    platform::preferences::onChange<SizePreferenceKey>(view, [binding](const QSizeF& size) { binding.set(size); });
    QPointer<QWidget> weak(view);
    new LayoutWatcher(view, [weak] {
        if (weak) platform::preferences::publish<SizePreferenceKey>(weak, QSizeF(weak->size()));
    });
}

void readBounds(QWidget* view, QUuid id, Binding<std::map<QUuid, QRectF>> binding, const QWidget* coordinateSpace) {
    if (!view) return;
    platform::preferences::onChange<IdentifiableBoundsPreferenceKey>(
        view, [binding, id](const IdentifiableBoundsPreferenceKey::Value& entries) {
            // Copies the map, changes one entry and writes it all back, so other identifiers keep
            // their entries.
            auto dictionary = binding.get();
            // The first entry is filed under this reader's own identifier, whatever identifier it carries.
            if (entries.empty()) dictionary.erase(id);
            else dictionary[id] = entries.front().bounds;
            binding.set(dictionary);
        });
    QPointer<QWidget> weak(view);
    QPointer<const QWidget> space(coordinateSpace);
    const bool inSpace = coordinateSpace != nullptr;
    new LayoutWatcher(view, [weak, space, inSpace, id] {
        if (!weak) return;
        QRectF bounds = QRectF(weak->rect());
        // mapTo needs the space to be an ancestor of the widget. A 100 by 40 widget at (10, 20) in
        // it gives (10, 20, 100, 40); once the space is destroyed, the widget's own rectangle (0,
        // 0, 100, 40) is reported.
        if (inSpace && space) bounds = QRectF(weak->mapTo(space.data(), QPoint(0, 0)), QSizeF(weak->size()));
        platform::preferences::publish<IdentifiableBoundsPreferenceKey>(
            weak, IdentifiableBoundsPreferenceKey::Value{IdentifiableBoundsPreferenceData{id, bounds}});
    });
}

}  // namespace brenlow
