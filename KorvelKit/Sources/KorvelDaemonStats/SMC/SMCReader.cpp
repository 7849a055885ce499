/*
 * Reads a controller key as a number in two steps: one request asks for the key's type and size, a
 * second fetches its bytes, and a static decoder picks the arithmetic from the type text. Every
 * request goes through callSMC, which holds the reader's lock, opens the connection when none is
 * open and marks it closed when the transport reports it lost. The next request then reconnects
 * and raises the connection number. Keys and types travel as 32-bit codes and are turned into text
 * and back here.
 */
#include "KorvelDaemonStats/SMC/SMCReader.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <vector>

namespace korvel {

namespace {

using platform::SMCCallBlock;
using platform::SMCCommand;
using platform::SMCReturn;

// The Unicode scalars of UTF-8 text; a stray byte counts as one scalar of its own value.
std::vector<char32_t> scalars(std::string_view text) {
    std::vector<char32_t> result;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The high bits of the lead byte give the sequence length; a byte that cannot lead a
        // sequence, such as 0x80, counts as one.
        std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
        // A sequence cut off by the end of the text falls back to a single byte, which keeps the
        // inner loop within bounds.
        if (i + length > text.size()) length = 1;
        // The mask keeps the payload bits: for length 2 it is 0x1F, so C2 B0 becomes 0x02, then
        // (0x02 << 6) | 0x30 = 0xB0.
        char32_t value = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                // Only the lead byte is consumed here, so the byte that broke the sequence is
                // examined again as a lead of its own.
                length = 1;
                value = lead;
                break;
            }
            value = (value << 6) | (next & 0x3F);
        }
        result.push_back(value);
        i += length;
    }
    return result;
}

bool hasFourCharacters(std::string_view text) { return scalars(text).size() == 4; }

// Writes one- or two-byte forms only, enough for scalars up to 0x7FF; its caller passes single
// byte values. 0xB0 becomes C2 B0.
void appendUTF8(std::string& text, char32_t scalar) {
    if (scalar < 0x80) {
        text.push_back(static_cast<char>(scalar));
    } else {
        text.push_back(static_cast<char>(0xC0 | (scalar >> 6)));
        text.push_back(static_cast<char>(0x80 | (scalar & 0x3F)));
    }
}

bool isHexDigit(char32_t c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Expects a character that isHexDigit has accepted; anything else would fall through to the
// uppercase formula.
int hexValue(char32_t c) {
    if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
    return static_cast<int>(c - 'A' + 10);
}

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && text.substr(0, prefix.size()) == prefix;
}

// The big-endian unsigned integer of the first min(n, 8) bytes.
std::uint64_t bigEndian(std::span<const std::uint8_t> bytes, std::size_t n) {
    // There is no bounds check: n, or 8 if smaller, must not exceed the span, which decodeValue
    // ensures by clamping n first.
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < std::min<std::size_t>(n, 8); ++i) value = (value << 8) | bytes[i];
    return value;
}

// Sign-extends an n-byte value; 8 bytes or more are taken as a 64-bit two's-complement value.
std::int64_t signExtended(std::uint64_t raw, std::size_t n) {
    // Returning early also avoids a shift by 64 bits, which is undefined. For smaller sizes n must
    // be at least 1: 0xFF80 with n = 2 has its sign bit set and becomes -128.
    if (n >= 8) return std::bit_cast<std::int64_t>(raw);
    const unsigned bits = static_cast<unsigned>(n * 8);
    const std::uint64_t signBit = std::uint64_t{1} << (bits - 1);
    if (raw & signBit) raw |= ~((std::uint64_t{1} << bits) - 1);
    return std::bit_cast<std::int64_t>(raw);
}

}  // namespace

SMCReader::SMCReader(std::unique_ptr<platform::SMCTransport> transport) : transport_(std::move(transport)) {
    // Not yet shared with anyone, so no lock is needed for this first attempt.
    openConnection();
}

SMCReader::~SMCReader() {
    if (connected_ && transport_) transport_->close();
}

// Takes no lock itself, because callSMC and connection() already hold the non-recursive mutex. The
// counter rises only when a closed connection opens, so the first one is number 1 and 0 stays free
// to mean none.
bool SMCReader::openConnection() {
    if (connected_) return true;
    if (!transport_) return false;
    connected_ = transport_->open();
    if (connected_) ++connections_;
    return connected_;
}

std::uint64_t SMCReader::connection() {
    const std::lock_guard guard(lock_);
    return openConnection() ? connections_ : 0;
}

std::optional<SMCCallBlock> SMCReader::callSMC(const SMCCallBlock& input) {
    const std::lock_guard guard(lock_);
    if (!openConnection()) return std::nullopt;
    platform::SMCBlockBytes output{};
    const SMCReturn status =
        transport_->callStructMethod(platform::SMCTransport::kStructMethodSelector, input.encode(), output);
    // Clearing connected_ is what makes the next openConnection reopen instead of returning early.
    // Other failures leave the connection open.
    if (status == SMCReturn::notOpen || status == SMCReturn::noDevice) {
        // Not repeated here: the next request opens a fresh connection first.
        transport_->close();
        connected_ = false;
    }
    if (status != SMCReturn::success) return std::nullopt;
    SMCCallBlock answer = SMCCallBlock::decode(output);
    // The call itself can succeed while the controller refuses the request; a nonzero result in
    // the answer marks that case.
    if (answer.result != 0) return std::nullopt;
    return answer;
}

