#pragma once

#include <any>
#include <functional>
#include <map>
#include <typeindex>
#include <vector>

#include <QObject>

namespace platform::detail {

/// What a widget (or any QObject) keeps for the environment and preference mechanisms: its own environment
/// values, its preference contributions and the preference handlers it installed. It is a hidden child object,
/// so it lives and dies with its owner.
class ViewStore final : public QObject {
public:
    explicit ViewStore(QObject* owner);

    /// The store of `object`, made on first use when `create` is set.
    static ViewStore* of(const QObject* object, bool create);

    std::map<std::type_index, std::any> environment;
    std::map<std::type_index, std::any> contributions;
    struct Handler {
        std::function<void()> recompute;
    };
    std::map<std::type_index, std::vector<Handler>> preferenceHandlers;
    std::map<std::type_index, std::vector<std::function<void()>>> environmentObservers;
};

/// Every QObject below `root` (itself included) in depth-first order, children in their order, the stores
/// skipped.
void forEachInTree(QObject* root, const std::function<void(QObject*)>& visit);

}  // namespace platform::detail
