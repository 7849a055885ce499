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

/// One row of a sidebar menu. Identity for equality and hashing is the identifier, the title and the state; the
/// icon, the enablement and the handler take no part (`looksLike` compares them too).
struct MenuItem {
    enum class State { normal = 0, loading = 1 };
    /// Asked when the user selects the row, with the item selected now (if any) and this one: true lets this
    /// one become the selection.
    using SelectionHandler = std::function<bool(const std::optional<MenuItem>& current, const MenuItem& item)>;

    struct Arguments {
        /// Absent: the title is the identifier.
        std::optional<std::string> identifier;
        QString title;
        State state = State::normal;
        std::optional<QImage> icon;
        bool isEnabled = true;
        /// Absent: the row may always become the selection.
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
    /// Equal, and drawn the same: same enablement and the same icon.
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

/// A sidebar menu over the list engine: titled groups of `MenuViewItem` rows with `SidebarMenuHeaderView`
/// headers, a lower group list pushed to the bottom of the visible area, and one selected row that is kept (by
/// its place) across rebuilds. The owner describes the whole menu as a `State` and replaces it. GUI thread only.
///
/// The list is rebuilt when the sections differ from the shown ones, and also when only a row's enablement or
/// icon changed: those take no part in a row's equality, yet a row must not stay faded, clickable or with its old
/// icon after the owner changed them.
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

    /// Selects the row at `index` of the first section and scrolls it into view; runs no handler.
    void selectItem(int index);
    /// Rebuilds the list from the state, keeping the selected row's place.
    void reloadSections(bool animated);

    CollectionView* collectionView() const { return collectionView_; }
    /// The engine scrolls itself: the scroll view is the collection view.
    CollectionView* scrollView() const { return collectionView_; }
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
    std::vector<SectionPtr> makeSections() const;
    SectionPtr makeSection(const MenuSection& section, bool bottom) const;
    void handleSelection(const MenuItem& item);
    void restoreSelection(std::optional<IndexPath> path);

    State state_;
    QPointer<CollectionView> collectionView_;
    CollectionViewDataSource dataSource_;
    bool loaded_ = false;
};

/// Whether two section lists show the same: equal, with every row drawn the same.
bool menuSectionsLookAlike(const std::vector<MenuSection>& a, const std::vector<MenuSection>& b);

}  // namespace korvel
