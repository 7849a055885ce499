/*
 * Checks how UserDefaults reads, saves and shares one JSON document per domain, using real files
 * in a temporary folder. A typical test makes a change through one object, then compares the value
 * read back, the file, and what observers or the log heard. Where a write must fail, wait or be
 * counted, the test passes its own save function as the third constructor argument, which hands
 * the bytes to AtomicFile::write when they are to be saved. After saveInBackground() a change is
 * in memory first and on disk later, so those tests flush before comparing the file's contents.
 */
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <cstring>
#include <atomic>
#include <future>
#include <mutex>
#include <thread>

#include "Platform/Core/AtomicFile.hpp"
#include "Platform/Core/Defaults/UnreportedWrites.hpp"
#include "Platform/Core/Defaults/UserDefaults.hpp"
#include "Platform/Core/Logging/MemoryLogSink.hpp"
#include "Platform/Core/Logging/UnifiedLog.hpp"

namespace platform {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Gives each test a folder path of its own and a log sink whose records it can count. The folder
// is not created here: tests that need it beforehand make it themselves or through
// writeDocument().
class UserDefaultsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test runs going on at the same time apart, the test's name keeps
        // the tests of one run apart.
        folder = fs::temp_directory_path() / ("defaults-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids come round again, so a folder left by a run that crashed could otherwise be
        // taken for this test's own.
        fs::remove_all(folder);
        UnifiedLog::setSinks({sink});
    }
    void TearDown() override {
        UnifiedLog::setSinks({});
        fs::remove_all(folder);
    }
    // Plays the part of another program: it replaces the document of org.example.app as a whole,
    // past any UserDefaults object. The temporary stream closes at the end of the statement, so
    // the text is in the file on return.
    void writeDocument(const std::string& text) {
        fs::create_directories(folder);
        std::ofstream(folder / "org.example.app.json") << text;
    }
    // A file that is missing or cannot be opened reads as an empty string, not as an error.
    static std::string contents(const fs::path& path) {
        std::ifstream in(path);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::vector<fs::path> backups() const {
        std::vector<fs::path> found;
        // directory_iterator throws on a missing folder, while here no folder simply means no
        // backups.
        if (!fs::exists(folder)) return found;
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().filename().string().find(".broken-") != std::string::npos) found.push_back(entry.path());
        return found;
    }

    fs::path folder;
    std::shared_ptr<MemoryLogSink> sink = std::make_shared<MemoryLogSink>();
};

// A typed read falls back to the key's own default in three cases: nothing stored yet, a stored
// value of another type, and a value since removed. So count goes from 3 to 12 and back to 3.
TEST_F(UserDefaultsTest, TypedKeysFallBackToTheirDefaults) {
    UserDefaults defaults("org.example.app", folder);
    const UserDefaultsKey<bool> enabled{"isEnabled", true};
    const UserDefaultsKey<int> count{"count", 3};
    const UserDefaultsKey<std::string> name{"name", "none"};
    EXPECT_TRUE(defaults.value(enabled));
    EXPECT_EQ(defaults.value(count), 3);
    defaults.set(enabled, false);
    defaults.set(count, 12);
    defaults.set("name", Json(42));  // a value of another type reads as the default
    EXPECT_FALSE(defaults.value(enabled));
    EXPECT_EQ(defaults.value(count), 12);
    EXPECT_EQ(defaults.value(name), "none");
    defaults.remove("count");
    EXPECT_EQ(defaults.value(count), 3);
}

// A registered default sits below the stored value: interval reads 5 from the registration, mode
// reads "manual" over the registered "auto", and a key with neither reads as nullopt.
TEST_F(UserDefaultsTest, RegisteredDefaultsApplyOnlyWithoutAStoredValue) {
    UserDefaults defaults("org.example.app", folder);
    defaults.registerDefaults({{"interval", 5}, {"mode", "auto"}});
    defaults.set("mode", "manual");
    EXPECT_EQ(defaults.object("interval"), Json(5));
    EXPECT_EQ(defaults.object("mode"), Json("manual"));
    EXPECT_EQ(defaults.object("missing"), std::nullopt);
    EXPECT_EQ(Json::parse(contents(defaults.file())), (Json{{"mode", "manual"}})) << "defaults are not saved";
}

