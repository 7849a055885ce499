/*
 * Finds icon files by parsing themes' index.theme files directly, and decodes them with
 * QImageReader rather than through QIcon. current() copies QIcon's settings; find and findEach
 * then pass each name to findIn, which walks the themes in order, gets each parsed index from
 * theme() and lets lookUp choose a file within it. Parsed themes live in a ReadThemes map owned by
 * a single find or findEach call, so nothing is shared between calls and the next call reads the
 * disk afresh. readIconImage is the separate second step that turns a found path into a picture.
 */
#include "KorvelUI/Data/IconThemeFiles.hpp"

#include <climits>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include <QIcon>
#include <QImageReader>

#include "KorvelUI/Data/DesktopEntry.hpp"

namespace korvel {

namespace fs = std::filesystem;

namespace {

// One folder of a theme, as its index.theme describes it.
struct ThemeFolder {
    std::string name;
    int size = 0;
    int scale = 1;
    enum class Type { fixed, scalable, threshold } type = Type::threshold;
    // Like size, these are counted before scale is applied; readTheme replaces the zeros of
    // minSize and maxSize with the folder's size when the index gives none.
    int minSize = 0, maxSize = 0, threshold = 2;

    // The scale has to be equal, and only then is the unscaled size compared. A threshold folder
    // of size 48 with threshold 2 accepts 46 to 50.
    bool matches(int wanted, int wantedScale) const {
        if (scale != wantedScale) return false;
        switch (type) {
        case Type::fixed: return size == wanted;
        case Type::scalable: return minSize <= wanted && wanted <= maxSize;
        case Type::threshold: return size - threshold <= wanted && wanted <= size + threshold;
        }
        return false;
    }
    // How far the folder's pictures are from `wanted` at `wantedScale`, in pixels.
    int distance(int logical, int wantedScale) const {
        // Both sides are compared in real pixels, so scales may differ here, unlike in matches: a
        // fixed folder of size 16 at scale 2 is at distance 0 from a wanted 32 at scale 1.
        const int wanted = logical * wantedScale;
        switch (type) {
        case Type::fixed: return std::abs(size * scale - wanted);
        case Type::scalable:
            if (wanted < minSize * scale) return minSize * scale - wanted;
            if (wanted > maxSize * scale) return wanted - maxSize * scale;
            return 0;
        case Type::threshold:
            if (size * scale - threshold > wanted) return size * scale - threshold - wanted;
            if (size * scale + threshold < wanted) return wanted - size * scale - threshold;
            return 0;
        }
        return INT_MAX;
    }
};

// The order of folders is that of the index's Directories key, and lookUp relies on it: the
// earlier folder wins among equals.
struct Theme {
    std::vector<std::string> inherits;
    // Each folder with the places it exists in (one per search path that has it).
    std::vector<std::pair<ThemeFolder, std::vector<fs::path>>> folders;
};

// Carriage returns count as blanks, so an index with CRLF line ends parses the same. Text of
// blanks alone gives an empty string.
std::string trimmed(const std::string& text) {
    const auto begin = text.find_first_not_of(" \t\r");
    if (begin == std::string::npos) return {};
    return text.substr(begin, text.find_last_not_of(" \t\r") - begin + 1);
}

// Blank items are dropped: "a, ,b" gives "a" and "b".
std::vector<std::string> list(const std::string& value) {
    std::vector<std::string> items;
    std::stringstream stream(value);
    std::string item;
    while (std::getline(stream, item, ','))
        if (auto name = trimmed(item); !name.empty()) items.push_back(std::move(name));
    return items;
}

// Falls back when the key is missing, has no leading digits, or is outside 1 to 99999. Text after
// the digits is ignored, so "48px" reads as 48.
int number(const std::map<std::string, std::string>& keys, const char* key, int fallback) {
    const auto found = keys.find(key);
    if (found == keys.end()) return fallback;
    char* end = nullptr;
    const long value = std::strtol(found->second.c_str(), &end, 10);
    return end != found->second.c_str() && value > 0 && value < 100000 ? static_cast<int>(value) : fallback;
}

// The theme of this name in the first search path that has its index; its folders where they exist.
std::optional<Theme> readTheme(const std::string& name, const std::vector<fs::path>& searchPaths) {
    // The name becomes part of a path below, so it is checked before any file is touched.
    if (!isIconName(name)) return std::nullopt;
    std::error_code error;
    for (const auto& base : searchPaths) {
        const fs::path index = base / name / "index.theme";
        // An index over 4 MiB is passed over and the next search path tried. When file_size fails
        // it returns the largest possible value, so that case is passed over too.
        if (!fs::is_regular_file(index, error) || fs::file_size(index, error) > 4 * 1024 * 1024) continue;
        std::ifstream stream(index);
        std::map<std::string, std::map<std::string, std::string>> groups;
        std::string line, group;
        while (std::getline(stream, line)) {
            line = trimmed(line);
            if (line.empty() || line.front() == '#') continue;
            if (line.front() == '[' && line.back() == ']') {
                group = line.substr(1, line.size() - 2);
                continue;
            }
            // Split at the first '=' only, so a value may itself contain one. A key repeated
            // within a group keeps its last value.
            const auto equals = line.find('=');
            if (equals != std::string::npos) groups[group][trimmed(line.substr(0, equals))] = trimmed(line.substr(equals + 1));
        }
        // operator[] creates the group when it is absent, so such an index still gives a theme,
        // one with no folders and no parents.
        auto& main = groups["Icon Theme"];
        Theme theme;
        theme.inherits = list(main["Inherits"]);
        for (const auto& folder : list(main["Directories"])) {
            const auto found = groups.find(folder);
            // A folder needs its own group to describe it, and since its name is joined to the
            // search paths, one containing ".." is left out.
            if (found == groups.end() || folder.find("..") != std::string::npos) continue;
            const auto& keys = found->second;
            ThemeFolder entry;
            entry.name = folder;
            entry.size = number(keys, "Size", 0);
            // Zero is what number returned for a missing or unusable Size; without a size the
            // folder cannot be compared.
            if (entry.size == 0) continue;
            entry.scale = number(keys, "Scale", 1);
            const auto type = keys.find("Type");
            // A missing or unknown Type leaves the entry's default, threshold.
            if (type != keys.end() && type->second == "Fixed") entry.type = ThemeFolder::Type::fixed;
            else if (type != keys.end() && type->second == "Scalable") entry.type = ThemeFolder::Type::scalable;
            entry.minSize = number(keys, "MinSize", entry.size);
            entry.maxSize = number(keys, "MaxSize", entry.size);
            entry.threshold = number(keys, "Threshold", 2);
            // The index comes from one search path, but pictures may be spread over several: every
            // path having this folder is kept, in search order. A folder that exists nowhere is
            // dropped.
            std::vector<fs::path> places;
            for (const auto& place : searchPaths)
                if (fs::is_directory(place / name / folder, error)) places.push_back(place / name / folder);
            if (!places.empty()) theme.folders.emplace_back(std::move(entry), std::move(places));
        }
        return theme;
    }
    return std::nullopt;
}

constexpr const char* kExtensions[] = {".png", ".svg", ".xpm"};

// Two passes over one theme: the first folder that matches exactly and has the file wins, and only
// if there is none does the nearest folder having it count. Within a folder the place outranks the
// extension, so an .svg in an earlier search path beats a .png in a later one.
std::optional<fs::path> lookUp(const Theme& theme, const std::string& icon, int size, int scale) {
    std::error_code error;
    for (const auto& [folder, places] : theme.folders) {
        if (!folder.matches(size, scale)) continue;
        for (const auto& place : places)
            for (const char* extension : kExtensions)
                if (const fs::path file = place / (icon + extension); fs::is_regular_file(file, error)) return file;
    }
    std::optional<fs::path> closest;
    int nearest = INT_MAX;
    for (const auto& [folder, places] : theme.folders) {
        const int distance = folder.distance(size, scale);
        // Skipping folders that are not strictly nearer saves file checks and settles ties for the
        // earlier one: for 32 pixels, fixed folders of 24 and 40 are both 8 away, and the first
        // listed is kept.
        if (distance >= nearest) continue;
        // The first file found sets nearest to this folder's distance, so the condition then fails
        // for the folder's remaining files and cannot replace it.
        for (const auto& place : places)
            for (const char* extension : kExtensions)
                if (const fs::path file = place / (icon + extension); fs::is_regular_file(file, error) && distance < nearest) {
                    closest = file;
                    nearest = distance;
                }
    }
    return closest;
}

// The themes read for one lookup or a batch of them, by name: each index is read once.
using ReadThemes = std::map<std::string, std::optional<Theme>>;

// A theme that was not found is stored as well, so its absence is not searched for again.
// Inserting into a std::map moves no elements, so returned references stay valid as more themes
// are read.
const std::optional<Theme>& theme(const std::string& name, const std::vector<fs::path>& searchPaths, ReadThemes& read) {
    auto found = read.find(name);
    if (found == read.end()) found = read.emplace(name, readTheme(name, searchPaths)).first;
    return found->second;
}

// IconThemeFiles::find with the themes read so far.
std::optional<fs::path> findIn(const IconThemeFiles& files, const std::string& icon, int size, int scale,
                               ReadThemes& read) {
    const auto& searchPaths = files.searchPaths;
    std::error_code error;
    // These limits keep size times scale at 10,000,000 or less, which fits an int in
    // ThemeFolder::distance.
    if (size <= 0 || scale <= 0 || size > 100000 || scale > 100) return std::nullopt;
    // A null character would cut the path short once it reaches the system's file calls.
    if (icon.empty() || icon.find('\0') != std::string::npos) return std::nullopt;
    if (fs::path(icon).is_absolute()) return fs::is_regular_file(icon, error) ? std::optional<fs::path>(icon) : std::nullopt;
    if (!isIconName(icon)) return std::nullopt;
    // The name, then the name without its last dash-separated part, and so on ("foo-bar-baz", "foo-bar", "foo"),
    // each through all the themes before the next: a more specific name anywhere comes before a more generic one.
    for (std::string wanted = icon; !wanted.empty();) {
        // The chosen theme and the themes it inherits (each once, depth first as they are named), then the
        // fallback theme and its own, then hicolor.
        std::vector<std::string> pending{files.themeName};
        const std::string last[] = {files.fallbackThemeName, "hicolor"};
        // Taken from only when pending is empty, so the chosen theme's whole inheritance is used
        // up before the fallback theme, and the fallback's before hicolor.
        std::size_t next = 0;
        std::set<std::string> seen;
        while (!pending.empty() || next < std::size(last)) {
            std::string name;
            if (!pending.empty()) {
                name = pending.front();
                pending.erase(pending.begin());
            } else {
                name = last[next++];
            }
            // Ends cycles, such as two themes inheriting each other, and passes over unset theme
            // names.
            if (name.empty() || !seen.insert(name).second) continue;
            const auto& named = theme(name, searchPaths, read);
            if (!named) continue;
            if (auto file = lookUp(*named, wanted, size, scale)) return file;
            // Parents go to the front to keep the walk depth first: if A inherits B and C, and B
            // inherits D, the order is A, B, D, C.
            pending.insert(pending.begin(), named->inherits.begin(), named->inherits.end());
        }
        // A name without a dash, or with its only dash in front, becomes empty here, which ends
        // the loop.
        const auto dash = wanted.rfind('-');
        wanted = dash == std::string::npos ? std::string() : wanted.substr(0, dash);
    }
    // The folders outside the themes hold programs' own files, by their whole names.
    const auto fallback = desktopEntryFallbackIconFiles(icon, files.dataFolders);
    if (!fallback.empty()) return fallback.front();
    return std::nullopt;
}

}  // namespace

IconThemeFiles IconThemeFiles::current() {
    IconThemeFiles theme;
    // Qt's list can hold resource paths such as ":/icons", which std::filesystem cannot open; only
    // absolute folders are kept.
    for (const QString& path : QIcon::themeSearchPaths())
        if (fs::path(path.toStdString()).is_absolute()) theme.searchPaths.emplace_back(path.toStdString());
    theme.themeName = QIcon::themeName().toStdString();
    theme.fallbackThemeName = QIcon::fallbackThemeName().toStdString();
    theme.dataFolders = xdgDataFolders();
    return theme;
}

std::optional<fs::path> IconThemeFiles::find(const std::string& icon, int size, int scale) const {
    ReadThemes read;
    return findIn(*this, icon, size, scale, read);
}

std::vector<std::optional<fs::path>> IconThemeFiles::findEach(const std::vector<std::string>& icons, int size,
                                                              int scale) const {
    ReadThemes read;
    std::vector<std::optional<fs::path>> files;
    // Each icon adds one entry, found or not, so results line up with icons by index.
    for (const auto& icon : icons) files.push_back(findIn(*this, icon, size, scale, read));
    return files;
}

QImage readIconImage(const fs::path& file, int size) {
    QImageReader reader(QString::fromStdString(file.string()));
    reader.setAutoTransform(false);
    const QSize natural = reader.size();
    const bool scalable = reader.format() == "svg" || reader.format() == "svgz";
    // The size is set before reading so that a vector picture is drawn at the target resolution
    // instead of being resampled: 100 x 50 fitted into 32 is drawn at 32 x 16. Without a usable
    // natural size it is drawn into the full square.
    if (scalable && natural.isValid() && !natural.isEmpty()) reader.setScaledSize(natural.scaled(size, size, Qt::KeepAspectRatio));
    else if (scalable) reader.setScaledSize(QSize(size, size));
    QImage image = reader.read();
    if (image.isNull()) return image;
    // Only shrinks: a 64 x 32 raster for size 32 becomes 32 x 16, while a 16 x 16 one keeps its
    // size.
    if (image.width() > size || image.height() > size)
        image = image.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

}  // namespace korvel
