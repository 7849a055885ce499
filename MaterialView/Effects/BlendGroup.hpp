#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include <QString>

namespace brenlow {

/// A named group of material views: the views that share one group carry its name on their backdrops. Views
/// hold a group weakly; when the last owner lets it go it announces its end ("MaterialView.BlendGroup.deinit"
/// with its value) to the views, on the main queue, and those still carrying its name take names of their own.
/// A group may be released on any thread.
class BlendGroup {
public:
    static inline const QString deinitNotification = QStringLiteral("MaterialView.BlendGroup.deinit");

    BlendGroup();
    ~BlendGroup();
    BlendGroup(const BlendGroup&) = delete;
    BlendGroup& operator=(const BlendGroup&) = delete;

    /// A new UUID in upper-case hexadecimal with hyphens, made with the group.
    const QString& value() const { return value_; }

    /// The group of the whole process (never released, so it never announces an end).
    static std::shared_ptr<BlendGroup> shared();

    using ObserverId = std::uint64_t;
    /// Calls `observer` on the main queue with the value of every group that ends from now on.
    static ObserverId observeDeinit(std::function<void(const QString& value)> observer);
    static void removeObserver(ObserverId id);

private:
    QString value_;
};

}  // namespace brenlow
