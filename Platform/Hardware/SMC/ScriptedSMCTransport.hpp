#pragma once

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Hardware/SMC/SMCKeyStore.hpp"

namespace platform {

// A controller played from a script, for tests: keys with their types and bytes, whether opening works,
// return codes to answer the next calls with, and a record of what was sent. The script is shared, so a test
// keeps its handle after handing the transport to a reader.
class ScriptedSMCTransport final : public SMCKeyStore {
public:
    struct Key {
        std::string type;
        std::vector<std::uint8_t> bytes;
        std::uint32_t size = 0;  // the reported size; 0 means the number of bytes
    };
    struct Script {
        std::map<std::string, Key> keys;  // enumerated in key order, as the controller does
        bool openSucceeds = true;
        std::deque<SMCReturn> forcedReturns;  // answered, with no reply, before anything else
        int opens = 0;   // successful opens
        int closes = 0;
        std::vector<SMCBlockBytes> inputs;  // every block sent, in order

        void setKey(const std::string& key, std::string type, std::vector<std::uint8_t> bytes,
                    std::uint32_t size = 0) {
            keys[key] = Key{std::move(type), std::move(bytes), size};
        }
    };

    explicit ScriptedSMCTransport(std::shared_ptr<Script> script);

    bool open() override;
    void close() override;
    SMCReturn callStructMethod(std::uint32_t selector, const SMCBlockBytes& input, SMCBlockBytes& output) override;

protected:
    bool isOpen() const override { return open_; }
    std::uint32_t keyCount() override;
    std::optional<std::string> keyAt(std::uint32_t index) override;
    std::optional<SMCKeyInfo> keyInfo(const std::string& key) override;
    std::optional<std::vector<std::uint8_t>> readKey(const std::string& key) override;

private:
    std::shared_ptr<Script> script_;
    bool open_ = false;
};

}  // namespace platform
