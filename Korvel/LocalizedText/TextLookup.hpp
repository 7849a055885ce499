#pragma once

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "Korvel/LocalizedText/TextFormatter.hpp"
#include "Korvel/LocalizedText/TranslationTable.hpp"

namespace platform {
class FormattingBackend;
}

namespace korvel::LocalizedString {

/// The text of `key` from `table` (its English text when the table has no accepted entry for it), formatted
/// with `arguments`. A translation that cannot take the arguments falls back to the English text; the English
/// text itself is checked when the program is built.
std::string lookupIn(const TranslationTable& table, std::string_view key, std::string_view english,
                     std::span<const FormatArgument> arguments, const platform::FormattingBackend& backend);

/// The one lookup every member performs: the process's table and the formatting backend installed now.
std::string lookup(std::string_view key, std::string_view english, std::initializer_list<FormatArgument> arguments);

/// A text that takes one integer (`groupedItems` is this with "grouped_items").
std::string countFormat(std::int64_t count, std::string_view key, std::string_view english);

/// The table of the process: the translations for the user's locale (LANGUAGE, LC_ALL, LC_MESSAGES, LANG) from
/// the translation folder, read on first use and kept for the life of the process; empty when there is none.
const TranslationTable& bundle();

/// The folder the process's table is read from: `<data folder>/Texts`.
std::filesystem::path translationFolder();

/// The English side of the table, generated with the members (every key in table order).
std::span<const TranslationTable::EnglishEntry> englishEntries();

}  // namespace korvel::LocalizedString
