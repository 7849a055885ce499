/*
 * Supplies Qt with accessibility interfaces for the list widget and its items through one factory.
 * Qt calls the factory with a class name and an object, and a dynamic_cast decides whether the
 * object is one of ours. The interfaces read title, selection and focus from the widgets at each
 * query, so they hold no copy that could go stale.
 */
#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionAccessibility.hpp"

#include <algorithm>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>

#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionView.hpp"

namespace korvel {

namespace {

// Relies on items being direct children of the viewport, whose parent is the view. Gives null for
// an item without a parent or placed elsewhere.
CollectionView* owningView(const QWidget* item) {
    const QWidget* viewport = item->parentWidget();
    return viewport ? dynamic_cast<CollectionView*>(viewport->parentWidget()) : nullptr;
}

// The visible texts of an item in reading order, for an item whose model has no title.
QString shownTexts(const QWidget* item) {
    std::vector<std::pair<QPoint, QString>> texts;
    // The search covers nested labels too. isVisibleTo(item) asks whether a label would show if
    // the item did, so an item that is itself hidden still gets its texts.
    for (const QLabel* label : item->findChildren<QLabel*>())
        if (label->isVisibleTo(item) && !label->text().trimmed().isEmpty())
            texts.emplace_back(label->mapTo(item, QPoint()), label->text().trimmed());
    // Top edge first, then left edge: labels at (40,0), (0,20) and (0,0) are read as (0,0),
    // (40,0), (0,20). Positions are mapped to the item, so labels in different containers compare
    // correctly.
    std::stable_sort(texts.begin(), texts.end(), [](const auto& a, const auto& b) {
        return std::pair(a.first.y(), a.first.x()) < std::pair(b.first.y(), b.first.x());
    });
    QStringList parts;
    for (const auto& [at, text] : texts) parts << text;
    return parts.join(QStringLiteral(", "));
}

class ItemAccessible final : public QAccessibleWidget {
public:
    explicit ItemAccessible(CollectionViewItem* item) : QAccessibleWidget(item, QAccessible::ListItem) {}

    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name) return QAccessibleWidget::text(t);
        // The model's title wins, then a name set on the widget, and the labels are searched last.
        const QString title = widget()->property(kItemTitleProperty).toString();
        if (!title.isEmpty()) return title;
        if (!widget()->accessibleName().isEmpty()) return widget()->accessibleName();
        return shownTexts(widget());
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        const auto* item = static_cast<const CollectionViewItem*>(widget());
        s.selected = item->isSelected();
        // Outside a list view the selectable and focus flags stay as QAccessibleWidget set them.
        if (const CollectionView* view = owningView(item)) {
            const auto path = view->indexPath(item);
            const bool reachable = path && view->isNavigable(*path);
            s.selectable = reachable;
            s.focusable = reachable;
            // The list's keyboard focus is reported on its current item; an item without a path or
            // one that is not navigable is not reported as focused.
            s.focused = reachable && view->hasFocus() && view->currentIndexPath() == path;
        }
        return s;
    }
};

class ListAccessible final : public QAccessibleWidget {
public:
    explicit ListAccessible(CollectionView* view) : QAccessibleWidget(view, QAccessible::List) {}

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        const auto* view = static_cast<const CollectionView*>(widget());
        s.multiSelectable = view->allowsMultipleSelection();
        s.extSelectable = view->allowsMultipleSelection();
        return s;
    }
};

// Items and the engine have no meta-object of their own: they ask under their Qt base class's name.
QAccessibleInterface* collectionFactory(const QString& key, QObject* object) {
    if (key == QLatin1String("QWidget")) {
        if (auto* item = dynamic_cast<CollectionViewItem*>(object)) return new ItemAccessible(item);
    } else if (key == QLatin1String("korvel::AnimatingScrollView") || key == QLatin1String("QAbstractScrollArea")) {
        if (auto* view = dynamic_cast<CollectionView*>(object)) return new ListAccessible(view);
    }
    // Null lets Qt go on to other factories and to the names of the object's base classes.
    return nullptr;
}

}  // namespace

void installCollectionAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(collectionFactory);
        return true;
    }();
    (void)installed;
}

}  // namespace korvel
