#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QIcon>
#include <QPointer>

#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionViewSection.hpp"

class QWidget;

namespace korvel {

class CollectionEntitiesViewController;

/// A thing a page lists through the base class: it makes the cell that shows it and runs the closures it is
/// given when the cell is selected, deselected or about to be shown. Copied by value (clone).
class CollectionListable {
public:
    virtual ~CollectionListable() = default;
    virtual std::shared_ptr<const CollectionListable> clone() const = 0;
    virtual CellModelPtr cellModel(std::function<void()> selectionHandler, std::function<void()> deselectionHandler,
                                   std::function<void()> willDisplayHandler) const = 0;
};

/// A listed thing that has a detail page.
class DetailViewable {
public:
    virtual ~DetailViewable() = default;
    virtual std::unique_ptr<QWidget> detailViewController() const = 0;
};

struct CollectionEntitiesProviderTypeCallbacks {
    std::function<void(const CollectionListable&)> didSelectEntity;
};

/// The base of every legacy page: what the page says about itself, what it shows (sections, or an empty view),
/// when it runs (between startUpdating and stopUpdating) and how a selection reaches it. Pages never draw; when
/// their content changes they ask their controller (held weakly) to redraw. Create pages with make_shared: the
/// cells made by `cellModel` hold the page weakly. Equality is by identifier alone. GUI thread only.
class CollectionEntitiesProvider : public std::enable_shared_from_this<CollectionEntitiesProvider> {
public:
    enum class NavigationBarStyle { none, staticBar, dynamicBar, collapsingHeader };
    enum class SelectionStyle { momentary, single, multiple, none };

    CollectionEntitiesProvider() = default;
    virtual ~CollectionEntitiesProvider() = default;

    QPointer<CollectionEntitiesViewController> collectionViewController;
    std::optional<std::string> title;
    std::optional<QIcon> icon;
    std::optional<std::string> analyticsId;
    std::optional<std::string> identifier;
    NavigationBarStyle navigationBarStyle = NavigationBarStyle::none;
    SelectionStyle selectionStyle = SelectionStyle::momentary;
    double topInset = 0;
    CollectionEntitiesProviderTypeCallbacks callbacks;

    /// The entity's cell, whose selection reaches this page's `didSelect` with a copy of the entity taken now
    /// (nothing once the page is gone).
    CellModelPtr cellModel(const CollectionListable& entity, std::function<void()> willDisplayHandler = {});
    virtual void didSelect(const CollectionListable& entity);
    virtual void startUpdating() {}
    virtual void stopUpdating() {}
    /// A new plain widget at every call; pages with an empty-state message override it.
    virtual QWidget* emptyView();
    /// None: nothing to show.
    virtual std::optional<std::vector<SectionPtr>> sections() { return std::nullopt; }
    /// The entity's detail page when it has one.
    std::unique_ptr<QWidget> showDetail(const CollectionListable& entity) const;

    bool operator==(const CollectionEntitiesProvider& other) const { return identifier == other.identifier; }
    std::size_t hash() const;
};

}  // namespace korvel
