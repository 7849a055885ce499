/*
 * Keeps the process-wide sink list and passes records to it. A published list is never changed:
 * setSinks and addSink put a new one in its place under the mutex. The first use of the state,
 * from whichever call, installs the journal sink.
 */
#include "Platform/Core/Logging/UnifiedLog.hpp"

#include <mutex>

#include "Platform/Core/Logging/JournalLogSink.hpp"

namespace platform {
namespace {

struct SinkState {
    std::mutex mutex;
    std::shared_ptr<const UnifiedLog::SinkList> sinks;
};

SinkState& state() {
    static SinkState* instance = [] {
        auto* made = new SinkState;  // never destroyed: lines may still be written while statics go away
        made->sinks = std::make_shared<const UnifiedLog::SinkList>(
            UnifiedLog::SinkList{std::make_shared<JournalLogSink>()});
        return made;
    }();
    return *instance;
}

// The lock covers only the copy of the pointer.
std::shared_ptr<const UnifiedLog::SinkList> current() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.sinks;
}

}  // namespace

void UnifiedLog::setSinks(SinkList sinks) {
    auto list = std::make_shared<const SinkList>(std::move(sinks));
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.sinks = std::move(list);
}

void UnifiedLog::addSink(std::shared_ptr<LogSink> sink) {
    if (!sink) return;
    auto& s = state();
    std::lock_guard lock(s.mutex);
    // Copying and replacing under one lock keeps two concurrent additions from losing a sink.
    auto list = *s.sinks;
    list.push_back(std::move(sink));
    s.sinks = std::make_shared<const SinkList>(std::move(list));
}

UnifiedLog::SinkList UnifiedLog::sinks() { return *current(); }

bool UnifiedLog::isEnabled(std::string_view subsystem, std::string_view category, LogMessageType type) {
    for (const auto& sink : *current())
        if (sink && sink->accepts(subsystem, category, type)) return true;
    return false;
}

void UnifiedLog::write(const LogRecord& record) noexcept {
    // Holding the list through the loop keeps its sinks alive if another thread replaces the set,
    // and no lock is held while they write, so a sink may itself log.
    std::shared_ptr<const SinkList> list;
    try {
        list = current();
    } catch (...) {
        return;
    }
    for (const auto& sink : *list)
        if (sink && sink->accepts(record.subsystem, record.category, record.type)) sink->write(record);
}

}  // namespace platform
