#pragma once

#include <map>
#include <memory>
#include <string>

#include "Platform/Hardware/SMC/AppleSMCKeyAccess.hpp"
#include "Platform/Hardware/SMC/SMCKeyStore.hpp"

namespace platform {

// The Mac controller itself, through the Linux driver's key-by-index interface: every key with the type and
// bytes the controller gives. Opening lists the key names once, so keys can be found by name afterwards.
class AppleSMCSysfsTransport final : public SMCKeyStore {
public:
    explicit AppleSMCSysfsTransport(std::unique_ptr<AppleSMCKeyAccess> access);

    bool open() override;
    void close() override;

protected:
    bool isOpen() const override { return open_; }
    std::uint32_t keyCount() override { return count_; }
    std::optional<std::string> keyAt(std::uint32_t index) override;
    std::optional<SMCKeyInfo> keyInfo(const std::string& key) override;
    std::optional<std::vector<std::uint8_t>> readKey(const std::string& key) override;

private:
    std::unique_ptr<AppleSMCKeyAccess> access_;
    bool open_ = false;
    std::uint32_t count_ = 0;
    std::map<std::string, std::uint32_t> indexByName_;
};

}  // namespace platform
