#pragma once

#include <concepts>
#include <memory>

#include "Platform/Core/Publishers/Publisher.hpp"
#include "Platform/Core/Publishers/SubjectCore.hpp"

namespace platform {

/// A subject that passes every value sent to it to its current subscribers and keeps nothing.
///
/// send() may be called from any thread; each subscriber is called on the sending thread, after send() has
/// decided the value is to be delivered (subscribers that need one thread use receiveOn). After a completion the
/// subject ignores further sends, and a new subscriber receives that completion at once. The subject is a
/// handle: copies share one subscriber list. Publishers made from it keep working after the last handle is gone
/// (they just never emit again).
template <class T>
class PassthroughSubject {
public:
    PassthroughSubject() : core_(std::make_shared<detail::SubjectCore<T>>()) {}

    void send(const T& value) const { core_->sendValue(value); }
    void send() const
        requires std::same_as<T, Void>
    {
        core_->sendValue(Void{});
    }
    void send(const Completion& completion) const { core_->sendCompletion(completion); }

    Publisher<T> publisher() const {
        std::weak_ptr<detail::SubjectCore<T>> weak = core_;
        return Publisher<T>([weak](Subscriber<T> subscriber) {
            auto core = weak.lock();
            if (!core) return AnyCancellable{};
            return core->add(std::move(subscriber), [] { return std::optional<T>{}; });
        });
    }
    operator Publisher<T>() const { return publisher(); }

    bool hasSubscribers() const { return core_->hasSubscribers(); }

private:
    std::shared_ptr<detail::SubjectCore<T>> core_;
};

/// The change signal of observable objects: fires, with no value, before the object changes.
using ObservableObjectPublisher = PassthroughSubject<Void>;

}  // namespace platform
