#pragma once

#include <functional>
#include <map>

#include <QRectF>
#include <QUuid>
#include <QWidget>

#include "BrenlowCore/Bindings/Binding.hpp"
#include "BrenlowCore/Preferences/PreferenceKeys.hpp"

namespace brenlow {

/// A number measured from views: the largest contribution wins (with equal ones, the later).
struct GeometryPreference {
    using Value = double;
    static Value defaultValue() { return 0; }
    static void reduce(Value& value, const Value& next) {
        if (next >= value) value = next;
    }
};

// Measure a widget each time it is laid out (resized, moved or shown) and write the measurement into a binding,
// through preferences: the value the binding gets is the combined value of the widget's subtree, and it is
// written only when it changes.

/// The number `reader` computes from the widget.
void bindGeometry(QWidget* view, Binding<double> binding, std::function<double(const QWidget&)> reader);
/// The widget's size.
void readSize(QWidget* view, Binding<QSizeF> binding);
/// The widget's bounds (its own rectangle, or its rectangle in `coordinateSpace` when one is given), filed under
/// `id` in a dictionary: only that entry is written; an empty report removes it.
void readBounds(QWidget* view, QUuid id, Binding<std::map<QUuid, QRectF>> binding, const QWidget* coordinateSpace = nullptr);

}  // namespace brenlow
