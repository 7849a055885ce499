#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionView.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionViewDataSource.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionViewSection.hpp"

namespace korvel {

/// One row of a sidebar menu. Equal (and hashed) by the identifier, the title and the state; the icon, the
/// enablement and the handler take no part (`looksLike` compares the first two as well).
struct MenuItem {
    enum class State { normal = 0, loading = 1 };
    /// Asked when the user chooses the row, with the item chosen now (if any) and this one: true lets this one
    /// become the chosen item.
    using SelectionHandler = std::function<bool(const std::optional<MenuItem>& current, const MenuItem& item)>;

    struct Arguments {
        /// Absent: the title is the identifier.
        std::optional<std::string> identifier;
        QString title;
        State state = State::normal;
        std::optional<QImage> icon;
        bool isEnabled = true;
        /// Absent: the row may always become the chosen one.
        SelectionHandler selectionHandler;
    };

    explicit MenuItem(Arguments arguments);

    std::string identifier;
    QString title;
    State state = State::normal;
    std::optional<QImage> icon;
    bool isEnabled = true;
    SelectionHandler selectionHandler;

    bool operator==(const MenuItem& other) const;
    std::size_t hash() const;
    /// Equal, and drawn the same: the same enablement and the same icon.
    bool looksLike(const MenuItem& other) const;
};

/// A titled group of rows.
struct MenuSection {
    struct Arguments {
        /// Absent: the title is the identifier.
        std::optional<std::string> identifier;
        QString title;
        std::vector<MenuItem> menuItems;
        bool showsHeader = true;
    };

    explicit MenuSection(Arguments arguments);

    std::string identifier;
    QString title;
    std::vector<MenuItem> menuItems;
    bool showsHeader = true;

    bool operator==(const MenuSection& other) const = default;
    std::size_t hash() const;
    bool looksLike(const MenuSection& other) const;
};

/// Whether two section lists show the same: equal, with every row drawn the same.
bool menuSectionsLookAlike(const std::vector<MenuSection>& a, const std::vector<MenuSection>& b);

/// A sidebar menu over the list engine: titled groups of `MenuViewItem` rows under `SidebarMenuHeaderView`
/// headers, a lower group list pushed to the foot of the visible area, and one chosen row. The owner describes
/// the whole menu as a `State` and replaces it. GUI thread only.
///
/// Rows are known by their section's and their own identifier, headers by their section's, so a rebuild from
/// unchanged data changes nothing on screen and a changed row is set up again in place. The visible selection
/// is put back by its place (section, row) after a rebuild, where the new list still has that place; a row's
/// handler decides whether it becomes `selectedMenuItem`, and the visible selection and `selectedMenuItem` are
/// separate (the owner moves the first with `selectItem`).
class MenuViewController : public QWidget {
public:
    struct State {
        std::vector<MenuSection> menuSections;
        std::vector<MenuSection> bottomSections;
        std::optional<MenuItem> selectedMenuItem;
        bool operator==(const State& other) const = default;
    };

    struct Callbacks {
        std::function<void(const State&)> stateDidChange;
        /// After the list received a new set of sections (posted to the main queue).
        std::function<void()> dataSourceDidUpdate;
    };

    explicit MenuViewController(QWidget* parent = nullptr);
    ~MenuViewController() override;

    Callbacks callbacks;

    const State& state() const { return state_; }
    /// Nothing happens for a state equal to the current one (rows compared with their look). Otherwise it is
    /// stored and, once the view is loaded, the list is rebuilt when the sections changed (animated unless the
    /// menu was empty) and `stateDidChange` is called.
    void setState(State state);
    void updateState(const std::function<void(State&)>& change);

    /// Chooses the row at `index` of the first section and scrolls it to the top; runs no handler.
    void selectItem(int index);
    /// Rebuilds the list from the state, keeping the chosen row's place.
    void reloadSections(bool animated);
    /// The sections the state makes: the upper ones, then the bottom ones.
    std::vector<SectionPtr> makeSections() const;

    CollectionView* collectionView() const { return collectionView_; }
    /// The engine scrolls itself: the scroll view is the collection view.
    AnimatingScrollView* scrollView() const { return collectionView_; }
    CollectionViewDataSource& dataSource() { return dataSource_; }

    bool isViewLoaded() const { return loaded_; }
    void loadViewIfNeeded();

    /// The top inset of the list's content.
    static constexpr int topContentInset = 8;
    /// The rows' selection tiles keep this far from the sidebar's edges.
    static constexpr int sideInset = 10;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void viewDidLoad();
    SectionPtr makeSection(const MenuSection& section, bool bottom) const;
    void handleSelection(const MenuItem& item);
    void restoreSelection(std::optional<IndexPath> path);
    void placeList();

    State state_;
    QPointer<CollectionView> collectionView_;
    CollectionViewDataSource dataSource_;
    bool loaded_ = false;
};

}  // namespace korvel
