/*
 * Reads and edits desktop entry text without touching the disk. linesOf() splits the text into
 * views, entryGroup() finds the range of lines that belong to the entry, and valueOf() picks
 * single keys out of that range; the queries and switched() are built on these three. Keys in
 * other groups therefore have no effect. Text without the group counts as not enabled and not
 * starting, and switched() hands it back as it came.
 */
#include "Platform/Services/LaunchControl/AutostartEntry.hpp"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>

namespace platform::AutostartEntry {

namespace {

constexpr std::string_view kGroup = "[Desktop Entry]";
constexpr std::string_view kHidden = "Hidden";
constexpr std::string_view kGnomeEnabled = "X-GNOME-Autostart-enabled";

// Both members point into the text given to linesOf(), so that text must outlive the lines.
// Joining text and end of all lines gives the input back exactly.
struct Line {
    std::string_view text;  // without its line break
    std::string_view end;   // "\n", "\r\n" or "" for the last line
};

// "a\r\nb" gives {"a", "\r\n"} and {"b", ""}. A final line break does not add an empty line after
// it.
std::vector<Line> linesOf(std::string_view text) {
    std::vector<Line> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t stop = text.find('\n', start);
        if (stop == std::string_view::npos) {
            lines.push_back({text.substr(start), {}});
            break;
        }
        std::size_t contentEnd = stop;
        // The contentEnd > start check keeps an empty line from looking at the character before
        // its own start.
        if (contentEnd > start && text[contentEnd - 1] == '\r') --contentEnd;
        lines.push_back({text.substr(start, contentEnd - start), text.substr(contentEnd, stop + 1 - contentEnd)});
        start = stop + 1;
    }
    return lines;
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

bool isGroupHeader(std::string_view line) {
    line = trimmed(line);
    return !line.empty() && line.front() == '[';
}

// The value of "key=value" when the line sets exactly `key` (a localised "key[xx]" is another key).
std::optional<std::string_view> valueOf(std::string_view line, std::string_view key) {
    // Splits at the first '=', so later ones stay in the value. A comment such as "# Hidden=true"
    // has the key "# Hidden" and matches nothing.
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos || trimmed(line.substr(0, equals)) != key) return std::nullopt;
    return trimmed(line.substr(equals + 1));
}

// Index range [begin, end) of the lines inside the [Desktop Entry] group.
std::optional<std::pair<std::size_t, std::size_t>> entryGroup(const std::vector<Line>& lines) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // The first matching header wins. The range starts after it, so the header itself is at
        // first - 1, which switched() relies on; a header with no lines below gives an empty
        // range.
        if (trimmed(lines[i].text) != kGroup) continue;
        std::size_t end = i + 1;
        while (end < lines.size() && !isGroupHeader(lines[end].text)) ++end;
        return std::make_pair(i + 1, end);
    }
    return std::nullopt;
}

}  // namespace

namespace {

// A desktop entry list value ("GNOME;KDE;"): its items without the empty ones. A "\;" keeps a semicolon in an item.
std::vector<std::string> listItems(std::string_view value) {
    // "A\;B;;C" gives "A;B" and "C". A backslash before any other character is kept as it is.
    std::vector<std::string> items;
    std::string current;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size() && value[i + 1] == ';') {
            current += ';';
            ++i;
        } else if (value[i] == ';') {
            if (!current.empty()) items.push_back(std::move(current));
            // A moved-from string has an unspecified value, so it is cleared before the next item
            // is built.
            current.clear();
        } else {
            current += value[i];
        }
    }
    // The last item may lack its closing semicolon.
    if (!current.empty()) items.push_back(std::move(current));
    return items;
}

// False when either side is empty: an "OnlyShowIn" without items rules out every desktop, a
// "NotShowIn" without items none.
bool namesAny(std::string_view value, const std::vector<std::string>& desktops) {
    const auto items = listItems(value);
    return std::any_of(items.begin(), items.end(), [&](const std::string& item) {
        return std::find(desktops.begin(), desktops.end(), item) != desktops.end();
    });
}

}  // namespace

