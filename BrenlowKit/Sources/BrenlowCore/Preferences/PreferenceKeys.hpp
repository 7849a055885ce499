#pragma once

#include <functional>
#include <vector>

#include <QRectF>
#include <QSizeF>
#include <QUuid>
#include <QVariant>

namespace brenlow {

/// The bounds of a view, filed under an identifier. Equal only when every coordinate is exactly equal, so a
/// moved view counts as a change.
struct IdentifiableBoundsPreferenceData {
    QUuid id;
    QRectF bounds;
    bool operator==(const IdentifiableBoundsPreferenceData& other) const {
        return id == other.id && bounds.x() == other.bounds.x() && bounds.y() == other.bounds.y() &&
               bounds.width() == other.bounds.width() && bounds.height() == other.bounds.height();
    }
};

/// A dimension filed under any comparable identifier.
struct IdentifiableDimensionPreferenceData {
    QVariant id;
    double dimension = 0;
    bool operator==(const IdentifiableDimensionPreferenceData& other) const {
        return id == other.id && dimension == other.dimension;
    }
};

/// A size filed under any comparable identifier.
struct IdentifiableSizePreferenceData {
    QVariant id;
    QSizeF size;
    bool operator==(const IdentifiableSizePreferenceData& other) const {
        return id == other.id && size.width() == other.size.width() && size.height() == other.size.height();
    }
};

// Preference keys (platform::preferences): how contributions below a view combine.

/// Every contributor's entries, in tree order.
struct IdentifiableBoundsPreferenceKey {
    using Value = std::vector<IdentifiableBoundsPreferenceData>;
    static Value defaultValue() { return {}; }
    static void reduce(Value& value, const Value& next) { value.insert(value.end(), next.begin(), next.end()); }
};

/// The last contributor wins.
struct DimensionPreferenceKey {
    using Value = double;
    static Value defaultValue() { return 0; }
    static void reduce(Value& value, const Value& next) { value = next; }
};

/// The last contributor wins.
struct SizePreferenceKey {
    using Value = QSizeF;
    static Value defaultValue() { return QSizeF(0, 0); }
    static void reduce(Value& value, const Value& next) { value = next; }
};

/// The environment value that lets content close what presents it (a sheet): absent unless an ancestor set it.
struct DismissActionKey {
    using Value = std::function<void()>;
    static Value defaultValue() { return {}; }
};

}  // namespace brenlow
