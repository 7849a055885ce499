/*
 * Builds log lines and hands them to the platform's unified log. The level functions, with or
 * without a category, and the error functions all end in writeLine, which copies the
 * configuration, asks whether the level is enabled and then joins header, icon, source location
 * and message. The configuration and the per-file icons sit in one state object behind one mutex,
 * created with its defaults on first use, so logging works before configure is called.
 * Location::functionName cuts the compiler's signature down to the short name a line shows.
 */
#include "BrenlowFoundation/Logging/AppLogger.hpp"

#include <cxxabi.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <typeinfo>

#include "BrenlowFoundation/Bundle/Bundle.hpp"
#include "Platform/Core/Logging/UnifiedLog.hpp"

namespace brenlow::AppLogger {
namespace {

using platform::LogMessageType;

struct LevelInfo {
    LogLevel level;
    LogMessageType type;
    std::string_view icon;  // empty: the level has no icon
    // Consulted only once an icon has been found, so a level's location never appears without an
    // icon in front of it.
    bool showsLocation;
};

// warning goes to the log as an error (the log's default type would hide it among ordinary lines).
constexpr std::array<LevelInfo, 6> kLevelTable{{
    {LogLevel::debug, LogMessageType::debug, "\U0001F41E", true},
    {LogLevel::info, LogMessageType::info, "", false},
    {LogLevel::notice, LogMessageType::standard, "\U0001F4E2", false},
    {LogLevel::warning, LogMessageType::error, "\u26A0\uFE0F", true},
    {LogLevel::error, LogMessageType::error, "\u274C", true},
    {LogLevel::critical, LogMessageType::fault, "\U0001F525", true},
}};

constexpr const LevelInfo& levelInfo(LogLevel level) {
    for (const auto& row : kLevelTable)
        if (row.level == level) return row;
    // A value outside the enumeration is treated as info, the second row, so the row order matters
    // here.
    return kLevelTable[1];
}

struct State {
    std::mutex lock;
    Configuration configuration;
    // Keyed by the full path text as the caller passes it. The transparent comparator lets a
    // string_view be looked up without building a string.
    std::map<std::string, std::string, std::less<>> fileIcons;
};

// The first caller builds the state; threads arriving meanwhile wait, as the language guarantees
// for a function-local static. The bundle is queried there, before anyone can hold the lock.
State& state() {
    // Never destroyed: threads may log while the process's statics are torn down.
    static State* instance = [] {
        auto* made = new State;
        made->configuration.subsystem = Bundle::main().bundleIdentifier().value_or("com.brenlow.app");
        return made;
    }();
    return *instance;
}

// Each non-empty part gets its own brackets, in the order role, category, flow: role "agent",
// category "net" and flow "42" give "[agent][net][flow:42] ". The trailing space is added only
// when there is a part, so a line without a header starts directly with its icon or message.
std::string header(const Configuration& configuration, std::string_view category,
                   std::optional<std::string_view> flow) {
    std::string text;
    auto part = [&text](std::string_view a, std::string_view b = {}) {
        text += '[';
        text += a;
        text += b;
        text += ']';
    };
    if (configuration.role && !configuration.role->empty()) part(*configuration.role);
    if (!category.empty()) part(category);
    if (flow && !flow->empty()) part("flow:", *flow);
    if (!text.empty()) text += ' ';
    return text;
}

// An icon recorded for the file wins over the level's own, at every level. One recorded as an
// empty string also wins, which leaves the line with neither icon nor location. The lock is not
// recursive, so callers must not hold it.
std::string iconFor(std::string_view file, LogLevel level) {
    {
        auto& s = state();
        std::lock_guard guard(s.lock);
        if (const auto found = s.fileIcons.find(file); found != s.fileIcons.end()) return found->second;
    }
    return std::string(levelInfo(level).icon);
}

// Returns a view into the argument, without allocating: "src/net/Client.cpp" gives "Client.cpp",
// and a path without a slash comes back whole.
std::string_view lastPathComponent(std::string_view path) {
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    const auto slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

void writeLine(LogLevel level, std::string_view message, std::optional<std::string_view> category,
               std::optional<std::string_view> flow, const Location& location) {
    // Works on a copy so that the lock is released before iconFor takes it again and before the
    // log is called; keeping it held would deadlock in iconFor.
    Configuration configuration;
    {
        auto& s = state();
        std::lock_guard guard(s.lock);
        configuration = s.configuration;
    }
    // Only an absent category falls back to the configured one. An empty one is kept: the header
    // leaves it out, and the log receives it as it is.
    const std::string lineCategory(category ? *category : std::string_view(configuration.category));
    const auto& info = levelInfo(level);
    // Asked before any text is put together, so a disabled level costs little more than the
    // configuration copy.
    if (!platform::UnifiedLog::isEnabled(configuration.subsystem, lineCategory, info.type)) return;

    std::string line = header(configuration, lineCategory, flow);
    const std::string icon = iconFor(location.file, level);
    if (!icon.empty()) {
        line += icon;
        if (info.showsLocation) {
            line += " [";
            line += lastPathComponent(location.file);
            line += ':';
            line += std::to_string(location.line);
            line += "] ";
            line += location.functionName();
        }
        line += ' ';
    }
    line += message;
    platform::UnifiedLog::write({configuration.subsystem, lineCategory, info.type, std::move(line)});
}

std::string unqualifiedTypeName(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle returns a malloc'ed buffer, hence std::free as the deleter. When it fails,
    // the mangled name is used instead.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                      std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    // Drop the namespaces of a plain name; a template name is kept whole.
    if (name.find('<') == std::string::npos) {
        if (const auto colons = name.rfind("::"); colons != std::string::npos) name.erase(0, colons + 2);
    }
    return name;
}

bool isIdentifierCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// When the keyword "operator" starts at `at` and a symbol follows it, the symbol's length ("()" counts as one
// symbol); 0 otherwise (another word, or a conversion operator such as "operator bool").
std::size_t operatorSymbolLength(std::string_view text, std::size_t at) {
    // The character before the keyword is checked so that a name merely ending in "operator" does
    // not match. Both brackets of "()" are consumed here, so in "operator()(int)" the scan takes
    // "(int)" as the parameter list. Other symbols are read as the longest run: "operator<=>"
    // gives 3.
    constexpr std::string_view keyword = "operator";
    if (text.substr(at, keyword.size()) != keyword) return 0;
    if (at > 0 && isIdentifierCharacter(text[at - 1])) return 0;
    const std::string_view rest = text.substr(at + keyword.size());
    if (rest.starts_with("()") || rest.starts_with("[]")) return 2;
    constexpr std::string_view symbols = "<>=!+-*/%^&|~,";
    std::size_t length = 0;
    while (length < rest.size() && symbols.find(rest[length]) != std::string_view::npos) ++length;
    return length;
}

std::string errorMessage(const std::exception& error) {
    // typeid on a polymorphic reference yields the thrown object's own class, not std::exception.
    // The dynamic_cast below likewise looks at the whole object, so it finds a DescribedError base
    // that is unrelated to std::exception.
    const std::string type = unqualifiedTypeName(typeid(error));
    const std::string readable = error.what();
    // Without a description of its own, an error's readable text serves as both.
    const auto* described = dynamic_cast<const DescribedError*>(&error);
    const std::string description = described ? described->errorDescription() : readable;
    if (description == type) return type + ": The operation couldn\u2019t be completed. (" + type + ")";
    return type + ": " + description + " \u2013 " + readable;
}

}  // namespace

Location::Location(const CallSite& site)
    : file(site.file), function(site.function), line(site.line), fromSite_(true) {}

Location::Location(std::string_view file, std::string_view function, std::int64_t line)
    : file(file), function(function), line(line) {}

std::string Location::functionName() const {
    if (!fromSite_) return std::string(function);
    // The compiler's signature, e.g. "void ns::Type::name(int) const" or "ns::f()::<lambda()>", or its bare name
    // ("name", "name<int>"): keep the name before the first parameter list, without its qualifiers, return type
    // or template arguments, so both forms give the same text.
    std::string_view text = function;
    // gcc appends the template bindings as " [with T = int]"; they are cut first because their
    // text may hold brackets and "::" that would mislead the steps below.
    if (const auto with = text.find(" [with "); with != std::string_view::npos) text = text.substr(0, with);
    // The last parameter list at the top level belongs to the innermost named function (a local class's
    // member follows its enclosing function; a lambda's own list sits inside "<lambda(...)>"). An operator's
    // symbol ("operator<", "operator()", "operator<=>") is part of the name, not a bracket.
    int angle = 0, paren = 0;
    std::size_t open = std::string_view::npos;
    std::size_t operatorEnd = std::string_view::npos;  // just past the symbol of the last operator seen
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (const auto symbol = operatorSymbolLength(text, i)) {
            // Moves to the symbol's last character, 8 being the length of "operator"; the loop's
            // own increment then steps past it.
            i += 8 + symbol - 1;
            operatorEnd = i + 1;
        } else if (c == '<') ++angle;
        else if (c == '>' && angle > 0) --angle;
        else if (c == '(' && angle == 0) {
            // Overwritten by each later top-level list, so the last one wins; parentheses nested
            // in a parameter list do not count. "ns::f()::<lambda()>" keeps the one after f, as
            // the lambda's list lies inside angle brackets.
            if (paren == 0) open = i;
            ++paren;
        } else if (c == ')' && angle == 0 && paren > 0) {
            --paren;
        }
    }
    // For a bare name no list was found and open is still npos, so the whole text is kept.
    std::string_view name = text.substr(0, open);
    // Comparing with operatorEnd keeps the ">" of "operator>" from being taken for the end of
    // template arguments. The backward scan then finds the matching "<", so "f<std::vector<int>>"
    // becomes "f".
    if (name.ends_with('>') && operatorEnd != name.size()) {  // template arguments of the function itself
        int depth = 0;
        for (std::size_t i = name.size(); i-- > 0;) {
            if (name[i] == '>') ++depth;
            else if (name[i] == '<' && --depth == 0) {
                name = name.substr(0, i);
                break;
            }
        }
    }
    // Qualifiers go first, then the return type: "void ns::Type::name" becomes "name" here, while
    // "int main" has no "::" and loses "int" in the next step.
    if (const auto colons = name.rfind("::"); colons != std::string_view::npos) name.remove_prefix(colons + 2);
    if (!name.starts_with("operator")) {  // a conversion operator keeps its type ("operator bool")
        if (const auto space = name.rfind(' '); space != std::string_view::npos) name.remove_prefix(space + 1);
    }
    std::string result(name);
    // A call operator's name already ends in "()", so nothing is added to it.
    if (!result.ends_with("()")) result += "()";
    return result;
}

void configure(std::optional<std::string> subsystem, std::optional<std::string> role,
               std::optional<std::string> category) {
    // All given fields change under one lock, so a line logged at the same time sees either the
    // old set or the new one. Passing an empty role is the way to remove it from the header, since
    // an absent one changes nothing.
    auto& s = state();
    std::lock_guard guard(s.lock);
    if (subsystem) s.configuration.subsystem = std::move(*subsystem);
    if (role) s.configuration.role = std::move(*role);
    if (category) s.configuration.category = std::move(*category);
}

Configuration configuration() {
    auto& s = state();
    std::lock_guard guard(s.lock);
    return s.configuration;
}

void setIcon(std::string icon, std::string file) {
    auto& s = state();
    std::lock_guard guard(s.lock);
    s.fileIcons.insert_or_assign(std::move(file), std::move(icon));
}

std::optional<std::string> icon(std::string_view file) {
    auto& s = state();
    std::lock_guard guard(s.lock);
    // Copied out while the lock is held, because setIcon may replace the stored string right
    // afterwards. Unlike iconFor, there is no fallback to a level icon.
    if (const auto found = s.fileIcons.find(file); found != s.fileIcons.end()) return found->second;
    return std::nullopt;
}

void debug(std::string_view message, const Location& location) {
    writeLine(LogLevel::debug, message, std::nullopt, std::nullopt, location);
}
void info(std::string_view message, const Location& location) {
    writeLine(LogLevel::info, message, std::nullopt, std::nullopt, location);
}
void notice(std::string_view message, const Location& location) {
    writeLine(LogLevel::notice, message, std::nullopt, std::nullopt, location);
}
void warning(std::string_view message, const Location& location) {
    writeLine(LogLevel::warning, message, std::nullopt, std::nullopt, location);
}
void error(std::string_view message, const Location& location) {
    writeLine(LogLevel::error, message, std::nullopt, std::nullopt, location);
}
void critical(std::string_view message, const Location& location) {
    writeLine(LogLevel::critical, message, std::nullopt, std::nullopt, location);
}

void debugWithCategory(std::string_view message, std::string_view category, std::optional<std::string_view> flow,
                       const Location& location) {
    writeLine(LogLevel::debug, message, category, flow, location);
}
void infoWithCategory(std::string_view message, std::string_view category, std::optional<std::string_view> flow,
                      const Location& location) {
    writeLine(LogLevel::info, message, category, flow, location);
}
void noticeWithCategory(std::string_view message, std::string_view category, std::optional<std::string_view> flow,
                        const Location& location) {
    writeLine(LogLevel::notice, message, category, flow, location);
}
void warningWithCategory(std::string_view message, std::string_view category, std::optional<std::string_view> flow,
                         const Location& location) {
    writeLine(LogLevel::warning, message, category, flow, location);
}
void errorWithCategory(std::string_view message, std::string_view category, std::optional<std::string_view> flow,
                       const Location& location) {
    writeLine(LogLevel::error, message, category, flow, location);
}
void criticalWithCategory(std::string_view message, std::string_view category,
                          std::optional<std::string_view> flow, const Location& location) {
    writeLine(LogLevel::critical, message, category, flow, location);
}

// The message is composed before writeLine checks the level, so its cost is paid even when errors
// are not logged.
void logError(const std::exception& error, const Location& location) {
    writeLine(LogLevel::error, errorMessage(error), std::nullopt, std::nullopt, location);
}

void logErrorWithCategory(const std::exception& error, std::string_view category,
                          std::optional<std::string_view> flow, const Location& location) {
    writeLine(LogLevel::error, errorMessage(error), category, flow, location);
}

void attempt(const std::function<void()>& body, const Location& location) {
    try {
        // An empty function counts as nothing to do; calling it would throw bad_function_call and
        // log a misleading error.
        if (body) body();
    } catch (const std::exception& failure) {
        logError(failure, location);
    } catch (...) {
        // Something thrown that is not a std::exception has no what() to read, so a fixed text
        // stands in. Both handlers pass on the caller's location, so the line points at the
        // attempt call.
        writeLine(LogLevel::error, "unknown error: The operation couldn\u2019t be completed.", std::nullopt,
                  std::nullopt, location);
    }
}

}  // namespace brenlow::AppLogger
