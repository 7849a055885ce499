#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "BrenlowCore/Bindings/Binding.hpp"
#include "BrenlowCore/Bindings/BindingSync.hpp"
#include "Platform/Core/DispatchQueue.hpp"
#include "Platform/Core/Publishers/AnyCancellable.hpp"
#include "Platform/Core/Publishers/ObservableObject.hpp"
#include "Platform/Core/Publishers/Publisher.hpp"

namespace brenlow {

/// The base of observable view models. Models are made with make(), which calls setUp() once the model is
/// complete: a subclass makes its subscriptions there. Subscriptions live as long as the model.
///
/// Each subscribing operation takes the publisher's first value as it comes (on the thread it comes on), and
/// then at most one value per 50 ms, the latest, on the main queue; the first value opens the first interval,
/// so a burst gives its first value at once and its last when the interval ends. One subscription per
/// operation: a publisher that replays its current value delivers it once. The assigning operations announce the change (objectWillChange) and then write, through a weak
/// reference: values for a model that is gone are dropped.
class ViewModel : public platform::ObservableObject, public std::enable_shared_from_this<ViewModel> {
public:
    static constexpr auto throttleInterval = std::chrono::milliseconds(50);

    template <class Model, class... Arguments>
    static std::shared_ptr<Model> make(Arguments&&... arguments) {
        auto model = std::make_shared<Model>(std::forward<Arguments>(arguments)...);
        static_cast<ViewModel&>(*model).setUp();  // through the base: subclasses may keep setUp protected
        return model;
    }

    std::vector<platform::AnyCancellable>& cancellables() { return cancellables_; }

    template <class T>
    void subscribe(const platform::Publisher<T>& publisher, std::function<void(const T&)> perform) {
        keep(paced(publisher).sink(perform));
    }

    /// As subscribe, with consecutive equal values of the throttled part removed (the first value takes no part
    /// in the comparison).
    template <class T>
    void subscribeDistinct(const platform::Publisher<T>& publisher, std::function<void(const T&)> perform) {
        keep(removingDuplicatesAfterFirst(paced(publisher)).sink(perform));
    }

    /// Writes each value into the model with `write` (a setter of one of its properties).
    template <class Model, class T>
    void assign(const platform::Publisher<T>& publisher, void (Model::*write)(const T&)) {
        assignMapped<Model, T, T>(publisher, [](const T& v) { return v; }, write);
    }

    template <class Model, class T, class U>
    void assignMapped(const platform::Publisher<T>& publisher, std::function<U(const T&)> transform,
                      void (Model::*write)(const U&)) {
        std::weak_ptr<Model> weak = std::static_pointer_cast<Model>(shared_from_this());
        auto deliver = [weak, transform, write](const T& value) {
            if (auto model = weak.lock()) model->objectWillChange().send();
            if (auto model = weak.lock()) ((*model).*write)(transform(value));
        };
        keep(paced(publisher).sink(deliver));
    }

    /// Writes each value into another model `root` (held weakly), announcing the change on it; consecutive
    /// equal values of the throttled part are removed.
    template <class Root, class T>
    void assignDistinct(const platform::Publisher<T>& publisher, std::shared_ptr<Root> root, void (Root::*write)(const T&)) {
        std::weak_ptr<Root> weak = root;
        auto deliver = [weak, write](const T& value) {
            if (auto target = weak.lock()) target->objectWillChange().send();
            if (auto target = weak.lock()) ((*target).*write)(value);
        };
        keep(removingDuplicatesAfterFirst(paced(publisher)).sink(deliver));
    }

    /// A binding that reads with `get` and hands writes to `set` (the property itself is not written).
    template <class T>
    Binding<T> binding(std::function<T()> get, std::function<void(const T&)> set) {
        return Binding<T>(std::move(get), std::move(set));
    }

    /// Where the throttled values are delivered (the main queue; tests may give their own with a clock).
    static void setDeliveryQueue(platform::DispatchQueue* queue, std::shared_ptr<platform::Clock> clock = nullptr);

protected:
    ViewModel() = default;
    virtual void setUp() {}

private:
    void keep(platform::AnyCancellable subscription) { cancellables_.push_back(std::move(subscription)); }

    template <class T>
    static platform::Publisher<T> paced(const platform::Publisher<T>& publisher) {
        auto [queue, clock] = delivery();
        return firstThenThrottled(publisher, throttleInterval, *queue, clock);
    }
    static std::pair<platform::DispatchQueue*, std::shared_ptr<platform::Clock>> delivery();

    std::vector<platform::AnyCancellable> cancellables_;
};

/// A piece of state for a widget's content: the content reads and writes it through binding(); its own writes
/// reach `set`, while the publisher's values (the first at once, then at most one per 100 ms, the latest, on the
/// main queue, and only when different from the state) update it without calling `set`. Without a publisher
/// the state keeps its initial value until the content writes.
template <class T>
class WithState {
public:
    static constexpr auto throttleInterval = std::chrono::milliseconds(100);

    WithState(std::optional<platform::Publisher<T>> publisher, T initial, std::function<void(const T&)> set = {},
              std::function<void()> changed = {}, platform::DispatchQueue* queue = nullptr,
              std::shared_ptr<platform::Clock> clock = nullptr)
        : state_(std::make_shared<State>(State{std::move(initial), std::move(set), std::move(changed)})) {
        if (!publisher) return;
        std::weak_ptr<State> weak = state_;
        platform::DispatchQueue& deliveryQueue = queue ? *queue : platform::DispatchQueue::main();
        subscription_ = firstThenThrottled(*publisher, throttleInterval, deliveryQueue, clock).sink([weak](const T& value) {
            auto state = weak.lock();
            if (!state || state->value == value) return;
            state->value = value;
            if (state->changed) state->changed();
        });
    }

    const T& value() const { return state_->value; }

    /// The content's binding: writes store the value and then call `set`.
    Binding<T> binding() const {
        std::weak_ptr<State> weak = state_;
        return Binding<T>(
            [weak] { return weak.lock() ? weak.lock()->value : T{}; },
            [weak](const T& value) {
                auto state = weak.lock();
                if (!state) return;
                state->value = value;
                if (state->set) state->set(value);
                if (state->changed) state->changed();
            });
    }

private:
    struct State {
        T value;
        std::function<void(const T&)> set;
        std::function<void()> changed;
    };
    std::shared_ptr<State> state_;
    platform::AnyCancellable subscription_;
};

}  // namespace brenlow
