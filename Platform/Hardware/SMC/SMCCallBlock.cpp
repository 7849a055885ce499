/*
 * Translates the controller's parameter block between 80 raw bytes and typed fields, building each
 * integer by shifts so that the host's byte order plays no part. encode() and decode() mirror each
 * other offset by offset, so a field moved in one must move in the other. Decoding an encoded
 * block gives back an equal block.
 */
#include "Platform/Hardware/SMC/SMCCallBlock.hpp"

#include <algorithm>

namespace platform {

namespace {

void put16(SMCBlockBytes& raw, std::size_t offset, std::uint16_t value) {
    raw[offset] = static_cast<std::uint8_t>(value);
    raw[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

void put32(SMCBlockBytes& raw, std::size_t offset, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i) raw[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint16_t get16(const SMCBlockBytes& raw, std::size_t offset) {
    return static_cast<std::uint16_t>(raw[offset] | (raw[offset + 1] << 8));
}

std::uint32_t get32(const SMCBlockBytes& raw, std::size_t offset) {
    std::uint32_t value = 0;
    // The cast comes before the shift because a byte of 0x80 or more, promoted to int, would not
    // fit after moving up 24 bits.
    for (std::size_t i = 0; i < 4; ++i) value |= static_cast<std::uint32_t>(raw[offset + i]) << (8 * i);
    return value;
}

}  // namespace

SMCBlockBytes SMCCallBlock::encode() const {
    // Starting from zeros settles the bytes that no field covers: 10-11, 37-39 and 43 go out as 0,
    // and decode() ignores them.
    SMCBlockBytes raw{};
    put32(raw, 0, key);
    raw[4] = version.major;
    raw[5] = version.minor;
    raw[6] = version.build;
    raw[7] = version.reserved;
    put16(raw, 8, version.release);
    put16(raw, 12, limitData.version);
    put16(raw, 14, limitData.length);
    put32(raw, 16, limitData.cpuLimit);
    put32(raw, 20, limitData.gpuLimit);
    put32(raw, 24, limitData.memoryLimit);
    put32(raw, 28, keyInfo.dataSize);
    put32(raw, 32, keyInfo.dataType);
    raw[36] = keyInfo.attributes;
    raw[40] = result;
    raw[41] = status;
    raw[42] = command;
    put32(raw, 44, index);
    std::copy(bytes.begin(), bytes.end(), raw.begin() + 48);
    return raw;
}

SMCCallBlock SMCCallBlock::decode(const SMCBlockBytes& raw) {
    SMCCallBlock block;
    block.key = get32(raw, 0);
    block.version = {raw[4], raw[5], raw[6], raw[7], get16(raw, 8)};
    block.limitData = {get16(raw, 12), get16(raw, 14), get32(raw, 16), get32(raw, 20), get32(raw, 24)};
    block.keyInfo = {get32(raw, 28), get32(raw, 32), raw[36]};
    block.result = raw[40];
    block.status = raw[41];
    block.command = raw[42];
    block.index = get32(raw, 44);
    std::copy(raw.begin() + 48, raw.end(), block.bytes.begin());
    return block;
}

}  // namespace platform
