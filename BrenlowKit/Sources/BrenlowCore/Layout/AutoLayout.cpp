/*
 * Builds standard constraint sets between a widget and its parent, finds installed constraints
 * again, and embeds one widget in another. Applying and removing both start from freshly built
 * constraints; removal uses them as patterns to match against what ConstraintLayout holds.
 * Embedding records the parent in a dynamic property on the child, which may differ from its
 * parent widget when a container is used. That property drives the parent and child lookups and
 * tells `detachFromParent` whether there is anything to undo.
 */
#include "BrenlowCore/Layout/AutoLayout.hpp"

#include <QtGlobal>

namespace brenlow {

namespace {

constexpr const char* parentControllerProperty = "brenlow.parentController";

QWidget* requireSuperview(QWidget* view) {
    QWidget* superview = view ? view->parentWidget() : nullptr;
    // `qFatal` ends the program, so callers can use the result without a null test.
    if (!superview) qFatal("Must have a super view to construct constraints");
    return superview;
}

bool involves(const Constraint& constraint, const QWidget* view) {
    return constraint.firstItem() == view || constraint.secondItem() == view;
}

}  // namespace

ConstraintList AutoLayout::centerInSuperviewConstraints(QWidget* view) {
    QWidget* superview = requireSuperview(view);
    return {std::make_shared<Constraint>(view, LayoutAttribute::centerX, superview, LayoutAttribute::centerX),
            std::make_shared<Constraint>(view, LayoutAttribute::centerY, superview, LayoutAttribute::centerY)};
}

ConstraintList AutoLayout::fillSuperviewConstraints(QWidget* view) {
    QWidget* superview = requireSuperview(view);
    ConstraintList list;
    for (const auto attribute : {LayoutAttribute::top, LayoutAttribute::left, LayoutAttribute::right, LayoutAttribute::bottom})
        list.push_back(std::make_shared<Constraint>(view, attribute, superview, attribute));
    return list;
}

// The current size is copied in as constants, so later resizing of the widget does not change
// these constraints; a null view gives zeros.
ConstraintList AutoLayout::pinToSizeConstraints(QWidget* view) {
    return {std::make_shared<Constraint>(view, LayoutAttribute::width, view ? view->width() : 0),
            std::make_shared<Constraint>(view, LayoutAttribute::height, view ? view->height() : 0)};
}

ConstraintList AutoLayout::constraints(QWidget* view, ConstraintsSet set) {
    switch (set) {
    case ConstraintsSet::centerInSuperview: return centerInSuperviewConstraints(view);
    case ConstraintsSet::fillSuperview: return fillSuperviewConstraints(view);
    case ConstraintsSet::pinToSize: return pinToSizeConstraints(view);
    }
    return {};
}

void AutoLayout::applyConstraints(QWidget* view, ConstraintsSet set) {
    ConstraintLayout::setTranslatesAutoresizingMaskIntoConstraints(view, false);
    for (const auto& constraint : constraints(view, set)) constraint->setActive(true);
}

void AutoLayout::removeConstraints(QWidget* view, ConstraintsSet set) {
    for (const auto& built : constraints(view, set)) {
        // The rebuilt constraint is a different object from the installed one, so the search goes
        // by `isEqual` and not by pointer. It stops at the first active match, leaving a second
        // equal constraint in the same list in force.
        for (const auto& installed : ConstraintLayout::constraints(view)) {
            if (installed->isActive() && installed->isEqual(*built)) {
                installed->setActive(false);
                break;
            }
        }
        // Superview constraints are installed on the superview.
        if (QWidget* superview = view->parentWidget()) {
            for (const auto& installed : ConstraintLayout::constraints(superview)) {
                if (installed->isActive() && installed->isEqual(*built)) {
                    installed->setActive(false);
                    break;
                }
            }
        }
    }
}

// The view's own list is taken whole, including entries that may concern only its descendants; the
// parent's list is filtered to those that name the view.
ConstraintList AutoLayout::allConstraints(QWidget* view) {
    ConstraintList list = ConstraintLayout::constraints(view);
    if (QWidget* superview = view->parentWidget())
        for (const auto& c : ConstraintLayout::constraints(superview))
            if (involves(*c, view)) list.push_back(c);
    return list;
}

ConstraintList AutoLayout::firstItemConstraints(QWidget* view) {
    ConstraintList list;
    for (const auto& c : allConstraints(view))
        if (c->firstItem() == view) list.push_back(c);
    return list;
}

ConstraintList AutoLayout::relatedConstraints(QWidget* view) {
    ConstraintList list;
    // Climbs through all ancestors, since a constraint naming the view can be held higher than its
    // direct parent. Unlike `allConstraints`, this filters the view's own list too.
    for (QWidget* level = view; level; level = level->parentWidget())
        for (const auto& c : ConstraintLayout::constraints(level))
            if (involves(*c, view)) list.push_back(c);
    return list;
}

void AutoLayout::activate(const ConstraintList& constraints) {
    for (const auto& c : constraints) c->setActive(true);
}

void AutoLayout::deactivate(const ConstraintList& constraints) {
    for (const auto& c : constraints) c->setActive(false);
}

QWidget* AutoLayout::parentController(const QWidget* child) {
    if (!child) return nullptr;
    // An unset property converts to a null pointer, which `qobject_cast` passes through as null.
    return qobject_cast<QWidget*>(child->property(parentControllerProperty).value<QObject*>());
}

std::vector<QWidget*> AutoLayout::childControllers(const QWidget* parent) {
    std::vector<QWidget*> children;
    if (!parent) return children;
    // `findChildren` searches all depths, so children placed in a nested container are found; the
    // test then drops widgets embedded by someone else.
    for (QWidget* widget : parent->findChildren<QWidget*>())
        if (parentController(widget) == parent) children.push_back(widget);
    return children;
}

void AutoLayout::embedChild(QWidget* parent, QWidget* child, QWidget* container, ViewOrdering ordering, QWidget* sibling) {
    // A child already embedded in this parent is left as it is, even if another container or
    // ordering is asked for.
    if (!parent || !child || parentController(child) == parent) return;
    QWidget* target = container ? container : parent;
    child->setProperty(parentControllerProperty, QVariant::fromValue<QObject*>(parent));
    // Must come before the constraints are built, because they are made against the current parent
    // widget. Reparenting also hides the widget, hence the `show` below.
    child->setParent(target);
    if (sibling && sibling->parentWidget() == target) {
        // `stackUnder` can only place a widget beneath another, so "above" takes two steps: from
        // A, S upwards, the child C first gives A, C, S, then moving S under C gives A, S, C.
        child->stackUnder(sibling);
        if (ordering == ViewOrdering::above) sibling->stackUnder(child);  // directly above the sibling
    } else if (ordering == ViewOrdering::below) {
        child->lower();
    } else {
        child->raise();
    }
    child->show();
    ConstraintLayout::setTranslatesAutoresizingMaskIntoConstraints(child, false);
    for (const auto& constraint : fillSuperviewConstraints(child)) constraint->setActive(true);
}

void AutoLayout::detachFromParent(QWidget* child) {
    if (!child || !parentController(child)) return;
    // Done while the child still has its parent, since the search climbs the parent chain and
    // would miss the ancestors' constraints afterwards.
    for (const auto& c : relatedConstraints(child)) c->setActive(false);
    // The child is now a hidden top-level widget that no parent will delete, so its lifetime is up
    // to the caller.
    child->setParent(nullptr);
    // Setting an invalid QVariant removes the dynamic property, so the child can be embedded
    // again.
    child->setProperty(parentControllerProperty, QVariant());
}

}  // namespace brenlow
