/*
 * Describes the editor's side column to screen readers through Qt's accessibility interfaces. Once
 * installed, the factory supplies an interface for a sidebar row or the widget library and leaves
 * other objects to other factories. Library tiles are not widgets, so the library's interface
 * makes a child interface for a tile when it is first asked for. Order and position are read from
 * the coordinator's itemFrames at each query, so they follow the current layout. The tile
 * interfaces are registered with Qt and deleted together with the library's interface.
 */
#include "KorvelUI/Editor/EditorSidebar.hpp"


#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPointer>
#include <QAbstractButton>
#include <QPushButton>
#include <QRadialGradient>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

#include "BrenlowFoundation/Logging/AppLogger.hpp"
#include "KorvelUI/Editor/BuilderView.hpp"
#include "KorvelUI/Panel/PanelBackgrounds.hpp"
#include "KorvelUI/Settings/WidgetSettingsView.hpp"
#include "KorvelUI/SharedViews.hpp"
#include "Platform/UI/Appearance/Appearance.hpp"
#include "Platform/UI/Appearance/PaletteColor.hpp"
#include "Platform/UI/Symbols/SymbolImage.hpp"
#include "Platform/UI/Views/FocusRing.hpp"
#include "BrenlowCore/Controls/Dialogs.hpp"
#include "KorvelUI/Editor/EditorSidebarViews.hpp"

namespace korvel::sidebar {
namespace {

// Screen readers hear a row of the panel list as a list item, selected while its page is shown, and, with a
// switch, as checkable: on while the panel is shown in the menu bar.
class SidebarRowAccessible final : public QAccessibleWidget {
public:
    explicit SidebarRowAccessible(SidebarRow* row) : QAccessibleWidget(row, QAccessible::ListItem) {}
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return row()->title();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        // Starts from the widget's own state, so that flags such as focused or disabled are kept,
        // and adds the list and switch flags to it.
        QAccessible::State s = QAccessibleWidget::state();
        s.selectable = true;
        s.selected = row()->selected;
        if (row()->hasSwitch()) {
            s.checkable = true;
            s.checked = row()->on;
        }
        return s;
    }
    // The names offered here have to be the ones doAction compares with; toggling is offered only
    // for a row with a switch.
    QStringList actionNames() const override {
        QStringList names{pressAction()};
        if (row()->hasSwitch()) names << toggleAction();
        return names;
    }
    // Goes through the row's own choose and toggle instead of setting its fields. A name that
    // matches neither is ignored.
    void doAction(const QString& action) override {
        if (action == pressAction()) row()->choose();
        else if (action == toggleAction()) row()->toggle();
    }

private:
    // The cast holds because the constructor accepts nothing but a SidebarRow.
    SidebarRow* row() const { return static_cast<SidebarRow*>(widget()); }
};

// A tile of the widget library, which has no widget of its own: named by its entry, placed where it is drawn.
class LibraryTileAccessible final : public QAccessibleInterface {
public:
    LibraryTileAccessible(QWidget* library, WidgetLibraryItem item, const WidgetLibraryCoordinator& coordinator)
        : library_(library), item_(item), coordinator_(&coordinator) {}
    // Turns false once the library widget is destroyed, because the QPointer then clears itself.
    // The methods that use the library check for that as well.
    bool isValid() const override { return library_ != nullptr; }
    QObject* object() const override { return nullptr; }
    // Also null while the top-level window has no native window yet.
    QWindow* window() const override { return library_ ? library_->window()->windowHandle() : nullptr; }
    QList<std::pair<QAccessibleInterface*, QAccessible::Relation>> relations(QAccessible::Relation) const override {
        return {};
    }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    // Qt returns null for a null object, so a tile whose library is gone simply has no parent.
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(library_.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? QString::fromStdString(libraryItemTitle(item_)) : QString();
    }
    // A tile's name can't be edited, but the base class requires the method.
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!library_) return {};
        const auto found = coordinator_->itemFrames.find(item_);
        if (found == coordinator_->itemFrames.end()) return {};
        // Frames are in the library's coordinates. toAlignedRect widens a fractional frame to the
        // whole units around it, so one from 10.4 to 50.2 covers 10 to 51; then the corner is
        // mapped to the screen and the size kept.
        const QRect frame = found->second.toAlignedRect();
        return QRect(library_->mapToGlobal(frame.topLeft()), frame.size());
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override {
        QAccessible::State s;
        // Follows the library as a whole: a tile that is merely scrolled out of view is not
        // reported as invisible.
        s.invisible = !library_ || !library_->isVisible();
        s.movable = true;  // dragged into the status row or the panel
        return s;
    }

private:
    // The library is tracked and may go first; the coordinator below is a plain pointer and has to
    // outlive the tile.
    QPointer<QWidget> library_;
    WidgetLibraryItem item_;
    const WidgetLibraryCoordinator* coordinator_;
};

