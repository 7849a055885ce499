/*
 * Applies the rules of choosing to a set of keys and reports each click or replacement as a
 * Change. The set is already updated when the Change is returned, and an empty Change means that
 * nothing happened.
 */
#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionSelection.hpp"

namespace korvel {

void CollectionSelection::retain(const std::function<bool(const std::string&)>& exists) {
    for (auto it = keys_.begin(); it != keys_.end();) it = exists(*it) ? std::next(it) : keys_.erase(it);
}

CollectionSelection::Change CollectionSelection::click(const std::string& key, bool extend,
                                                       const std::function<bool()>& mayChoose) {
    Change change;
    if (contains(key)) {
        // In a single choice only `extend` can give up the chosen item.
        if (!(extend || multiple)) return change;
        if (!allowsEmpty && keys_.size() == 1) return change;
        keys_.erase(key);
        change.removed.push_back(key);
        return change;
    }
    if (mayChoose && !mayChoose()) return change;
    if (!multiple) {
        change.removed.assign(keys_.begin(), keys_.end());
        keys_.clear();
    }
    keys_.insert(key);
    change.added.push_back(key);
    return change;
}

CollectionSelection::Change CollectionSelection::only(const std::string& key) {
    std::set<std::string> alone{key};
    return replace(std::move(alone));
}

CollectionSelection::Change CollectionSelection::replace(std::set<std::string> keys) {
    Change change;
    // Both differences are taken before the move below: {a, b} replaced by {b, c} removes a and
    // adds c, and b is in neither list.
    for (const auto& key : keys_)
        if (!keys.count(key)) change.removed.push_back(key);
    for (const auto& key : keys)
        if (!keys_.count(key)) change.added.push_back(key);
    keys_ = std::move(keys);
    return change;
}

}  // namespace korvel
