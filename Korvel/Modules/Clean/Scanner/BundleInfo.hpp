#pragma once

#include <compare>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "KorvelFoundation/Coding/KeyedCoding.hpp"

namespace korvel {

/// The two versions of an application parsed into numeric triples.
struct BundleVersion {
    struct Version {
        std::uint64_t major = 0, minor = 0, maintenance = 0;
        friend bool operator==(const Version&, const Version&) = default;
        friend auto operator<=>(const Version&, const Version&) = default;  // major, then minor, then maintenance
    };

    Version build;
    Version release;
    std::optional<std::string> shortVersionString;

    BundleVersion() = default;
    /// From the build text and the short (release) text, each parsed by parseComponents.
    BundleVersion(const std::optional<std::string>& buildText, const std::optional<std::string>& shortText);

    /// Splits at "."; empty pieces and pieces that are not unsigned decimal numbers are skipped; the first three
    /// values become major, minor and maintenance (0 when missing).
    static Version parseComponents(const std::optional<std::string>& text);

    friend bool operator==(const BundleVersion&, const BundleVersion&) = default;
    /// By release; on equal releases, by build.
    friend bool operator<(const BundleVersion& a, const BundleVersion& b) {
        if (a.release != b.release) return a.release < b.release;
        return a.build < b.build;
    }
};

void to_json(JSON& json, const BundleVersion::Version& version);
void from_json(const JSON& json, BundleVersion::Version& version);
void to_json(JSON& json, const BundleVersion& version);
void from_json(const JSON& json, BundleVersion& version);

/// What an application's desktop entry says of it: its name, its identifier (the desktop file id), the vendor
/// word (the identifier's second dot-separated component) and its version.
struct BundleInfo {
    std::string name;
    std::string identifier;
    std::string vendor;
    BundleVersion version;
    /// Not part of equality: the desktop entry's program name and icon, used for attribution and display. The
    /// program name is that of the program the entry starts (past `env` and its settings); empty when the entry
    /// starts a launcher (see `isLauncher`), whose name says nothing of the application.
    std::string executableName;
    std::string icon;

    BundleInfo() = default;
    BundleInfo(std::string name, std::string identifier, BundleVersion version);

    /// Reads a desktop entry file ("….desktop" of type Application). The identifier is the desktop file id:
    /// the path below the nearest "applications" folder with "/" turned into "-" and ".desktop" removed. None
    /// when the file is no application entry. An entry without a name is named after its file.
    static std::optional<BundleInfo> read(const std::filesystem::path& url);

    static std::string vendorOf(const std::string& identifier);

    /// Whether a program only starts another one (a shell, an interpreter, a sandbox or game launcher, an opener):
    /// many applications share it, so it never names one.
    static bool isLauncher(std::string_view programName);
    /// The name of the program an Exec line's words start, past `env` with its options and settings; empty for
    /// a launcher or no words.
    static std::string programName(const std::vector<std::string>& argv);
    /// The word of an Exec line's words that names the program they start, as written, past `env` with its
    /// options and settings ("env VAR=1 /opt/x/run" starts "/opt/x/run"); empty for no such word.
    static std::string programWord(const std::vector<std::string>& argv);

    friend bool operator==(const BundleInfo& a, const BundleInfo& b) {
        return a.name == b.name && a.identifier == b.identifier && a.vendor == b.vendor && a.version == b.version;
    }
    std::size_t hash() const { return std::hash<std::string>{}(identifier); }
};

}  // namespace korvel
