#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include <QWidget>

#include "BrenlowFoundation/Logging/AppLogger.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/AnyEquatable.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/FatalError.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/ReusableView.hpp"

namespace korvel {

/// A plain view described by value: its class (and how to make one), an optional payload, a configurator, an
/// identity and an expected height for a width. Code that does not know the view class makes, sets up and
/// sizes the view from it. Two models are equal when they describe the same class with equal payloads (the
/// identifier is not compared); the hash covers what equality compares.
class DataSetupableViewModel {
public:
    using Configurator = std::function<void(QWidget&, const DataSetupableViewModel&)>;

    /// For a view class V (a QWidget that is DataSetupable): the page configurator runs first, then the set-up
    /// from the payload copy taken now; without a payload only the configurator runs.
    template <class V>
    static std::shared_ptr<DataSetupableViewModel> make(std::string identifier,
                                                        std::optional<typename V::Model> data = std::nullopt,
                                                        std::function<void(V&)> configurator = {});

    virtual ~DataSetupableViewModel() = default;

    std::type_index viewType;
    /// Makes a view of `viewType`.
    std::function<QWidget*()> makeView;
    std::optional<AnyEquatable> data;
    Configurator viewConfigurator;
    std::string identifier;

    double estimatedHeight(double width) const { return estimatedHeightClosure_(width); }

    bool operator==(const DataSetupableViewModel& other) const {
        return viewType == other.viewType && anyEquatableEqual(data, other.data);
    }
    std::size_t hashValue() const {
        std::size_t seed = viewType.hash_code();
        hashCombine(seed, anyEquatableHash(data));
        return seed;
    }

protected:
    DataSetupableViewModel(std::type_index type, std::function<double(double)> height)
        : viewType(type), estimatedHeightClosure_(std::move(height)) {}

    template <class V>
    static void fill(DataSetupableViewModel& model, std::string identifier, std::optional<typename V::Model> data,
                     std::function<void(V&)> configurator) {
        model.identifier = std::move(identifier);
        model.makeView = [] { return static_cast<QWidget*>(new V()); };
        if (data) model.data = AnyEquatable(*data);
        model.viewConfigurator = [data, configurator = std::move(configurator)](QWidget& view, const DataSetupableViewModel&) {
            auto* typed = dynamic_cast<V*>(&view);
            if (!typed) fatalError("Wrong view type for model");
            if (configurator) configurator(*typed);
            if (data) typed->setup(*data);
        };
    }

    template <class V>
    static std::function<double(double)> heightRule(std::optional<typename V::Model> data) {
        return [data = std::move(data)](double width) {
            if (auto h = classHeight<V>(data ? &*data : nullptr, width)) return *h;
            brenlow::AppLogger::warning("Unknown height for " + className(typeid(V)),
                                        brenlow::AppLogger::Location("Legacy/LegacyUI/Source/Shared/DataSetupableViewModel",
                                                                     "init(identifier:viewType:data:configurator:)", 38));
            return 100.0;
        };
    }

    /// The qualified name of a class, as readers know it ("korvel::InfoTableView").
    static std::string className(const std::type_info& type);

private:
    std::function<double(double)> estimatedHeightClosure_;
};

/// A view model in a tree: ordered children and a weak parent.
class NestedDataSetupableViewModel : public DataSetupableViewModel {
public:
    template <class V>
    static std::shared_ptr<NestedDataSetupableViewModel> make(std::string identifier, std::optional<typename V::Model> data,
                                                              std::function<void(V&)> configurator,
                                                              const std::shared_ptr<NestedDataSetupableViewModel>& parent) {
        std::shared_ptr<NestedDataSetupableViewModel> model(
            new NestedDataSetupableViewModel(std::type_index(typeid(V)), heightRule<V>(data)));
        fill<V>(*model, std::move(identifier), std::move(data), std::move(configurator));
        model->parent = parent;
        return model;
    }

    std::vector<std::shared_ptr<NestedDataSetupableViewModel>> children;
    std::weak_ptr<NestedDataSetupableViewModel> parent;

    /// Inserts unless a child with the same identifier is present; `index` is clamped to the children.
    void insertChild(const std::shared_ptr<NestedDataSetupableViewModel>& child, std::size_t index);

private:
    using DataSetupableViewModel::DataSetupableViewModel;
};

template <class V>
std::shared_ptr<DataSetupableViewModel> DataSetupableViewModel::make(std::string identifier,
                                                                     std::optional<typename V::Model> data,
                                                                     std::function<void(V&)> configurator) {
    static_assert(std::is_base_of_v<QWidget, V> && DataSetupable<V>);
    std::shared_ptr<DataSetupableViewModel> model(new DataSetupableViewModel(std::type_index(typeid(V)), heightRule<V>(data)));
    fill<V>(*model, std::move(identifier), std::move(data), std::move(configurator));
    return model;
}

}  // namespace korvel
