/*
 * Runs a real Server and real Clients inside one process, over Unix sockets in a temporary folder.
 * The fixture registers one route per shape of call; handlers run on the server's threads and
 * leave their traces in fixture members guarded by a mutex. Tests synchronise with a handler
 * through Gate, waitForHeld and ErrorLog, so that few depend on sleeping. Raw sockets stand in for
 * clients that send bad, partial or no data, and a derived fixture adds servers with short limits.
 */
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "Platform/IPC/Client.hpp"
#include "Platform/IPC/FrameDecoder.hpp"
#include "Platform/IPC/Server.hpp"
#include "Platform/IPC/UnixSocket.hpp"
#include "Platform/IPC/WireMessage.hpp"
#include "Platform/TestSupport/TemporaryFolder.hpp"

namespace platform::ipc {

// Declared outside the unnamed namespace together with its JSON functions: the library finds those
// by looking in the namespace of the type.
struct Sum {
    int a = 0;
    int b = 0;
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Sum, a, b)

namespace {

using namespace std::chrono_literals;
using Json = nlohmann::json;

// Long enough for a loaded machine. A wait that reaches it ends in a failed check and not in a
// hanging test.
constexpr auto kPatience = 10s;  // bound for waiting on other threads; never reached when things work

// The strings name the message and reply types, and the server compares them with its own
// registration. The failure table below reuses the path {"math", "sum"} with other names to
// provoke mismatches.
const Route<std::string, std::string> kPing({"ping"}, "String", "String");
const Route<Sum, int> kSum({"math", "sum"}, "Sum", "Int");
const Route<NoMessage, bool> kStatus({"status"}, "", "Bool");
const Route<std::string, NoReply> kRecord({"record"}, "String");
const Route<NoMessage, NoReply> kTouch({"touch"});
const Route<NoMessage, int> kWhoAmI({"whoami"}, "", "Int");
const Route<NoMessage, int> kFail({"fail"}, "", "Int");
const Route<int, SequenceOf<int>> kCount({"count"}, "Int", "Int");
// Its handler only stores the sequence, so a stream on this route stays silent until the test
// sends on it or ends it.
const Route<NoMessage, SequenceOf<int>> kHold({"hold"}, "", "Int");
const Route<NoMessage, std::string> kSlow({"slow"}, "", "String");

// The errors a server reported, for checking from the test's thread.
class ErrorLog {
public:
    // The callable runs on the server's threads while the test reads the log from its own, hence
    // the lock in every method. It refers to this log and does not copy it.
    Server::ErrorHandler handler() {
        return [this](const IPCError& error) {
            std::lock_guard lock(mutex_);
            errors_.push_back(error);
            changed_.notify_all();
        };
    }
    // The condition looks through the whole log, so a report that came before the wait counts too.
    // Returns false when the patience runs out.
    bool waitFor(IPCErrorCode code) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, kPatience, [&] {
            for (const IPCError& error : errors_)
                if (error.code() == code) return true;
            return false;
        });
    }
    // Returns a copy made under the lock, which the caller can compare while further reports
    // arrive.
    std::vector<IPCErrorCode> codes() {
        std::lock_guard lock(mutex_);
        std::vector<IPCErrorCode> codes;
        for (const IPCError& error : errors_) codes.push_back(error.code());
        return codes;
    }
    // Needed between table rows: waitFor would otherwise be satisfied by the report of an earlier
    // row.
    void clear() {
        std::lock_guard lock(mutex_);
        errors_.clear();
    }
    std::vector<IPCError> errors() {
        std::lock_guard lock(mutex_);
        return errors_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<IPCError> errors_;
};

// A gate a handler waits at until the test opens it.
class Gate {
public:
    // The arrival is counted and announced before the handler blocks. Waiting releases the mutex,
    // so the test can see the arrival and then open the gate.
    void arrive() {
        std::unique_lock lock(mutex_);
        ++arrived_;
        changed_.notify_all();
        // The flag is tested before sleeping and stays set, so a handler that arrives after open()
        // passes straight through.
        changed_.wait(lock, [&] { return open_; });
    }
    bool waitForArrival() {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, kPatience, [&] { return arrived_ > 0; });
    }
    void open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int arrived_ = 0;
    bool open_ = false;
};

// Returns the whole error, so that tests can check its detail and text besides the code. With no
// throw the test is marked failed and a placeholder with the code other comes back.
IPCError failureOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const IPCError& error) {
        return error;
    }
    ADD_FAILURE() << "no IPCError";
    return IPCError(IPCErrorCode::other, "none");
}

