#pragma once

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "Platform/Core/Publishers/AnyCancellable.hpp"
#include "Platform/Core/Publishers/ObservableObject.hpp"
#include "Platform/Core/Publishers/Published.hpp"

namespace korvel {

/// A collection of observable objects that announces a change when it is written and whenever an element
/// announces one: the common part of ObservableArray and ObservableDictionary. Every write (setItems,
/// modifyItems) announces the change before the new collection is stored, then rebuilds one subscription per
/// element, in iteration order; the subscriptions hold the container weakly, so elements never keep it alive.
/// Made with the make() of a concrete container (the subscriptions need the shared owner). Changed and observed
/// on one thread, like every observable object.
template <class Items>
class ObservableCollection : public platform::ObservableObject,
                             public std::enable_shared_from_this<ObservableCollection<Items>> {
public:
    const Items& items() const { return items_.get(); }
    void setItems(Items items) {
        items_.set(std::move(items));
        observe(items_.get());
    }
    template <class F>
    void modifyItems(F change) {
        Items copy = items_.get();
        change(copy);
        setItems(std::move(copy));
    }
    /// The collection at subscription and after every write.
    platform::Publisher<Items> itemsPublisher() const { return items_.publisher(); }
    std::size_t count() const { return items_.get().size(); }

    std::vector<platform::AnyCancellable> cancellables;

protected:
    explicit ObservableCollection(Items items) : items_(std::move(items), &objectWillChange()) {}

    /// Drops every earlier subscription and subscribes to each element's change signal.
    virtual void observe(const Items& items) {
        cancellables.clear();
        std::weak_ptr<ObservableCollection> weak = this->weak_from_this();
        for (const auto& entry : items) {
            const auto& element = elementOf(entry);
            if (!element) continue;
            cancellables.push_back(element->objectWillChange().publisher().sink([weak](platform::Void) {
                if (auto self = weak.lock()) self->objectWillChange().send();
            }));
        }
    }

private:
    // An array's entry is its element; a dictionary's holds the element as the value of its key.
    template <class Element>
    static const std::shared_ptr<Element>& elementOf(const std::shared_ptr<Element>& element) {
        return element;
    }
    template <class Key, class Element>
    static const std::shared_ptr<Element>& elementOf(const std::pair<const Key, std::shared_ptr<Element>>& entry) {
        return entry.second;
    }

    platform::Published<Items> items_;
};

}  // namespace korvel