TEST_F(UserDefaultsTest, ChangesPersistAsOneJsonDocumentPerDomain) {
    {
        // The inner scope destroys the first object before the second is made, so what the second
        // reads has come from the file.
        UserDefaults defaults("org.example.app", folder);
        defaults.set("list", Json::array({1, 2}));
        defaults.set("nested", Json{{"a", true}});
        EXPECT_EQ(defaults.file(), folder / "org.example.app.json");
    }
    UserDefaults again("org.example.app", folder);
    EXPECT_EQ(again.object("list"), Json::array({1, 2}));
    EXPECT_EQ(again.object("nested"), (Json{{"a", true}}));
    UserDefaults other("org.example.other", folder);
    EXPECT_EQ(other.object("list"), std::nullopt);
}

TEST_F(UserDefaultsTest, BrokenDocumentsAreKeptAsideLoggedAndTreatedAsEmpty) {
    // The cases differ in kind: some do not parse, while the array and the text are valid JSON but
    // no object with keys. Both kinds must be set aside alike.
    for (const std::string broken : {"{\"a\": 1,", "[1, 2]", "\"text\"", "\xff\xfe", ""}) {
        fs::remove_all(folder);
        // The sink is shared by all rounds of the loop; without clearing it the count of one
        // record below would hold for the first round only.
        sink->clear();
        writeDocument(broken);
        UserDefaults defaults("org.example.app", folder);
        EXPECT_EQ(defaults.object("a"), std::nullopt);
        const auto kept = backups();
        // An ASSERT, since kept[0] is read next and must exist.
        ASSERT_EQ(kept.size(), 1u) << broken;
        EXPECT_EQ(contents(kept[0]), broken);
        ASSERT_EQ(sink->records().size(), 1u);
        EXPECT_EQ(sink->records()[0].type, LogMessageType::error);
        defaults.set("a", 2);  // a fresh document; the broken one stays as it was
        EXPECT_EQ(contents(kept[0]), broken);
        EXPECT_EQ(Json::parse(contents(defaults.file())), (Json{{"a", 2}}));
    }
}

TEST_F(UserDefaultsTest, ObserversSeeStoredValuesUntilCancelled) {
    UserDefaults defaults("org.example.app", folder);
    std::vector<std::optional<Json>> seen;
    // The callback reads the key again through the same object, so it checks two things: the new
    // value is in place before it is called, and object() may be called from inside an observer.
    auto observation = defaults.observe("mode", [&](const std::optional<Json>& value) {
        EXPECT_EQ(defaults.object("mode"), value) << "the value is stored before observers hear of it";
        seen.push_back(value);
    });
    defaults.set("mode", "a");
    defaults.set("other", 1);
    defaults.remove("mode");
    observation.cancel();
    defaults.set("mode", "b");
    // Four changes follow the subscription but two are heard: "a", then nullopt for the removal.
    // The change of another key and the one made after cancel() do not appear.
    EXPECT_EQ(seen, (std::vector<std::optional<Json>>{Json("a"), std::nullopt}));
}

TEST_F(UserDefaultsTest, ReloadPicksUpOtherWritersAndTellsObservers) {
    UserDefaults defaults("org.example.app", folder);
    defaults.set("a", 1);
    defaults.set("b", 1);
    std::vector<std::string> changed;
    auto watchA = defaults.observe("a", [&](const std::optional<Json>&) { changed.push_back("a"); });
    auto watchB = defaults.observe("b", [&](const std::optional<Json>&) { changed.push_back("b"); });
    auto watchC = defaults.observe("c", [&](const std::optional<Json>&) { changed.push_back("c"); });
    // Against the stored a=1 and b=1 this keeps a, drops b and adds c, so reload() has one
    // unchanged, one removed and one new key to tell apart; observers of b and c are to hear, the
    // one of a is not.
    writeDocument(R"({"a": 1, "c": true})");
    defaults.reload();
    EXPECT_EQ(defaults.object("b"), std::nullopt);
    EXPECT_EQ(defaults.object("c"), Json(true));
    // The order in which observers of different keys are told is left open, so it is evened out
    // before comparing.
    std::sort(changed.begin(), changed.end());
    EXPECT_EQ(changed, (std::vector<std::string>{"b", "c"}));
}

