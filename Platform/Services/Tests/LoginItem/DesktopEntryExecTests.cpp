#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "Platform/Services/LoginItem/DesktopEntryExec.hpp"

namespace platform {
namespace {

// How a desktop environment reads an Exec value, written from the Desktop Entry rules: the string escapes
// first, then the quoting, then the field codes ("%%" is a literal '%'). Used to check that every line gives
// back exactly the program and arguments it was made from.
std::vector<std::string> readExec(const std::string& value) {
    std::string text;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\' || i + 1 == value.size()) {
            text += value[i];
            continue;
        }
        const char next = value[++i];
        text += next == 'n' ? '\n' : next == 't' ? '\t' : next == 'r' ? '\r' : next == 's' ? ' ' : next;
    }
    std::vector<std::string> arguments;
    std::string current;
    bool quoted = false, any = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '\\' && i + 1 < text.size()) current += text[++i];
            else if (c == '"') quoted = false;
            else current += c;
        } else if (c == '"') {
            quoted = any = true;
        } else if (c == ' ') {
            if (any) arguments.push_back(current);
            current.clear();
            any = false;
        } else {
            current += c;
            any = true;
        }
    }
    if (any) arguments.push_back(current);
    for (auto& argument : arguments) {
        std::string literal;
        for (std::size_t i = 0; i < argument.size(); ++i) {
            literal += argument[i];
            if (argument[i] == '%' && i + 1 < argument.size() && argument[i + 1] == '%') ++i;
        }
        argument = literal;
    }
    return arguments;
}

struct ExecCase {
    const char* name;
    std::string program;
    std::vector<std::string> arguments;
    std::string exec;
};

class DesktopEntryExecLine : public testing::TestWithParam<ExecCase> {};

TEST_P(DesktopEntryExecLine, QuotesAndEscapesByTheRules) {
    const auto& c = GetParam();
    const std::string line = desktopEntryExec(c.program, c.arguments);
    EXPECT_EQ(line, c.exec);
    std::vector<std::string> expected{c.program};
    expected.insert(expected.end(), c.arguments.begin(), c.arguments.end());
    EXPECT_EQ(readExec(line), expected);  // read back: the very program and arguments
}

INSTANTIATE_TEST_SUITE_P(
    Paths, DesktopEntryExecLine,
    testing::Values(
        ExecCase{"plain", "/usr/bin/korvel-monitor", {}, "/usr/bin/korvel-monitor"},
        ExecCase{"spaces", "/opt/My Apps/korvel-monitor", {}, R"("/opt/My Apps/korvel-monitor")"},
        ExecCase{"double_quotes", R"(/opt/say "hi"/m)", {}, R"("/opt/say \\"hi\\"/m")"},
        ExecCase{"percent", "/opt/100%/m", {}, "/opt/100%%/m"},
        ExecCase{"percent_field_code", "/opt/%u %f/m", {}, R"("/opt/%%u %%f/m")"},
        ExecCase{"dollar", "/opt/$HOME/m", {}, R"("/opt/\\$HOME/m")"},
        ExecCase{"backslash", R"(/opt/back\slash/m)", {}, R"("/opt/back\\\\slash/m")"},
        ExecCase{"backtick", "/opt/`id`/m", {}, R"("/opt/\\`id\\`/m")"},
        ExecCase{"single_quote", "/opt/it's/m", {}, R"("/opt/it's/m")"},
        ExecCase{"semicolon_and_pipe", "/opt/a;b|c/m", {}, R"("/opt/a;b|c/m")"},
        ExecCase{"newline", "/opt/new\nline/m", {}, R"("/opt/new\nline/m")"},
        ExecCase{"arguments", "/usr/bin/m", {"--flag", "two words", "50%"}, R"(/usr/bin/m --flag "two words" 50%%)"},
        ExecCase{"non_ascii", "/opt/Überwachung/m", {}, "/opt/Überwachung/m"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DesktopEntryExec, RefusesWhatAnEntryCannotSay) {
    for (const std::string& program : std::vector<std::string>{"korvel-monitor", "", "/opt/a\x01" "b", "/opt/\xff",
                                                                "/opt/\xc0\xaf"}) {
        EXPECT_THROW(desktopEntryExec(program), std::invalid_argument) << program;
    }
    EXPECT_THROW(desktopEntryExec("/usr/bin/m", {""}), std::invalid_argument);
}

}  // namespace
}  // namespace platform
