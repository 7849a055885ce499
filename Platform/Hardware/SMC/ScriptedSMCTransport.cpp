/*
 * Plays a controller from a shared script: the lookups read the script's key map, and the base
 * class turns them into block answers. The script is consulted afresh on every call, so changes a
 * test makes between calls take effect at once.
 */
#include "Platform/Hardware/SMC/ScriptedSMCTransport.hpp"

#include <iterator>

namespace platform {

ScriptedSMCTransport::ScriptedSMCTransport(std::shared_ptr<Script> script) : script_(std::move(script)) {}

bool ScriptedSMCTransport::open() {
    // Opening twice counts once, and close() likewise counts only a real transition.
    if (open_) return true;
    if (!script_->openSucceeds) return false;
    open_ = true;
    ++script_->opens;
    return true;
}

void ScriptedSMCTransport::close() {
    if (!open_) return;
    open_ = false;
    ++script_->closes;
}

SMCReturn ScriptedSMCTransport::callStructMethod(std::uint32_t selector, const SMCBlockBytes& input,
                                                 SMCBlockBytes& output) {
    // Recorded before anything can fail, so calls that are forced to fail or made while closed
    // show up too.
    script_->inputs.push_back(input);
    // Each forced code serves one call, ahead of the open check, and leaves the output as it was.
    if (!script_->forcedReturns.empty()) {
        const SMCReturn forced = script_->forcedReturns.front();
        script_->forcedReturns.pop_front();
        return forced;
    }
    return SMCKeyStore::callStructMethod(selector, input, output);
}

std::uint32_t ScriptedSMCTransport::keyCount() { return static_cast<std::uint32_t>(script_->keys.size()); }

std::optional<std::string> ScriptedSMCTransport::keyAt(std::uint32_t index) {
    // Stepping past the map's end would be undefined, so the bound is checked first.
    if (index >= script_->keys.size()) return std::nullopt;
    return std::next(script_->keys.begin(), index)->first;
}

std::optional<SMCKeyInfo> ScriptedSMCTransport::keyInfo(const std::string& key) {
    const auto found = script_->keys.find(key);
    if (found == script_->keys.end()) return std::nullopt;
    const Key& entry = found->second;
    return SMCKeyInfo{entry.type, entry.size != 0 ? entry.size : static_cast<std::uint32_t>(entry.bytes.size())};
}

std::optional<std::vector<std::uint8_t>> ScriptedSMCTransport::readKey(const std::string& key) {
    const auto found = script_->keys.find(key);
    if (found == script_->keys.end()) return std::nullopt;
    return found->second.bytes;
}

}  // namespace platform