// Any single line can refuse, so repeated keys must all agree. The on/off marks are not looked at
// here; isEnabled() reads those.
bool startsOnDesktop(std::string_view text, const std::vector<std::string>& desktops) {
    const std::vector<Line> lines = linesOf(text);
    const auto group = entryGroup(lines);
    if (!group) return false;
    for (std::size_t i = group->first; i < group->second; ++i) {
        if (const auto only = valueOf(lines[i].text, "OnlyShowIn"); only && !namesAny(*only, desktops)) return false;
        if (const auto not_ = valueOf(lines[i].text, "NotShowIn"); not_ && namesAny(*not_, desktops)) return false;
    }
    return true;
}

std::vector<std::string> currentDesktops() {
    const char* value = std::getenv("XDG_CURRENT_DESKTOP");
    std::vector<std::string> names;
    if (!value) return names;
    std::string_view rest(value);
    while (!rest.empty()) {
        const auto colon = rest.find(':');
        // Without a colon, find() gives npos and substr() takes all that is left.
        const auto name = rest.substr(0, colon);
        if (!name.empty()) names.emplace_back(name);
        if (colon == std::string_view::npos) break;
        rest.remove_prefix(colon + 1);
    }
    return names;
}

bool isDesktopEntry(std::string_view text) { return entryGroup(linesOf(text)).has_value(); }

bool isEnabled(std::string_view text) {
    const std::vector<Line> lines = linesOf(text);
    const auto group = entryGroup(lines);
    if (!group) return false;
    bool enabled = true;
    for (std::size_t i = group->first; i < group->second; ++i) {
        // One "off" mark is enough, wherever it stands, and no later line can undo it. Values
        // compare exactly, so "True" does not hide the entry.
        if (const auto hidden = valueOf(lines[i].text, kHidden)) enabled = enabled && *hidden != "true";
        if (const auto gnome = valueOf(lines[i].text, kGnomeEnabled)) enabled = enabled && *gnome != "false";
    }
    return enabled;
}

std::string switched(std::string_view text, bool enabled) {
    std::vector<Line> lines = linesOf(text);
    const auto group = entryGroup(lines);
    if (!group) return std::string(text);
    // The lines only view the input, so new text is kept here under the same index. Each line's
    // own break is added later, which preserves "\r\n".
    std::vector<std::string> replaced(lines.size());
    std::vector<bool> changed(lines.size(), false);
    bool hasHidden = false;
    for (std::size_t i = group->first; i < group->second; ++i) {
        if (const auto hidden = valueOf(lines[i].text, kHidden)) {
            hasHidden = true;
            const std::string_view wanted = enabled ? "false" : "true";
            // A line that already has the wanted value is left alone, so "Hidden = true" keeps its
            // spacing.
            if (*hidden != wanted) {
                replaced[i] = std::string(kHidden) + "=" + std::string(wanted);
                changed[i] = true;
            }
        } else if (const auto gnome = valueOf(lines[i].text, kGnomeEnabled); gnome && enabled && *gnome == "false") {
            // Reached only when switching on. For switching off, Hidden=true decides by itself and
            // this key can stay as it is.
            replaced[i] = std::string(kGnomeEnabled) + "=true";
            changed[i] = true;
        }
    }
    std::string result;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        result += changed[i] ? std::string_view(replaced[i]) : lines[i].text;
        result += lines[i].end;
        // Switching off an entry without a Hidden key: add it as the group's first key.
        if (!enabled && !hasHidden && i + 1 == group->first) {
            // A header that ends the text has no line break: "[Desktop Entry]" becomes "[Desktop
            // Entry]\nHidden=true\n".
            if (lines[i].end.empty()) result += "\n";
            result += std::string(kHidden) + "=true\n";
        }
    }
    return result;
}

}  // namespace platform::AutostartEntry