std::optional<SMCReader::KeyInfo> SMCReader::readKeyInfo(std::string_view key) {
    if (!hasFourCharacters(key)) return std::nullopt;
    SMCCallBlock input;
    input.key = fourCharCode(key);
    input.command = static_cast<std::uint8_t>(SMCCommand::keyInfo);
    const auto answer = callSMC(input);
    if (!answer) return std::nullopt;
    return KeyInfo{fourCharString(answer->keyInfo.dataType), static_cast<std::int64_t>(answer->keyInfo.dataSize)};
}

std::optional<SMCReader::ValueBytes> SMCReader::readBytes(std::string_view key, std::int64_t size) {
    if (!hasFourCharacters(key)) return std::nullopt;
    // Checked before the cast to 32 bits, which would silently turn 2^32 + 4 into 4.
    if (size < 0 || size > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
    SMCCallBlock input;
    input.key = fourCharCode(key);
    input.keyInfo.dataSize = static_cast<std::uint32_t>(size);
    input.command = static_cast<std::uint8_t>(SMCCommand::readBytes);
    const auto answer = callSMC(input);
    if (!answer) return std::nullopt;
    // The whole fixed-size array is returned whatever size was asked for, so the caller has to
    // pass the size on when decoding.
    return answer->bytes;
}

std::optional<std::string> SMCReader::keyAtIndex(std::int64_t index) {
    if (index < 0 || index > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
    SMCCallBlock input;
    input.index = static_cast<std::uint32_t>(index);
    input.command = static_cast<std::uint8_t>(SMCCommand::keyByIndex);
    const auto answer = callSMC(input);
    if (!answer) return std::nullopt;
    return fourCharString(answer->key);
}

// Makes two requests that take the lock separately, so another thread's request may run between
// them. The overload taking a KeyInfo saves the first one.
std::optional<double> SMCReader::readValue(std::string_view key) {
    const auto info = readKeyInfo(key);
    if (!info) return std::nullopt;
    return readValue(key, *info);
}

std::optional<double> SMCReader::readValue(std::string_view key, const KeyInfo& info) {
    // The value has to fit in the block's value array; a larger size is rejected before any
    // request is made.
    if (info.size < 1 || info.size > static_cast<std::int64_t>(platform::SMCCallBlock::kValueBytes)) return std::nullopt;
    const auto bytes = readBytes(key, info.size);
    if (!bytes) return std::nullopt;
    return decodeValue(*bytes, info.type, info.size);
}

std::optional<double> SMCReader::decodeValue(std::span<const std::uint8_t> bytes, std::string_view type,
                                             std::int64_t size) {
    if (size < 1) return std::nullopt;
    // The reported size and the span may differ; the smaller one bounds every read below.
    const auto n = static_cast<std::size_t>(std::min(static_cast<std::int64_t>(bytes.size()), size));
    if (n < 1) return std::nullopt;

    if (startsWith(type, "flt")) {
        if (n < 4) return std::nullopt;
        // Floats are assembled lowest byte first, unlike the integers below: 00 00 28 42 gives
        // 0x42280000, which is 42.0.
        const std::uint32_t bits = static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
                                   (static_cast<std::uint32_t>(bytes[2]) << 16) |
                                   (static_cast<std::uint32_t>(bytes[3]) << 24);
        // An exponent of all ones means infinity or NaN, neither of which is passed on as a
        // reading.
        if ((bits & 0x7F800000u) == 0x7F800000u) return std::nullopt;
        return static_cast<double>(std::bit_cast<float>(bits));
    }

    const auto characters = scalars(type);
    // Fixed-point types: the last character is a hex digit giving the number of fraction bits. For
    // "sp78" the divisor is 2^8 = 256, so bytes 2A 80 are 10880 / 256 = 42.5. A leading 's' is
    // signed and 'f' unsigned; any other goes on to the tests below.
    if (characters.size() == 4 && characters[1] == 'p' && isHexDigit(characters[3])) {
        const double divisor = std::ldexp(1.0, hexValue(characters[3]));
        const std::uint64_t raw = bigEndian(bytes, n);
        if (characters[0] == 's') return static_cast<double>(signExtended(raw, n)) / divisor;
        if (characters[0] == 'f') return static_cast<double>(raw) / divisor;
    }
    // The width comes from the byte count, not from digits in the type name.
    if (startsWith(type, "ui")) return static_cast<double>(bigEndian(bytes, n));
    if (startsWith(type, "si")) return static_cast<double>(signExtended(bigEndian(bytes, n), n));
    if (startsWith(type, "flag")) {
        const bool set = std::any_of(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n),
                                     [](std::uint8_t b) { return b != 0; });
        return set ? 1.0 : 0.0;
    }
    return std::nullopt;
}

std::uint32_t SMCReader::fourCharCode(std::string_view text) {
    std::uint32_t value = 0;
    for (unsigned char byte : text) value = (value << 8) | byte;  // wraps to 32 bits by design
    return value;
}

// Goes from the highest byte down and writes a zero byte as a space, so the text has four
// characters whatever the code: 0x666C7400 reads as "flt ". A byte of 0x80 or more takes two bytes
// of UTF-8, so the text can be longer than four bytes.
std::string SMCReader::fourCharString(std::uint32_t code) {
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const auto byte = static_cast<std::uint8_t>(code >> shift);
        appendUTF8(text, byte == 0 ? U' ' : static_cast<char32_t>(byte));
    }
    return text;
}

}  // namespace korvel
