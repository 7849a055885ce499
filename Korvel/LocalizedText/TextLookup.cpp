#include "Korvel/LocalizedText/TextLookup.hpp"

#include <mutex>

#include "BrenlowFoundation/Logging/AppLogger.hpp"
#include "Korvel/LocalizedText/LocaleSelection.hpp"
#include "Platform/Core/DataFolder.hpp"
#include "Platform/Core/Formatting/FormattingBackend.hpp"

namespace korvel::LocalizedString {

std::string lookupIn(const TranslationTable& table, std::string_view key, std::string_view english,
                     std::span<const FormatArgument> arguments, const platform::FormattingBackend& backend) {
    if (const auto* translated = table.format(key); translated && argumentsMatch(arguments, translated->signature())) {
        return formatText(*translated, arguments, backend);
    }
    return formatText(FormatString::parse(english), arguments, backend);
}

std::string lookup(std::string_view key, std::string_view english, std::initializer_list<FormatArgument> arguments) {
    const auto backend = platform::FormattingBackend::current();
    return lookupIn(bundle(), key, english, std::span(arguments.begin(), arguments.size()), *backend);
}

std::string countFormat(std::int64_t count, std::string_view key, std::string_view english) {
    return lookup(key, english, {FormatArgument(count)});
}

const TranslationTable& bundle() {
    static const TranslationTable table = [] {
        const auto candidates = translationLocaleCandidates(LocaleEnvironment::current());
        const auto folder = translationFolder();
        if (const auto file = findTranslationTable(folder, candidates)) {
            auto loaded = TranslationTable::load(*file, englishEntries());
            brenlow::AppLogger::infoWithCategory(
                "Texts: " + std::to_string(loaded.size()) + " translations from " + file->string(), "texts");
            return loaded;
        }
        return TranslationTable();
    }();
    return table;
}

}  // namespace korvel::LocalizedString

namespace korvel::LocalizedString {

std::filesystem::path translationFolder() { return platform::dataFolder() / "Texts"; }

}  // namespace korvel::LocalizedString