// The save fails in the file system itself: "blocked" is a plain file, so no folder "deeper" can
// be made beneath it. The value must then not stay in memory either, or the program would go on
// with a setting that is gone at the next start.
TEST_F(UserDefaultsTest, FailedWriteChangesNothing) {
    fs::create_directories(folder);
    UserDefaults defaults("org.example.app", folder / "blocked" / "deeper");
    std::ofstream(folder / "blocked") << "a file where a folder should be";
    try {
        defaults.set("a", 1);
        // Reached only if set() returns without throwing, which would report a lost change as
        // saved.
        ADD_FAILURE();
    } catch (const UserDefaultsError& error) {
        EXPECT_EQ(error.code(), UserDefaultsErrorCode::writeFailed);
    }
    EXPECT_EQ(defaults.object("a"), std::nullopt);
}

// The domain becomes part of a file name, so path separators, the dot folders and white space are
// refused with invalidDomain. Letters, digits, dots, hyphens and underscores pass, as the last
// line shows.
TEST_F(UserDefaultsTest, DomainMustBeAPlainFileName) {
    for (const std::string bad : {"", ".", "..", "../escape", "a/b", "with space", "tab\t"}) {
        try {
            UserDefaults defaults(bad, folder);
            ADD_FAILURE() << bad;
        } catch (const UserDefaultsError& error) {
            EXPECT_EQ(error.code(), UserDefaultsErrorCode::invalidDomain);
        }
    }
    EXPECT_NO_THROW(UserDefaults("org.brenlow.Korvel-debug_2", folder));
}

TEST_F(UserDefaultsTest, OneSharedObjectPerDomainAndFolder) {
    const auto first = UserDefaults::shared("org.example.app", folder);
    first->registerDefaults({{"mode", "auto"}});
    // The folder is spelled differently but is the same place, and must give the same object: two
    // objects would each have their own registered defaults and observers.
    EXPECT_EQ(UserDefaults::shared("org.example.app", folder / "." ), first);
    EXPECT_EQ(UserDefaults::shared("org.example.app", folder)->object("mode"), Json("auto"));
    EXPECT_NE(UserDefaults::shared("org.example.other", folder), first);
}

// Both objects exist before the first write, so neither can have loaded the other's keys at the
// start. A set() that saved only its own picture of the document would drop layout when second
// writes, or registeredHostBuild when first writes again.
TEST_F(UserDefaultsTest, TwoWritersOfOneFileKeepEachOthersKeys) {
    UserDefaults first("org.example.app", folder);
    UserDefaults second("org.example.app", folder);
    first.set("layout", "panels");
    second.set("registeredHostBuild", "340");
    first.set("theme", "dark");
    second.remove("missing");
    EXPECT_EQ(Json::parse(contents(first.file())),
              (Json{{"layout", "panels"}, {"registeredHostBuild", "340"}, {"theme", "dark"}}));
    // Each one reads the other's change without being asked to reload.
    EXPECT_EQ(first.object("registeredHostBuild"), Json("340"));
    EXPECT_EQ(second.object("theme"), Json("dark"));
}

TEST_F(UserDefaultsTest, ReadersHearOfAnotherWritersChange) {
    UserDefaults reader("org.example.app", folder);
    UserDefaults writer("org.example.app", folder);
    std::vector<std::optional<Json>> seen;
    auto observation = reader.observe("mode", [&](const std::optional<Json>& value) { seen.push_back(value); });
    writer.set("mode", "manual");
    EXPECT_EQ(reader.object("mode"), Json("manual"));
    EXPECT_EQ(reader.object("mode"), Json("manual"));
    // The value is read twice after a single change; the second read finds nothing new and must
    // not call the observer again.
    EXPECT_EQ(seen, (std::vector<std::optional<Json>>{Json("manual")})) << "told once";
}

