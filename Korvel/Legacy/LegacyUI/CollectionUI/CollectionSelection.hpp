#pragma once

#include <cstddef>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace korvel {

/// What a list has chosen, by its items' canonical identifiers, and the rules of choosing. A click, a single
/// choice and a range each say what they added and removed, so that the view marks its items and tells its
/// delegate; the selection knows nothing of widgets or index paths.
class CollectionSelection {
public:
    struct Change {
        std::vector<std::string> added;
        std::vector<std::string> removed;
        bool isEmpty() const { return added.empty() && removed.empty(); }
    };

    /// More than one item may be chosen.
    bool multiple = false;
    /// The last chosen item may be given up.
    bool allowsEmpty = true;

    bool contains(const std::string& key) const { return keys_.count(key) > 0; }
    std::size_t size() const { return keys_.size(); }
    bool empty() const { return keys_.empty(); }
    const std::set<std::string>& keys() const { return keys_; }

    /// Programmatic changes: no rules apply.
    void add(const std::string& key) { keys_.insert(key); }
    void remove(const std::string& key) { keys_.erase(key); }
    void clear() { keys_.clear(); }
    /// Keeps the keys `exists` accepts: what left the list leaves the choice.
    void retain(const std::function<bool(const std::string&)>& exists);

    /// A click on `key`. A chosen item clicked in a multiple choice, or with `extend`, leaves it (not the last
    /// one where the choice may not be empty); a chosen item clicked alone changes nothing. An item not chosen
    /// joins when `mayChoose` allows it: alone, unless the choice is multiple.
    Change click(const std::string& key, bool extend, const std::function<bool()>& mayChoose);
    /// `key` and nothing else.
    Change only(const std::string& key);
    /// Exactly `keys` (a range from the anchor).
    Change replace(std::set<std::string> keys);

private:
    std::set<std::string> keys_;
};

}  // namespace korvel
