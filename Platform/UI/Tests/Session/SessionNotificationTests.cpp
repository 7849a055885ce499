/*
 * Tests how programs of one user notify each other by name, first with an in-memory center and
 * then over a private session bus. On the bus, each center has its own connection and a
 * requirement saying which senders count; one center posts while others count callbacks. Observers
 * must be settled before anything is posted, or the signal could pass before their match rules
 * exist. Where a test claims that nothing arrived, it first waits for a log record or for another
 * observer's count that shows the message was handled.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QProcess>
#include <QStandardPaths>

#include "Platform/Core/Logging/MemoryLogSink.hpp"
#include "Platform/Core/Logging/UnifiedLog.hpp"
#include "Platform/Core/ProcessSession.hpp"
#include "Platform/UI/Session/FakeSessionNotificationCenter.hpp"
#include "Platform/UI/Session/SessionNotifications.hpp"
#include "PrivateSessionBus.hpp"

namespace platform::session {
namespace {

using namespace std::chrono_literals;

const std::string kQuit = "org.brenlow.KorvelMonitor.quit";
const std::string kChanged = "org.brenlow.KorvelMonitor.configurationChanged";

TEST(NotificationNames, SplitIntoInterfaceAndMember) {
    // The split is at the last dot: what stands before it is the D-Bus interface, what follows is
    // the member.
    EXPECT_EQ(splitNotificationName(kQuit), std::make_pair(std::string("org.brenlow.KorvelMonitor"), std::string("quit")));
    // These break the rules for D-Bus names: no interface at all, an interface of one element
    // ("org" in "org.quit"), an empty element between, after or before dots, an element that
    // starts with a digit, and a hyphen.
    for (const std::string bad : {"quit", "org.quit", "org.brenlow..quit", "org.brenlow.KorvelMonitor.", "org.2b.x",
                                  "org.brenlow.Korvel-Monitor.quit", ".org.brenlow.quit", ""}) {
        EXPECT_FALSE(splitNotificationName(bad)) << bad;
    }
}

TEST(FakeSessionNotifications, RecordsPostsAndDeliversToObserversOfTheName) {
    FakeSessionNotificationCenter center;
    int quits = 0, changes = 0;
    auto quitting = center.observe(kQuit, [&] { ++quits; });
    auto changing = center.observe(kChanged, [&] { ++changes; });
    // The fake calls its observers inside post, so the counts can be read at once without an event
    // loop.
    EXPECT_TRUE(center.post(kChanged));
    center.deliverFromOurProgram(kQuit);
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(changes, 1);
    changing.cancel();
    center.post(kChanged);
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(center.post("not a name"));
    // Two entries: the post after the cancel is recorded though nobody hears it, while the
    // delivered quit and the malformed name leave no record.
    EXPECT_EQ(center.posted(), (std::vector<std::string>{kChanged, kChanged}));
}

// Against a private session bus of the test's own, never the user's.
class SessionBusTest : public testing_support::PrivateSessionBusTest {
protected:
    void SetUp() override {
        PrivateSessionBusTest::SetUp();
        // A skip or fatal failure in the base only returns from the base's SetUp, so it has to be
        // checked again here.
        if (IsSkipped() || HasFatalFailure()) return;
        UnifiedLog::setSinks({log});
    }

    void TearDown() override {
        UnifiedLog::setSinks({});
        PrivateSessionBusTest::TearDown();
    }

    // An observer's match rules are in place once the bus has answered a call made on its connection after
    // them (a connection's messages are handled in order).
    bool settled(const QString& name) {
        // The question blocks until the bus replies. The bus always owns its own name, so the
        // result is true unless the call failed.
        return connect(name).interface()->isServiceRegistered(QStringLiteral("org.freedesktop.DBus"));
    }

    bool logged(const std::string& text) const {
        for (const auto& record : log->records())
            if (record.message.find(text) != std::string::npos) return true;
        return false;
    }

    // Matches this very process: its effective user and the resolved path of its running binary.
    // Centers made with it accept what the test itself posts.
    static ipc::PeerRequirement thisTest() {
        return ipc::PeerRequirement::user(::geteuid()) &&
               ipc::PeerRequirement::executable(std::filesystem::read_symlink("/proc/self/exe"));
    }

    // Made anew with the fixture, so records of an earlier test cannot satisfy logged() or a count
    // of records.
    std::shared_ptr<MemoryLogSink> log = std::make_shared<MemoryLogSink>();
};

TEST_F(SessionBusTest, OurProgramsNotificationsArriveByName) {
    DBusSessionNotificationCenter poster({connect("poster"), thisTest()});
    DBusSessionNotificationCenter observer({connect("observer"), thisTest()});
    ASSERT_TRUE(observer.isConnected());
    int quits = 0, changes = 0, laterChanges = 0;
    auto quitting = observer.observe(kQuit, [&] { ++quits; });
    auto changing = observer.observe(kChanged, [&] { ++changes; });
    auto alsoChanging = observer.observe(kChanged, [&] { ++laterChanges; });
    ASSERT_TRUE(settled("observer"));

    ASSERT_TRUE(poster.post(kChanged));
    ASSERT_TRUE(waitFor([&] { return changes == 1 && laterChanges == 1; }));
    EXPECT_EQ(quits, 0);  // another name

    changing.cancel();  // ends that observation only
    ASSERT_TRUE(poster.post(kChanged));
    ASSERT_TRUE(poster.post(kQuit));
    // The second change was posted before the quit, so once both counts are reached the cancelled
    // observation has had its chance to fire too.
    ASSERT_TRUE(waitFor([&] { return quits == 1 && laterChanges == 2; }));
    EXPECT_EQ(changes, 1);
}

TEST_F(SessionBusTest, NotificationsFromOtherProgramsOrWithArgumentsAreIgnored) {
    DBusSessionNotificationCenter poster({connect("stranger"), thisTest()});
    // By default only korvel and korvel-monitor count: this test program is a stranger.
    DBusSessionNotificationCenter ours({connect("ours"), std::nullopt});
    DBusSessionNotificationCenter strict({connect("strict"), ipc::PeerRequirement::executable("/bin/sh")});
    // The control: it accepts the poster, so its count proves that the quit did travel over the
    // bus while the other two refused it.
    DBusSessionNotificationCenter lenient({connect("lenient"), thisTest()});
    int oursQuits = 0, strictQuits = 0, lenientQuits = 0;
    auto a = ours.observe(kQuit, [&] { ++oursQuits; });
    auto b = strict.observe(kQuit, [&] { ++strictQuits; });
    auto c = lenient.observe(kQuit, [&] { ++lenientQuits; });
    for (const char* observer : {"ours", "strict", "lenient"}) ASSERT_TRUE(settled(observer));

    ASSERT_TRUE(poster.post(kQuit));
    ASSERT_TRUE(waitFor([&] { return lenientQuits == 1; }));
    // Both refusals are logged when their checks end; only then is "not delivered" a fact.
    ASSERT_TRUE(waitFor([&] { return log->records().size() >= 2; }));
    EXPECT_TRUE(logged("not user " + std::to_string(::geteuid()) + " and (executable"));
    EXPECT_TRUE(logged("not executable /bin/sh"));
    EXPECT_EQ(oursQuits, 0);
    EXPECT_EQ(strictQuits, 0);

    // A quit that carries something is not ours to obey, whoever sends it.
    QDBusMessage loaded = QDBusMessage::createSignal(QStringLiteral("/org/brenlow/KorvelMonitor"),
                                                     QStringLiteral("org.brenlow.KorvelMonitor"), QStringLiteral("quit"));
    loaded << QStringLiteral("rm -rf ~");
    // The sending process meets the lenient observer's requirement, which leaves the argument as
    // the one reason to refuse this signal.
    ASSERT_TRUE(connect("stranger").send(loaded));
    ASSERT_TRUE(waitFor([&] { return logged("carries arguments"); }));
    EXPECT_EQ(lenientQuits, 1);
}

TEST_F(SessionBusTest, ASessionBoundNotificationCountsOnlyFromThisSession) {
    if (ProcessSession::logindSessionOf(::getpid()))
        GTEST_SKIP() << "this test runs in a logind session, which decides the session whatever the display says";
    DBusSessionNotificationCenter poster({connect("poster"), thisTest()});
    DBusSessionNotificationCenter::Options options{connect("bound"), thisTest()};
    // Only the quit is tied to the session; the change stays unbound and serves as the control
    // below.
    options.sessionBound = {kQuit};
    DBusSessionNotificationCenter bound(std::move(options));
    int quits = 0, changes = 0;
    auto quitting = bound.observe(kQuit, [&] { ++quits; });
    auto changing = bound.observe(kChanged, [&] { ++changes; });
    ASSERT_TRUE(settled("bound"));

    // The poster's process was started with another display than this process now has: to the observer it is
    // a program of the same user in another session (the poster reads as /proc/PID/environ shows it).
    const char* display = std::getenv("DISPLAY");
    // Copied before setenv, which may invalidate the pointer that getenv returned.
    const std::string before = display ? display : "";
    ::setenv("DISPLAY", ":4242", 1);
    ASSERT_TRUE(poster.post(kQuit));
    ASSERT_TRUE(poster.post(kChanged));
    ASSERT_TRUE(waitFor([&] { return changes == 1; })) << "an unbound name still counts from another session";
    ASSERT_TRUE(waitFor([&] { return logged("it comes from a program of another session"); }));
    EXPECT_EQ(quits, 0) << "another session's quit reached this session's observer";
    before.empty() ? ::unsetenv("DISPLAY") : ::setenv("DISPLAY", before.c_str(), 1);
}

TEST(SessionNotificationsWithoutABus, PostingFailsAndObservingIsQuiet) {
    // QApplication keeps references to argc and argv, so they must live as long as the
    // application, which outlasts this test.
    static int argc = 1;
    static char name[] = "tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
    auto log = std::make_shared<MemoryLogSink>();
    UnifiedLog::setSinks({log});
    // Nothing listens at this path, so the result is a connection object that is not connected.
    const QDBusConnection none = QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"),
                                                               QStringLiteral("nobus"));
    DBusSessionNotificationCenter center({none, std::nullopt});
    EXPECT_FALSE(center.isConnected());
    EXPECT_FALSE(center.post(kQuit));
    auto observation = center.observe(kQuit, [] {});
    // Both the failed post and the observation ran into the same dead connection, yet only one
    // record is written.
    EXPECT_EQ(log->records().size(), 1u);  // said once
    UnifiedLog::setSinks({});
    // Qt keeps a named connection in its registry until it is dropped by that name.
    QDBusConnection::disconnectFromBus(QStringLiteral("nobus"));
}

}  // namespace
}  // namespace platform::session
