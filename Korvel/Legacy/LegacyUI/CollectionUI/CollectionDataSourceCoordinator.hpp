#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <variant>

#include <QPointer>

#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionViewDataSource.hpp"

namespace korvel {

/// Pairs a collection view with its own data source and keeps a content state that decides what covers the
/// view: nothing while loading or showing content, the caller's empty view when there is nothing, the caller's
/// failure view when loading failed. GUI thread only.
class CollectionDataSourceCoordinator {
public:
    struct Failed {
        std::exception_ptr error;
    };
    struct Loading {};
    struct Normal {};
    struct Empty {};
    /// Two states are equal when their cases are: any two failures count as equal.
    using State = std::variant<Failed, Loading, Normal, Empty>;
    static bool sameCase(const State& a, const State& b) { return a.index() == b.index(); }

    struct Callbacks {
        std::function<void(const State&)> stateDidChange;
        std::function<QWidget*()> emptyView;
        std::function<QWidget*(std::exception_ptr)> failedView;
    };

    CollectionDataSourceCoordinator(CollectionView& collectionView, State initial);

    /// Changing the callbacks refreshes nothing; the next state change uses them.
    Callbacks callbacks;
    const State& state() const { return state_; }
    void setState(const State& state) { updateState(state); }
    void updateState(const State& state);
    void updateViews();

    CollectionViewDataSource& dataSource() { return dataSource_; }
    CollectionView* collectionView() const { return collectionView_; }

private:
    State state_;
    CollectionViewDataSource dataSource_;
    QPointer<CollectionView> collectionView_;
};

}  // namespace korvel
