// Writes the members of LocalizedString from the text table's data file, so that each key, its English text and
// its arguments are written down once. Run by the build; refuses a data file that breaks a rule of the table
// (malformed keys, two keys or two members of one name, a placeholder that does not match the arguments).
//
//   korvel-text-table-generator <Localizable.json> <LocalizedString.hpp> <LocalizedStringMembers.cpp>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Korvel/LocalizedText/FormatString.hpp"

namespace {

using korvel::FormatArgumentKind;
using korvel::FormatString;

struct Argument {
    std::string name;
    FormatArgumentKind kind;
};

struct Entry {
    std::string key;
    std::string english;
    std::string member;
    bool formatted = false;
    std::vector<Argument> arguments;
};

struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

bool isLower(char c) { return c >= 'a' && c <= 'z'; }
bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool isAlnum(char c) { return isLower(c) || isUpper(c) || (c >= '0' && c <= '9'); }

// Words of letters and digits joined by underscores, lowercase but for capitals after a segment's first letter
// (statistic names such as "coreClockMHz") and a capital first letter (the sidebar's "Optimizer_title").
void checkKey(const std::string& key) {
    bool segmentStart = true;
    if (key.empty() || !(isLower(key.front()) || isUpper(key.front()))) {
        throw Failure("key \"" + key + "\" must start with a letter");
    }
    for (std::size_t i = 0; i < key.size(); ++i) {
        const char c = key[i];
        if (c == '_') {
            if (segmentStart) throw Failure("key \"" + key + "\" has an empty segment");
            segmentStart = true;
            continue;
        }
        if (!isAlnum(c)) throw Failure("key \"" + key + "\" may hold only letters, digits and underscores");
        segmentStart = false;
    }
    if (segmentStart) throw Failure("key \"" + key + "\" ends with an underscore");
}

// The key in lower camel case: cut at the underscores, the first segment with a small first letter and the rest
// unchanged, each later one with a capital first letter and the rest unchanged.
std::string memberName(const std::string& key) {
    std::string name(1, isUpper(key.front()) ? static_cast<char>(key.front() - 'A' + 'a') : key.front());
    bool capitalise = false;
    for (const char c : key.substr(1)) {
        if (c == '_') {
            capitalise = true;
            continue;
        }
        name += capitalise && isLower(c) ? static_cast<char>(c - 'a' + 'A') : c;
        capitalise = false;
    }
    return name;
}

const std::set<std::string>& reservedWords() {
    static const std::set<std::string> words = {
        "alignas", "alignof", "and", "asm", "auto", "bool", "break", "case", "catch", "char", "class", "concept",
        "const", "consteval", "constexpr", "constinit", "continue", "default", "delete", "do", "double", "else",
        "enum", "explicit", "export", "extern", "false", "float", "for", "friend", "goto", "if", "inline", "int",
        "long", "mutable", "namespace", "new", "noexcept", "not", "nullptr", "operator", "or", "private",
        "protected", "public", "register", "requires", "return", "short", "signed", "sizeof", "static", "struct",
        "switch", "template", "this", "throw", "true", "try", "typedef", "typeid", "typename", "union", "unsigned",
        "using", "virtual", "void", "volatile", "while", "xor",
        // names the generated namespace already uses
        "lookup", "lookupIn", "countFormat", "bundle", "translationFolder", "englishEntries", "entries"};
    return words;
}

// A C++ string literal holding exactly these bytes: printable ASCII as itself, everything else (line breaks,
// UTF-8 sequences) as three-digit octal escapes, which never run into a following character.
std::string literal(const std::string& text) {
    std::string out = "\"";
    for (const unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '?') {
            out += "\\?";  // no trigraphs
        } else if (c >= 0x20 && c < 0x7f) {
            out += static_cast<char>(c);
        } else {
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\%03o", c);
            out += escape;
        }
    }
    return out + "\"";
}

// The text as a comment may show it: on one line, "*/" broken up.
std::string commentText(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            out += "\\n";
        } else if (text[i] == '*' && i + 1 < text.size() && text[i + 1] == '/') {
            out += "* ";
        } else {
            out += text[i];
        }
    }
    return out;
}

