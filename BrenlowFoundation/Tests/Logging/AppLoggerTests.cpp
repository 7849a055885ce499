/*
 * Checks which subsystem, category, type and text reach the log for each way of calling AppLogger.
 * A memory sink is installed in the process-wide log, the logger is called, and the stored records
 * are compared as whole values or by message. The fixture installs a new sink and sets the
 * configuration before a test body runs, and removes the sink afterwards. The last two tests leave
 * the log alone and look only at how a location shortens function names.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "BrenlowFoundation/Logging/AppLogger.hpp"
#include "Platform/Core/Logging/MemoryLogSink.hpp"
#include "Platform/Core/Logging/UnifiedLog.hpp"

namespace brenlow {
namespace {

using platform::LogMessageType;
using platform::LogRecord;

// Two code points: the warning sign and the selector that asks for its emoji form. Messages are
// compared byte by byte, so leaving out the selector would fail the tests.
const std::string kWarning = "\u26A0\uFE0F";

// Runs before any test configures the logger (ctest also runs each test in a process of its own). This program
// has no bundle record, so the subsystem is the fallback.
TEST(AppLoggerDefaultsTest, BeforeConfigureLinesGoToTheFallbackSubsystemAndCategoryMain) {
    auto sink = std::make_shared<platform::MemoryLogSink>();
    platform::UnifiedLog::setSinks({sink});
    EXPECT_EQ(AppLogger::configuration(), (AppLogger::Configuration{"com.brenlow.app", std::nullopt, "main"}));
    AppLogger::info("first", {"/src/Start.cpp", "main()", 1});
    // The sink is removed before the ASSERT, which would leave the test on failure with the sink
    // still installed. The records stay readable through the test's own pointer.
    platform::UnifiedLog::setSinks({});
    ASSERT_EQ(sink->records().size(), 1u);
    EXPECT_EQ(sink->records()[0], (LogRecord{"com.brenlow.app", "main", LogMessageType::info, "[main] first"}));
}

// The logger's state is process-wide; every test starts from role "app", category "main" and writes from its own
// made-up file paths so that icons registered by one test never reach another.
class AppLoggerTest : public ::testing::Test {
protected:
    void SetUp() override {
        sink = std::make_shared<platform::MemoryLogSink>();
        platform::UnifiedLog::setSinks({sink});
        // All three values are given because configure() keeps whatever is left out, and that
        // could be the setting of a previous test.
        AppLogger::configure("org.example.test", "app", "main");
    }
    // Also runs after a failed ASSERT, so the sink of one test does not go on receiving lines from
    // the next.
    void TearDown() override { platform::UnifiedLog::setSinks({}); }

    std::vector<std::string> lines() const {
        std::vector<std::string> result;
        for (const auto& record : sink->records()) result.push_back(record.message);
        return result;
    }
    // Reports any count other than one but still returns something, so the caller's comparison
    // runs too: the first line if there are several, an empty string if there are none.
    std::string onlyLine() const {
        const auto all = lines();
        EXPECT_EQ(all.size(), 1u);
        return all.empty() ? std::string() : all.front();
    }

    std::shared_ptr<platform::MemoryLogSink> sink;
};

TEST_F(AppLoggerTest, EveryLevelHasItsLayoutTypeAndIcon) {
    const AppLogger::Location at{"/src/Monitor/MonitorAppController", "openApplication(at:)", 203};
    struct Case {
        void (*log)(std::string_view, const AppLogger::Location&);
        LogMessageType type;
        std::string line;
    };
    // Warning and error share one log type and differ only in their icon, and notice is written
    // with the type `standard`. Info has neither icon nor location, notice has only an icon, and
    // the other four have both. The file shown is the last part of the path, here without an
    // extension.
    const std::vector<Case> cases{
        {AppLogger::debug, LogMessageType::debug,
         "[app][main] \U0001F41E [MonitorAppController:203] openApplication(at:) Failed"},
        {AppLogger::info, LogMessageType::info, "[app][main] Failed"},
        {AppLogger::notice, LogMessageType::standard, "[app][main] \U0001F4E2 Failed"},
        {AppLogger::warning, LogMessageType::error,
         "[app][main] " + kWarning + " [MonitorAppController:203] openApplication(at:) Failed"},
        {AppLogger::error, LogMessageType::error,
         "[app][main] \u274C [MonitorAppController:203] openApplication(at:) Failed"},
        {AppLogger::critical, LogMessageType::fault,
         "[app][main] \U0001F525 [MonitorAppController:203] openApplication(at:) Failed"},
    };
    for (const auto& c : cases) {
        // Clears the line of the previous case, since the next check expects exactly one record.
        sink->clear();
        c.log("Failed", at);
        ASSERT_EQ(sink->records().size(), 1u) << c.line;
        EXPECT_EQ(sink->records()[0], (LogRecord{"org.example.test", "main", c.type, c.line}));
    }
}

TEST_F(AppLoggerTest, HeaderLeavesOutEmptyParts) {
    const AppLogger::Location at{"/src/Header.cpp", "f()", 1};
    struct Case {
        std::optional<std::string> role;
        std::string category;
        std::optional<std::string_view> flow;
        std::string line;
    };
    const std::vector<Case> cases{
        {"app", "xpc", "fetch", "[app][xpc][flow:fetch] Hello"},
        {"app", "xpc", "", "[app][xpc] Hello"},
        {"app", "xpc", std::nullopt, "[app][xpc] Hello"},
        {"", "xpc", std::nullopt, "[xpc] Hello"},
        {"", "", std::nullopt, "Hello"},
        {"", "", "f", "[flow:f] Hello"},
    };
    for (const auto& c : cases) {
        sink->clear();
        // An empty role removes the role part, whereas std::nullopt would keep the role of the
        // case before. That is why each row states its role explicitly.
        AppLogger::configure(std::nullopt, c.role, std::nullopt);
        AppLogger::infoWithCategory("Hello", c.category, c.flow, at);
        EXPECT_EQ(onlyLine(), c.line);
    }
}

TEST_F(AppLoggerTest, CategoryVariantReplacesTheCategoryForThatLineOnly) {
    // The given category has to appear both in the record's own field and in the text. The second
    // line proves that the configured category was not changed.
    AppLogger::warningWithCategory("Lost", "xpc", "fetch", {"/src/Link.cpp", "connect()", 7});
    AppLogger::info("Later", {"/src/Link.cpp", "connect()", 8});
    const auto records = sink->records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].category, "xpc");
    EXPECT_EQ(records[0].message, "[app][xpc][flow:fetch] " + kWarning + " [Link.cpp:7] connect() Lost");
    EXPECT_EQ(records[1].category, "main");
    EXPECT_EQ(records[1].message, "[app][main] Later");
}

TEST_F(AppLoggerTest, EmptyConfiguredCategoryGivesNoCategoryPart) {
    // An empty string counts as a given value and replaces "main"; only std::nullopt leaves a
    // field as it was.
    AppLogger::configure(std::nullopt, std::nullopt, "");
    AppLogger::info("x", {"/src/A.cpp", "f()", 1});
    EXPECT_EQ(onlyLine(), "[app] x");
    EXPECT_EQ(sink->records()[0].category, "");
}

TEST_F(AppLoggerTest, ConfigureKeepsFieldsThatAreNotGiven) {
    AppLogger::configure(std::nullopt, std::nullopt, std::nullopt);
    EXPECT_EQ(AppLogger::configuration(), (AppLogger::Configuration{"org.example.test", "app", "main"}));
    AppLogger::configure("org.example.other");
    EXPECT_EQ(AppLogger::configuration(), (AppLogger::Configuration{"org.example.other", "app", "main"}));
    AppLogger::info("x", {"/src/A.cpp", "f()", 1});
    EXPECT_EQ(sink->records().at(0).subsystem, "org.example.other");
}

TEST_F(AppLoggerTest, FileIconOverridesTheLevelIconForEveryLevel) {
    const std::string file = "/src/Router.cpp";
    // The icon replaces the one of the level, also for info, which has none of its own. It does
    // not change who shows a location: the error line keeps [Router.cpp:5], the other two stay
    // without. The lookup goes by path, so Other.cpp has no icon.
    AppLogger::setIcon("\U0001F9ED", file);
    EXPECT_EQ(AppLogger::icon(file), "\U0001F9ED");
    EXPECT_EQ(AppLogger::icon("/src/Other.cpp"), std::nullopt);
    AppLogger::info("i", {file, "route()", 3});
    AppLogger::notice("n", {file, "route()", 4});
    AppLogger::error("e", {file, "route()", 5});
    EXPECT_EQ(lines(), (std::vector<std::string>{"[app][main] \U0001F9ED i", "[app][main] \U0001F9ED n",
                                                 "[app][main] \U0001F9ED [Router.cpp:5] route() e"}));
}

TEST_F(AppLoggerTest, EmptyFileIconDropsIconAndLocation) {
    const std::string file = "/src/Quiet.cpp";
    // An empty icon is not the same as no registration: it also suppresses the file, line and
    // function that debug and critical lines would otherwise carry.
    AppLogger::setIcon("", file);
    AppLogger::debug("d", {file, "f()", 1});
    AppLogger::notice("n", {file, "f()", 2});
    AppLogger::critical("c", {file, "f()", 3});
    EXPECT_EQ(lines(), (std::vector<std::string>{"[app][main] d", "[app][main] n", "[app][main] c"}));
}

TEST_F(AppLoggerTest, LaterRegistrationReplacesTheIcon) {
    AppLogger::setIcon("A", "/src/Twice.cpp");
    AppLogger::setIcon("B", "/src/Twice.cpp");
    EXPECT_EQ(AppLogger::icon("/src/Twice.cpp"), "B");
}

TEST_F(AppLoggerTest, MessageIsWrittenUnchanged) {
    // The text looks like a format string on purpose. Placeholders and the line break must come
    // out as they went in, so the message may not be used as a format.
    AppLogger::info("two\nlines %s %{public}@", {"/src/A.cpp", "f()", 1});
    EXPECT_EQ(onlyLine(), "[app][main] two\nlines %s %{public}@");
}

TEST_F(AppLoggerTest, TypesTheLogDoesNotAcceptAreSkipped) {
    // This sink takes only messages of type error or above. Debug and notice are dropped, while
    // the warning arrives because it is written with the type error.
    auto errorsOnly = std::make_shared<platform::MemoryLogSink>(LogMessageType::error);
    platform::UnifiedLog::setSinks({errorsOnly});
    AppLogger::debug("d", {"/src/A.cpp", "f()", 1});
    AppLogger::notice("n", {"/src/A.cpp", "f()", 1});
    AppLogger::warning("w", {"/src/A.cpp", "f()", 1});
    ASSERT_EQ(errorsOnly->records().size(), 1u);
    EXPECT_EQ(errorsOnly->records()[0].type, LogMessageType::error);
}

TEST_F(AppLoggerTest, CallSiteLocationNamesThisFileAndFunction) {
    // The call must stay on the line directly below, or the expected number is wrong. TestBody is
    // the function that the test macro puts this code into.
    const int line = __LINE__ + 1;
    AppLogger::error("here");
    const std::string expected = "[app][main] \u274C [AppLoggerTests.cpp:" + std::to_string(line) + "] TestBody() here";
    EXPECT_EQ(onlyLine(), expected);
}

TEST_F(AppLoggerTest, SetIconWithoutPathRegistersTheCallersFile) {
    // Without a path the icon goes to the calling file. It stays registered for the rest of the
    // process, so later lines logged from this file without an explicit location carry it as well.
    AppLogger::setIcon("\U0001F9EA");
    EXPECT_EQ(AppLogger::icon(__FILE__), "\U0001F9EA");
    AppLogger::info("mine");
    EXPECT_EQ(onlyLine(), "[app][main] \U0001F9EA mine");
}

struct PlainFailure : std::runtime_error {
    PlainFailure() : std::runtime_error("disk full") {}
};
// The text equals the type name and so says nothing new. This is the case in which the logger puts
// a general sentence in its place.
struct Nameless : std::runtime_error {
    Nameless() : std::runtime_error("Nameless") {}
};

TEST_F(AppLoggerTest, ErrorValuesAreDescribedByTypeAndText) {
    const AppLogger::Location at{"/src/Err.cpp", "save()", 9};
    AppLogger::logError(PlainFailure{}, at);
    AppLogger::logErrorWithCategory(Nameless{}, "stats", "tick", at);
    const auto records = sink->records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].type, LogMessageType::error);
    // The message is built as type, colon, text, dash, description. For PlainFailure the text and
    // the description are the same, so "disk full" appears twice. Nameless leaves out the text and
    // gets the general sentence with the type name in parentheses.
    EXPECT_EQ(records[0].message, "[app][main] \u274C [Err.cpp:9] save() PlainFailure: disk full \u2013 disk full");
    EXPECT_EQ(records[1].category, "stats");
    EXPECT_EQ(records[1].message, "[app][stats][flow:tick] \u274C [Err.cpp:9] save() Nameless: "
                                  "The operation couldn\u2019t be completed. (Nameless)");
}

TEST_F(AppLoggerTest, AttemptLogsAndSwallowsTheFailure) {
    bool ran = false;
    EXPECT_NO_THROW(AppLogger::attempt([] { throw PlainFailure{}; }, {"/src/Try.cpp", "run()", 4}));
    // A callable that succeeds writes nothing, so the one line expected below belongs to the first
    // call. `ran` shows that the callable was really invoked before attempt() returned.
    AppLogger::attempt([&] { ran = true; }, {"/src/Try.cpp", "run()", 5});
    EXPECT_TRUE(ran);
    EXPECT_EQ(onlyLine(), "[app][main] \u274C [Try.cpp:4] run() PlainFailure: disk full \u2013 disk full");
}

// Four threads write 200 lines each, 800 in all. Each thread uses its own category, c0 to c3, and
// a line is right when the category in its text matches the one in its record, so a mix-up between
// threads would show. Halfway through, each thread also calls configure() with the role already
// set: the shared state is written during logging, yet the expected text stays the same.
TEST_F(AppLoggerTest, ConcurrentLoggingKeepsEveryLineWhole) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 200; ++i) {
                AppLogger::infoWithCategory("line", "c" + std::to_string(t), std::nullopt, {"/src/T.cpp", "f()", 1});
                if (i == 100) AppLogger::configure(std::nullopt, "app", std::nullopt);
            }
        });
    for (auto& thread : threads) thread.join();
    const auto records = sink->records();
    ASSERT_EQ(records.size(), 800u);
    for (const auto& record : records) EXPECT_EQ(record.message, "[app][" + record.category + "] line");
}

TEST(AppLoggerLocationTest, FunctionNamesFromTheCompilerAreShortened) {
    struct Probe {
        // Takes the call site inside a function with a known name, so the expected result is
        // "here()" whether the compiler supplies a full signature or the bare name.
        static AppLogger::Location here() { return AppLogger::Location(CallSite::current()); }
    };
    EXPECT_EQ(Probe::here().functionName(), "here()");
#if defined(__cpp_lib_source_location)
    // Only a full signature names the function a lambda sits in.
    auto lambda = [] { return AppLogger::Location(CallSite::current()); };
    EXPECT_EQ(lambda().functionName(), "TestBody()");
#endif
    // A name handed over as text is kept as it is, including the label in its parentheses. Only
    // names that come from a call site are shortened.
    EXPECT_EQ(AppLogger::Location("/a", "reinstall(forceUnregister:)", 1).functionName(), "reinstall(forceUnregister:)");
}

// A call site carries either the standard library's full signature or the builtin's bare name, depending on the
// compiler and library; a line shows the same name for both.
TEST(AppLoggerLocationTest, FullSignaturesAndBareNamesShowTheSameName) {
    struct Case {
        const char* signature;
        const char* bareName;
        std::string shown;
    };
    // The rows cover characters that mislead simple cutting. The "<" of template arguments ends a
    // name, but the one in operator<< belongs to it. The space in "operator bool" is not the one
    // after a return type. operator() already ends in parentheses and gets no second pair, and the
    // "[with X = ...]" suffix must not be mistaken for part of the name.
    const Case cases[] = {
        {"void brenlow::DaemonManager::reinstall()", "reinstall", "reinstall()"},
        {"virtual void brenlow::{anonymous}::Suite_Test::TestBody()", "TestBody", "TestBody()"},
        {"int main(int, char**)", "main", "main()"},
        {"bool ns::Store::save(const std::string&) const", "save", "save()"},
        {"static void ns::T::tmpl(X) [with X = std::vector<int>]", "tmpl<std::vector<int> >", "tmpl()"},
        {"ns::Store::~Store()", "~Store", "~Store()"},
        {"bool ns::Route::operator()(const ns::Request&) const", "operator()", "operator()"},
        {"bool ns::Key::operator<(const ns::Key&) const", "operator<", "operator<()"},
        {"ns::Key& ns::operator<<(Key&, int)", "operator<<", "operator<<()"},
        {"auto ns::Key::operator<=>(const ns::Key&) const", "operator<=>", "operator<=>()"},
        {"ns::Key* ns::Key::operator->()", "operator->", "operator->()"},
        {"ns::Key::operator bool() const", "operator bool", "operator bool()"},
    };
    for (const auto& c : cases) {
        // Names the signature in a failure message, since the two checks below would otherwise
        // show only the shortened names.
        SCOPED_TRACE(c.signature);
        EXPECT_EQ(AppLogger::Location(CallSite{"/src/A.cpp", c.signature, 1}).functionName(), c.shown);
        EXPECT_EQ(AppLogger::Location(CallSite{"/src/A.cpp", c.bareName, 1}).functionName(), c.shown);
    }
}

}  // namespace
}  // namespace brenlow
