#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <unordered_set>
#include <vector>

namespace brenlow {

/// The present values, in order.
template <class T>
std::vector<T> compacted(const std::vector<std::optional<T>>& values) {
    std::vector<T> out;
    for (const auto& value : values)
        if (value) out.push_back(*value);
    return out;
}

/// Consecutive runs of `size` elements, the last one shorter; no chunks for an empty collection or a size of
/// zero or less.
template <class Collection>
auto chunked(const Collection& collection, std::ptrdiff_t size) {
    using T = typename Collection::value_type;
    std::vector<std::vector<T>> chunks;
    if (size <= 0) return chunks;
    const auto count = static_cast<std::ptrdiff_t>(std::size(collection));
    const auto first = std::begin(collection);
    for (std::ptrdiff_t start = 0; start < count; start += size) {
        const auto end = std::min(start + size, count);
        chunks.emplace_back(std::next(first, start), std::next(first, end));
    }
    return chunks;
}

/// Removes the element at `from` and inserts it at `to`, counted after the removal.
template <class T>
void moveElement(std::vector<T>& array, std::size_t from, std::size_t to) {
    T element = std::move(array.at(from));
    array.erase(array.begin() + static_cast<std::ptrdiff_t>(from));
    array.insert(array.begin() + static_cast<std::ptrdiff_t>(std::min(to, array.size())), std::move(element));
}

/// The first occurrence of every element, in input order.
template <class T>
std::vector<T> removingDuplicates(const std::vector<T>& array) {
    std::unordered_set<T> seen;
    std::vector<T> out;
    for (const auto& element : array)
        if (seen.insert(element).second) out.push_back(element);
    return out;
}
template <class T>
void removeDuplicates(std::vector<T>& array) {
    array = removingDuplicates(array);
}

/// The count minus one (-1 when empty).
template <class Collection>
std::ptrdiff_t lastOffset(const Collection& collection) {
    return static_cast<std::ptrdiff_t>(std::size(collection)) - 1;
}
/// The element at `index` when the collection has it, else none.
template <class Collection>
auto safeSubscript(const Collection& collection, std::ptrdiff_t index)
    -> std::optional<typename Collection::value_type> {
    if (index < 0 || index >= static_cast<std::ptrdiff_t>(std::size(collection))) return std::nullopt;
    return *std::next(std::begin(collection), index);
}
/// The element `offset` positions after the first, else none.
template <class Collection>
auto safeElementAtOffset(const Collection& collection, std::ptrdiff_t offset) {
    return safeSubscript(collection, offset);
}

/// The sum from 0, in order, in the element type.
template <class Collection>
auto sum(const Collection& collection) {
    typename Collection::value_type total = 0;
    for (const auto& element : collection) total = total + element;
    return total;
}
/// The mean of integers as a double; 0 when empty.
template <class Collection>
    requires std::integral<typename Collection::value_type>
double average(const Collection& collection) {
    if (std::size(collection) == 0) return 0;
    return static_cast<double>(sum(collection)) / static_cast<double>(std::size(collection));
}
/// The mean in the element type; 0 when empty.
template <class Collection>
    requires std::floating_point<typename Collection::value_type>
auto floatingAverage(const Collection& collection) {
    using T = typename Collection::value_type;
    if (std::size(collection) == 0) return T(0);
    return sum(collection) / static_cast<T>(std::size(collection));
}
/// The mean by integer division (toward zero); 0 when empty.
template <class Collection>
    requires std::integral<typename Collection::value_type>
auto integerAverage(const Collection& collection) {
    using T = typename Collection::value_type;
    if (std::size(collection) == 0) return T(0);
    return static_cast<T>(sum(collection) / static_cast<T>(std::size(collection)));
}

}  // namespace brenlow