// Each test gets its own folder, server and logs. The endpoint name can therefore be the same in
// every test without one run meeting another's socket.
class ServerClientTests : public ::testing::Test {
protected:
    void SetUp() override {
        // The error handler and the routes are in place before start(), so the first client cannot
        // find a route missing.
        server = std::make_unique<Server>("test.endpoint", directory, thisProgram);
        server->setErrorHandler(errors.handler());
        server->route(kPing, [](const std::string& message) { return "pong:" + message; });
        server->route(kSum, [](const Sum& sum) { return sum.a + sum.b; });
        server->route(kStatus, [] { return true; });
        // Handlers run on server threads, so the list is guarded by the fixture's mutex; the
        // counter of kTouch is atomic for the same reason.
        server->route(kRecord, [this](const std::string& message) {
            std::lock_guard lock(mutex);
            recorded.push_back(message);
        });
        server->route(kTouch, [this] { ++touches; });
        // Client and server are the same process here, so the peer's pid is the test's own.
        server->route(kWhoAmI, [](const CallContext& context) { return static_cast<int>(context.peer.pid); });
        // The return type must be written out: a body that only throws would be deduced as void
        // and not match a route that replies with an int.
        server->route(kFail, []() -> int { throw std::runtime_error("disk on fire"); });
        server->route(kCount, [this](int count, TypedReplySequence<int> sequence) {
            // Fed from another thread, as the statistics engine does.
            std::lock_guard lock(mutex);
            // The handler returns at once and the thread sends the items through its own copy of
            // the sequence. Keeping the thread in feeders lets TearDown join it.
            feeders.emplace_back([count, sequence] {
                for (int i = 0; i < count; ++i) sequence.send(i);
                sequence.finish();
            });
        });
        server->route(kHold, [this](TypedReplySequence<int> sequence) {
            std::lock_guard lock(mutex);
            // Storing the sequence keeps the stream open after the handler has returned; the
            // notification wakes waitForHeld.
            held.push_back(sequence.untyped());
            heldChanged.notify_all();
        });
        server->route(kSlow, [this] {
            gate.arrive();
            return std::string("done");
        });
        server->start();
    }

    void TearDown() override {
        // Must come first: a handler still waiting at the gate would keep the server from
        // stopping, as the stop waits for handlers at work.
        gate.open();
        std::vector<std::jthread> fed;
        {
            std::lock_guard lock(mutex);
            // The threads are taken out under the lock but joined after it is released, so a
            // handler that needs the mutex is not held up by the join.
            fed.swap(feeders);
        }
        fed.clear();  // joined: a sequence's feeder ends before the server does
        // The handlers refer to this fixture, so the server has to go while the members still
        // exist. A test that already reset the pointer makes this a no-op.
        server.reset();
    }

    // Each call gives a new client that accepts only a server run by this user from this test
    // program.
    Client client(std::string name = "test.endpoint") const { return Client(std::move(name), directory, thisProgram); }

    // Waits until at least count sequences are held and returns the one at that position, counted
    // from 1, or null when the patience runs out. The result shares ownership, so a caller that
    // keeps it keeps the stream open even if the entry in held is dropped.
    std::shared_ptr<ReplySequence> waitForHeld(std::size_t count = 1) {
        std::unique_lock lock(mutex);
        if (!heldChanged.wait_for(lock, kPatience, [&] { return held.size() >= count; })) return nullptr;
        return held[count - 1];
    }

    // Declared before directory, whose initialiser takes its path from here.
    korvel::testsupport::TemporaryFolder root{"korvel-ipc"};
    SocketDirectory directory{root.path() / "korvel", SocketDirectory::Scope::user};
    // Both ends are checked against this one rule, which works because both run in this program.
    PeerRequirement thisProgram = PeerRequirement::user(::getuid()) &&
                                  PeerRequirement::executable(std::filesystem::read_symlink("/proc/self/exe"));
    ErrorLog errors;
    Gate gate;
    std::mutex mutex;
    std::condition_variable heldChanged;
    std::vector<std::string> recorded;
    std::vector<std::shared_ptr<ReplySequence>> held;
    std::vector<std::jthread> feeders;  // of kCount's sequences
    std::atomic<int> touches{0};
    // Declared last and so destroyed first, ahead of the log, gate and mutex its handlers use.
    std::unique_ptr<Server> server;
};

TEST_F(ServerClientTests, CallsOfEveryShapeGetTheirReplies) {
    const Client c = client();
    EXPECT_EQ(c.call(kPing, std::string("hi")), "pong:hi");
    EXPECT_EQ(c.call(kSum, Sum{2, 40}), 42);
    EXPECT_TRUE(c.call(kStatus));
    c.call(kRecord, std::string("written"));
    c.call(kTouch);
    c.call(kTouch);
    EXPECT_EQ(c.call(kWhoAmI), static_cast<int>(::getpid()));
    // Routes without reply return once the handler is done.
    std::lock_guard lock(mutex);
    // The check can follow directly because these calls return only after their handlers have run;
    // the lock guards against the server's threads.
    EXPECT_EQ(recorded, std::vector<std::string>{"written"});
    EXPECT_EQ(touches.load(), 2);
    EXPECT_TRUE(errors.codes().empty());
}