// Four processes write 25 keys each into the same file at the same time. If one read the document,
// and another saved before the first wrote back, a key would vanish and the count would fall below
// 100.
TEST_F(UserDefaultsTest, WritersInSeveralProcessesLoseNoKey) {
    constexpr int processes = 4;
    constexpr int keysEach = 25;
    fs::create_directories(folder);
    std::vector<pid_t> children;
    for (int p = 0; p < processes; ++p) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            int status = 0;
            // An exception must not leave the child's branch, or the child would unwind into the
            // test runner as a second copy of it; it becomes exit status 1, which the parent
            // checks.
            try {
                UserDefaults defaults("org.example.app", folder);
                for (int k = 0; k < keysEach; ++k)
                    defaults.set("p" + std::to_string(p) + "-" + std::to_string(k), k);
            } catch (...) {
                status = 1;
            }
            ::_exit(status);
        }
        children.push_back(child);
    }
    // Every child is waited for before the file is read, so the count is taken after the last
    // write.
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const auto document = Json::parse(contents(folder / "org.example.app.json"));
    EXPECT_EQ(document.size(), static_cast<std::size_t>(processes * keysEach));
    UserDefaults reader("org.example.app", folder);
    for (int p = 0; p < processes; ++p)
        for (int k = 0; k < keysEach; ++k)
            EXPECT_EQ(reader.object("p" + std::to_string(p) + "-" + std::to_string(k)), Json(k));
}

TEST_F(UserDefaultsTest, AFailedSaveKeepsTheOldFileAndIsLoggedOnce) {
    bool refuse = false;
    // The save function stands in for a full disk and can be switched while the object lives. Its
    // message must come through in the UserDefaultsError, since the loop looks for it in what().
    UserDefaults defaults("org.example.app", folder, [&](const fs::path& path, std::string_view bytes) {
        if (refuse) throw std::runtime_error("No space left on device");
        AtomicFile::write(path, bytes);
    });
    defaults.set("kept", 1);
    const auto before = contents(defaults.file());
    refuse = true;
    sink->clear();
    for (int attempt = 0; attempt < 3; ++attempt) {
        try {
            defaults.set("lost", attempt);
            ADD_FAILURE() << "the save was reported as done";
        } catch (const UserDefaultsError& error) {
            EXPECT_EQ(error.code(), UserDefaultsErrorCode::writeFailed);
            EXPECT_NE(std::string(error.what()).find("No space left on device"), std::string::npos);
        }
    }
    EXPECT_EQ(contents(defaults.file()), before);
    EXPECT_EQ(defaults.object("lost"), std::nullopt);
    EXPECT_EQ(sink->records().size(), 1u) << "one line for a run of failures";
    refuse = false;
    // A save that succeeds ends the run of failures. Three failures gave one record; the fourth,
    // after this save, gives the second.
    defaults.set("saved", true);
    refuse = true;
    EXPECT_THROW(defaults.set("lost", 9), UserDefaultsError);
    EXPECT_EQ(sink->records().size(), 2u) << "a new run of failures after a save is logged again";
}

