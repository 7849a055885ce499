/*
 * Keeps one table of translations and a cache of texts already resolved for the whole process,
 * both behind one mutex.
 */
#include "KorvelUI/Presentation/LocalizedText.hpp"

#include <mutex>
#include <unordered_map>

namespace korvel {
namespace {

struct Store {
    std::mutex mutex;
    std::map<std::string, std::string> table;
    // node-based, so references handed out stay valid while later keys are added
    std::unordered_map<std::string, std::string> resolved;
};

// Created on the first call, so it is ready even for callers that run during static
// initialisation.
Store& store() {
    static Store instance;
    return instance;
}

}  // namespace

void LocalizedText::install(std::map<std::string, std::string> table) {
    auto& s = store();
    std::lock_guard lock(s.mutex);
    s.table = std::move(table);
}

const std::string& LocalizedText::text(std::string_view key, std::string_view english) {
    auto& s = store();
    std::lock_guard lock(s.mutex);
    const std::string name(key);
    // The cache is asked before the table, so the first answer for a key is final: neither a later
    // install() nor a different English text changes it.
    if (auto found = s.resolved.find(name); found != s.resolved.end()) return found->second;
    const auto translated = s.table.find(name);
    const std::string value = translated != s.table.end() ? translated->second : std::string(english);
    return s.resolved.emplace(name, value).first->second;
}

}  // namespace korvel
