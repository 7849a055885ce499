#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "Platform/Core/Publishers/Publisher.hpp"

namespace platform::detail {

/// The subscriber list that both subjects share. Callbacks run outside the lock, so a subscriber may send to the
/// subject, subscribe or cancel from inside its own callback.
template <class T>
class SubjectCore : public std::enable_shared_from_this<SubjectCore<T>> {
public:
    using Entry = std::pair<std::uint64_t, std::shared_ptr<const Subscriber<T>>>;

    void sendValue(const T& value) {
        sendValue(value, [] {});
    }
    /// Runs `store` and takes the list of subscribers under one lock, so a subscriber added meanwhile receives the
    /// value either as its initial value or from this send, never both. Nothing happens after the completion.
    template <class Store>
    void sendValue(const T& value, Store store) {
        std::vector<Entry> targets;
        {
            std::lock_guard lock(mutex_);
            if (completion_) return;
            store();
            targets = subscribers_;
        }
        for (const auto& entry : targets) entry.second->receiveValue(value);
    }
    void sendCompletion(const Completion& completion) {
        std::vector<Entry> ending;
        {
            std::lock_guard lock(mutex_);
            if (completion_) return;
            completion_ = completion;
            ending.swap(subscribers_);
        }
        for (const auto& entry : ending)
            if (entry.second->receiveCompletion) entry.second->receiveCompletion(completion);
    }

    /// Adds a subscriber. `initial`, when given, is read under the lock and delivered first, so a value stored
    /// later is never overtaken by an older initial value on the same thread.
    template <class ReadInitial>
    AnyCancellable add(Subscriber<T> subscriber, ReadInitial readInitial) {
        auto shared = std::make_shared<const Subscriber<T>>(std::move(subscriber));
        std::optional<T> initial;
        std::optional<Completion> completed;
        std::uint64_t id = 0;
        {
            std::lock_guard lock(mutex_);
            completed = completion_;
            if (!completed) {
                id = nextID_++;
                subscribers_.emplace_back(id, shared);
                initial = readInitial();
            }
        }
        if (completed) {
            if (shared->receiveCompletion) shared->receiveCompletion(*completed);
            return AnyCancellable{};
        }
        if (initial) shared->receiveValue(*initial);
        std::weak_ptr<SubjectCore> weak = this->shared_from_this();
        return AnyCancellable([weak, id] {
            if (auto core = weak.lock()) core->remove(id);
        });
    }

    bool hasSubscribers() const {
        std::lock_guard lock(mutex_);
        return !subscribers_.empty();
    }
    bool isCompleted() const {
        std::lock_guard lock(mutex_);
        return completion_.has_value();
    }
    /// The lock under which values are stored and initial values read.
    std::mutex& mutex() const { return mutex_; }

private:
    void remove(std::uint64_t id) {
        std::shared_ptr<const Subscriber<T>> removed;  // released outside the lock
        std::lock_guard lock(mutex_);
        for (auto it = subscribers_.begin(); it != subscribers_.end(); ++it) {
            if (it->first == id) {
                removed = std::move(it->second);
                subscribers_.erase(it);
                break;
            }
        }
    }

    mutable std::mutex mutex_;
    std::vector<Entry> subscribers_;
    std::optional<Completion> completion_;
    std::uint64_t nextID_ = 1;
};

}  // namespace platform::detail