TEST_F(UserDefaultsTest, ABackgroundSaveRunsOffTheCallingThreadInOrder) {
    std::mutex mutex;
    std::vector<std::thread::id> writers;
    std::promise<void> open;
    // Holds the writer until open.set_value(), so the checks before it see a moment at which no
    // write can have reached the disk, whatever the speed of the machine.
    const auto gate = open.get_future().share();
    UserDefaults defaults("org.example.app", folder, [&](const fs::path& path, std::string_view bytes) {
        gate.wait();
        {
            std::lock_guard lock(mutex);
            writers.push_back(std::this_thread::get_id());
        }
        AtomicFile::write(path, bytes);
    });
    defaults.saveInBackground(nullptr);
    std::vector<Json> heard;
    // The list has no lock because the observer is told on the thread that calls set(); the writer
    // is still held when the list is compared. Dereferencing is fine here as count is set but not
    // removed.
    auto observation = defaults.observe("count", [&](const std::optional<Json>& value) { heard.push_back(*value); });
    defaults.set("count", 1);
    defaults.set("count", 2);
    defaults.set("name", "two");
    // The writer is held: the values are in memory only, yet read at once, and the observer was told here.
    EXPECT_EQ(defaults.object("count"), Json(2));
    EXPECT_EQ(defaults.object("name"), Json("two"));
    EXPECT_EQ(heard, (std::vector<Json>{1, 2}));
    EXPECT_FALSE(fs::exists(defaults.file()));
    open.set_value();
    defaults.flush();
    std::lock_guard lock(mutex);
    // Three changes make three writes: queued saves are not merged into one.
    ASSERT_EQ(writers.size(), 3u);
    for (const auto& writer : writers) EXPECT_NE(writer, std::this_thread::get_id());
    const auto saved = Json::parse(contents(defaults.file()));
    EXPECT_EQ(saved, (Json{{"count", 2}, {"name", "two"}}));
}

TEST_F(UserDefaultsTest, FlushingAllAtQuitWritesWhatIsQueued) {
    auto defaults = UserDefaults::shared("org.example.app", folder);
    defaults->saveInBackground(nullptr);
    // Leaves a queue of 21 changes, 20 of them to one key. The file must end with the last value,
    // 19, so the writes have to be carried out in order.
    for (int count = 0; count < 20; ++count) defaults->set("count", count);
    defaults->set("last", 7);
    UserDefaults::flushAll();
    UserDefaults reader("org.example.app", folder);
    EXPECT_EQ(reader.object("count"), Json(19));
    EXPECT_EQ(reader.object("last"), Json(7));
}

TEST_F(UserDefaultsTest, AFailedBackgroundSaveKeepsTheOldFileIsLoggedOnceAndToldEachTime) {
    // Atomic, and the list below locked, because the save function and the failure callback run on
    // the writer's thread while the test changes or reads them.
    std::atomic<bool> refuse = false;
    std::mutex mutex;
    std::vector<std::string> told;
    UserDefaults defaults("org.example.app", folder, [&](const fs::path& path, std::string_view bytes) {
        if (refuse) throw std::runtime_error("No space left on device");
        AtomicFile::write(path, bytes);
    });
    defaults.saveInBackground([&](const std::string& reason) {
        std::lock_guard lock(mutex);
        told.push_back(reason);
    });
    defaults.set("kept", 1);
    // Waits for the first value to be saved before the switch is thrown; otherwise its queued
    // write could be refused too.
    defaults.flush();
    const auto before = contents(defaults.file());
    refuse = true;
    sink->clear();
    for (int attempt = 0; attempt < 3; ++attempt) defaults.set("lost", attempt);
    defaults.flush();
    EXPECT_EQ(contents(defaults.file()), before);
    EXPECT_EQ(defaults.object("lost"), std::nullopt) << "a value that could not be saved reads as the file's";
    EXPECT_EQ(sink->records().size(), 1u) << "one line for a run of failures";
    std::lock_guard lock(mutex);
    // The log and the callback differ on purpose: three failures in a row make one log record, yet
    // the callback is given the reason each time.
    ASSERT_EQ(told.size(), 3u);
    EXPECT_NE(told.front().find("No space left on device"), std::string::npos);
}

