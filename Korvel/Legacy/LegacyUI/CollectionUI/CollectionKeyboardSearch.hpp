#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

#include <QString>

namespace korvel {

/// The type-ahead of a list: letters typed within the desktop's keyboard interval of each other make a prefix,
/// and the list moves to the next item whose title starts with it; one letter typed again steps through the
/// items that start with that letter. It keeps only what was typed; the list gives the titles.
class CollectionKeyboardSearch {
public:
    /// What to look for after a key: the prefix, and whether the search starts past the current item (a new
    /// search, or a repeated letter) or may stay on it (a longer prefix).
    struct Query {
        QString prefix;
        bool pastCurrent = false;
    };

    /// Adds the text of a key press made at `timestamp` (milliseconds, 0 when unknown). None for a key that
    /// types nothing to search with: no printable text, a modifier other than Shift, or a space that would
    /// start a search.
    std::optional<Query> type(const QString& text, Qt::KeyboardModifiers modifiers, std::uint64_t timestamp,
                              std::uint64_t interval);

    /// The first of `count` items, in list order from `start` round to it again, whose title starts with the
    /// query's prefix (case-insensitive) and that `eligible` accepts.
    static std::optional<std::size_t> find(const Query& query, std::size_t count, std::size_t start,
                                           const std::function<const QString*(std::size_t)>& title,
                                           const std::function<bool(std::size_t)>& eligible);

    /// True while letters typed form a prefix (Space then belongs to it).
    bool isTyping() const { return !typed_.isEmpty(); }
    /// Forgets what was typed (the arrows were used, the list lost the focus).
    void clear() { typed_.clear(); }

private:
    QString typed_;
    std::uint64_t time_ = 0;
};

}  // namespace korvel
