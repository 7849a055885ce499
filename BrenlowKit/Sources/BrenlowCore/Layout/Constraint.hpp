#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include <QPointer>
#include <QWidget>

namespace brenlow {

/// The edges and sizes a layout constraint ties together.
enum class LayoutAttribute { top, left, right, bottom, centerX, centerY, width, height };

/// One equality of a layout: `first.firstAttribute = second.secondAttribute + constant`, or, without a second
/// item, `first.firstAttribute = constant` (a fixed width or height). Multiplier 1, required priority.
///
/// Constraints are shared objects (std::make_shared); an active one is also held by the widget it is installed
/// on. A constraint is an object with identity: the same equality built twice gives two constraints, which compare
/// equal (same items, attributes and constant). Activating one installs it on the nearest common ancestor of its
/// items (the superview for a view and its superview, the view itself for a size), where
/// ConstraintLayout::constraints lists it; the installed, active constraints position the widgets.
class Constraint : public std::enable_shared_from_this<Constraint> {
public:
    Constraint(QWidget* first, LayoutAttribute firstAttribute, QWidget* second, LayoutAttribute secondAttribute,
               double constant = 0);
    /// A size constraint.
    Constraint(QWidget* first, LayoutAttribute attribute, double constant);

    QWidget* firstItem() const { return first_; }
    LayoutAttribute firstAttribute() const { return firstAttribute_; }
    QWidget* secondItem() const { return second_; }
    LayoutAttribute secondAttribute() const { return secondAttribute_; }
    double constant() const { return constant_; }

    bool isActive() const { return active_; }
    void setActive(bool active);

    bool isEqual(const Constraint& other) const;

private:
    QPointer<QWidget> first_;
    LayoutAttribute firstAttribute_;
    QPointer<QWidget> second_;
    LayoutAttribute secondAttribute_;
    double constant_;
    bool active_ = false;
    QPointer<QWidget> installedOn_;
};

using ConstraintList = std::vector<std::shared_ptr<Constraint>>;

/// The constraints installed on widgets, and the geometry they give.
class ConstraintLayout {
public:
    /// The active constraints installed on `view`, in the order they were activated.
    static ConstraintList constraints(const QWidget* view);
    /// Places the widgets that `view`'s installed constraints govern (done on every resize of `view`).
    static void apply(QWidget* view);
    /// Whether the view's position comes from its geometry as set (true, the default) or from constraints.
    static bool translatesAutoresizingMaskIntoConstraints(const QWidget* view);
    static void setTranslatesAutoresizingMaskIntoConstraints(QWidget* view, bool translates);

    static void install(QWidget* on, const std::shared_ptr<Constraint>& constraint);
    static void uninstall(QWidget* on, const Constraint* constraint);
};

}  // namespace brenlow