// A write the program makes on its own (inside UnreportedDefaultsWrites) that fails is logged and falls back to the
// file's value like any other, but is not told to the user; a write made after the scope, on the same thread, is.
TEST_F(UserDefaultsTest, AFailedWriteTheProgramMadeOnItsOwnIsLoggedButNotTold) {
    std::mutex mutex;
    std::vector<std::string> told;
    UserDefaults defaults("org.example.app", folder, [](const fs::path&, std::string_view) {
        throw std::runtime_error("No space left on device");
    });
    defaults.saveInBackground([&](const std::string& reason) {
        std::lock_guard lock(mutex);
        told.push_back(reason);
    });
    sink->clear();
    {
        const UnreportedDefaultsWrites unreported;
        {
            // The end of the inner scope must not end the outer one. A plain on/off flag would be
            // cleared here, and the write below would be told.
            const UnreportedDefaultsWrites nested;
        }
        defaults.set("layout", 1);  // still inside the outer scope
    }
    // The queued write may fail only after the scope has ended, so whether it is to be told has to
    // be settled when the change is made, not when the failure occurs.
    defaults.flush();
    EXPECT_EQ(defaults.object("layout"), std::nullopt);
    EXPECT_EQ(sink->records().size(), 1u) << "logged as every failure is";
    {
        // The lock is let go before the next flush(): the callback takes the same mutex on the
        // writer's thread, and holding it while waiting for that thread would block both.
        std::lock_guard lock(mutex);
        EXPECT_TRUE(told.empty()) << told.front();
    }
    defaults.set("choice", 2);
    defaults.flush();
    std::lock_guard lock(mutex);
    EXPECT_EQ(told.size(), 1u) << "the user's own change is told";
}

// A change the document already holds writes nothing (Korvel stores its unchanged layout at every start: on a full
// disk that failed and told the user of a change they never made). What is compared is the file as it is, so
// a value another writer changed is still written back.
TEST_F(UserDefaultsTest, AChangeTheFileAlreadyHoldsWritesNothing) {
    struct Case {
        const char* name;
        // When true, saving moves to the background after "a" has been stored, so the change under
        // test is a queued one.
        bool background;
        const char* otherWriter;  // the document another writer leaves before the change; none: no other writer
        std::optional<Json> change;  // none: a key that is not there is removed
        int writes;
        Json reads;  // the value of "a" then, in memory and in the file
    };
    // The cases with another writer tell a comparison with the file from one with memory. Memory
    // holds 1 and the file 2: setting 2 needs no write, while setting 1 needs one, though memory
    // already has it.
    const std::vector<Case> cases = {
        {"the same value", false, nullptr, Json(1), 0, Json(1)},
        {"the same value in the background", true, nullptr, Json(1), 0, Json(1)},
        {"another value", false, nullptr, Json(2), 1, Json(2)},
        {"another value in the background", true, nullptr, Json(2), 1, Json(2)},
        {"removing a key that is not there", false, nullptr, std::nullopt, 0, Json(1)},
        {"removing a key that is not there, in the background", true, nullptr, std::nullopt, 0, Json(1)},
        {"the value another writer stored", false, R"({"a": 2})", Json(2), 0, Json(2)},
        {"the value another writer stored, in the background", true, R"({"a": 2})", Json(2), 0, Json(2)},
        {"the value another writer changed", false, R"({"a": 2})", Json(1), 1, Json(1)},
        {"the value another writer changed, in the background", true, R"({"a": 2})", Json(1), 1, Json(1)},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        fs::remove_all(folder);
        std::atomic<int> writes = 0;
        UserDefaults defaults("org.example.app", folder, [&](const fs::path& path, std::string_view bytes) {
            ++writes;
            AtomicFile::write(path, bytes);
        });
        defaults.set("a", 1);
        if (test.background) defaults.saveInBackground([](const std::string&) {});
        if (test.otherWriter) {
            // Any write of ours is finished first, so that none lands on top of the other writer's
            // document.
            defaults.flush();
            writeDocument(test.otherWriter);
        }
        // Storing the starting value counted as a write; from here on the counter covers the
        // change alone.
        writes = 0;
        if (test.change) defaults.set("a", *test.change);
        else defaults.remove("c");
        // For the background cases the count is final only once the queue is empty.
        defaults.flush();
        EXPECT_EQ(writes, test.writes);
        EXPECT_EQ(defaults.object("a"), test.reads);
        // A new object has no memory of the change, so this read shows what the file holds.
        UserDefaults reader("org.example.app", folder);
        EXPECT_EQ(reader.object("a"), test.reads);
    }
}

