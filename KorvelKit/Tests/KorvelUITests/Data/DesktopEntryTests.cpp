#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "KorvelUI/Data/DesktopEntry.hpp"
#include "KorvelUI/Core/AnyWidget.hpp"
#include "../Core/LogCapture.hpp"

namespace korvel {
namespace {

namespace fs = std::filesystem;
using Words = std::vector<std::string>;

struct ExecCase {
    const char* name;
    const char* exec;
    std::optional<Words> expected;  // none: refused
    friend void PrintTo(const ExecCase& c, std::ostream* out) { *out << c.name; }
};

class DesktopEntryExec : public testing::TestWithParam<ExecCase> {};

TEST_P(DesktopEntryExec, SplitsWithoutAShellAndRefusesWhatOnlyAShellReads) {
    EXPECT_EQ(DesktopEntry::parseExec(GetParam().exec), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, DesktopEntryExec,
    testing::Values(
        ExecCase{"Plain", "gnome-terminal --window", Words{"gnome-terminal", "--window"}},
        ExecCase{"FieldCodesDropped", "gedit %U --new-window %f", Words{"gedit", "--new-window"}},
        ExecCase{"EmptyQuotedArgumentKept", "app \"\" x", Words{"app", "", "x"}},
        ExecCase{"PercentKept", "printf 100%%", Words{"printf", "100%"}},
        ExecCase{"QuotedArgument", "\"/opt/My App/run\" \"a b\"", Words{"/opt/My App/run", "a b"}},
        ExecCase{"EscapesInQuotes", "echo \"say \\\"hi\\\" \\$HOME\"", Words{"echo", "say \"hi\" $HOME"}},
        ExecCase{"QuotedMetacharactersAreLiteral", "tool \"a;b|c\"", Words{"tool", "a;b|c"}},
        ExecCase{"Semicolon", "app; rm -rf ~", std::nullopt},
        ExecCase{"Pipe", "app | sh", std::nullopt},
        ExecCase{"Substitution", "app $(id)", std::nullopt},
        ExecCase{"Backquote", "app `id`", std::nullopt},
        ExecCase{"Redirect", "app > /tmp/x", std::nullopt},
        ExecCase{"Background", "app &", std::nullopt},
        ExecCase{"UnterminatedQuote", "app \"open", std::nullopt},
        ExecCase{"ControlCharacter", "app\narg", std::nullopt},
        ExecCase{"Empty", "   ", std::nullopt},
        ExecCase{"OnlyAFieldCode", "%u", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

struct PathCase {
    const char* name;
    const char* path;
    bool accepted;
    friend void PrintTo(const PathCase& c, std::ostream* out) { *out << c.name; }
};

class ShortcutPaths : public testing::TestWithParam<PathCase> {};

TEST_P(ShortcutPaths, OnlyAbsoluteDesktopEntriesAreAccepted) {
    EXPECT_EQ(DesktopEntry::isAcceptedShortcutPath(GetParam().path), GetParam().accepted);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, ShortcutPaths,
    testing::Values(PathCase{"SystemEntry", "/usr/share/applications/org.gnome.Terminal.desktop", true},
                    PathCase{"Relative", "applications/org.gnome.Terminal.desktop", false},
                    PathCase{"DotDot", "/usr/share/applications/../../../tmp/x.desktop", false},
                    PathCase{"NotAnEntry", "/bin/sh", false},
                    PathCase{"Script", "/tmp/run.sh", false},
                    PathCase{"MissingAppImage", "/nonexistent/Tool.AppImage", false}),
    [](const auto& info) { return std::string(info.param.name); });

class DesktopEntryFiles : public testing::Test {
protected:
    fs::path folder = fs::temp_directory_path() / ("korvel-entries-" + std::to_string(::getpid()));
    void SetUp() override { fs::create_directories(folder); }
    void TearDown() override { fs::remove_all(folder); }
    fs::path write(const std::string& name, const std::string& text, fs::perms perms = fs::perms::owner_read | fs::perms::owner_write) {
        const auto path = folder / name;
        std::ofstream(path) << text;
        fs::permissions(path, perms);
        return path;
    }
};

TEST_F(DesktopEntryFiles, ReadsTheMainGroupOfAnApplication) {
    const auto path = write("editor.desktop",
                            "# comment\n[Desktop Entry]\nType=Application\nName=Text Editor\nIcon=accessories-text-editor\n"
                            "Exec=gedit %U\n[Desktop Action new]\nExec=evil; rm -rf ~\nName=New\n");
    const auto entry = DesktopEntry::read(path);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->name, "Text Editor");
    EXPECT_EQ(entry->icon, "accessories-text-editor");
    EXPECT_EQ(entry->argv, (Words{"gedit"}));
    EXPECT_FALSE(DesktopEntry::read(write("link.desktop", "[Desktop Entry]\nType=Link\nURL=https://example.com\n")));
    EXPECT_FALSE(DesktopEntry::read(write("hidden.desktop", "[Desktop Entry]\nType=Application\nHidden=true\nExec=x\n")));
    EXPECT_FALSE(DesktopEntry::read(folder / "missing.desktop"));
}

TEST_F(DesktopEntryFiles, AnAppImageMustBeAnExecutableFile) {
    const auto plain = write("Tool.AppImage", "not really");
    EXPECT_FALSE(DesktopEntry::isAcceptedShortcutPath(plain));
    const auto executable = write("Run.AppImage", "#", fs::perms::owner_all);
    EXPECT_TRUE(DesktopEntry::isAcceptedShortcutPath(executable));
}

TEST_F(DesktopEntryFiles, HostileShortcutsAreRefusedAndLogged) {
    testing_support::LogCapture log;
    const auto shell = write("shell.desktop", "[Desktop Entry]\nType=Application\nName=x\nExec=touch /tmp/pwned; true\n");
    EXPECT_FALSE(launchShortcut(shell));
    EXPECT_FALSE(launchShortcut("relative/entry.desktop"));
    EXPECT_FALSE(launchShortcut("/etc/passwd"));
    EXPECT_EQ(log.count("shortcut"), 3u);
}

TEST_F(DesktopEntryFiles, AShortcutWithAHostDoesNotDecode) {
    const JSON option = {{"id", "7D3B1F0C-1B2A-4C3D-8E9F-0123456789AB"},
                         {"url", "file://attacker.example/usr/share/applications/x.desktop"}};
    ShortcutWidget::URLOption decoded;
    EXPECT_ANY_THROW(from_json(option, decoded));
}

}  // namespace
}  // namespace korvel
