#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace platform {

/// Owns one subscription: cancelling it, or dropping the handle, ends the subscription. Move-only; cancelling is
/// idempotent. After cancel() returns no new delivery starts; a delivery already running on another thread may
/// still be finishing.
class AnyCancellable {
public:
    AnyCancellable() = default;
    explicit AnyCancellable(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
    AnyCancellable(const AnyCancellable&) = delete;
    AnyCancellable& operator=(const AnyCancellable&) = delete;
    AnyCancellable(AnyCancellable&& other) noexcept : cancel_(std::exchange(other.cancel_, nullptr)) {}
    AnyCancellable& operator=(AnyCancellable&& other) noexcept {
        if (this != &other) {
            cancel();
            cancel_ = std::exchange(other.cancel_, nullptr);
        }
        return *this;
    }
    ~AnyCancellable() { cancel(); }

    void cancel() {
        if (auto action = std::exchange(cancel_, nullptr)) action();
    }
    /// True while the handle still owns a subscription (it has not been cancelled or moved from).
    bool isActive() const { return static_cast<bool>(cancel_); }

    /// Moves the handle into a bag of subscriptions that end together when the bag is cleared or destroyed.
    void store(std::vector<AnyCancellable>& bag) && { bag.push_back(std::move(*this)); }

private:
    std::function<void()> cancel_;
};

}  // namespace platform
