#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <utility>

namespace platform {

/// The lifetime of an object that hands out callbacks which may come after it has gone, when the object is
/// neither a QObject (which uses QPointer or a context object) nor owned through a shared_ptr (which hands out
/// weak_from_this()). The object owns a Lifetime; each callback holds a `Watch` from `watch()` and acts only
/// while the watch says the object is there. The lifetime ends with its owner, or earlier with `end()`: first
/// thing in a destructor whose work may still let callbacks run.
///
/// A callback on the owner's thread asks `alive()`. A callback on another thread takes a `hold()`, which keeps
/// the owner from ending its lifetime until the hold goes: `end()` waits for the holds taken before it. So a
/// held callback must not end the owner itself, and an owner never ends while it holds one of its own.
class Lifetime {
    struct State {
        std::shared_mutex mutex;  // shared by holds, taken whole by the end
        std::atomic<bool> ended{false};
    };

public:
    /// A callback's claim on a living owner, from `Watch::hold()`; true when the owner was there to claim.
    class Hold {
    public:
        Hold() = default;
        explicit operator bool() const { return lock_.owns_lock(); }

    private:
        friend class Lifetime;
        explicit Hold(std::shared_lock<std::shared_mutex> lock) : lock_(std::move(lock)) {}
        std::shared_lock<std::shared_mutex> lock_;
    };

    /// What a callback holds: it tells whether the owner is still there, and never keeps it.
    class Watch {
    public:
        Watch() = default;
        /// True while the owner lives and has not ended its lifetime.
        bool alive() const { return state_ && !state_->ended.load(std::memory_order_acquire); }
        explicit operator bool() const { return alive(); }
        /// Claims the owner for the time the hold lives, when it is still there.
        Hold hold() const {
            if (!state_) return {};
            std::shared_lock lock(state_->mutex);
            if (state_->ended.load(std::memory_order_relaxed)) return {};
            return Hold(std::move(lock));
        }

    private:
        friend class Lifetime;
        explicit Watch(std::shared_ptr<State> state) : state_(std::move(state)) {}
        std::shared_ptr<State> state_;
    };

    Lifetime() : state_(std::make_shared<State>()) {}
    ~Lifetime() { end(); }
    Lifetime(const Lifetime&) = delete;
    Lifetime& operator=(const Lifetime&) = delete;

    Watch watch() const { return Watch(state_); }
    /// From now on every watch reports the owner gone; waits for the holds taken before.
    void end() {
        std::lock_guard lock(state_->mutex);
        state_->ended.store(true, std::memory_order_release);
    }

private:
    std::shared_ptr<State> state_;
};

}  // namespace platform
