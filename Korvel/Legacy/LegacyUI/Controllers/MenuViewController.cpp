/*
 * Turns a menu state, made of ordinary sections, bottom sections and a chosen item, into the rows
 * of a collection view, and turns a click on a row back into a new state. A new state is first
 * compared with the old one by what the user would see, and the list is rebuilt only when that
 * differs. The list's data source is set up on first need, and a state that arrives earlier is
 * kept and shown then. After a rebuild the selection is put back by position, in tasks queued on
 * the main queue.
 */
#include "Korvel/Legacy/LegacyUI/Controllers/MenuViewController.hpp"

#include <utility>

#include <QShowEvent>

#include "Korvel/Legacy/LegacyUI/CollectionUI/Layouts/SectionLayouts.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/SupplementaryViews.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/Views/MenuSearchItems.hpp"
#include "Platform/Core/DispatchQueue.hpp"

namespace korvel {

namespace {

// Mixes one hash into another so that order counts: the running seed is shifted and added in, so
// the same items in another order normally give another result. The unsigned sums may wrap around,
// which is harmless here.
std::size_t combine(std::size_t seed, std::size_t value) {
    return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

// Two missing icons match, a missing and a present one don't. Equal cache keys settle the matter
// cheaply; only images with different keys are compared pixel by pixel.
bool sameIcon(const std::optional<QImage>& a, const std::optional<QImage>& b) {
    if (a.has_value() != b.has_value()) return false;
    if (!a) return true;
    return a->cacheKey() == b->cacheKey() || *a == *b;
}

// A row is known by its section and its own identifier: two sections may hold rows of the same name.
std::string rowIdentifier(const MenuSection& section, const MenuItem& item) {
    // The separator keeps the two parts apart: without it, section "ab" with item "c" and section
    // "a" with item "bc" would both give "abc".
    return section.identifier + '\x1f' + item.identifier;
}

}  // namespace

MenuItem::MenuItem(Arguments a)
    : identifier(a.identifier ? std::move(*a.identifier) : a.title.toStdString()),
      title(std::move(a.title)),
      state(a.state),
      icon(std::move(a.icon)),
      isEnabled(a.isEnabled),
      selectionHandler(std::move(a.selectionHandler)) {}

// Identity leaves out the icon and the enabled flag, so a row that merely becomes disabled still
// counts as the same item. looksLike adds those two.
bool MenuItem::operator==(const MenuItem& other) const {
    return identifier == other.identifier && title == other.title && state == other.state;
}

// Uses exactly the fields that equality compares, so equal items hash alike. A field added to one
// must be added to the other.
std::size_t MenuItem::hash() const {
    std::size_t h = std::hash<std::string>{}(identifier);
    h = combine(h, qHash(title));
    return combine(h, static_cast<std::size_t>(state));
}

bool MenuItem::looksLike(const MenuItem& other) const {
    return *this == other && isEnabled == other.isEnabled && sameIcon(icon, other.icon);
}

MenuSection::MenuSection(Arguments a)
    : identifier(a.identifier ? std::move(*a.identifier) : a.title.toStdString()),
      title(std::move(a.title)),
      menuItems(std::move(a.menuItems)),
      showsHeader(a.showsHeader) {}

std::size_t MenuSection::hash() const {
    std::size_t h = std::hash<std::string>{}(identifier);
    h = combine(h, qHash(title));
    for (const auto& item : menuItems) h = combine(h, item.hash());
    return combine(h, showsHeader ? 1 : 0);
}

bool MenuSection::looksLike(const MenuSection& other) const {
    if (!(*this == other)) return false;
    // Both lists are indexed by this section's count, so the loop relies on the equality test
    // above having turned away lists of different lengths.
    for (std::size_t i = 0; i < menuItems.size(); ++i)
        if (!menuItems[i].looksLike(other.menuItems[i])) return false;
    return true;
}

// Sections are compared place by place, so the same sections in another order don't look alike.
bool menuSectionsLookAlike(const std::vector<MenuSection>& a, const std::vector<MenuSection>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!a[i].looksLike(b[i])) return false;
    return true;
}

MenuViewController::MenuViewController(QWidget* parent) : QWidget(parent) {
    collectionView_ = new CollectionView(this);
    collectionView_->setFrameShape(QFrame::NoFrame);
    collectionView_->setAutoFillBackground(false);
    collectionView_->viewport()->setAutoFillBackground(false);
    collectionView_->setAccessibleName(tr("Menu"));
}

MenuViewController::~MenuViewController() = default;

void MenuViewController::loadViewIfNeeded() {
    if (loaded_) return;
    // Set before viewDidLoad, because that may call reloadSections, which calls back into this
    // method; setting it afterwards would recurse.
    loaded_ = true;
    viewDidLoad();
}

void MenuViewController::viewDidLoad() {
    dataSource_.setup(*collectionView_, true);
    placeList();
    // A chosen row stays chosen.
    dataSource_.momentarySelection = false;
    // A state given before the view existed is shown now rather than with the owner's next change of the
    // sections: the menu would otherwise stay empty until then.
    if (!state_.menuSections.empty() || !state_.bottomSections.empty()) reloadSections(false);
}

// The list is placed by hand, inset at the sides and the top but reaching the bottom edge, so each
// resize has to call this again.
void MenuViewController::placeList() {
    collectionView_->setGeometry(rect().adjusted(sideInset, topContentInset, -sideInset, 0));
}

void MenuViewController::showEvent(QShowEvent* event) {
    loadViewIfNeeded();
    QWidget::showEvent(event);
    placeList();
}

void MenuViewController::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeList();
}

