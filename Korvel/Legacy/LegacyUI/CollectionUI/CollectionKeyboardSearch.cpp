/*
 * Turns key presses into a growing prefix and walks a list once round for a matching title. The
 * Query from type() is what find() takes, but find() reads only its prefix, so the caller has to
 * turn pastCurrent into a start index.
 */
#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionKeyboardSearch.hpp"

namespace korvel {

std::optional<CollectionKeyboardSearch::Query> CollectionKeyboardSearch::type(const QString& text,
                                                                              Qt::KeyboardModifiers modifiers,
                                                                              std::uint64_t timestamp,
                                                                              std::uint64_t interval) {
    if (text.isEmpty() || !text.at(0).isPrint()) return std::nullopt;
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return std::nullopt;
    if (typed_.isEmpty() && text.trimmed().isEmpty()) return std::nullopt;
    // The order test keeps the unsigned subtraction from wrapping when times run backwards. With
    // an interval of 400, keys at 1000 and 1300 share a prefix, and one at 1800 starts anew.
    if (time_ && timestamp && timestamp > time_ && timestamp - time_ > interval) typed_.clear();
    if (timestamp) time_ = timestamp;
    typed_ += text;
    // "aa" gives the prefix "a" past the current item; "ab" gives "ab", which may stay on it.
    const bool repeated = typed_.size() > 1 && typed_.count(typed_.at(0)) == typed_.size();
    return Query{repeated ? typed_.left(1) : typed_, typed_.size() == 1 || repeated};
}

std::optional<std::size_t> CollectionKeyboardSearch::find(const Query& query, std::size_t count, std::size_t start,
                                                          const std::function<const QString*(std::size_t)>& title,
                                                          const std::function<bool(std::size_t)>& eligible) {
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t index = (start + k) % count;
        const QString* text = title(index);
        if (text && text->startsWith(query.prefix, Qt::CaseInsensitive) && eligible(index)) return index;
    }
    return std::nullopt;
}

}  // namespace korvel