// The library as a list of its tiles, in the order they are drawn.
class LibraryAccessible final : public QAccessibleWidget {
public:
    LibraryAccessible(QWidget* library, WidgetLibraryCoordinator& coordinator)
        : QAccessibleWidget(library, QAccessible::List), coordinator_(coordinator) {}
    // The tiles have no QObject whose destruction would make Qt drop their interfaces, so they are
    // deleted by id here.
    ~LibraryAccessible() override {
        for (const auto& [item, id] : tiles_) QAccessible::deleteAccessibleInterface(id);
    }
    int childCount() const override { return static_cast<int>(items().size()); }
    // The index is resolved against the current layout on each call, while an item keeps its one
    // registered interface even when it moves to another index. An index out of range gives null.
    QAccessibleInterface* child(int index) const override {
        const auto all = items();
        if (index < 0 || index >= static_cast<int>(all.size())) return nullptr;
        const WidgetLibraryItem item = all[static_cast<std::size_t>(index)];
        auto found = tiles_.find(item);
        if (found == tiles_.end())
            found = tiles_.emplace(item, QAccessible::registerAccessibleInterface(
                                             new LibraryTileAccessible(widget(), item, coordinator_))).first;
        return QAccessible::accessibleInterface(found->second);
    }
    // Comparing pointers works because child() returns the same registered interface for an item
    // each time.
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (int i = 0; i < childCount(); ++i)
            if (this->child(i) == child) return i;
        return -1;
    }
    // Takes screen coordinates, as rect() does, and returns the first match in reading order, or
    // null between tiles.
    QAccessibleInterface* childAt(int x, int y) const override {
        for (int i = 0; i < childCount(); ++i)
            if (child(i)->rect().contains(x, y)) return child(i);
        return nullptr;
    }

private:
    // The tiles as laid out, top to bottom, left to right.
    std::vector<WidgetLibraryItem> items() const {
        // Sorted by top, then by left: tiles at (top, left) of (0, 90), (40, 10) and (0, 10) come
        // out as (0, 10), (0, 90), (40, 10). The tops are compared exactly, so tiles of one line
        // need the same top to be read from left to right.
        std::vector<std::pair<QRectF, WidgetLibraryItem>> placed;
        for (const auto& [item, frame] : coordinator_.itemFrames) placed.emplace_back(frame, item);
        std::sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) {
            return std::pair(a.first.top(), a.first.left()) < std::pair(b.first.top(), b.first.left());
        });
        std::vector<WidgetLibraryItem> result;
        for (const auto& [frame, item] : placed) result.push_back(item);
        return result;
    }

    WidgetLibraryCoordinator& coordinator_;
    // Mutable because the const child() fills it on demand. An entry stays until the library's
    // interface is destroyed, even if its item no longer has a frame.
    mutable std::map<WidgetLibraryItem, QAccessible::Id> tiles_;
};

// The rows and the library have no meta-object of their own: they ask under their Qt base class's name.
QAccessibleInterface* editorFactory(const QString& key, QObject* object) {
    // Qt asks with the class names along the object's inheritance chain, and a null answer lets it
    // go on to other factories.
    if (key != QLatin1String("QWidget")) return nullptr;
    // A dynamic_cast is needed because qobject_cast can't tell apart classes without a
    // meta-object.
    if (auto* row = dynamic_cast<SidebarRow*>(object)) return new SidebarRowAccessible(row);
    if (auto* library = dynamic_cast<WidgetLibraryView*>(object)) return new LibraryAccessible(library, library->coordinator());
    return nullptr;
}

}  // namespace

void installEditorAccessibility() {
    // The initialiser of a local static runs once per process, so calling this again does not
    // install the factory a second time.
    static const bool installed = [] {
        QAccessible::installFactory(editorFactory);
        return true;
    }();
    (void)installed;
}

}  // namespace korvel::sidebar
