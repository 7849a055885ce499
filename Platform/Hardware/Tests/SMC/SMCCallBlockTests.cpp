/*
 * Pins the byte layout that encode() writes and decode() reads. A table sets one field at a time
 * and compares the whole raw block, which catches a value at the wrong offset as well as a stray
 * byte elsewhere. A second test covers the gaps that belong to no field.
 */
#include <gtest/gtest.h>

#include "Platform/Hardware/SMC/SMCCallBlock.hpp"

namespace {

using platform::SMCBlockBytes;
using platform::SMCCallBlock;

// Each field lands at its own offset, little-endian, and nowhere else.
TEST(SMCCallBlock, EveryFieldSitsAtItsOffset) {
    struct Case {
        const char* field;
        // A plain function pointer is enough, since the lambdas in the table capture nothing.
        void (*set)(SMCCallBlock&);
        std::size_t offset;
        std::vector<std::uint8_t> bytes;
    };
    // The key 0x54433050 is the text "TC0P" and is stored as 50 30 43 54, so a swapped byte order
    // would show. The rows for bytes[0] and bytes[31] mark both ends of the payload, offsets 48 to
    // 79.
    const Case cases[] = {
        {"key", [](SMCCallBlock& b) { b.key = 0x54433050; }, 0, {0x50, 0x30, 0x43, 0x54}},
        {"version.major", [](SMCCallBlock& b) { b.version.major = 1; }, 4, {1}},
        {"version.minor", [](SMCCallBlock& b) { b.version.minor = 2; }, 5, {2}},
        {"version.build", [](SMCCallBlock& b) { b.version.build = 3; }, 6, {3}},
        {"version.reserved", [](SMCCallBlock& b) { b.version.reserved = 4; }, 7, {4}},
        {"version.release", [](SMCCallBlock& b) { b.version.release = 0x0102; }, 8, {0x02, 0x01}},
        {"limitData.version", [](SMCCallBlock& b) { b.limitData.version = 0x0304; }, 12, {0x04, 0x03}},
        {"limitData.length", [](SMCCallBlock& b) { b.limitData.length = 0x0506; }, 14, {0x06, 0x05}},
        {"limitData.cpuLimit", [](SMCCallBlock& b) { b.limitData.cpuLimit = 0x0A0B0C0D; }, 16, {0x0D, 0x0C, 0x0B, 0x0A}},
        {"limitData.gpuLimit", [](SMCCallBlock& b) { b.limitData.gpuLimit = 7; }, 20, {7, 0, 0, 0}},
        {"limitData.memoryLimit", [](SMCCallBlock& b) { b.limitData.memoryLimit = 8; }, 24, {8, 0, 0, 0}},
        {"keyInfo.dataSize", [](SMCCallBlock& b) { b.keyInfo.dataSize = 0x20; }, 28, {0x20, 0, 0, 0}},
        {"keyInfo.dataType", [](SMCCallBlock& b) { b.keyInfo.dataType = 0x73703738; }, 32, {0x38, 0x37, 0x70, 0x73}},
        {"keyInfo.attributes", [](SMCCallBlock& b) { b.keyInfo.attributes = 0xD0; }, 36, {0xD0}},
        {"result", [](SMCCallBlock& b) { b.result = 0x84; }, 40, {0x84}},
        {"status", [](SMCCallBlock& b) { b.status = 9; }, 41, {9}},
        {"command", [](SMCCallBlock& b) { b.command = 5; }, 42, {5}},
        {"index", [](SMCCallBlock& b) { b.index = 0x01020304; }, 44, {0x04, 0x03, 0x02, 0x01}},
        {"bytes[0]", [](SMCCallBlock& b) { b.bytes[0] = 0x1A; }, 48, {0x1A}},
        {"bytes[31]", [](SMCCallBlock& b) { b.bytes[31] = 0xEE; }, 79, {0xEE}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        SMCCallBlock block;
        c.set(block);
        const SMCBlockBytes raw = block.encode();
        // Starts as all zeros, so whatever the row does not name has to be zero in the encoded
        // block.
        SMCBlockBytes expected{};
        std::copy(c.bytes.begin(), c.bytes.end(), expected.begin() + static_cast<std::ptrdiff_t>(c.offset));
        EXPECT_EQ(raw, expected);
        // The way back catches a field that is written but not read, or read from another place.
        EXPECT_EQ(SMCCallBlock::decode(raw), block);
    }
}

TEST(SMCCallBlock, PaddingIsNeitherWrittenNorRead) {
    SMCBlockBytes raw{};
    // Bytes 10 and 11 lie between version.release and limitData, 37 to 39 between
    // keyInfo.attributes and result, and 43 between command and index.
    for (std::size_t gap : {10u, 11u, 37u, 38u, 39u, 43u}) raw[gap] = 0xFF;
    EXPECT_EQ(SMCCallBlock::decode(raw), SMCCallBlock{});
    EXPECT_EQ(SMCCallBlock{}.encode(), SMCBlockBytes{});
}

}  // namespace
