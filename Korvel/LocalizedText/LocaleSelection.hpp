#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace korvel {

/// The variables that choose the language of messages, as the C library reads them.
struct LocaleEnvironment {
    std::optional<std::string> language;    // LANGUAGE: a colon-separated list of preferences
    std::optional<std::string> lcAll;       // LC_ALL
    std::optional<std::string> lcMessages;  // LC_MESSAGES
    std::optional<std::string> lang;        // LANG

    static LocaleEnvironment current();
    bool operator==(const LocaleEnvironment&) const = default;
};

/// The locales to look for a translation table under, most preferred first, following the C library's rules
/// for messages: the messages locale is the first set one of LC_ALL, LC_MESSAGES and LANG; when it is unset,
/// "C" or "POSIX" every text is English (LANGUAGE is then ignored too); otherwise the entries of LANGUAGE come
/// first, then the messages locale. Each name gives itself without codeset and modifier, then its language alone
/// ("pt_BR.UTF-8" gives "pt_BR", "pt"). An English name ends the list, since English is built in. Names that are
/// not plain locale names (anything but letters, digits, "_" and "-") are skipped: they become file names.
std::vector<std::string> translationLocaleCandidates(const LocaleEnvironment& environment);

/// The table file for a locale: `<folder>/Localizable.<locale>.json`.
std::filesystem::path translationTableFile(const std::filesystem::path& folder, const std::string& locale);

/// The first candidate whose table exists in `folder`, or none (English).
std::optional<std::filesystem::path> findTranslationTable(const std::filesystem::path& folder,
                                                          const std::vector<std::string>& candidates);

}  // namespace korvel