void MenuViewController::setState(State state) {
    // The old state is kept aside because the comparisons below need both, and state_ must already
    // hold the new one when reloadSections reads it.
    State old = std::exchange(state_, std::move(state));
    const bool sectionsLookAlike = menuSectionsLookAlike(old.menuSections, state_.menuSections) &&
                                   menuSectionsLookAlike(old.bottomSections, state_.bottomSections);
    if (sectionsLookAlike && old.selectedMenuItem == state_.selectedMenuItem) return;
    // Before loading, the state is only stored and stateDidChange stays silent; viewDidLoad shows
    // the stored sections later.
    if (!loaded_) return;
    // A change of the chosen item alone skips the rebuild and only reports. The first fill, from
    // no menu sections, isn't animated.
    if (!sectionsLookAlike) reloadSections(!old.menuSections.empty());
    if (callbacks.stateDidChange) callbacks.stateDidChange(state_);
}

// The change is made on a copy, so setState can still compare it with the untouched old state.
void MenuViewController::updateState(const std::function<void(State&)>& change) {
    State state = state_;
    change(state);
    setState(std::move(state));
}

void MenuViewController::selectItem(int index) {
    loadViewIfNeeded();
    // Section 0 is the first menu section, or the first bottom section when there are no menu
    // sections. An index without a row leaves the selection alone.
    const IndexPath path{0, index};
    if (!dataSource_.cellModel(path)) return;
    collectionView_->deselectAll();
    collectionView_->selectItems({path});
    collectionView_->scrollToItem(path, CollectionView::ScrollPosition::top);
}