TEST_F(ServerClientTests, FailedCallsAreTypedAndReported) {
    const Client c = client();
    // clientSees is the code thrown to the caller. serverReports is empty where the server has
    // nothing to complain of, either because its answer was fine and only the client could not
    // decode it, or because the request did not reach a server.
    const struct {
        const char* name;
        std::function<void()> call;
        IPCErrorCode clientSees;
        std::optional<IPCErrorCode> serverReports;
    } cases[] = {
        {"route missing", [&] { c.call(Route<NoMessage, int>({"nothing", "here"}, "", "Int")); },
         IPCErrorCode::routeNotRegistered, IPCErrorCode::routeNotRegistered},
        {"message type differs", [&] { c.call(Route<std::string, int>({"math", "sum"}, "String", "Int"), std::string("2+40")); },
         IPCErrorCode::routeMismatch, IPCErrorCode::routeMismatch},
        {"reply type differs", [&] { c.call(Route<Sum, std::string>({"math", "sum"}, "Sum", "String"), Sum{1, 2}); },
         IPCErrorCode::routeMismatch, IPCErrorCode::routeMismatch},
        {"reply kind differs", [&] { c.call(Route<Sum, NoReply>({"math", "sum"}, "Sum"), Sum{1, 2}); },
         IPCErrorCode::routeMismatch, IPCErrorCode::routeMismatch},
        {"message does not decode", [&] { c.call(Route<std::string, int>({"math", "sum"}, "Sum", "Int"), std::string("x")); },
         IPCErrorCode::decodingFailed, IPCErrorCode::decodingFailed},
        {"handler throws", [&] { c.call(kFail); }, IPCErrorCode::handlerFailed, IPCErrorCode::handlerFailed},
        {"reply does not decode", [&] { c.call(Route<Sum, std::string>({"math", "sum"}, "Sum", "Int"), Sum{1, 2}); },
         IPCErrorCode::decodingFailed, std::nullopt},
        {"no such endpoint", [&] { client("other.endpoint").call(kStatus); }, IPCErrorCode::connectionInvalid,
         std::nullopt},
    };
    // Two rows pass the check of names on purpose: they declare "Sum" and "Int" as the server does
    // but use std::string in C++. The first therefore fails when the server decodes the message,
    // the second when the client decodes the number it got.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        errors.clear();
        EXPECT_EQ(failureOf(c.call).code(), c.clientSees);
        // A report may come slightly after the client has its error, so it is waited for and not
        // read at once.
        if (c.serverReports) EXPECT_TRUE(errors.waitFor(*c.serverReports));
        else EXPECT_TRUE(errors.codes().empty());
    }
    // The text of the handler's exception reaches the client as the detail.
    EXPECT_EQ(failureOf([&] { c.call(kFail); }).detail(), "disk on fire");
    // The connection survived every answered error: the server still serves.
    EXPECT_EQ(c.call(kPing, std::string("after")), "pong:after");
}

TEST_F(ServerClientTests, SequenceFedFromAnotherThreadArrivesInOrderAndEndsOnce) {
    // The Client is a temporary that is gone after this line; the stream carries on without it.
    ReplyStream<int> stream = client().stream(kCount, 5);
    std::vector<int> received;
    while (std::optional<int> value = stream.next()) received.push_back(*value);
    EXPECT_EQ(received, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_TRUE(stream.isFinished());
    // Asking again after the end gives nothing once more and does not block or throw.
    EXPECT_EQ(stream.next(), std::nullopt);
}

TEST_F(ServerClientTests, FinishIsFinalAndDroppingTheSequenceEndsTheStream) {
    // The second stream opens only once the first is held, so held[0] is surely the first stream's.
    ReplyStream<int> first = client().stream(kHold);
    // Waiting here fixes the order of the two streams in held.
    const std::shared_ptr<ReplySequence> sequence = waitForHeld(1);
    ASSERT_NE(sequence, nullptr);
    ReplyStream<int> second = client().stream(kHold);
    ASSERT_NE(waitForHeld(2), nullptr);

    EXPECT_TRUE(sequence->send(1));
    sequence->finish();
    // After finish() a send is refused with false and a second finish() does nothing; the item
    // sent before still reaches the client.
    EXPECT_FALSE(sequence->send(2));
    sequence->finish();
    EXPECT_EQ(first.next(), 1);
    EXPECT_EQ(first.next(), std::nullopt);

    {
        std::lock_guard lock(mutex);
        // The pointer returned by waitForHeld(2) was not kept, so this drops the test's last
        // reference. The client then sees an ordinary end and not a broken connection.
        held[1].reset();
    }
    EXPECT_EQ(second.next(), std::nullopt);
    EXPECT_TRUE(errors.codes().empty());
}

// Counts the entries of /proc/self/fd, one per open descriptor. The descriptor used for the
// listing is counted too, in both of the compared results, so it cancels out.
std::size_t openDescriptors() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
    return count;
}

