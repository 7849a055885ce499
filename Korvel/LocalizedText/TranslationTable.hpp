#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Korvel/LocalizedText/FormatString.hpp"

namespace korvel {

/// The translations of the "Localizable" table for one locale, read from our own file:
///
///     {"table": "Localizable", "locale": "de", "texts": {"battery_title": "…", "grouped_items": "%d …"}}
///
/// Only entries that can stand in for their English text are kept: a translation whose placeholders differ from
/// the English text's (more, fewer, another kind, a specifier the formatter does not know), an empty text, a
/// non-text value, a key given twice and a key the program does not have are refused and logged, one line each;
/// the English text is then shown for that key. A file that cannot be read or parsed gives an empty table (and
/// one log line), never an exception.
class TranslationTable {
public:
    /// The English side: each key with its English text, which fixes the placeholders a translation must have.
    struct EnglishEntry {
        std::string_view key;
        std::string_view english;
    };

    /// Files larger than this are not read: the whole English table is a few tens of kilobytes.
    static constexpr std::uintmax_t maximumFileSize = 4 * 1024 * 1024;

    /// An empty table: every key shows its English text.
    TranslationTable() = default;

    static TranslationTable load(const std::filesystem::path& file, std::span<const EnglishEntry> english);
    /// The same from text; `origin` names the source in log lines.
    static TranslationTable parse(std::string_view json, std::span<const EnglishEntry> english,
                                  std::string_view origin);

    /// The translation of `key` (case-sensitive), when the table has an accepted one.
    std::optional<std::string_view> text(std::string_view key) const;
    /// The parsed form of the translation, ready to format.
    const FormatString* format(std::string_view key) const;

    const std::string& locale() const { return locale_; }
    std::size_t size() const { return texts_.size(); }
    /// The keys whose entries were refused, in key order.
    const std::vector<std::string>& refusedKeys() const { return refused_; }

private:
    struct Translation {
        std::string text;
        FormatString format;
    };
    std::string locale_;
    std::map<std::string, Translation, std::less<>> texts_;
    std::vector<std::string> refused_;
};

}  // namespace korvel
