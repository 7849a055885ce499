#include <gtest/gtest.h>

#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <optional>

#include <QGuiApplication>
#include <QImage>

#include "KorvelUI/Data/DesktopEntry.hpp"
#include "KorvelUI/Data/IconThemeFiles.hpp"
#include "Platform/TestSupport/TemporaryFolder.hpp"
#include "Platform/TestSupport/GuiApplication.hpp"

namespace korvel {
namespace {

namespace fs = std::filesystem;

// Two search folders holding a theme "chosen" that inherits "parent", both with some folders, and "hicolor";
// a data folder with a pixmaps folder. Each icon file is a picture of one size and colour.
class IconThemeFilesTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        korvel::testsupport::ensureGuiApplication("icon-theme-files-tests");
    }
    void SetUp() override {
        index("first/chosen", "Inherits=parent\n", {{"48x48/apps", "Size=48\nType=Fixed"},
                                                   {"64x64/apps", "Size=64\nType=Threshold"},
                                                   {"128x128@2/apps", "Size=128\nScale=2"},
                                                   {"scalable/apps", "Size=64\nType=Scalable\nMinSize=8\nMaxSize=512"}});
        index("second/chosen", "", {});  // the index of the first folder holding the theme counts
        index("first/parent", "", {{"128x128/apps", "Size=128\nType=Fixed"}, {"32x32/apps", "Size=32\nType=Fixed"}});
        index("second/hicolor", "", {{"256x256/apps", "Size=256\nType=Fixed"}});
        index("second/spare", "", {{"64x64/apps", "Size=64\nType=Fixed"}});
        theme.searchPaths = {root.path() / "first", root.path() / "second"};
        theme.themeName = "chosen";
        theme.fallbackThemeName = "spare";
        theme.dataFolders = {root.path() / "data"};
    }
    void index(const std::string& folder, const std::string& extra,
               const std::vector<std::pair<std::string, std::string>>& folders) {
        fs::create_directories(root.path() / folder);
        std::string names, groups;
        for (const auto& [name, keys] : folders) {
            names += (names.empty() ? "" : ",") + name;
            groups += "\n[" + name + "]\n" + keys + "\n";
        }
        std::ofstream(root.path() / folder / "index.theme") << "[Icon Theme]\nName=x\n" << extra << "Directories=" << names << "\n" << groups;
    }
    fs::path picture(const std::string& relative, int size) {
        const fs::path path = root.path() / relative;
        fs::create_directories(path.parent_path());
        if (path.extension() == ".svg") {
            std::ofstream(path) << "<svg xmlns='http://www.w3.org/2000/svg' width='" << size << "' height='" << size
                                << "'><rect width='" << size << "' height='" << size << "' fill='#ff0000'/></svg>";
            return path;
        }
        QImage image(size, size / 2, QImage::Format_ARGB32);
        image.fill(Qt::red);
        EXPECT_TRUE(image.save(QString::fromStdString(path.string())));
        return path;
    }
    std::string found(const std::string& icon, int size) const {
        const auto file = theme.find(icon, size);
        return file ? fs::relative(*file, root.path()).string() : "none";
    }

    testsupport::TemporaryFolder root{"korvel-icon-theme-files"};
    IconThemeFiles theme;
};

TEST_F(IconThemeFilesTest, FindsTheFileOfTheSizeThenTheNearestThenTheInheritedThemesThenTheFallbacks) {
    picture("first/chosen/48x48/apps/both.png", 48);
    picture("second/chosen/64x64/apps/both.png", 64);    // a folder of the theme in the second search folder
    picture("first/chosen/48x48/apps/small.png", 48);
    picture("first/chosen/128x128@2/apps/small.png", 256);  // another scale: never a match, far away
    picture("first/parent/128x128/apps/small.png", 128);  // the theme's own nearest file comes first
    picture("first/chosen/scalable/apps/drawn.svg", 16);
    picture("first/parent/32x32/apps/inherited.png", 32);
    picture("second/hicolor/256x256/apps/common.png", 256);
    picture("second/spare/64x64/apps/common.png", 64);  // the fallback theme comes before hicolor
    picture("second/spare/64x64/apps/spare.png", 64);
    picture("data/pixmaps/old.xpm", 16);
    picture("data/icons/hicolor/48x48/apps/folder.png", 48);
    const fs::path absolute = picture("elsewhere/own.png", 20);
    const struct {
        const char* icon;
        int size;
        std::string file;
        int scale = 1;
    } cases[] = {
        {"both", 64, "second/chosen/64x64/apps/both.png"},
        {"both", 66, "second/chosen/64x64/apps/both.png"},  // within the threshold of 2
        {"both", 48, "first/chosen/48x48/apps/both.png"},
        {"both", 128, "second/chosen/64x64/apps/both.png"},  // nearest of the theme's own: 64 against 48
        {"small", 128, "first/chosen/48x48/apps/small.png"},
        {"drawn", 128, "first/chosen/scalable/apps/drawn.svg"},  // a scalable folder within its sizes
        {"inherited", 128, "first/parent/32x32/apps/inherited.png"},
        {"common", 24, "second/spare/64x64/apps/common.png"},
        {"spare", 128, "second/spare/64x64/apps/spare.png"},
        {"old", 128, "data/pixmaps/old.xpm"},
        {"folder", 128, "data/icons/hicolor/48x48/apps/folder.png"},
        {"missing", 128, "none"},
        {"../parent/32x32/apps/inherited", 128, "none"},  // a name, never a path
        {"", 128, "none"},
        {"small", 128, "first/chosen/128x128@2/apps/small.png", 2},  // the folder of the scale
        {"both", 32, "second/chosen/64x64/apps/both.png", 2},      // nearest by pixels: 64 against 48
        {"small", 0, "none"},
    };
    std::vector<std::string> names;
    std::vector<std::string> expected;
    for (const auto& c : cases) {
        const auto file = theme.find(c.icon, c.size, c.scale);
        EXPECT_EQ(file ? fs::relative(*file, root.path()).string() : "none", c.file) << c.icon << " at " << c.size << " x " << c.scale;
        if (c.size == 128 && c.scale == 1) {
            names.push_back(c.icon);
            expected.push_back(c.file);
        }
    }
    // Looked up together, each theme's index read once: the same files.
    std::vector<std::string> together;
    for (const auto& file : theme.findEach(names, 128)) together.push_back(file ? fs::relative(*file, root.path()).string() : "none");
    EXPECT_EQ(together, expected);
    EXPECT_EQ(theme.find(absolute.string(), 128), absolute);
    EXPECT_FALSE(theme.find((root.path() / "elsewhere/none.png").string(), 128));
}

