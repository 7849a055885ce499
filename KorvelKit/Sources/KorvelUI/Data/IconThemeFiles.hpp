#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <QImage>

namespace korvel {

// The icon theme as the GUI thread knows it, copied so that icon files can be found and read on any thread:
// QIcon's theme engine and its pixmaps belong to the GUI thread, and parsing and drawing a theme's pictures
// there held up the pages that show many of them.
struct IconThemeFiles {
    // Folders holding themes, in the order they are searched; each theme's folders are looked for in all of them.
    std::vector<std::filesystem::path> searchPaths;
    // The theme the user chose; the themes it inherits follow it, then the fallback theme (QIcon's), then
    // "hicolor".
    std::string themeName;
    std::string fallbackThemeName;
    // Data folders whose fallback icons apply when no theme has the name (desktopEntryFallbackIconFiles).
    std::vector<std::filesystem::path> dataFolders;

    // The theme of QIcon and the XDG data folders now. GUI thread.
    static IconThemeFiles current();

    // The file of the named icon closest to `size` pixels at `scale` (a theme folder's Scale: its pictures have
    // size x scale pixels), following the theme, the themes it inherits and the fallback theme and "hicolor" (the
    // freedesktop icon theme lookup: a folder of the size and scale first, else the folder whose pictures'
    // pixels are nearest); a name not found is looked for again without its last dash-separated part, through all
    // the themes again ("foo-bar-baz", "foo-bar", "foo"), as QIcon's theme lookup does; then the fallback folders,
    // by the whole name. An absolute path is taken as it is; any other path is none. Any thread.
    std::optional<std::filesystem::path> find(const std::string& icon, int size, int scale = 1) const;
    // `find` of each icon, reading each theme's index once for all of them.
    std::vector<std::optional<std::filesystem::path>> findEach(const std::vector<std::string>& icons, int size,
                                                               int scale = 1) const;
};

// The picture of an icon file fitted within size x size pixels: a scalable one drawn at that size, a larger
// raster one scaled down keeping its proportions, a smaller one as it is (as QIcon::pixmap would give it). Null
// when the file cannot be read. Any thread.
QImage readIconImage(const std::filesystem::path& file, int size);

}  // namespace korvel
