#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

namespace korvel {

/// A history that keeps at most `maxCount` elements, oldest first: every insertion trims from the front, so
/// inserting at the front of a full collection drops the inserted element itself. Writing `elements` or
/// `maxCount` directly trims nothing until the next insertion. A negative cap keeps nothing.
template <class T>
struct CappedCollection {
    std::vector<T> elements;
    std::int64_t maxCount = 0;

    explicit CappedCollection(std::int64_t cap) : maxCount(cap) {}
    /// The listed elements, with a cap of their number.
    CappedCollection(std::initializer_list<T> literal)
        : elements(literal), maxCount(static_cast<std::int64_t>(literal.size())) {}

    /// Appends, then trims; the first element the trim removed, if any.
    std::optional<T> append(T element) {
        elements.push_back(std::move(element));
        return first(evictOverflow());
    }
    /// Appends all in order, then trims; every removed element, oldest first.
    std::vector<T> append(const std::vector<T>& sequence) {
        elements.insert(elements.end(), sequence.begin(), sequence.end());
        return evictOverflow();
    }
    std::optional<T> insert(T element, std::size_t position) {
        elements.insert(elements.begin() + static_cast<std::ptrdiff_t>(position), std::move(element));
        return first(evictOverflow());
    }
    std::vector<T> insert(const std::vector<T>& sequence, std::size_t position) {
        elements.insert(elements.begin() + static_cast<std::ptrdiff_t>(position), sequence.begin(), sequence.end());
        return evictOverflow();
    }

    /// Removes the oldest elements beyond the cap and gives them back in order.
    std::vector<T> evictOverflow() {
        const std::int64_t cap = maxCount < 0 ? 0 : maxCount;
        const std::int64_t surplus = static_cast<std::int64_t>(elements.size()) - cap;
        if (surplus <= 0) return {};
        const auto end = elements.begin() + static_cast<std::ptrdiff_t>(surplus);
        std::vector<T> removed(std::make_move_iterator(elements.begin()), std::make_move_iterator(end));
        elements.erase(elements.begin(), end);
        return removed;
    }

    std::optional<T> last() const {
        if (elements.empty()) return std::nullopt;
        return elements.back();
    }
    const T& operator[](std::size_t position) const { return elements[position]; }
    std::size_t count() const { return elements.size(); }
    bool isEmpty() const { return elements.empty(); }
    auto begin() const { return elements.begin(); }
    auto end() const { return elements.end(); }

private:
    static std::optional<T> first(std::vector<T> removed) {
        if (removed.empty()) return std::nullopt;
        return std::move(removed.front());
    }
};

}  // namespace korvel
