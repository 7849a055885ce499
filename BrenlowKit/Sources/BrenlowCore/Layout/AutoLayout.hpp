#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "BrenlowCore/Layout/Constraint.hpp"

namespace brenlow {

/// Canned groups of constraints between a view and its superview (or the view alone).
enum class ConstraintsSet { centerInSuperview, fillSuperview, pinToSize };

inline constexpr std::array<std::pair<ConstraintsSet, std::string_view>, 3> kConstraintsSetTable{{
    {ConstraintsSet::centerInSuperview, "centerInSuperview"},
    {ConstraintsSet::fillSuperview, "fillSuperview"},
    {ConstraintsSet::pinToSize, "pinToSize"},
}};

/// How a view added to a container is placed: pinned to its edges or centred (none: as it is).
enum class LayoutConstraint { pinToEdges, center };

inline constexpr std::array<std::pair<LayoutConstraint, std::string_view>, 2> kLayoutConstraintTable{{
    {LayoutConstraint::pinToEdges, "pinToEdges"},
    {LayoutConstraint::center, "center"},
}};

/// Where an embedded child's view goes among its container's children.
enum class ViewOrdering { above, below };

/// The layout vocabulary for widgets. The builders return new, inactive constraints; the view is always the
/// first item. Building superview constraints for a view without a superview is a programming error: the
/// program stops with "Must have a super view to construct constraints".
struct AutoLayout {
    /// centre x, centre y.
    static ConstraintList centerInSuperviewConstraints(QWidget* view);
    /// top, left, right, bottom (left and right: they do not mirror in right-to-left layouts).
    static ConstraintList fillSuperviewConstraints(QWidget* view);
    /// width, height, from the view's size now.
    static ConstraintList pinToSizeConstraints(QWidget* view);
    static ConstraintList constraints(QWidget* view, ConstraintsSet set);

    /// Stops translating the view's geometry into constraints and activates the set's constraints one by one.
    /// Applying twice adds a second, duplicate group.
    static void applyConstraints(QWidget* view, ConstraintsSet set);
    /// Builds the set anew and deactivates, for each, the first equal constraint installed on the view.
    static void removeConstraints(QWidget* view, ConstraintsSet set);

    /// The view's own constraints, then those of its superview that involve the view.
    static ConstraintList allConstraints(QWidget* view);
    /// Those of allConstraints whose first item is the view.
    static ConstraintList firstItemConstraints(QWidget* view);
    /// The constraints that involve the view, from the view up through its superviews, each level in its order.
    static ConstraintList relatedConstraints(QWidget* view);

    static void activate(const ConstraintList& constraints);
    static void deactivate(const ConstraintList& constraints);

    /// A new widget of type T with `frame`, placed by constraints when `autoLayout`.
    template <class T>
    static T* make(bool autoLayout, const QRect& frame = {}, QWidget* parent = nullptr) {
        auto* view = new T(parent);
        view->setGeometry(frame);
        ConstraintLayout::setTranslatesAutoresizingMaskIntoConstraints(view, !autoLayout);
        return view;
    }

    /// Embeds `child` (a controller: a widget with a screen's content) in `parent`: shows it in `container` (the
    /// parent itself when none), above or below its other children or `sibling`, filling it. Nothing happens
    /// when `child` is already `parent`'s child controller; a child of another parent moves.
    static void embedChild(QWidget* parent, QWidget* child, QWidget* container = nullptr,
                           ViewOrdering ordering = ViewOrdering::above, QWidget* sibling = nullptr);
    /// Takes the controller's view out of its superview and the controller from its parent (the caller owns it
    /// from then on); nothing when it has no parent controller.
    static void detachFromParent(QWidget* child);
    /// The controller `child` is embedded in, or none.
    static QWidget* parentController(const QWidget* child);
    /// The controllers embedded in `parent`, in the order they were embedded.
    static std::vector<QWidget*> childControllers(const QWidget* parent);
};

}  // namespace brenlow
