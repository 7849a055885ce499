/*
 * Maps file names to applications through one flat list of folded tokens, each carrying the index
 * of its application. The constructor builds that list once, in application order; a lookup folds
 * the file name the same way and scans the list for the longest match. Gathering one application's
 * files runs this lookup on the unblocked candidates, then drops what lies inside another gathered
 * folder.
 */
#include "Korvel/Modules/Uninstall/SupportFileMatching.hpp"

#include <QString>
#include <algorithm>
#include <array>
#include <unordered_set>

namespace korvel {
namespace {

std::string folded(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))
        .normalized(QString::NormalizationForm_C)
        .toLower()
        .toStdString();
}

// Empty parts do not count: "com.acme" passes, while "foo", ".foo" and "foo." do not. When no dot
// is left, the string's end stands in for it, which counts the last part and ends the loop.
bool hasTwoDottedParts(const std::string& identifier) {
    std::size_t parts = 0;
    std::size_t start = 0;
    while (start <= identifier.size()) {
        const auto dot = std::min(identifier.find('.', start), identifier.size());
        if (dot > start) ++parts;
        start = dot + 1;
    }
    return parts >= 2;
}

bool isBefore(char c) { return c == '-' || c == '_' || c == '@'; }
bool isAfter(char c) { return c == '.' || c == '-' || c == '_' || c == '@'; }

bool containsToken(const std::string& name, const std::string& token) {
    // A rejected hit does not end the search. In "com.acme.foobar-com.acme.foo" the first hit for
    // "com.acme.foo" is followed by "b", but the second follows "-" and ends the name.
    for (auto at = name.find(token); at != std::string::npos; at = name.find(token, at + 1)) {
        const auto end = at + token.size();
        if ((at == 0 || isBefore(name[at - 1])) && (end == name.size() || isAfter(name[end]))) return true;
    }
    return false;
}

}  // namespace

SupportFileMatcher::SupportFileMatcher(const std::vector<std::vector<BundleInfo>>& applications) {
    for (std::size_t index = 0; index < applications.size(); ++index) {
        for (const BundleInfo& bundle : applications[index]) {
            for (const std::string* name : {&bundle.name, &bundle.executableName})
                if (!name->empty()) tokens_.push_back({folded(*name), index, true});
            const std::string identifier = folded(bundle.identifier);
            if (hasTwoDottedParts(identifier)) tokens_.push_back({identifier, index, false});
        }
    }
}

std::optional<std::size_t> SupportFileMatcher::owner(std::string_view fileName) const {
    const std::string name = folded(fileName);
    const std::string unhidden = name.starts_with('.') ? name.substr(1) : std::string();
    const Token* best = nullptr;
    for (const Token& token : tokens_) {
        const bool matches = token.wholeName ? (name == token.text || (!unhidden.empty() && unhidden == token.text))
                                             : containsToken(name, token.text);
        // For "com.acme.foo.helper.plist" both "com.acme.foo" (12 bytes) and "com.acme.foo.helper"
        // (19) match, and the longer wins. The strict ">" leaves a tie with the earlier token, so
        // the order of tokens_ matters.
        if (matches && (!best || token.text.size() > best->text.size())) best = &token;
    }
    if (!best) return std::nullopt;
    return best->application;
}

bool SupportFileMatcher::isBlocked(std::string_view fileName) {
    static constexpr std::array<std::string_view, 14> kShared{
        "autostart", "systemd", "mimeapps.list", "user-dirs.dirs", "dconf", "gtk-3.0", "gtk-4.0",
        "fontconfig", "pulse", "keyrings", "Trash", "applications", "icons", "mime"};
    return std::find(kShared.begin(), kShared.end(), fileName) != kShared.end();
}

std::vector<FileNodePtr> SupportFileMatcher::matchingFiles(std::size_t index,
                                                           const std::vector<FileNodePtr>& candidates) const {
    std::vector<FileNodePtr> matched;
    std::unordered_set<std::string> urls;
    for (const auto& node : candidates) {
        // A name without an owner gives an empty optional, which compares unequal to any index and
        // is skipped too.
        if (!node || isBlocked(node->name()) || owner(node->name()) != index) continue;
        if (urls.insert(node->url()).second) matched.push_back(node);
    }
    std::vector<FileNodePtr> kept;
    // Needs the complete set of urls, hence a second pass: a folder may come after its own files
    // among the candidates.
    for (const auto& node : matched) {
        const auto parents = node->allParents();
        if (std::none_of(parents.begin(), parents.end(),
                         [&](const FileNodePtr& parent) { return urls.contains(parent->url()); }))
            kept.push_back(node);
    }
    return kept;
}

}  // namespace korvel
