#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Platform/UI/Session/SessionNotifications.hpp"

namespace platform::session {

/// An in-process stand-in for tests: post() records the name and delivers it at once to the observers of this
/// center (as the bus delivers a program's own signals back to it); deliverFromOurProgram() plays a
/// notification that another program of ours posted.
class FakeSessionNotificationCenter final : public SessionNotificationCenter {
public:
    bool post(const std::string& name) override {
        if (!splitNotificationName(name)) return false;
        posted_.push_back(name);
        deliverFromOurProgram(name);
        return true;
    }

    AnyCancellable observe(const std::string& name, std::function<void()> handler) override {
        if (!splitNotificationName(name) || !handler) return AnyCancellable{};
        const std::uint64_t id = nextID_++;
        (*observers_)[name].emplace(id, std::move(handler));
        return AnyCancellable([weak = std::weak_ptr<Observers>(observers_), name, id] {
            if (auto observers = weak.lock()) (*observers)[name].erase(id);
        });
    }

    void deliverFromOurProgram(const std::string& name) {
        const auto handlers = (*observers_)[name];
        for (const auto& [id, handler] : handlers) handler();
    }

    const std::vector<std::string>& posted() const { return posted_; }
    std::size_t observerCount(const std::string& name) const {
        auto it = observers_->find(name);
        return it == observers_->end() ? 0 : it->second.size();
    }

private:
    using Observers = std::map<std::string, std::map<std::uint64_t, std::function<void()>>>;
    std::shared_ptr<Observers> observers_ = std::make_shared<Observers>();
    std::vector<std::string> posted_;
    std::uint64_t nextID_ = 1;
};

}  // namespace platform::session
