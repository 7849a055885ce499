#pragma once

#include <string>
#include <vector>

#include <QAccessible>
#include <QAccessibleInterface>
#include <QWidget>

namespace korvel::testsupport {

/// The controls under `root` that the Tab key can reach (they take the Tab focus, are shown with `root` and are
/// enabled) but that a screen reader hears without a name: each as its class, with its accessible role. None on
/// a screen whose every stop is named.
inline std::vector<std::string> unnamedTabStops(QWidget& root) {
    std::vector<std::string> found;
    for (QWidget* widget : root.findChildren<QWidget*>()) {
        if (!(widget->focusPolicy() & Qt::TabFocus) || !widget->isVisibleTo(&root) || !widget->isEnabled()) continue;
        QAccessibleInterface* heard = QAccessible::queryAccessibleInterface(widget);
        if (heard && !heard->text(QAccessible::Name).trimmed().isEmpty()) continue;
        found.push_back(std::string(widget->metaObject()->className()) + " (role " +
                        std::to_string(heard ? static_cast<int>(heard->role()) : -1) + ")");
    }
    return found;
}

}  // namespace korvel::testsupport
