#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <utility>

#include <QString>

#include "Korvel/Legacy/LegacyUI/CollectionUI/AnyEquatable.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionViewItem.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/FatalError.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/IndexPath.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/ReusableView.hpp"

namespace korvel {

class CollectionView;

/// One item of a collection page: its identity, the item class that draws it, the payload it is set up from,
/// its selection and display callbacks, whether it may be highlighted for selection and its height for a
/// width. Identity is the identifier alone (canonically equal texts are equal): a page that rebuilds a model
/// with the same identifier keeps the item in place, whatever the payload.
///
/// The typed factories turn the page's typed callbacks into the stored untyped ones once; the engine never
/// knows the concrete item class. The configurator and the height rule keep their own copy of the payload, so
/// assigning `data` later changes neither.
class CollectionViewCellModel {
public:
    using Registrator = std::function<void(CollectionView&)>;
    using Configurator = std::function<void(CollectionView&, CollectionViewItem&, CollectionViewCellModel&)>;
    using Handler = std::function<void(CollectionView&, const IndexPath&)>;
    using DisplayHandler = std::function<void(CollectionView&, CollectionViewItem&, const IndexPath&)>;

    /// What a page gives for an item class C (a CollectionViewItem that is Reusable and DataSetupable).
    template <class C>
    struct Arguments {
        std::string identifier;
        typename C::Model data{};
        bool itemIsSelectable = true;
        std::function<void(CollectionView&, C&, CollectionViewCellModel&)> cellConfigurator;
        std::function<void(CollectionView&, const IndexPath&, C&)> selectionHandler;
        std::function<void(CollectionView&, const IndexPath&, C&)> deselectionHandler;
        std::function<void(CollectionView&, const IndexPath&, C&)> willDisplayHandler;
        std::function<void(CollectionView&, const IndexPath&, C&)> didEndDisplayHandler;
        /// What the item is called: spoken by screen readers and matched by typing its first letters.
        QString title;
    };

    /// The same, with a represented object that only the selection handlers see (a copy taken now).
    template <class C, class T>
    struct ArgumentsWithObject {
        std::string identifier;
        typename C::Model data{};
        bool itemIsSelectable = true;
        std::function<void(CollectionView&, C&, CollectionViewCellModel&)> cellConfigurator;
        std::function<void(CollectionView&, const IndexPath&, C&, const T&)> selectionHandler;
        std::function<void(CollectionView&, const IndexPath&, C&, const T&)> deselectionHandler;
        std::function<void(CollectionView&, const IndexPath&, C&)> willDisplayHandler;
        std::function<void(CollectionView&, const IndexPath&, C&)> didEndDisplayHandler;
        /// What the item is called: spoken by screen readers and matched by typing its first letters.
        QString title;
    };

    template <class C>
    static std::shared_ptr<CollectionViewCellModel> make(Arguments<C> arguments);
    template <class C, class T>
    static std::shared_ptr<CollectionViewCellModel> make(T representedObject, ArgumentsWithObject<C, T> arguments);

    virtual ~CollectionViewCellModel() = default;

    std::string identifier;
    std::string cellReuseIdentifier;
    std::optional<AnyEquatable> data;
    Registrator cellReuseRegistrator;
    std::type_index cellType;
    Configurator cellConfigurator;
    Handler selectionHandler;
    Handler deselectionHandler;
    DisplayHandler willDisplayHandler;
    DisplayHandler didEndDisplayHandler;
    bool itemIsSelectable = true;
    /// The item's name for screen readers and type-ahead; empty: the texts its item shows.
    QString title;

    double estimatedHeight(double width) const { return estimatedHeightClosure_(width); }

    /// Identity: equal identifiers (canonical equivalence), nothing else.
    bool operator==(const CollectionViewCellModel& other) const;
    std::size_t hash() const;

protected:
    CollectionViewCellModel(std::type_index type, std::function<double(double)> heightClosure)
        : cellType(type), estimatedHeightClosure_(std::move(heightClosure)) {}

    /// Fills the fields every factory sets in the same way (steps shared with the outline rows).
    template <class C, class Model>
    static void fillCommon(CollectionViewCellModel& model, std::string identifier, bool selectable, const Model& data) {
        model.identifier = std::move(identifier);
        model.itemIsSelectable = selectable;
        model.data = AnyEquatable(data);
        model.cellReuseIdentifier = std::string(C::reuseIdentifier);
        model.cellReuseRegistrator = [](CollectionView& view) { registerItemClass(view, C::reuseIdentifier, viewFactory<C>()); };
    }

