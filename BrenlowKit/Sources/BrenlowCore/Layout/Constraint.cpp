/*
 * Installs layout constraints on widgets and turns them into geometry. Activating a constraint
 * finds the nearest common ancestor of its items and puts a shared handle into that widget's
 * ConstraintStore, a child object made on first use. The store watches its widget, so apply runs
 * after an install and again on resize or show. There is no solver: apply walks the installed list
 * in two passes, sizes and then positions, so a later entry wins over an earlier one on the same
 * edge.
 */
#include "BrenlowCore/Layout/Constraint.hpp"

#include <QEvent>

namespace brenlow {

namespace {

// What a widget keeps for the constraint layout: its installed constraints and a resize watch.
class ConstraintStore final : public QObject {
public:
    // Being a child of the widget lets storeOf find the store among the children, and Qt deletes
    // it along with the widget.
    explicit ConstraintStore(QWidget* owner) : QObject(owner), owner_(owner) { owner->installEventFilter(this); }
    ConstraintList installed;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == owner_ && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
            ConstraintLayout::apply(owner_);
        // False passes the event on, so the widget still handles its own resize and show.
        return false;
    }

private:
    QWidget* owner_;
};

// Returns null for a null view, or when there is no store yet and `create` is false, so plain
// queries add no child object.
ConstraintStore* storeOf(const QWidget* view, bool create) {
    if (!view) return nullptr;
    for (QObject* child : view->children())
        if (auto* store = dynamic_cast<ConstraintStore*>(child)) return store;
    return create ? new ConstraintStore(const_cast<QWidget*>(view)) : nullptr;
}

// The outer walk starts at `a`, so the first match is the ancestor nearest to it; a widget counts
// as its own ancestor, so a view and its superview give the superview.
QWidget* commonAncestor(QWidget* a, QWidget* b) {
    if (!b) return a;
    for (QWidget* x = a; x; x = x->parentWidget())
        for (QWidget* y = b; y; y = y->parentWidget())
            if (x == y) return x;
    return nullptr;
}

constexpr const char* translatesProperty = "brenlow.translatesAutoresizingMask";

}  // namespace

Constraint::Constraint(QWidget* first, LayoutAttribute firstAttribute, QWidget* second, LayoutAttribute secondAttribute,
                       double constant)
    : first_(first), firstAttribute_(firstAttribute), second_(second), secondAttribute_(secondAttribute), constant_(constant) {}

// The second attribute repeats the first, so isEqual has a defined value to compare for size
// constraints too.
Constraint::Constraint(QWidget* first, LayoutAttribute attribute, double constant)
    : first_(first), firstAttribute_(attribute), secondAttribute_(attribute), constant_(constant) {}

bool Constraint::isEqual(const Constraint& other) const {
    return first_ == other.first_ && second_ == other.second_ && firstAttribute_ == other.firstAttribute_ &&
           secondAttribute_ == other.secondAttribute_ && constant_ == other.constant_;
}

void Constraint::setActive(bool active) {
    if (active == active_ || !first_) return;
    if (active) {
        QWidget* on = commonAncestor(first_, second_);
        if (!on) return;  // unrelated widgets: there is nowhere to install it
        // Set before installing, because install calls apply at once and apply skips inactive
        // constraints.
        active_ = true;
        installedOn_ = on;
        // Installing keeps a shared handle: the installing widget holds the constraint while it is active.
        ConstraintLayout::install(on, shared_from_this());
    } else {
        active_ = false;
        if (installedOn_) ConstraintLayout::uninstall(installedOn_, this);
        installedOn_ = nullptr;
    }
}

ConstraintList ConstraintLayout::constraints(const QWidget* view) {
    auto* store = storeOf(view, false);
    return store ? store->installed : ConstraintList{};
}

void ConstraintLayout::install(QWidget* on, const std::shared_ptr<Constraint>& constraint) {
    storeOf(on, true)->installed.push_back(constraint);
    apply(on);
}

// Matches by address, not by isEqual, so an equal twin stays installed. Geometry is not
// recomputed: the widgets stay where they were last placed.
void ConstraintLayout::uninstall(QWidget* on, const Constraint* constraint) {
    auto* store = storeOf(on, false);
    if (!store) return;
    auto& list = store->installed;
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == constraint) {
            list.erase(it);
            break;
        }
}

bool ConstraintLayout::translatesAutoresizingMaskIntoConstraints(const QWidget* view) {
    const QVariant value = view ? view->property(translatesProperty) : QVariant();
    // A property that was never set reads as an invalid QVariant, which counts as true.
    return !value.isValid() || value.toBool();
}

void ConstraintLayout::setTranslatesAutoresizingMaskIntoConstraints(QWidget* view, bool translates) {
    if (view) view->setProperty(translatesProperty, translates);
}

void ConstraintLayout::apply(QWidget* view) {
    auto* store = storeOf(view, false);
    if (!store) return;
    // Sizes first, then positions, each child from its own constraints; the edge constraints of both sides of
    // an axis together give the size along it.
    for (const auto& c : store->installed) {
        QWidget* item = c->firstItem();
        if (!item || c->secondItem() || !c->isActive()) continue;
        if (c->firstAttribute() == LayoutAttribute::width) item->resize(static_cast<int>(c->constant()), item->height());
        if (c->firstAttribute() == LayoutAttribute::height) item->resize(item->width(), static_cast<int>(c->constant()));
    }
    for (const auto& c : store->installed) {
        QWidget* item = c->firstItem();
        QWidget* other = c->secondItem();
        // Only constraints to the item's direct parent place it, since the parent's rect shares
        // the coordinates of the child's geometry.
        if (!item || !other || !c->isActive() || other != item->parentWidget()) continue;
        QRect g = item->geometry();
        const QRect p = other->rect();
        const int k = static_cast<int>(c->constant());
        switch (c->firstAttribute()) {
        case LayoutAttribute::top: g.setTop(p.top() + k); break;
        case LayoutAttribute::bottom: g.setBottom(p.bottom() + k); break;
        case LayoutAttribute::left: g.setLeft(p.left() + k); break;
        // Setting an edge leaves the opposite one in place. In a parent 200 wide, right() is 199;
        // left with 10 and right with -10 give edges 10 and 189, a width of 180.
        case LayoutAttribute::right: g.setRight(p.right() + k); break;
        // Moves without resizing: parent 200 wide, item 50, constant 5 gives left = 75 + 5 = 80.
        case LayoutAttribute::centerX: g.moveLeft(p.left() + (p.width() - g.width()) / 2 + k); break;
        case LayoutAttribute::centerY: g.moveTop(p.top() + (p.height() - g.height()) / 2 + k); break;
        default: break;
        }
        // Written back at once, because the next constraint on the same item reads its geometry
        // afresh.
        item->setGeometry(g);
    }
}

}  // namespace brenlow