SectionPtr MenuViewController::makeSection(const MenuSection& section, bool bottom) const {
    // The bottom layout shows no header; a header is named after its section.
    std::shared_ptr<CollectionHeaderFooterViewModel> header;
    if (section.showsHeader && !bottom)
        header = CollectionHeaderFooterViewModel::make<SidebarMenuHeaderView>(
            ReusableViewKind::header, section.identifier, SidebarMenuHeaderView::Model{section.title.toStdString()});
    std::vector<CellModelPtr> rows;
    rows.reserve(section.menuItems.size());
    // The rows' handlers can outlive this controller, so they hold a guarded pointer. The
    // const_cast is needed because this method is const while handleSelection changes the state.
    QPointer<MenuViewController> self(const_cast<MenuViewController*>(this));
    for (const MenuItem& item : section.menuItems) {
        rows.push_back(CollectionViewCellModel::make<items::MenuViewItem>(
            {.identifier = rowIdentifier(section, item),
             .data = {item.title, item.icon, item.isEnabled, item.state == MenuItem::State::loading},
             .itemIsSelectable = item.isEnabled,
             .selectionHandler = [self, item](CollectionView&, const IndexPath&, items::MenuViewItem&) {
                 if (self) self->handleSelection(item);
             },
             .title = item.title}));
    }
    std::shared_ptr<const CollectionViewSectionLayout> layout;
    if (bottom) {
        layout = std::make_shared<const MenuSectionBottomLayout>();
    } else {
        // A section without a header leaves no empty band where the header would be.
        MenuSectionLayout menuLayout;
        menuLayout.hasHeader = static_cast<bool>(header);
        layout = std::make_shared<const MenuSectionLayout>(menuLayout);
    }
    return std::make_shared<CollectionViewSection>(section.identifier, std::move(rows), std::move(layout),
                                                   std::move(header));
}

// Bottom sections follow the menu sections, which fixes their index paths: with two menu sections,
// the first bottom section is section 2.
std::vector<SectionPtr> MenuViewController::makeSections() const {
    std::vector<SectionPtr> sections;
    sections.reserve(state_.menuSections.size() + state_.bottomSections.size());
    for (const auto& section : state_.menuSections) sections.push_back(makeSection(section, false));
    for (const auto& section : state_.bottomSections) sections.push_back(makeSection(section, true));
    return sections;
}

void MenuViewController::reloadSections(bool animated) {
    loadViewIfNeeded();
    std::optional<IndexPath> selected;
    // Read before apply, while the paths still refer to the old rows. Only the first selected path
    // is carried over.
    const auto paths = collectionView_->selectionIndexPaths();
    if (!paths.empty()) selected = paths.front();
    QPointer<MenuViewController> self(this);
    dataSource_.apply(makeSections(), animated, [self, selected] {
        if (self) self->restoreSelection(selected);
    });
}

void MenuViewController::restoreSelection(std::optional<IndexPath> path) {
    QPointer<MenuViewController> self(this);
    // Queued before the early return below, so the owner hears of the update even when nothing was
    // selected.
    platform::DispatchQueue::main().async([self] {
        if (self && self->callbacks.dataSourceDidUpdate) self->callbacks.dataSourceDidUpdate();
    });
    if (!path) return;
    const auto& snapshot = dataSource_.currentSnapshot();
    // The section is checked first, so the item count is asked only of a section that exists. If
    // section 0 shrinks to three rows, a selection at item 3 fails 3 < 3 and is merely cleared.
    const bool placeKept = snapshot && path->section < snapshot->numberOfSections() &&
                           path->item < snapshot->numberOfItems(path->section);
    platform::DispatchQueue::main().async([self, path = *path, placeKept] {
        if (!self || !self->collectionView_) return;
        // The chosen place, not the chosen row, is what a rebuild keeps: the row the engine kept by its
        // identity gives way to whatever row now stands there, and a place the list no longer has leaves none.
        self->collectionView_->deselectAll();
        if (!placeKept) return;
        self->collectionView_->selectItems({path});
        self->collectionView_->scrollToItem(path, CollectionView::ScrollPosition::top);
    });
}

void MenuViewController::handleSelection(const MenuItem& item) {
    // The handler gets the previous choice and the clicked item and may refuse; an item without a
    // handler is accepted. A refusal leaves state_ untouched, so stateDidChange isn't called from
    // here.
    const bool accepted = item.selectionHandler ? item.selectionHandler(state_.selectedMenuItem, item) : true;
    if (!accepted) return;
    updateState([&](State& state) { state.selectedMenuItem = item; });
}

}  // namespace korvel