std::vector<Entry> readEntries(const std::string& path) {
    std::ifstream stream(path, std::ios::binary);
    if (!stream) throw Failure("cannot read " + path);
    nlohmann::json document;
    try {
        document = nlohmann::json::parse(stream);
    } catch (const nlohmann::json::exception& error) {
        throw Failure(path + " is not valid JSON: " + error.what());
    }
    if (document.value("table", "") != "Localizable" || !document.contains("texts") || !document["texts"].is_array()) {
        throw Failure(path + " must hold {\"table\": \"Localizable\", \"texts\": [...]}");
    }
    std::vector<Entry> entries;
    std::set<std::string> keys;
    std::set<std::string> members;
    for (const auto& item : document["texts"]) {
        Entry entry;
        entry.key = item.at("key").get<std::string>();
        entry.english = item.at("english").get<std::string>();
        checkKey(entry.key);
        if (!keys.insert(entry.key).second) throw Failure("key \"" + entry.key + "\" is given twice");
        if (item.contains("member")) {
            // A key that differs from another only in case names its member itself.
            entry.member = item.at("member").get<std::string>();
            if (entry.member.empty() || !isLower(entry.member.front()) ||
                !std::all_of(entry.member.begin(), entry.member.end(), isAlnum)) {
                throw Failure("key \"" + entry.key + "\": member name \"" + entry.member + "\" is not usable");
            }
        } else {
            entry.member = memberName(entry.key);
        }
        if (!members.insert(entry.member).second) {
            throw Failure("key \"" + entry.key + "\" gives the member name " + entry.member + " a second time");
        }
        if (reservedWords().count(entry.member)) {
            throw Failure("key \"" + entry.key + "\" gives a reserved member name");
        }
        if (entry.english.empty()) throw Failure("key \"" + entry.key + "\" has an empty English text");
        std::set<std::string> argumentNames;
        if (item.contains("arguments")) {
            entry.formatted = true;
            for (const auto& argument : item["arguments"]) {
                const auto name = argument.at("name").get<std::string>();
                const auto type = argument.at("type").get<std::string>();
                if (name.empty() || !isLower(name.front()) ||
                    !std::all_of(name.begin(), name.end(), isAlnum) || reservedWords().count(name) ||
                    !argumentNames.insert(name).second) {
                    throw Failure("key \"" + entry.key + "\": argument name \"" + name + "\" is not usable");
                }
                if (type != "value" && type != "integer") {
                    throw Failure("key \"" + entry.key + "\": argument type must be \"value\" or \"integer\"");
                }
                entry.arguments.push_back(
                    {name, type == "value" ? FormatArgumentKind::value : FormatArgumentKind::integer});
            }
            if (entry.arguments.empty()) throw Failure("key \"" + entry.key + "\": an empty argument list");
        }
        std::vector<FormatArgumentKind> declared;
        for (const auto& argument : entry.arguments) declared.push_back(argument.kind);
        try {
            const auto format = FormatString::parse(entry.english);
            if (format.signature() != declared) {
                throw Failure("key \"" + entry.key + "\": the English text's placeholders do not match its arguments");
            }
        } catch (const FormatString::Error& error) {
            throw Failure("key \"" + entry.key + "\": " + error.what());
        }
        if (!entry.formatted && entry.english.find('%') != std::string::npos) {
            throw Failure("key \"" + entry.key + "\": a static text holds no percent sign");
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::string parameterList(const Entry& entry) {
    std::string list;
    for (const auto& argument : entry.arguments) {
        if (!list.empty()) list += ", ";
        list += argument.kind == FormatArgumentKind::value ? "const TextArgument& " : "std::int64_t ";
        list += argument.name;
    }
    return list;
}

std::string header(const std::vector<Entry>& entries) {
    std::ostringstream out;
    out << "// Generated from Korvel/LocalizedText/Localizable.json by korvel-text-table-generator; do not edit.\n"
           "#pragma once\n\n"
           "#include <cstdint>\n#include <span>\n#include <string>\n\n"
           "#include \"Korvel/LocalizedText/TextArgument.hpp\"\n"
           "#include \"Korvel/LocalizedText/TextLookup.hpp\"\n\n"
           "/// The interface texts of Korvel, one member per key of the \"Localizable\" table. A static text is\n"
           "/// looked up on its first read and then kept; a text with arguments is looked up and formatted at each\n"
           "/// call. Either gives the English text when the user's translation has no entry for the key.\n"
           "namespace korvel::LocalizedString {\n\n";
    for (const auto& entry : entries) {
        out << "/// " << entry.key << ": \"" << commentText(entry.english) << "\"\n";
        if (entry.formatted) {
            out << "std::string " << entry.member << "(" << parameterList(entry) << ");\n";
        } else {
            out << "const std::string& " << entry.member << "();\n";
        }
    }
    out << "\n/// One key of the table, for tools and tests that go through all of them.\n"
           "struct Entry {\n"
           "    const char* key;\n"
           "    const char* english;\n"
           "    const char* member;\n"
           "    /// The static text's member; null for a text with arguments.\n"
           "    const std::string& (*staticText)();\n"
           "    /// \"value\" and \"integer\", comma-separated, in argument order; empty for a static text.\n"
           "    const char* arguments;\n"
           "};\n\n"
           "/// Every key, in table order.\n"
           "std::span<const Entry> entries();\n\n"
           "}  // namespace korvel::LocalizedString\n";
    return out.str();
}

std::string source(const std::vector<Entry>& entries) {
    std::ostringstream out;
    out << "// Generated from Korvel/LocalizedText/Localizable.json by korvel-text-table-generator; do not edit.\n"
           "#include \"Korvel/LocalizedText/LocalizedString.hpp\"\n\n"
           "#include <array>\n#include <iterator>\n\n"
           "namespace korvel::LocalizedString {\n\n";
    for (const auto& entry : entries) {
        if (!entry.formatted) {
            out << "const std::string& " << entry.member << "() {\n"
                << "    static const std::string text = lookup(" << literal(entry.key) << ", "
                << literal(entry.english) << ", {});\n"
                << "    return text;\n}\n\n";
            continue;
        }
        out << "std::string " << entry.member << "(" << parameterList(entry) << ") {\n";
        if (entry.arguments.size() == 1 && entry.arguments[0].kind == FormatArgumentKind::integer) {
            out << "    return countFormat(" << entry.arguments[0].name << ", " << literal(entry.key) << ", "
                << literal(entry.english) << ");\n}\n\n";
            continue;
        }
        out << "    return lookup(" << literal(entry.key) << ", " << literal(entry.english) << ", {";
        bool first = true;
        for (const auto& argument : entry.arguments) {
            out << (first ? "" : ", ") << "FormatArgument("
                << (argument.kind == FormatArgumentKind::value ? argument.name + ".description()" : argument.name)
                << ")";
            first = false;
        }
        out << "});\n}\n\n";
    }
    out << "namespace {\n\nconstexpr Entry table[] = {\n";
    for (const auto& entry : entries) {
        std::string kinds;
        for (const auto& argument : entry.arguments) {
            kinds += (kinds.empty() ? "" : ",") + std::string(korvel::formatArgumentKindName(argument.kind));
        }
        out << "    {" << literal(entry.key) << ", " << literal(entry.english) << ", " << literal(entry.member) << ", "
            << (entry.formatted ? "nullptr" : "&" + entry.member) << ", " << literal(kinds) << "},\n";
    }
    out << "};\n\n"
           "constexpr auto englishTable = [] {\n"
           "    std::array<TranslationTable::EnglishEntry, std::size(table)> english{};\n"
           "    for (std::size_t i = 0; i < std::size(table); ++i) english[i] = {table[i].key, table[i].english};\n"
           "    return english;\n"
           "}();\n\n"
           "}  // namespace\n\n"
           "std::span<const Entry> entries() { return table; }\n\n"
           "std::span<const TranslationTable::EnglishEntry> englishEntries() { return englishTable; }\n\n"
           "}  // namespace korvel::LocalizedString\n";
    return out.str();
}

// Writes only when the text changed, so an unchanged table does not rebuild everything that includes it.
void writeIfChanged(const std::string& path, const std::string& text) {
    {
        std::ifstream existing(path, std::ios::binary);
        if (existing) {
            std::ostringstream current;
            current << existing.rdbuf();
            if (current.str() == text) return;
        }
    }
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out) throw Failure("cannot write " + temporary);
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) throw Failure("cannot replace " + path);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: korvel-text-table-generator <Localizable.json> <header> <source>\n";
        return 2;
    }
    try {
        const auto entries = readEntries(argv[1]);
        writeIfChanged(argv[2], header(entries));
        writeIfChanged(argv[3], source(entries));
    } catch (const std::exception& error) {
        std::cerr << argv[1] << ": " << error.what() << "\n";
        return 1;
    }
    return 0;
}