// An environment variable set for one test, and put back as it was.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedVariable() {
        if (old_) ::setenv(name_, old_->c_str(), 1);
        else ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

// An application's icon named with a suffix no theme has ("editor-beta-nightly") is found by its shorter names
// ("editor-beta", then "editor"), each through all the themes before the next, as the freedesktop lookup falls
// back; the themes are those of the data folders XDG_DATA_DIRS names.
TEST_F(IconThemeFilesTest, ANameNotFoundIsLookedForWithoutItsLastDashSeparatedPart) {
    const ScopedVariable home("XDG_DATA_HOME", (root.path() / "home").string());
    const ScopedVariable dirs("XDG_DATA_DIRS", (root.path() / "usr").string() + ":" + (root.path() / "opt").string());
    index("usr/icons/desk", "Inherits=hicolor\n", {{"48x48/apps", "Size=48\nType=Fixed"}});
    index("opt/icons/hicolor", "", {{"48x48/apps", "Size=48\nType=Fixed"}});
    picture("usr/icons/desk/48x48/apps/editor-beta.png", 48);
    picture("usr/icons/desk/48x48/apps/editor.png", 48);
    picture("usr/icons/desk/48x48/apps/viewer.png", 48);
    picture("opt/icons/hicolor/48x48/apps/viewer-classic.png", 48);  // the whole name in the last theme comes first
    picture("opt/icons/hicolor/48x48/apps/player.png", 48);
    picture("opt/icons/hicolor/48x48/apps/gadget-pro-max.png", 48);
    picture("usr/pixmaps/tool-old.png", 48);
    IconThemeFiles files;
    for (const auto& folder : xdgDataFolders()) files.searchPaths.push_back(folder / "icons");
    files.dataFolders = xdgDataFolders();
    files.themeName = "desk";
    const struct {
        const char* icon;
        std::string file;
    } cases[] = {
        {"editor-beta-nightly", "usr/icons/desk/48x48/apps/editor-beta.png"},
        {"editor-nightly", "usr/icons/desk/48x48/apps/editor.png"},
        {"editor", "usr/icons/desk/48x48/apps/editor.png"},
        {"viewer-classic", "opt/icons/hicolor/48x48/apps/viewer-classic.png"},
        {"viewer-modern", "usr/icons/desk/48x48/apps/viewer.png"},
        {"player-x-y", "opt/icons/hicolor/48x48/apps/player.png"},
        {"player-", "opt/icons/hicolor/48x48/apps/player.png"},
        {"tool-old", "usr/pixmaps/tool-old.png"},  // a program's own file outside the themes, by its whole name
        {"gadget-pro", "none"},                    // a longer name never stands for a shorter one
        {"-lonely", "none"},
        {"missing-name", "none"},
    };
    for (const auto& c : cases) {
        const auto file = files.find(c.icon, 48);
        EXPECT_EQ(file ? fs::relative(*file, root.path()).string() : "none", c.file) << c.icon;
    }
}

TEST_F(IconThemeFilesTest, ThemesThatInheritEachOtherAreReadOnce) {
    index("first/loop", "Inherits=chosen\n", {});
    index("first/chosen", "Inherits=parent,loop\n", {});
    picture("second/hicolor/256x256/apps/last.png", 256);
    EXPECT_EQ(found("last", 48), "second/hicolor/256x256/apps/last.png");
}

TEST_F(IconThemeFilesTest, APictureIsFittedWithinTheSizeButNeverEnlarged) {
    const struct {
        int size;
        QSize expected;
    } cases[] = {{256, QSize(128, 64)}, {128, QSize(128, 64)}, {48, QSize(48, 24)}};
    for (const auto& c : cases) {
        const QImage image = readIconImage(picture("sizes/" + std::to_string(c.size) + ".png", c.size), 128);
        EXPECT_EQ(image.size(), c.expected) << c.size;
        EXPECT_EQ(image.pixelColor(image.width() / 2, image.height() / 2), QColor(Qt::red)) << c.size;
    }
    const fs::path svg = root.path() / "drawn.svg";
    std::ofstream(svg) << "<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16'>"
                          "<rect width='16' height='16' fill='#0000ff'/></svg>";
    const QImage drawn = readIconImage(svg, 128);
    EXPECT_EQ(drawn.size(), QSize(128, 128)) << "a scalable picture is drawn at the size";
    EXPECT_EQ(drawn.pixelColor(64, 64), QColor(Qt::blue));
    EXPECT_TRUE(readIconImage(root.path() / "none.png", 128).isNull());
}

}  // namespace
}  // namespace korvel
