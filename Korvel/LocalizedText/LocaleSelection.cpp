#include "Korvel/LocalizedText/LocaleSelection.hpp"

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace korvel {

namespace {

std::optional<std::string> variable(const char* name) {
    const char* value = std::getenv(name);
    if (!value) {
        return std::nullopt;
    }
    return std::string(value);
}

bool isSet(const std::optional<std::string>& value) { return value && !value->empty(); }

bool isPlainName(std::string_view name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}

// "pt_BR.UTF-8@euro" without codeset and modifier.
std::string_view baseName(std::string_view name) {
    const auto end = name.find_first_of(".@");
    return name.substr(0, end);
}

bool isEnglish(std::string_view name) {
    const auto language = name.substr(0, name.find_first_of("_-"));
    return language == "en";
}

}  // namespace

LocaleEnvironment LocaleEnvironment::current() {
    return LocaleEnvironment{variable("LANGUAGE"), variable("LC_ALL"), variable("LC_MESSAGES"), variable("LANG")};
}

std::vector<std::string> translationLocaleCandidates(const LocaleEnvironment& environment) {
    std::optional<std::string> messages;
    for (const auto* value : {&environment.lcAll, &environment.lcMessages, &environment.lang}) {
        if (isSet(*value)) {
            messages = *value;
            break;
        }
    }
    if (!messages) {
        return {};
    }
    const auto messagesBase = baseName(*messages);
    if (messagesBase == "C" || messagesBase == "POSIX") {
        return {};
    }

    std::vector<std::string> names;
    if (isSet(environment.language)) {
        std::string_view list = *environment.language;
        while (!list.empty()) {
            const auto colon = list.find(':');
            names.emplace_back(list.substr(0, colon));
            list = colon == std::string_view::npos ? std::string_view{} : list.substr(colon + 1);
        }
    }
    names.push_back(*messages);

    std::vector<std::string> candidates;
    auto add = [&](std::string_view name) {
        if (isPlainName(name) && std::find(candidates.begin(), candidates.end(), name) == candidates.end()) {
            candidates.emplace_back(name);
        }
    };
    for (const auto& name : names) {
        const auto base = baseName(name);
        if (base.empty() || base == "C" || base == "POSIX") {
            continue;
        }
        if (isEnglish(base)) {
            break;
        }
        add(base);
        const auto separator = base.find_first_of("_-");
        if (separator != std::string_view::npos) {
            add(base.substr(0, separator));
        }
    }
    return candidates;
}

std::filesystem::path translationTableFile(const std::filesystem::path& folder, const std::string& locale) {
    return folder / ("Localizable." + locale + ".json");
}

std::optional<std::filesystem::path> findTranslationTable(const std::filesystem::path& folder,
                                                          const std::vector<std::string>& candidates) {
    for (const auto& locale : candidates) {
        const auto file = translationTableFile(folder, locale);
        std::error_code error;
        if (std::filesystem::is_regular_file(file, error)) {
            return file;
        }
    }
    return std::nullopt;
}

}  // namespace korvel
