#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Korvel/Modules/Clean/Scanner/BundleInfo.hpp"
#include "Korvel/Modules/Clean/Scanning/FileNode.hpp"

namespace korvel {

/// Decides by file name which application a support file belongs to, for all applications together, so that a
/// file goes to one application only.
///
/// An application is its own entry's BundleInfo followed by those of the applications inside it. Its tokens:
/// - names (the entry's name and its program's name): the whole file name, or the whole name after a leading "."
///   (hidden folders in the home), compared lowercased;
/// - identifiers of at least two dotted parts: a whole token of the file name, lowercased, that begins the name
///   or follows "-", "_" or "@", and ends the name or is followed by ".", "-", "_" or "@". So "com.acme.foo"
///   claims "com.acme.foo.plist" and "my-com.acme.foo.json", never "com.acme.foobar.plist" nor
///   "org.com.acme.foo".
/// Of all applications' matching tokens the longest wins; between equal ones the first application.
/// Lowercasing is Unicode's, independent of the locale, on the canonical (NFC) form.
class SupportFileMatcher {
public:
    explicit SupportFileMatcher(const std::vector<std::vector<BundleInfo>>& applications);

    /// The index of the application that owns a file of this name, or none.
    std::optional<std::size_t> owner(std::string_view fileName) const;

    /// The candidates that application `index` owns, without the blocked names and without every node that
    /// has an owned ancestor (of a matched folder and a matched file in it only the folder remains); each
    /// path once, in candidate order.
    std::vector<FileNodePtr> matchingFiles(std::size_t index, const std::vector<FileNodePtr>& candidates) const;

    /// Shared folders and files of the desktop that no application owns, whatever its names: "autostart",
    /// "systemd", "applications", "icons" and the like (exact, case-sensitive).
    static bool isBlocked(std::string_view fileName);

private:
    struct Token {
        std::string text;
        std::size_t application = 0;
        bool wholeName = false;  // a name: the whole file name; else an identifier: a whole token within it
    };
    std::vector<Token> tokens_;
};

}  // namespace korvel