// Waits until `condition` holds, at most the patience.
bool eventually(const std::function<bool()>& condition) {
    // The steady clock is not moved by changes of the system time. The condition is tested before
    // the deadline, so one that already holds returns at once.
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

TEST_F(ServerClientTests, SendingToAClientThatWentAwayFailsAndIsReportedOnce) {
    // Taken with the server already running but before the stream connects, so the later
    // comparison covers just what this connection added.
    const std::size_t descriptorsBefore = openDescriptors();
    std::optional<ReplyStream<int>> stream(client().stream(kHold));
    const std::shared_ptr<ReplySequence> sequence = waitForHeld();
    ASSERT_NE(sequence, nullptr);
    EXPECT_TRUE(sequence->isOpen());
    stream.reset();
    // The server learns of the hang-up on its own thread; until then sends are still queued.
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (sequence->send(7) && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    // The loop above may also have ended on its deadline; only this check shows that sending
    // really fails.
    EXPECT_FALSE(sequence->send(7));
    EXPECT_FALSE(sequence->send(8));
    EXPECT_FALSE(sequence->isOpen());
    EXPECT_TRUE(errors.waitFor(IPCErrorCode::connectionInvalid));
    const std::vector<IPCErrorCode> codes = errors.codes();
    // Several sends failed, yet the lost connection may be reported only once.
    EXPECT_EQ(std::count(codes.begin(), codes.end(), IPCErrorCode::connectionInvalid), 1);
    // The held sequence keeps no socket or event of the ended connection.
    EXPECT_TRUE(eventually([&] { return openDescriptors() <= descriptorsBefore; })) << openDescriptors();
}

TEST_F(ServerClientTests, PeerThatHangsUpWithoutSendingIsNotReportedAsRefused) {
    // This test does not run from /usr/bin/env, so any peer it makes fails the requirement.
    Server strict("strict.endpoint", directory, PeerRequirement::executable("/usr/bin/env"));
    ErrorLog strictErrors;
    strict.setErrorHandler(strictErrors.handler());
    strict.route(kStatus, [] { return true; });
    strict.start();

    // Whether the endpoint is served, and nothing more: connect and hang up.
    unix_socket::connect(strict.socketPath()).reset();
    EXPECT_TRUE(eventually([&] { return strict.connectionCount() == 0; }));
    EXPECT_TRUE(strictErrors.codes().empty());

    // A client that sends its request is refused, and reported.
    EXPECT_EQ(failureOf([&] { client("strict.endpoint").call(kStatus); }).code(), IPCErrorCode::insecure);
    EXPECT_TRUE(strictErrors.waitFor(IPCErrorCode::insecure));
    // Exactly one entry: the refused request is in the log and the earlier hang-up is not.
    EXPECT_EQ(strictErrors.codes(), std::vector<IPCErrorCode>{IPCErrorCode::insecure});
}

TEST_F(ServerClientTests, StoppingLetsQueuedRepliesOutAndRemovesTheSocket) {
    ReplyStream<int> stream = client().stream(kHold);
    const std::shared_ptr<ReplySequence> sequence = waitForHeld();
    ASSERT_NE(sequence, nullptr);

    // Closes only the way in: the socket file disappears and new clients fail to connect, while
    // the stream opened above stays served.
    server->stopAccepting();
    EXPECT_FALSE(std::filesystem::exists(server->socketPath()));
    EXPECT_EQ(failureOf([&] { client().call(kStatus); }).code(), IPCErrorCode::connectionInvalid);
    // The connection being served goes on: what is queued before the stop reaches the client, the end included.
    EXPECT_TRUE(sequence->send(4));
    sequence->finish();
    // Gives queued frames up to the patience to leave. The client reads after this returns, so the
    // item and the end must already have been handed to the socket.
    server->stop(kPatience);
    EXPECT_EQ(stream.next(), 4);
    EXPECT_EQ(stream.next(), std::nullopt);
    EXPECT_EQ(server->connectionCount(), 0u);
}

TEST_F(ServerClientTests, StoppingLetsAHandlerAtWorkFinishAndSendsItsAnswer) {
    // The call blocks until the gate opens, so it needs a thread of its own.
    std::future<std::string> slow = std::async(std::launch::async, [&] { return client().call(kSlow); });
    ASSERT_TRUE(gate.waitForArrival());
    // The stop's drain time runs out while the handler still works (a long deletion); its answer still comes.
    std::thread stopper([&] { server->stop(1ms); });
    // Well beyond the 1 ms drain time given to the stop, so the drain has run out while the
    // handler is still at the gate.
    std::this_thread::sleep_for(50ms);
    // Not ready yet: the client has been given neither an answer nor an error.
    EXPECT_EQ(slow.wait_for(0s), std::future_status::timeout);
    gate.open();
    EXPECT_EQ(slow.get(), "done");
    // Only after the join has stop() returned, which the two checks below rely on.
    stopper.join();
    EXPECT_EQ(server->connectionCount(), 0u);
    EXPECT_FALSE(std::filesystem::exists(server->socketPath()));
}

TEST_F(ServerClientTests, BlockedStreamIsCancelledFromAnotherThread) {
    ReplyStream<int> stream = client().stream(kHold);
    ASSERT_NE(waitForHeld(), nullptr);
    // The cancel may come before next() starts to wait or during the wait; the result has to be
    // the same.
    std::thread canceller([&] { stream.cancel(); });
    EXPECT_EQ(failureOf([&] { stream.next(); }).code(), IPCErrorCode::cancelled);
    canceller.join();
}

TEST_F(ServerClientTests, StreamBreaksWhenTheServerGoesAway) {
    ReplyStream<int> stream = client().stream(kHold);
    ASSERT_NE(waitForHeld(), nullptr);
    // The held sequence is still unfinished, so the client must see an interruption and not a
    // normal end, which would pass for a complete stream.
    server.reset();
    EXPECT_EQ(failureOf([&] { stream.next(); }).code(), IPCErrorCode::connectionInterrupted);
}

TEST_F(ServerClientTests, SlowReplyDoesNotStallOtherConnections) {
    std::future<std::string> slow = std::async(std::launch::async, [&] { return client().call(kSlow); });
    ASSERT_TRUE(gate.waitForArrival());
    // Uses a connection of its own while the slow handler is known to be waiting at the gate. A
    // server that ran handlers one after another would not answer here.
    EXPECT_EQ(client().call(kPing, std::string("meanwhile")), "pong:meanwhile");
    gate.open();
    EXPECT_EQ(slow.get(), "done");
}

TEST_F(ServerClientTests, StopTokenCancelsAWaitingCall) {
    std::stop_source stop;
    std::future<IPCError> call =
        std::async(std::launch::async, [&] { return failureOf([&] { client().call(kSlow, stop.get_token()); }); });
    // Without this wait the stop could be requested before the call was sent, and the test would
    // not cover cancelling a call that waits for its reply.
    ASSERT_TRUE(gate.waitForArrival());
    stop.request_stop();
    // The gate is still closed, so the call ends through the token alone.
    EXPECT_EQ(call.get().code(), IPCErrorCode::cancelled);

    std::stop_source already;
    // A token stopped beforehand must cancel as well, even on a route that would answer at once.
    already.request_stop();
    EXPECT_EQ(failureOf([&] { client().call(kStatus, already.get_token()); }).code(), IPCErrorCode::cancelled);
}

TEST_F(ServerClientTests, PeerThatFailsTheRequirementIsRefusedAsInsecure) {
    Server strict("strict.endpoint", directory, PeerRequirement::executable("/usr/bin/env"));
    ErrorLog strictErrors;
    strict.setErrorHandler(strictErrors.handler());
    std::atomic<bool> called{false};
    strict.route(kStatus, [&] {
        called = true;
        return true;
    });
    strict.start();

    EXPECT_EQ(failureOf([&] { client("strict.endpoint").call(kStatus); }).code(), IPCErrorCode::insecure);
    EXPECT_TRUE(strictErrors.waitFor(IPCErrorCode::insecure));
    // The refusal comes before the route's handler, not after it has run.
    EXPECT_FALSE(called);
}

TEST_F(ServerClientTests, ClientRefusesAServerThatFailsItsRequirement) {
    // The server runs as the current user, so a requirement for the next user id cannot hold.
    const Client wary("test.endpoint", directory, PeerRequirement::user(::getuid() + 1));
    EXPECT_EQ(failureOf([&] { wary.call(kTouch); }).code(), IPCErrorCode::insecure);
    // The request must not be carried out by a server the client refuses.
    EXPECT_EQ(touches.load(), 0);
}

// A raw connection that has passed the peer check and read the greeting.
UniqueFd greetedConnection(const std::filesystem::path& path) {
    UniqueFd fd = unix_socket::connect(path);
    FrameDecoder decoder;
    pollfd poller{fd.get(), POLLIN, 0};
    // The greeting may arrive in pieces, so bytes are fed to the decoder until one whole frame
    // comes out.
    while (true) {
        // Zero means ten seconds passed, a negative result an error; both end the helper with an
        // exception.
        if (::poll(&poller, 1, 10000) <= 0) throw std::runtime_error("no greeting");
        std::uint8_t buffer[256];
        const ssize_t count = ::recv(fd.get(), buffer, sizeof buffer, 0);
        if (count <= 0) throw std::runtime_error("no greeting");
        decoder.append(std::span<const std::uint8_t>(buffer, static_cast<std::size_t>(count)));
        if (auto frame = decoder.next()) {
            if (WireResponse::fromJson(*frame).type != WireResponseType::hello) throw std::runtime_error("no hello");
            // The decoder ends here, so callers read only what arrives on the socket from now on.
            return fd;
        }
    }
}

// True when the server hangs up within the patience.
bool hangsUp(int fd) {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd poller{fd, POLLIN, 0};
        // Polling in steps of 100 ms lets the deadline be checked while nothing arrives.
        if (::poll(&poller, 1, 100) <= 0) continue;
        std::uint8_t buffer[256];
        const ssize_t count = ::recv(fd, buffer, sizeof buffer, 0);
        // An orderly close reads as 0 bytes. A close with unread data on the server's side can
        // show as a reset instead, so both count; data that arrives earlier is read and dropped.
        if (count == 0 || (count < 0 && errno == ECONNRESET)) return true;
    }
    return false;
}

TEST_F(ServerClientTests, MalformedFramesEndOnlyTheirOwnConnection) {
    // Decodes as CBOR without trouble, but its id is a text and it names no route, so the failure
    // comes one layer above the framing.
    const std::vector<std::uint8_t> notARequest = encodeFrame(Json({{"id", "one"}}));
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"garbage body", {0, 0, 0, 3, 0xff, 0xfe, 0xfd}},
        {"100 MB length prefix", {0x06, 0x40, 0x00, 0x00}},
        {"zero length", {0, 0, 0, 0}},
        {"well-formed CBOR that is no request", notARequest},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        errors.clear();
        UniqueFd bad = greetedConnection(server->socketPath());
        // A second client is served while the bad one is connected, and after it was dropped.
        ReplyStream<int> other = client().stream(kCount, 2);
        // MSG_NOSIGNAL turns a write to a closed socket into an error result; the default signal
        // would end the whole test program.
        ASSERT_EQ(::send(bad.get(), c.bytes.data(), c.bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(c.bytes.size()));
        EXPECT_TRUE(hangsUp(bad.get()));
        EXPECT_TRUE(errors.waitFor(IPCErrorCode::malformedFrame));
        // This stream was opened before the bad bytes were sent, so its items and its end show
        // that only the offending connection was dropped.
        EXPECT_EQ(other.next(), 0);
        EXPECT_EQ(other.next(), 1);
        EXPECT_EQ(other.next(), std::nullopt);
        EXPECT_EQ(client().call(kPing, std::string("still")), "pong:still");
    }
}

