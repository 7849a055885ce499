#include "Korvel/Resources/System/PCIDatabase.hpp"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "BrenlowFoundation/Logging/AppLogger.hpp"
#include "Platform/Core/DataFolder.hpp"
#include "Platform/Core/DispatchQueue.hpp"

namespace korvel {

namespace {

const brenlow::AppLogger::Location kLoadLocation{"Resources/System/PCIDatabase", "loadParser()", 0};

// A member of an object that is itself an object; none for anything else.
const nlohmann::json* object(const nlohmann::json* parent, const std::string& key) {
    if (!parent || !parent->is_object()) return nullptr;
    const auto found = parent->find(key);
    if (found == parent->end() || !found->is_object()) return nullptr;
    return &*found;
}

std::optional<std::string> nameOf(const nlohmann::json* entry) {
    if (!entry) return std::nullopt;
    const auto name = entry->find("name");
    if (name == entry->end() || !name->is_string()) return std::nullopt;
    return name->get<std::string>();
}

}  // namespace

PCIDatabase& PCIDatabase::shared() {
    // Never released: its timer lives on the main queue for the life of the program.
    static auto* database = new PCIDatabase(platform::dataFolder() / "Korvel" / "pcidb.json");
    return *database;
}

PCIDatabase::PCIDatabase(std::filesystem::path file, std::shared_ptr<platform::Clock> clock)
    : file_(std::move(file)), clock_(clock ? std::move(clock) : platform::Clock::system()) {}

PCIDatabase::~PCIDatabase() = default;  // the timer goes with the instance and never fires after it

void PCIDatabase::loadParser() {
    cacheTimer_.reset();
    if (!db_) {
        try {
            std::ifstream in(file_, std::ios::binary);
            if (!in) throw std::runtime_error("The PCI name table " + file_.string() + " cannot be read.");
            std::ostringstream text;
            text << in.rdbuf();
            if (in.bad()) throw std::runtime_error("Reading the PCI name table " + file_.string() + " failed.");
            auto parsed = nlohmann::json::parse(text.str());
            // A table that is not an object is no table; nothing to report beyond it being absent.
            if (parsed.is_object()) {
                db_ = std::move(parsed);
                ++loadCount_;
                // Said only when the table is really there.
                brenlow::AppLogger::info("Loaded PCI DB from " + file_.string());
            }
        } catch (const std::exception& error) {
            brenlow::AppLogger::logError(error, kLoadLocation);
        }
    }
    // Dropped 10 s after the last lookup (also after a failed load, which the next lookup tries again).
    cacheTimer_ = std::make_unique<platform::DispatchTimer>(platform::DispatchQueue::main(), clock_);
    cacheTimer_->setEventHandler([this] { db_.reset(); });
    cacheTimer_->scheduleAfter(std::chrono::duration_cast<platform::Clock::Duration>(keepDuration));
    cacheTimer_->resume();
}

std::optional<std::string> PCIDatabase::vendorName(const std::string& vendorKey) {
    loadParser();
    if (!db_) return std::nullopt;
    return nameOf(object(&*db_, vendorKey));
}

const nlohmann::json* PCIDatabase::device(const std::string& deviceKey, const std::string& vendorKey) {
    loadParser();
    if (!db_) return nullptr;
    return object(object(object(&*db_, vendorKey), "devices"), deviceKey);
}

std::optional<std::string> PCIDatabase::deviceName(const std::string& deviceKey, const std::string& vendorKey) {
    return nameOf(device(deviceKey, vendorKey));
}

std::optional<std::string> PCIDatabase::subsystemName(const std::string& deviceKey, const std::string& vendorKey,
                                                      const std::string& subsystemKey) {
    return nameOf(object(device(deviceKey, vendorKey), subsystemKey));
}

}  // namespace korvel