    template <class C>
    static std::function<double(double)> heightRule(typename C::Model data) {
        return [data = std::move(data)](double width) { return classHeight<C>(&data, width).value_or(100.0); };
    }

    /// The configurator wrapper: class check, weak model, page configurator, then the item's set-up.
    template <class C, class PageConfigurator>
    static Configurator configuratorWrapper(const std::shared_ptr<CollectionViewCellModel>& model,
                                            typename C::Model data, PageConfigurator page) {
        std::weak_ptr<CollectionViewCellModel> weak = model;
        return [weak, data = std::move(data), page = std::move(page)](CollectionView& view, CollectionViewItem& item,
                                                                     CollectionViewCellModel&) {
            auto* typed = dynamic_cast<C*>(&item);
            if (!typed) fatalError("Wrong cell type for item");
            auto self = weak.lock();
            if (!self) return;
            if (page) page(view, *typed, *self);
            typed->setup(data);
        };
    }

    /// What both typed factories make alike: the model of class C with its payload, identity, title,
    /// configurator and display handlers; the selection handlers are theirs to add.
    template <class C, class A>
    static std::shared_ptr<CollectionViewCellModel> start(A& a) {
        static_assert(std::is_base_of_v<CollectionViewItem, C> && Reusable<C> && DataSetupable<C>);
        std::shared_ptr<CollectionViewCellModel> model(
            new CollectionViewCellModel(std::type_index(typeid(C)), heightRule<C>(a.data)));
        fillCommon<C>(*model, std::move(a.identifier), a.itemIsSelectable, a.data);
        model->title = std::move(a.title);
        model->cellConfigurator = configuratorWrapper<C>(model, a.data, std::move(a.cellConfigurator));
        model->willDisplayHandler = displayWrapper<C>(std::move(a.willDisplayHandler));
        model->didEndDisplayHandler = displayWrapper<C>(std::move(a.didEndDisplayHandler));
        return model;
    }

    template <class C, class Typed>
    static Handler selectionWrapper(Typed typed);
    template <class C>
    static DisplayHandler displayWrapper(std::function<void(CollectionView&, const IndexPath&, C&)> typed) {
        if (!typed) return {};
        return [typed = std::move(typed)](CollectionView& view, CollectionViewItem& item, const IndexPath& path) {
            if (auto* c = dynamic_cast<C*>(&item)) typed(view, path, *c);
        };
    }

    static void registerItemClass(CollectionView& view, std::string_view reuseIdentifier, ViewFactory factory);
    /// The realised item at a path, or null when the engine has none there (scrolled out).
    static CollectionViewItem* itemAt(CollectionView& view, const IndexPath& path);

private:
    std::function<double(double)> estimatedHeightClosure_;
};

using CellModelPtr = std::shared_ptr<CollectionViewCellModel>;

template <class C, class Typed>
CollectionViewCellModel::Handler CollectionViewCellModel::selectionWrapper(Typed typed) {
    if (!typed) return {};
    return [typed = std::move(typed)](CollectionView& view, const IndexPath& path) {
        // An item that is not realised (scrolled out of view) has nothing to hand over: the event is skipped
        // rather than treated as a class mismatch.
        CollectionViewItem* item = itemAt(view, path);
        if (!item) return;
        auto* c = dynamic_cast<C*>(item);
        if (!c) fatalError("Wrong cell type in handler");
        typed(view, path, *c);
    };
}

template <class C>
std::shared_ptr<CollectionViewCellModel> CollectionViewCellModel::make(Arguments<C> a) {
    auto model = start<C>(a);
    model->selectionHandler = selectionWrapper<C>(std::move(a.selectionHandler));
    model->deselectionHandler = selectionWrapper<C>(std::move(a.deselectionHandler));
    return model;
}

template <class C, class T>
std::shared_ptr<CollectionViewCellModel> CollectionViewCellModel::make(T object, ArgumentsWithObject<C, T> a) {
    auto model = start<C>(a);
    auto bind = [&object](std::function<void(CollectionView&, const IndexPath&, C&, const T&)> handler)
        -> std::function<void(CollectionView&, const IndexPath&, C&)> {
        if (!handler) return {};
        return [handler = std::move(handler), object](CollectionView& v, const IndexPath& p, C& c) {
            handler(v, p, c, object);
        };
    };
    model->selectionHandler = selectionWrapper<C>(bind(std::move(a.selectionHandler)));
    model->deselectionHandler = selectionWrapper<C>(bind(std::move(a.deselectionHandler)));
    return model;
}

}  // namespace korvel
