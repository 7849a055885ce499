#include "Korvel/LocalizedText/TranslationTable.hpp"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "BrenlowFoundation/Logging/AppLogger.hpp"

namespace korvel {

namespace {

constexpr std::string_view logCategory = "texts";
constexpr std::string_view tableName = "Localizable";

void logWarning(const std::string& message) { brenlow::AppLogger::warningWithCategory(message, logCategory); }

std::string describe(const std::vector<FormatArgumentKind>& signature) {
    if (signature.empty()) {
        return "no placeholders";
    }
    std::string text;
    for (const auto kind : signature) {
        text += text.empty() ? "" : ", ";
        text += formatArgumentKindName(kind);
    }
    return text;
}

}  // namespace

TranslationTable TranslationTable::load(const std::filesystem::path& file, std::span<const EnglishEntry> english) {
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    if (error) {
        logWarning("Unable to read the text table " + file.string() + ": " + error.message());
        return {};
    }
    if (size > maximumFileSize) {
        logWarning("The text table " + file.string() + " is too large (" + std::to_string(size) + " bytes); using English");
        return {};
    }
    std::ifstream stream(file, std::ios::binary);
    std::ostringstream contents;
    contents << stream.rdbuf();
    if (!stream) {
        logWarning("Unable to read the text table " + file.string());
        return {};
    }
    return parse(contents.str(), english, file.string());
}

TranslationTable TranslationTable::parse(std::string_view json, std::span<const EnglishEntry> english,
                                         std::string_view origin) {
    // Keys given twice inside "texts" would otherwise silently keep the last; find them while parsing.
    std::set<std::string> seen;
    std::set<std::string> duplicated;
    nlohmann::json document;
    try {
        document = nlohmann::json::parse(json, [&](int depth, nlohmann::json::parse_event_t event, nlohmann::json& value) {
            if (event == nlohmann::json::parse_event_t::key && depth == 2 && value.is_string()) {
                if (!seen.insert(value.get<std::string>()).second) {
                    duplicated.insert(value.get<std::string>());
                }
            }
            return true;
        });
    } catch (const nlohmann::json::exception& error) {
        logWarning("The text table " + std::string(origin) + " is not valid JSON (" + error.what() + "); using English");
        return {};
    }
    if (!document.is_object() || !document.contains("texts") || !document["texts"].is_object()) {
        logWarning("The text table " + std::string(origin) + " has no \"texts\" object; using English");
        return {};
    }
    if (document.contains("table") && document["table"] != tableName) {
        logWarning("The text table " + std::string(origin) + " is not a \"Localizable\" table; using English");
        return {};
    }

    std::unordered_map<std::string_view, std::string_view> englishByKey;
    for (const auto& entry : english) {
        englishByKey.emplace(entry.key, entry.english);
    }

    TranslationTable table;
    if (document.contains("locale") && document["locale"].is_string()) {
        table.locale_ = document["locale"].get<std::string>();
    }
    auto refuse = [&](const std::string& key, const std::string& reason) {
        table.refused_.push_back(key);
        logWarning("Translation of \"" + key + "\" in " + std::string(origin) + " refused: " + reason);
    };
    for (const auto& [key, value] : document["texts"].items()) {
        if (duplicated.count(key)) {
            if (!table.texts_.count(key) &&
                std::find(table.refused_.begin(), table.refused_.end(), key) == table.refused_.end()) {
                refuse(key, "the key is given more than once");
            }
            continue;
        }
        const auto englishText = englishByKey.find(key);
        if (englishText == englishByKey.end()) {
            refuse(key, "the program has no such key");
            continue;
        }
        if (!value.is_string()) {
            refuse(key, "the translation is not a text");
            continue;
        }
        auto text = value.get<std::string>();
        if (text.empty()) {
            refuse(key, "the translation is empty");
            continue;
        }
        try {
            auto format = FormatString::parse(text);
            const auto expected = FormatString::parse(englishText->second).signature();
            if (format.signature() != expected) {
                refuse(key, "its placeholders (" + describe(format.signature()) + ") differ from the English text's (" +
                                describe(expected) + ")");
                continue;
            }
            table.texts_.emplace(key, Translation{std::move(text), std::move(format)});
        } catch (const FormatString::Error& error) {
            refuse(key, error.what());
        }
    }
    return table;
}

std::optional<std::string_view> TranslationTable::text(std::string_view key) const {
    const auto found = texts_.find(key);
    if (found == texts_.end()) {
        return std::nullopt;
    }
    return found->second.text;
}

const FormatString* TranslationTable::format(std::string_view key) const {
    const auto found = texts_.find(key);
    return found == texts_.end() ? nullptr : &found->second.format;
}

}  // namespace korvel
