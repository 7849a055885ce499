#pragma once

#include <any>
#include <atomic>
#include <memory>
#include <vector>

#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionViewCellModel.hpp"

namespace korvel {

/// A row of a tree shown in a collection: a cell model that knows its parent (weakly), its children (fixed at
/// construction, owned), whether it is expanded and the object it stands for. The data source appends the
/// children of expanded rows after their parent, indents rows by their level and shows their expandable state.
class OutlineViewCellModel : public CollectionViewCellModel {
public:
    template <class C>
    struct Arguments {
        std::any representedObject;
        std::string identifier;
        std::shared_ptr<OutlineViewCellModel> parent;
        std::vector<std::shared_ptr<OutlineViewCellModel>> children;
        bool isExpanded = false;
        typename C::Model data{};
        std::function<void(CollectionView&, C&, OutlineViewCellModel&)> cellConfigurator;
        QString title;
    };

    /// Builds the row and adopts `children` (each child's parent becomes the new row).
    template <class C>
    static std::shared_ptr<OutlineViewCellModel> make(Arguments<C> arguments);

    std::shared_ptr<OutlineViewCellModel> parent() const { return parent_.lock(); }
    void setParent(const std::shared_ptr<OutlineViewCellModel>& parent) { parent_ = parent; }
    std::any representedObject;
    const std::vector<std::shared_ptr<OutlineViewCellModel>>& children() const { return children_; }
    /// Read by the snapshot builder off the GUI thread while the GUI thread may change it: atomic.
    bool isExpanded() const { return expanded_.load(); }
    void setExpanded(bool expanded) { expanded_.store(expanded); }

    /// The number of ancestors (0 for a top-level row, or once the parent is gone).
    int level() const;

private:
    OutlineViewCellModel(std::type_index type, std::function<double(double)> heightClosure)
        : CollectionViewCellModel(type, std::move(heightClosure)) {}

    std::weak_ptr<OutlineViewCellModel> parent_;
    std::vector<std::shared_ptr<OutlineViewCellModel>> children_;
    std::atomic<bool> expanded_{false};
};

using OutlineModelPtr = std::shared_ptr<OutlineViewCellModel>;

template <class C>
std::shared_ptr<OutlineViewCellModel> OutlineViewCellModel::make(Arguments<C> a) {
    static_assert(std::is_base_of_v<CollectionViewItem, C> && Reusable<C> && DataSetupable<C>);
    std::shared_ptr<OutlineViewCellModel> model(new OutlineViewCellModel(std::type_index(typeid(C)), heightRule<C>(a.data)));
    model->children_ = std::move(a.children);
    model->expanded_.store(a.isExpanded);
    model->parent_ = a.parent;
    model->representedObject = std::move(a.representedObject);
    fillCommon<C>(*model, std::move(a.identifier), true, a.data);
    model->title = std::move(a.title);
    auto page = std::move(a.cellConfigurator);
    std::function<void(CollectionView&, C&, CollectionViewCellModel&)> outline =
        [page = std::move(page)](CollectionView& view, C& item, CollectionViewCellModel& m) {
            auto* row = dynamic_cast<OutlineViewCellModel*>(&m);
            if (!row) fatalError("Wrong model type for item");
            if (page) page(view, item, *row);
        };
    model->cellConfigurator = configuratorWrapper<C>(model, a.data, std::move(outline));
    for (auto& child : model->children_)
        if (child) child->parent_ = model;
    return model;
}

}  // namespace korvel