std::vector<std::uint8_t> concatenated(std::vector<std::uint8_t> first, const std::vector<std::uint8_t>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// Reads exactly `count` bytes from a raw connection, or fewer when it stops sending within the patience.
std::vector<std::uint8_t> receive(int fd, std::size_t count) {
    std::vector<std::uint8_t> bytes;
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (bytes.size() < count && std::chrono::steady_clock::now() < deadline) {
        pollfd poller{fd, POLLIN, 0};
        if (::poll(&poller, 1, 100) <= 0) continue;
        std::uint8_t buffer[4096];
        // Asks for no more than is still missing, so bytes of a following frame stay in the socket
        // for the next call.
        const ssize_t read = ::recv(fd, buffer, std::min(sizeof buffer, count - bytes.size()), 0);
        if (read <= 0) break;
        bytes.insert(bytes.end(), buffer, buffer + read);
    }
    return bytes;
}

// A frame as the library's CBOR writer encodes it: the form every peer has been reading.
std::vector<std::uint8_t> libraryFrame(const Json& envelope) {
    // Builds prefix and body without encodeFrame, so that the expected bytes do not come from the
    // code under test.
    const std::vector<std::uint8_t> body = Json::to_cbor(envelope);
    const auto size = static_cast<std::uint32_t>(body.size());
    return concatenated({static_cast<std::uint8_t>(size >> 24), static_cast<std::uint8_t>(size >> 16),
                         static_cast<std::uint8_t>(size >> 8), static_cast<std::uint8_t>(size)},
                        body);
}

// Shaped like a statistics batch: a few hundred process records of texts and every number kind, and nesting.
Json statisticsLikeBatch() {
    Json processes = Json::array();
    // The records cover several encodings: residentBytes passes 32 bits from pid 4 on (4 << 30 is
    // 2^32), nice runs from -20 to 19, cpuPercent has thirds that need double precision, and the
    // path is null for every fifth pid. With 320 entries the array's length takes two bytes.
    for (std::uint64_t pid = 1; pid <= 320; ++pid)
        processes.push_back({{"pid", pid},
                             {"name", "process-" + std::to_string(pid)},
                             {"cpuPercent", static_cast<double>(pid % 7) / 3.0},
                             {"energy", static_cast<double>(pid) * 0.5},
                             {"residentBytes", pid << 30},
                             {"nice", static_cast<std::int64_t>(pid % 40) - 20},
                             {"isKernel", pid % 9 == 0},
                             {"path", pid % 5 == 0 ? Json() : Json("/usr/bin/p" + std::to_string(pid))}});
    return {{"processes", processes},
            {"system", {{"load", {0.5, 1.25, 2.0}}, {"uptime", 123456789u}, {"thermal", "nominal"}}},
            {"fans", Json::array()},
            {"changed", Json::object()}};
}

TEST_F(ServerClientTests, RepliesOnTheWireAreTheLibraryEncodingOfTheirEnvelope) {
    UniqueFd fd = greetedConnection(server->socketPath());
    const auto request = [&](std::uint64_t id, const RouteDescriptor& route, std::optional<Json> body) {
        // ASSERT needs a function returning void, and a failure leaves only this lambda, not the
        // test.
        const std::vector<std::uint8_t> frame = encodeFrame(WireRequest{id, route, std::move(body)}.toJson());
        ASSERT_EQ(::send(fd.get(), frame.data(), frame.size(), MSG_NOSIGNAL), static_cast<ssize_t>(frame.size()));
    };

    request(9, kPing.descriptor(), Json("wire"));
    // The id is written as unsigned like the request's. The library sorts the keys, so the order
    // given here does not matter.
    const std::vector<std::uint8_t> reply = libraryFrame({{"body", "pong:wire"}, {"id", 9u}, {"type", "reply"}});
    EXPECT_EQ(receive(fd.get(), reply.size()), reply);

    request(10, kHold.descriptor(), std::nullopt);
    const std::shared_ptr<ReplySequence> sequence = waitForHeld();
    ASSERT_NE(sequence, nullptr);
    const Json batch = statisticsLikeBatch();
    const Json small = {{"processes", Json::array()}};
    // Large, small, large: a frame buffer carried over from one item to the next would show up as
    // leftover or missing bytes.
    EXPECT_TRUE(sequence->send(batch));       // copied
    EXPECT_TRUE(sequence->send(Json(small)));  // taken over, and after a frame much larger than itself
    EXPECT_TRUE(sequence->send(Json(batch)));  // and larger again
    sequence->finish();
    std::vector<std::uint8_t> expected = libraryFrame({{"body", batch}, {"id", 10u}, {"type", "item"}});
    expected = concatenated(expected, libraryFrame({{"body", small}, {"id", 10u}, {"type", "item"}}));
    expected = concatenated(expected, libraryFrame({{"body", batch}, {"id", 10u}, {"type", "item"}}));
    // The closing frame has the request's id and no body.
    expected = concatenated(expected, libraryFrame({{"id", 10u}, {"type", "end"}}));
    // The four frames are compared as one run of bytes, which fixes their order and leaves no room
    // for anything between them.
    EXPECT_EQ(receive(fd.get(), expected.size()), expected);
}

// A server with short bounds of its own, serving kPing and kHold.
class BoundedServerTests : public ServerClientTests {
protected:
    // The caller owns the result, so it is destroyed at the end of the test body, before TearDown
    // and before the log it reports to. It runs beside the fixture's own server under another
    // endpoint name.
    std::unique_ptr<Server> boundedServer(ServerOptions options) {
        auto bounded = std::make_unique<Server>("bounded.endpoint", directory, thisProgram, options);
        bounded->setErrorHandler(boundedErrors.handler());
        bounded->route(kPing, [](const std::string& message) { return "pong:" + message; });
        bounded->route(kHold, [this](TypedReplySequence<int> sequence) {
            std::lock_guard lock(mutex);
            held.push_back(sequence.untyped());
            heldChanged.notify_all();
        });
        bounded->start();
        return bounded;
    }
    // The texts of the reports so far.
    std::string reported() {
        // One line per report, for searching and for printing when a check fails.
        std::string text;
        for (const IPCError& error : boundedErrors.errors()) text += std::string(error.what()) + "\n";
        return text;
    }

    ErrorLog boundedErrors;
};

// One way of falling silent: the bytes sent after the greeting, and the text the server's report
// must contain.
struct StalledFrame {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* report;
};

class StalledFrameTests : public BoundedServerTests, public ::testing::WithParamInterface<StalledFrame> {};

TEST_P(StalledFrameTests, PeerThatStopsSendingIsDroppedAndOthersAreServed) {
    ServerOptions options;
    options.frameTimeout = 1s;  // long enough for the other clients to send their requests on a loaded machine
    const auto bounded = boundedServer(options);
    // A stream waits for its replies far longer than the frame timeout, and is not dropped.
    ReplyStream<int> idle = Client("bounded.endpoint", directory, thisProgram).stream(kHold);
    const std::shared_ptr<ReplySequence> sequence = waitForHeld();
    ASSERT_NE(sequence, nullptr);

    UniqueFd stalled = greetedConnection(bounded->socketPath());
    // The NothingSent instance has no bytes to send and leaves the connection idle from the
    // greeting on.
    if (!GetParam().bytes.empty()) {
        ASSERT_EQ(::send(stalled.get(), GetParam().bytes.data(), GetParam().bytes.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(GetParam().bytes.size()));
    }
    // Waits up to ten seconds, well above the one-second timeout. A reply to a complete first
    // request is read and dropped on the way.
    EXPECT_TRUE(hangsUp(stalled.get()));
    EXPECT_TRUE(boundedErrors.waitFor(IPCErrorCode::connectionInterrupted));
    EXPECT_NE(reported().find(GetParam().report), std::string::npos) << reported();

    EXPECT_EQ(Client("bounded.endpoint", directory, thisProgram).call(kPing, std::string("still")), "pong:still");
    // By now this stream has been quiet for longer than the frame timeout. The bound applies to
    // requests being received, not to a client waiting for items.
    EXPECT_TRUE(sequence->send(3));
    EXPECT_EQ(idle.next(), 3);
}

const WireRequest kPingRequest{1, kPing.descriptor(), Json("x")};

// The first three instances do not complete a first request. The last one sends a whole request
// and then a prefix announcing ten bytes with only two behind it, so the server words its report
// differently.
INSTANTIATE_TEST_SUITE_P(
    ServerClientTests, StalledFrameTests,
    ::testing::Values(
        StalledFrame{"NothingSent", {}, "it sent no request within 1 s"},
        StalledFrame{"HalfALengthPrefix", {0, 0}, "it sent no request within 1 s"},
        StalledFrame{"LengthPrefixWithoutBody", {0, 0, 0, 10}, "it sent no request within 1 s"},
        StalledFrame{"PartOfTheSecondRequest", concatenated(encodeFrame(kPingRequest.toJson()), {0, 0, 0, 10, 1, 2}),
                     "a request did not arrive whole within 1 s"}),
    [](const ::testing::TestParamInfo<StalledFrame>& info) { return std::string(info.param.name); });

// One limit to test: the bound per user, the bound in total, and the words by which the report
// tells which of them was hit.
struct ConnectionBound {
    const char* name;
    std::size_t perUser;
    std::size_t total;
    const char* refusal;
};

class ConnectionBoundTests : public BoundedServerTests, public ::testing::WithParamInterface<ConnectionBound> {};

TEST_P(ConnectionBoundTests, ConnectionsBeyondTheBoundAreRefusedUntilOneEnds) {
    ServerOptions options;
    options.maxConnectionsPerUser = GetParam().perUser;
    options.maxConnections = GetParam().total;
    const auto bounded = boundedServer(options);
    const Client boundedClient("bounded.endpoint", directory, thisProgram);

    // Optionals, so that a single stream can be ended by resetting it while the others stay open.
    std::vector<std::optional<ReplyStream<int>>> streams;
    // Three streams fill the bound in both instances; the other bound is 100 and stays out of
    // reach.
    for (std::size_t i = 0; i < 3; ++i) streams.emplace_back(boundedClient.stream(kHold));
    // Ensures that the server has taken in all three before the next client tries; otherwise that
    // one might still find room.
    ASSERT_NE(waitForHeld(3), nullptr);
    for (int attempt = 0; attempt < 2; ++attempt) {
        const IPCError refused = failureOf([&] { boundedClient.call(kPing, std::string("one too many")); });
        EXPECT_EQ(refused.code(), IPCErrorCode::connectionInterrupted) << refused.what();
        EXPECT_NE(std::string(refused.what()).find("try again later"), std::string::npos) << refused.what();
    }
    // One report for the run of refusals, not one per connection.
    EXPECT_EQ(boundedErrors.codes(), std::vector<IPCErrorCode>{IPCErrorCode::connectionInterrupted});
    EXPECT_NE(reported().find(GetParam().refusal), std::string::npos) << reported();

    // The streams already served go on; when one ends there is room again.
    for (const auto& sequence : held) EXPECT_TRUE(sequence->send(1));  // held in the order served, not opened
    EXPECT_EQ(streams[0]->next(), 1);
    // Ending one stream frees one place, and the count must fall to 2 before a new call can be
    // expected to succeed.
    streams[2].reset();
    EXPECT_TRUE(eventually([&] { return bounded->connectionCount() == 2; }));
    EXPECT_EQ(boundedClient.call(kPing, std::string("room")), "pong:room");
    // The number is that of the two attempts in the loop above, which were refused without a
    // report of their own.
    EXPECT_NE(reported().find("again; refused 2 meanwhile"), std::string::npos) << reported();
}

// Each instance sets the bound under test to 3 and the other to 100, so the reported text shows
// which one took effect.
INSTANTIATE_TEST_SUITE_P(
    ServerClientTests, ConnectionBoundTests,
    ::testing::Values(ConnectionBound{"PerUser", 3, 100, "the most one user may hold"},
                      ConnectionBound{"InTotal", 100, 3, "the most it takes"}),
    [](const ::testing::TestParamInfo<ConnectionBound>& info) { return std::string(info.param.name); });

// Once stop() has returned no thread of the server's runs the owner's code any more: the owner may then let go of
// what its error handler writes to. The last report can come late: that a run of refusals is over is said by the
// thread of the connection whose end made room, after the connection is counted out.
TEST_F(BoundedServerTests, OnceStoppedTheServerReportsNothingMore) {
    // These variables are declared before the server and so outlive it, since its error handler
    // refers to them.
    std::mutex reportMutex;
    std::condition_variable reportChanged;
    bool stopReturned = false;
    std::optional<bool> reportedAfterStop;
    ServerOptions options;
    options.maxConnections = 1;
    const auto bounded = boundedServer(options);
    bounded->setErrorHandler([&](const IPCError& error) {
        // The report that refusals began comes through this handler too and is ignored; only the
        // one that ends the run matters, with a count of 1 for the single refused call.
        if (std::string(error.what()).find("again; refused 1 meanwhile") == std::string::npos) return;
        std::unique_lock lock(reportMutex);
        // The report takes a while (a log written to a slow disk): a stop that did not wait for it returns meanwhile.
        reportChanged.wait_for(lock, 200ms, [&] { return stopReturned; });
        // While waiting above, the handler releases the lock, so the test can set stopReturned if
        // stop() comes back too early. With a stop that waits for the report, the 200 ms pass and
        // false is recorded.
        reportedAfterStop = stopReturned;
        reportChanged.notify_all();
    });
    ReplyStream<int> stream = Client("bounded.endpoint", directory, thisProgram).stream(kHold);
    // The stream now holds the only place, so the next call is sure to be refused.
    ASSERT_NE(waitForHeld(), nullptr);
    EXPECT_EQ(failureOf([&] { Client("bounded.endpoint", directory, thisProgram).call(kPing, std::string("x")); })
                  .code(),
              IPCErrorCode::connectionInterrupted);

    // Ending the stream's connection makes room, and that triggers the report this test is about.
    bounded->stop();
    std::unique_lock lock(reportMutex);
    stopReturned = true;
    reportChanged.notify_all();
    // A server that did not wait would deliver its report only now, so the test waits for the
    // result before judging it.
    ASSERT_TRUE(reportChanged.wait_for(lock, kPatience, [&] { return reportedAfterStop.has_value(); }));
    EXPECT_FALSE(*reportedAfterStop) << "the server reported the end of the refusals after its stop had returned";
}

TEST_F(ServerClientTests, ManyConcurrentClients) {
    std::vector<std::future<int>> results;
    for (int t = 0; t < 8; ++t)
        results.push_back(std::async(std::launch::async, [&, t] {
            // Each of the eight threads makes its own client and twenty calls with it.
            const Client c = client();
            int total = 0;
            for (int i = 0; i < 20; ++i) total += c.call(kSum, Sum{t, i});
            return total;
        }));
    // The sum of t + i for i from 0 to 19 is 20 * t + 190, so thread 3 expects 250. A reply
    // delivered to the wrong caller would change a total.
    for (int t = 0; t < 8; ++t) EXPECT_EQ(results[static_cast<std::size_t>(t)].get(), 20 * t + 190);
}

TEST_F(ServerClientTests, RouteRegisteredTwiceIsMisconfiguration) {
    // SetUp has already registered kPing, so this second registration must throw and not replace
    // the first handler.
    EXPECT_EQ(failureOf([&] { server->route(kPing, [](const std::string& m) { return m; }); }).code(),
              IPCErrorCode::misconfigured);
}

}  // namespace
}  // namespace platform::ipc
