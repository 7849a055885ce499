// A reply's body is most of what a client receives (a statistics batch every second, a catalogue): it is decoded
// from its frame once and handed on, never copied on the way. The copies are counted as the allocations this
// thread makes, against those of decoding the frame alone; this test program counts every allocation, so it is a
// program of its own.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <new>
#include <string>

#include "Platform/IPC/CborCodec.hpp"
#include "Platform/IPC/Client.hpp"
#include "Platform/IPC/Server.hpp"
#include "Platform/TestSupport/TemporaryFolder.hpp"

namespace {

thread_local std::size_t allocations = 0;

}  // namespace

void* operator new(std::size_t size) {
    ++allocations;
    if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
    throw std::bad_alloc();
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

namespace platform::ipc {
namespace {

using Json = nlohmann::json;

const Route<NoMessage, Json> kTable({"table"}, "", "Table");
const Route<NoMessage, SequenceOf<Json>> kTables({"tables"}, "", "Table");

// A body of the size of a statistics batch's process rows: 300 rows of four texts and two numbers.
Json largeBody() {
    Json rows = Json::array();
    for (int i = 0; i < 300; ++i)
        rows.push_back({{"identifier", "process-group:worker-" + std::to_string(i)},
                        {"name", "worker number " + std::to_string(i)},
                        {"path", "/usr/lib/some/program/folder/worker-" + std::to_string(i)},
                        {"applicationPath", "/usr/share/applications/worker-" + std::to_string(i) + ".desktop"},
                        {"value", i * 1000},
                        {"fraction", i / 300.0}});
    return {{"rows", rows}};
}

template <class Work>
std::size_t allocationsOf(Work&& work) {
    const std::size_t before = allocations;
    work();
    return allocations - before;
}

TEST(ReceivedBody, AReplysBodyIsDecodedOnceAndNotCopiedOnTheWay) {
    const Json body = largeBody();
    korvel::testsupport::TemporaryFolder root{"korvel-ipc-body"};
    const SocketDirectory directory{root.path() / "korvel", SocketDirectory::Scope::user};
    const PeerRequirement thisProgram = PeerRequirement::user(::getuid()) &&
                                        PeerRequirement::executable(std::filesystem::read_symlink("/proc/self/exe"));
    Server server("test.body", directory, thisProgram);
    server.route(kTable, [&body] { return body; });
    server.route(kTables, [&body](TypedReplySequence<Json> sequence) {
        sequence.send(body);
        sequence.finish();
    });
    server.start();
    const Client client("test.body", directory, thisProgram);

    // What decoding the frame of such a reply takes, the least any receiving can take.
    const auto frame = encodeCbor(Json{{"id", 1}, {"type", "item"}, {"body", body}});
    const std::size_t decoding = allocationsOf([&] { EXPECT_EQ(decodeCbor(frame)["body"], body); });
    ASSERT_GT(decoding, 3000u);

    struct Case {
        const char* name;
        std::function<Json()> receive;  // connects, asks and receives; the reply's body
        std::size_t bodies;             // decoded or copied bodies the receiving may take: what it hands out
    };
    RawReplyStream stream = client.streamRaw(kTables.descriptor(), std::nullopt);
    const Case cases[] = {
        {"an item of a stream", [&] { return stream.next().value_or(Json()); }, 1},
        {"the reply of a call", [&] { return client.callRaw(kTable.descriptor(), std::nullopt).value_or(Json()); }, 1},
        // get<Json>() is a copy of its own, which the caller asked for.
        {"the typed reply of a call", [&] { return client.call(kTable); }, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json received;
        const std::size_t taken = allocationsOf([&] { received = c.receive(); });
        EXPECT_EQ(received, body);
        // The connection, the request and the frame's bytes take a few hundred more.
        EXPECT_LE(taken, c.bodies * decoding + 500) << "against " << decoding << " to decode the frame once";
    }
    server.stop();
}

}  // namespace
}  // namespace platform::ipc
