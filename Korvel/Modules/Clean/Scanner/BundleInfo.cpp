/*
 * Reads an application's identity from its desktop entry, and parses bundle versions and converts
 * them to and from JSON. BundleInfo::read() derives the identifier from where the file lies below
 * an "applications" folder and the executable name from the entry's command line. For the latter,
 * programWord() steps over an env prefix and programName() discards shared launchers, which say
 * nothing about the application itself. The version of an entry read this way stays at its
 * default.
 */
#include "Korvel/Modules/Clean/Scanner/BundleInfo.hpp"

#include <algorithm>
#include <charconv>
#include <vector>

#include "KorvelUI/Data/DesktopEntry.hpp"

namespace korvel {

namespace {

// Takes the whole piece or nothing: after one optional '+', the digits must reach the end. "+12"
// gives 12, while "", "+", "-1", "1b2" and numbers beyond 64 bits give none.
std::optional<std::uint64_t> parseUnsigned(std::string_view piece) {
    if (!piece.empty() && piece.front() == '+') piece.remove_prefix(1);
    if (piece.empty()) return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
    if (error != std::errc() || end != piece.data() + piece.size()) return std::nullopt;
    return value;
}

}  // namespace

BundleVersion::BundleVersion(const std::optional<std::string>& buildText, const std::optional<std::string>& shortText)
    : build(parseComponents(buildText)), release(parseComponents(shortText)), shortVersionString(shortText) {}

BundleVersion::Version BundleVersion::parseComponents(const std::optional<std::string>& text) {
    std::vector<std::uint64_t> values;
    const std::string_view all = text ? std::string_view(*text) : std::string_view();
    std::size_t start = 0;
    // `start` may equal the size after a trailing dot, as in "2."; substr() allows that position,
    // and the empty piece yields no number.
    while (start <= all.size() && values.size() < 3) {
        const auto dot = all.find('.', start);
        const auto piece = all.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        if (auto value = parseUnsigned(piece)) values.push_back(*value);
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    Version version;
    if (values.size() > 0) version.major = values[0];
    if (values.size() > 1) version.minor = values[1];
    if (values.size() > 2) version.maintenance = values[2];
    return version;
}

void to_json(JSON& json, const BundleVersion::Version& version) {
    KeyedEncoder encoder(json);
    encoder.required("major", version.major);
    encoder.required("minor", version.minor);
    encoder.required("maintenance", version.maintenance);
}

// Uses the same keys as the encoder above; a key renamed on one side only would make encoded
// versions unreadable.
void from_json(const JSON& json, BundleVersion::Version& version) {
    KeyedDecoder decoder(json);
    decoder.required("major", version.major);
    decoder.required("minor", version.minor);
    decoder.required("maintenance", version.maintenance);
}

// `build` and `release` are nested objects written by the Version overload. Only the short text is
// optional, as a bundle may have none.
void to_json(JSON& json, const BundleVersion& version) {
    KeyedEncoder encoder(json);
    encoder.required("build", version.build);
    encoder.required("release", version.release);
    encoder.optional("shortVersionString", version.shortVersionString);
}

void from_json(const JSON& json, BundleVersion& version) {
    KeyedDecoder decoder(json);
    decoder.required("build", version.build);
    decoder.required("release", version.release);
    decoder.optional("shortVersionString", version.shortVersionString);
}

// The vendor is taken from the member, since the parameter has been moved from by then. Members
// initialise in declaration order, so `identifier` has to be declared before `vendor`.
BundleInfo::BundleInfo(std::string name, std::string identifier, BundleVersion version)
    : name(std::move(name)), identifier(std::move(identifier)), vendor(vendorOf(this->identifier)),
      version(std::move(version)) {}

// The second dot-separated part: "org.example.App" and "org.example" both give "example", and an
// identifier without a dot gives empty text.
std::string BundleInfo::vendorOf(const std::string& identifier) {
    const auto first = identifier.find('.');
    if (first == std::string::npos) return {};
    const auto second = identifier.find('.', first + 1);
    return identifier.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
}

bool BundleInfo::isLauncher(std::string_view programName) {
    static constexpr std::string_view kLaunchers[] = {
        "env",        "sh",          "bash",      "dash",       "zsh",       "ksh",      "fish",     "csh",
        "tcsh",       "flatpak",     "snap",      "steam",      "wine",      "proton",   "mono",     "dotnet",
        "java",       "python",      "perl",      "ruby",       "node",      "nodejs",   "gjs",      "lua",
        "php",        "nohup",       "sudo",      "pkexec",     "xdg-open",  "gio",      "gtk-launch", "gtk4-launch",
        "kioclient",  "kde-open",    "exo-open",  "dbus-launch", "systemd-run", "bwrap", "firejail"};
    // Versioned interpreters: "python3", "python3.11", "perl5.36", "lua5.4", "php8.2", "ruby3.1".
    std::string_view stem = programName;
    while (!stem.empty() && ((stem.back() >= '0' && stem.back() <= '9') || stem.back() == '.')) stem.remove_suffix(1);
    // A name counts when it is listed itself or when its stem is: "python3.11" is cut to "python".
    // Only trailing digits and dots are cut, so "gtk4-launch" needs its own entry. A name made of
    // digits alone leaves an empty stem, which matches nothing.
    for (const std::string_view launcher : kLaunchers)
        if (programName == launcher || (stem.size() < programName.size() && stem == launcher)) return true;
    return false;
}

// Without a leading env this is simply the first word. For "env -u LANG MODE=1 editor --new" it
// passes over "-u" with its value and the assignment, and returns "editor". An empty command line,
// or env with no program after it, gives empty text.
std::string BundleInfo::programWord(const std::vector<std::string>& argv) {
    auto word = argv.begin();
    // env [-i] [-u NAME] [NAME=VALUE]... PROGRAM: the program is the application's.
    if (word != argv.end() && std::filesystem::path(*word).filename() == "env") {
        for (++word; word != argv.end(); ++word) {
            // These options take the next word as their value, which would otherwise pass for the
            // program. Leaving the loop when the value is missing keeps the iterator from being
            // advanced beyond the end.
            if (*word == "-u" || *word == "--unset" || *word == "-C" || *word == "--chdir") {
                if (++word == argv.end()) break;
                continue;
            }
            if (word->starts_with("-") || word->find('=') != std::string::npos) continue;
            break;
        }
    }
    return word == argv.end() ? std::string() : *word;
}

// Reduces the program to its file name: "/opt/editor/bin/editor" gives "editor", while
// "/usr/bin/python3" gives empty text, because many applications share that program.
std::string BundleInfo::programName(const std::vector<std::string>& argv) {
    const std::string program = std::filesystem::path(programWord(argv)).filename().string();
    return isLauncher(program) ? std::string() : program;
}

std::optional<BundleInfo> BundleInfo::read(const std::filesystem::path& url) {
    // Besides turning away other files, this guarantees the suffix that is cut from the identifier
    // below.
    if (url.extension() != ".desktop") return std::nullopt;
    const auto entry = DesktopEntry::read(url);
    if (!entry) return std::nullopt;
    // The desktop file id: the path below the nearest "applications" folder, its separators turned into "-".
    std::string identifier = url.filename().string();
    // Climbs until a folder is its own parent, which is the root or an empty path.
    // "/usr/share/applications/kde/tool.desktop" becomes "kde-tool.desktop"; with no
    // "applications" folder above it, the bare file name is kept.
    for (auto folder = url.parent_path(); folder != folder.parent_path(); folder = folder.parent_path()) {
        if (folder.filename() == "applications") {
            identifier = url.lexically_relative(folder).string();
            std::replace(identifier.begin(), identifier.end(), '/', '-');
            break;
        }
    }
    identifier.resize(identifier.size() - std::string_view(".desktop").size());

    std::string name = entry->name;
    // Copies the identifier, so this has to happen before it is moved into the BundleInfo.
    if (name.empty()) name = identifier;
    BundleInfo info(std::move(name), std::move(identifier), BundleVersion());
    info.executableName = programName(entry->argv);
    info.icon = entry->icon;
    return info;
}

}  // namespace korvel
