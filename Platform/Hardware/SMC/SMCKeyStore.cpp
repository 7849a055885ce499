/*
 * Answers one controller call by decoding the input block, dispatching on its command byte to the
 * virtual lookups a backend supplies, and encoding a fresh answer. Failures travel on two levels:
 * a closed store or a wrong selector gives a return code and leaves the output untouched, while an
 * unknown key or command gives success with the reason in the answer's result byte.
 */
#include "Platform/Hardware/SMC/SMCKeyStore.hpp"

#include <algorithm>

namespace platform {

namespace {

constexpr const char* kKeyCountKey = "#KEY";

}  // namespace

std::string SMCKeyStore::keyText(std::uint32_t code) {
    std::string text(4, '\0');
    // The top byte comes out first: 0x464E756D becomes "FNum".
    for (std::size_t i = 0; i < 4; ++i) text[i] = static_cast<char>((code >> (8 * (3 - i))) & 0xFF);
    return text;
}

std::uint32_t SMCKeyStore::keyCode(const std::string& text) {
    std::uint32_t code = 0;
    // Only the last four characters survive the shifts, so callers check for a length of four
    // first. Reading as unsigned char keeps bytes above 0x7F from being sign-extended.
    for (unsigned char byte : text) code = (code << 8) | byte;
    return code;
}

SMCReturn SMCKeyStore::callStructMethod(std::uint32_t selector, const SMCBlockBytes& input, SMCBlockBytes& output) {
    if (!isOpen()) return SMCReturn::notOpen;
    if (selector != kStructMethodSelector) return SMCReturn::error;

    const SMCCallBlock request = SMCCallBlock::decode(input);
    SMCCallBlock answer;
    answer.command = request.command;
    answer.key = request.key;
    const std::string key = keyText(request.key);

    switch (request.command) {
    case static_cast<std::uint8_t>(SMCCommand::readBytes): {
        std::optional<std::vector<std::uint8_t>> value;
        if (key == kKeyCountKey) {
            const std::uint32_t count = keyCount();
            // Value bytes go most significant first, unlike the block's own integers: 300 keys
            // give 00 00 01 2C.
            value = std::vector<std::uint8_t>{static_cast<std::uint8_t>(count >> 24),
                                              static_cast<std::uint8_t>(count >> 16),
                                              static_cast<std::uint8_t>(count >> 8),
                                              static_cast<std::uint8_t>(count)};
        } else {
            value = readKey(key);
        }
        if (!value) {
            answer.result = kKeyNotFound;
            break;
        }
        // The copy is bounded by the requested size, the block's 32 value bytes and the value's
        // real length. Asking for 8 bytes of a 4-byte value copies 4 and leaves the rest zero,
        // while the reported size stays 8.
        const std::size_t wanted = std::min<std::size_t>(request.keyInfo.dataSize, SMCCallBlock::kValueBytes);
        std::copy_n(value->begin(), std::min(wanted, value->size()), answer.bytes.begin());
        answer.keyInfo.dataSize = request.keyInfo.dataSize;
        break;
    }
    case static_cast<std::uint8_t>(SMCCommand::keyByIndex): {
        const auto found = keyAt(request.index);
        if (!found || found->size() != 4) {
            answer.result = kKeyNotFound;
            break;
        }
        answer.key = keyCode(*found);
        answer.index = request.index;
        break;
    }
    case static_cast<std::uint8_t>(SMCCommand::keyInfo): {
        const auto info = key == kKeyCountKey ? std::optional<SMCKeyInfo>(SMCKeyInfo{"ui32", 4}) : keyInfo(key);
        if (!info || info->type.size() != 4) {
            answer.result = kKeyNotFound;
            break;
        }
        answer.keyInfo.dataSize = info->size;
        answer.keyInfo.dataType = keyCode(info->type);
        break;
    }
    default:
        answer.result = kBadCommand;
        break;
    }
    output = answer.encode();
    return SMCReturn::success;
}

}  // namespace platform