// What a page shows follows the key: when a change made in memory cannot be saved, its observers hear the value
// go back to the file's; a later change of the key that was queued behind it is not taken back.
TEST_F(UserDefaultsTest, ObserversHearAnUnsavedBackgroundChangeGoBack) {
    struct Case {
        const char* name;
        std::vector<Json> changes;  // set one after another while the writer is held
        std::vector<Json> heard;    // what the observer hears, the changes included
        Json reads;                 // the value read once the writes are done
    };
    // With false on disk, a lone change to true is heard and then taken back to false. With true
    // and "x" queued, the failure of the first is not heard, as "x" stands behind it; only the
    // failure of "x" brings false.
    const std::vector<Case> cases = {
        {"one change", {true}, {true, false}, false},
        {"two changes of the key", {true, "x"}, {true, "x", false}, false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        fs::remove_all(folder);
        std::promise<void> open;
        const auto gate = open.get_future().share();
        bool refuse = false;
        UserDefaults defaults("org.example.app", folder, [&](const fs::path& path, std::string_view bytes) {
            // The gate is inside the refusing branch, so the starting value saves without waiting.
            if (refuse) {
                gate.wait();
                throw std::runtime_error("No space left on device");
            }
            AtomicFile::write(path, bytes);
        });
        defaults.set("flag", false);
        defaults.saveInBackground([](const std::string&) {});
        refuse = true;
        std::mutex mutex;
        std::vector<Json> heard;
        auto observation = defaults.observe("flag", [&](const std::optional<Json>& value) {
            std::lock_guard lock(mutex);
            heard.push_back(value ? *value : Json());
        });
        for (const auto& change : test.changes) defaults.set("flag", change);
        // Opened after all changes are made: in the second case "x" is therefore already queued
        // when the write of true fails.
        open.set_value();
        defaults.flush();
        EXPECT_EQ(defaults.object("flag"), test.reads);
        std::lock_guard lock(mutex);
        EXPECT_EQ(heard, test.heard);
    }
}

// A real full file system: a small tmpfs mounted for the test (needs the right to mount).
TEST_F(UserDefaultsTest, AFullFileSystemKeepsTheOldFile) {
    fs::create_directories(folder / "full");
    if (::mount("tmpfs", (folder / "full").c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here (" << std::strerror(errno) << "); the injected failure covers it";
    // Declared once the mount has succeeded, so every way out of the test unmounts before TearDown
    // removes the folder. MNT_DETACH takes the mount out of the tree even if something still has a
    // file open in it.
    struct Unmount {
        fs::path path;
        ~Unmount() { ::umount2(path.c_str(), MNT_DETACH); }
    } unmount{folder / "full"};
    UserDefaults defaults("org.example.app", folder / "full");
    defaults.set("kept", "small");
    const auto before = contents(defaults.file());
    {
        // Offers 64 blocks of 4096 bytes, 256 KiB, to a file system of 64 KiB, so the loop ends
        // early when the stream fails. The scope closes the file before the save is tried.
        std::ofstream filler(folder / "full" / "filler", std::ios::binary);
        const std::string block(4096, 'x');
        for (int i = 0; i < 64 && filler; ++i) filler << block;
    }
    EXPECT_THROW(defaults.set("big", std::string(32 * 1024, 'y')), UserDefaultsError);
    EXPECT_EQ(contents(defaults.file()), before);
    EXPECT_EQ(defaults.object("kept"), Json("small"));
    EXPECT_EQ(defaults.object("big"), std::nullopt);
    // AtomicFile names its temporary files with this prefix; one left behind would take up room on
    // a disk that is already full.
    for (const auto& entry : fs::directory_iterator(folder / "full"))
        EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << "no temporary file left";
}

// Needs no fixture, as it writes nothing. Only the last part of the path is compared, since what
// lies above it depends on the user's environment.
TEST(UserDefaultsFolderTest, DefaultFolderIsUnderTheConfigurationHome) {
    EXPECT_EQ(UserDefaults::defaultFolder().filename(), "org.brenlow");
}

}  // namespace
}  // namespace platform
