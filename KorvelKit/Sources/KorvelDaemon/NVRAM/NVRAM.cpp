/*
 * Forwards variable access to the firmware store and expresses the TRIM switch as the presence of
 * one exact value.
 */
#include "KorvelDaemon/NVRAM/NVRAM.hpp"

#include <utility>
#include <vector>

namespace korvel {

namespace {

const NVRAM::Value kTrimOn = std::vector<std::uint8_t>{0x01};

}  // namespace

NVRAM::NVRAM(std::shared_ptr<platform::FirmwareVariableStore> store) : store_(std::move(store)) {}

// Without a store, reads give nullopt and changes return false.
std::optional<NVRAM::Value> NVRAM::read(const std::string& name) const {
    return store_ ? store_->read(name) : std::nullopt;
}

bool NVRAM::set(const std::string& name, const Value& value) { return store_ && store_->set(name, value); }

bool NVRAM::remove(const std::string& name) { return store_ && store_->remove(name); }

bool handleToggleTrim(NVRAM& nvram, bool enable) {
    return enable ? nvram.set(NVRAM::trimVariable, kTrimOn) : nvram.remove(NVRAM::trimVariable);
}

// An unset variable compares unequal to kTrimOn, as do other or longer byte sequences, so all of
// them report off.
bool handleGetTrimStatus(const NVRAM& nvram) { return nvram.read(NVRAM::trimVariable) == kTrimOn; }

}  // namespace korvel
