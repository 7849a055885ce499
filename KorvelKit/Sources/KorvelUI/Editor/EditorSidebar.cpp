/*
 * Builds the editor's side column, a stack of two pages: the list of panels, and the selected
 * widget's settings above the widget library. Notices from the editor state and the panel store
 * lead to a deferred rebuild, which picks the page and fills it from the current state. The list's
 * rows are made anew each time, while the settings form stays for as long as the same widget is
 * selected. Input goes the other way: the rows' callbacks write the selection to the state and the
 * switches to the store.
 */
#include "KorvelUI/Editor/EditorSidebar.hpp"


#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QFocusEvent>
#include <QInputDialog>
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

namespace korvel {

using namespace sidebar;

namespace {

// A borderless button showing one symbol at 15 points (the add button of the Custom section).
class SymbolButton : public QAbstractButton {
public:
    SymbolButton(QString symbol, bool dark, QWidget* parent) : QAbstractButton(parent), symbol_(std::move(symbol)), dark_(dark) {
        setFixedSize(18, 18);
        setCursor(Qt::PointingHandCursor);
        // Takes the focus by keyboard but not by a click, so pressing it with the mouse leaves the
        // focus where it was.
        setFocusPolicy(Qt::TabFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor colour = textColour(dark_, isDown() ? 1 : 0.7);
        paintSymbol(painter, symbol_, QRectF(1.5, 1.5, 15, 15), colour);
    }

private:
    QString symbol_;
    bool dark_;
};

// The picture of the column's previous page, fading out over the new one, then gone.
class ColumnCrossfade : public QWidget {
public:
    // Begins to fade as soon as it is made and deletes itself at the end. Mouse events pass
    // through to the new page meanwhile.
    ColumnCrossfade(QWidget* parent, QPixmap picture)
        : QWidget(parent), picture_(std::move(picture)), opacity_(1.0, [this] { update(); }) {
        setObjectName(QStringLiteral("columnCrossfade"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // Taken once, so the picture keeps this size if the parent is resized during the fade.
        setGeometry(parent->rect());
        show();
        QPointer<ColumnCrossfade> self(this);
        opacity_.set(0.0, platform::ViewAnimation::easeInOut(), [self] {
            if (self) self->deleteLater();
        });
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setOpacity(std::clamp(opacity_.value(), 0.0, 1.0));
        painter.drawPixmap(0, 0, picture_);
    }

private:
    QPixmap picture_;
    platform::AnimatedValue<double> opacity_;
};

// A hairline between sections.
class Divider : public QWidget {
public:
    // The height includes the clear space above and below the line, since the list's layout has no
    // spacing of its own.
    Divider(bool dark, QWidget* parent) : QWidget(parent), dark_(dark) { setFixedHeight(21); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(QRectF(0, height() / 2.0, width(), 1), named(platform::PaletteColor::hairline, dark_));
    }

private:
    bool dark_;
};

QLabel* header(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(systemFont(13, QFont::Medium));
    // 18 for the text and 10 for the gap beneath it, matching the bottom margin set below.
    label->setFixedHeight(18 + 10);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setContentsMargins(4, 0, 0, 10);
    return label;
}

// takeAt hands over the layout item, which has to be deleted here, but not the widget in it.
// Widgets go through deleteLater, so one that is still handling an event can finish; until the
// event loop gets to them, the old widgets remain children of their parent.
void clearLayout(QVBoxLayout* layout) {
    while (auto* item = layout->takeAt(0)) {
        if (auto* widget = item->widget()) widget->deleteLater();
        delete item;
    }
}

}  // namespace

// -- Inset scroll area

InsetScrollArea::InsetScrollArea(QWidget* parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    // An empty widget above the content whose height is the top inset. It scrolls with the
    // content, which therefore starts below the inset but can move up into it.
    spacer_ = new QWidget;
    spacer_->setFixedHeight(0);
    scrollerInset_ = new QWidget;
    scrollerInset_->setFixedHeight(0);
    scrollerInset_->hide();
    // A widget at the top of the scroll bar's place pushes the bar itself down.
    addScrollBarWidget(scrollerInset_, Qt::AlignTop);
}

void InsetScrollArea::setContent(QWidget* content, QMargins padding) {
    auto* holder = new QWidget;
    holder->setAutoFillBackground(false);
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(padding);
    layout->setSpacing(0);
    // Moved to the new holder before setWidget, which deletes the previous holder with everything
    // still in it. The order lets the spacer survive a second call.
    spacer_->setParent(holder);
    layout->addWidget(spacer_);
    layout->addWidget(content);
    // The holder is stretched to at least the viewport's height; this takes up the surplus and
    // keeps short content at the top.
    layout->addStretch(1);
    setWidget(holder);
}

// The two lengths are independent: the first pushes the content down, the second shortens the
// scroll bar from the top. Each is rounded to a whole unit, so 37.5 becomes 38, and its widget is
// hidden at 0.
void InsetScrollArea::setInsets(double topPadding, double scrollInset) {
    topPadding_ = topPadding;
    scrollInset_ = scrollInset;
    spacer_->setFixedHeight(static_cast<int>(std::lround(topPadding)));
    spacer_->setVisible(topPadding > 0);
    scrollerInset_->setFixedHeight(static_cast<int>(std::lround(scrollInset)));
    scrollerInset_->setVisible(scrollInset > 0);
}

// -- Side column

MenuEditorInspector::MenuEditorInspector(std::shared_ptr<WidgetEditorState> state, WidgetBuilderView* builderView,
                                         QWidget* parent)
    : QWidget(parent), state_(std::move(state)), builderView_(builderView) {
    setFixedWidth(columnWidth);
    setObjectName(QStringLiteral("menuEditorInspector"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    stack_ = new QStackedWidget(this);
    outer->addWidget(stack_);

    // The panel list.
    auto* listScroll = new QScrollArea(stack_);
    listScroll->setFocusPolicy(Qt::NoFocus);  // the rows take the focus, not the area around them
    listScroll->setFrameShape(QFrame::NoFrame);
    listScroll->setWidgetResizable(true);
    listScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    panelList_ = new QWidget;
    panelList_->setObjectName(QStringLiteral("widgetPanelList"));
    panelRows_ = new QVBoxLayout(panelList_);
    // setTopInset makes the same sum, so the two have to change together. An inset of 38 gives a
    // top margin of 49.
    panelRows_->setContentsMargins(12, static_cast<int>(topInset_) + 1 + 10, 12, 10);
    panelRows_->setSpacing(0);
    listScroll->setWidget(panelList_);
    stack_->addWidget(listScroll);

    // The widget sidebar: the selected widget's settings, then the library.
    sidebar_ = new QWidget(stack_);
    sidebar_->setObjectName(QStringLiteral("widgetEditorSidebar"));
    auto* sidebarLayout = new QVBoxLayout(sidebar_);
    sidebarLayout->setContentsMargins(0, 0, 0, 0);
    sidebarLayout->setSpacing(0);
    // An empty frame that stays for the life of the sidebar; rebuildSidebar fills and clears the
    // layout inside it.
    settingsPart_ = new QWidget(sidebar_);
    settingsRows_ = new QVBoxLayout(settingsPart_);
    settingsRows_->setContentsMargins(0, 0, 0, 0);
    settingsRows_->setSpacing(0);
    // Has the same stretch as the library below, so the two share the height while a widget is
    // selected. When this part is hidden the library gets all of it.
    sidebarLayout->addWidget(settingsPart_, 1);
    libraryScroll_ = new InsetScrollArea(sidebar_);
    libraryScroll_->setObjectName(QStringLiteral("libraryScrollArea"));
    library_ = new WidgetLibraryView(state_, builderView_);
    libraryScroll_->setContent(library_, QMargins(12, 12, 12, 12));
    sidebarLayout->addWidget(libraryScroll_, 1);
    stack_->addWidget(sidebar_);

    // Gathers a burst of notices into one rebuild: the first sets the flag and posts it, and the
    // others return until it has run. Posting it also lets the sender finish its change, so that
    // the rebuild reads the new values. With `this` as the timer's context, nothing runs after the
    // column is destroyed.
    auto later = [this](platform::Void) {
        if (rebuildPending_) return;
        rebuildPending_ = true;
        QTimer::singleShot(0, this, [this] { rebuild(); });
    };
    subscriptions_.push_back(state_->objectWillChange().publisher().sink(later));
    subscriptions_.push_back(state_->model()->panelStore()->objectWillChange().publisher().sink(later));
    subscriptions_.push_back(state_->model()->panelStore()->enabledIdsPublisher().sink(
        [later](const std::set<UUID>&) { later({}); }));
    // The first fill is made directly instead of waiting for a notice.
    rebuild();
}

MenuEditorInspector::~MenuEditorInspector() = default;

// A negative inset counts as 0. The list takes it as a margin here; the scroll areas of the
// sidebar get it from the rebuild when that page is shown.
void MenuEditorInspector::setTopInset(double inset) {
    topInset_ = std::max(0.0, inset);
    panelRows_->setContentsMargins(12, static_cast<int>(std::lround(topInset_)) + 1 + 10, 12, 10);
    rebuild();
}

void MenuEditorInspector::setDark(bool dark) {
    dark_ = dark;
    library_->setDark(dark);
    // Rows, divider and add button are given the colour scheme when they are made, so a change of
    // scheme needs new ones.
    rebuild();
}

void MenuEditorInspector::rebuild() {
    // Cleared before the work, so that a change made during the rebuild can post another one.
    rebuildPending_ = false;
    // The sidebar needs a builder to show, so editing mode without one still gives the panel list.
    const bool editing = state_->editorMode() && state_->builder();
    const int page = editing ? 1 : 0;
    // The old page has to be grabbed before the index changes below, while it is still the current
    // one. Nothing fades when the page stays the same or the stack is hidden.
    if (stack_->currentIndex() != page && stack_->isVisible()) {
        // The column changes between the list and the sidebar in a cross-fade: the old page's picture fades out
        // over the new page.
        auto* fade = new ColumnCrossfade(stack_, stack_->currentWidget()->grab());
        fade->raise();
    }
    stack_->setCurrentIndex(page);
    if (editing) rebuildSidebar();
    else rebuildPanelList();
}

void MenuEditorInspector::rebuildPanelList() {
    // The rows are made anew: the focus goes back to the row it was on, as it came (keys or pointer).
    QString focusedRow;
    Qt::FocusReason focusReason = Qt::TabFocusReason;
    // Has to come before the rows are cleared. Focus outside this list is left alone, so a rebuild
    // doesn't pull it away from, say, a text field.
    if (auto* row = dynamic_cast<SidebarRow*>(QApplication::focusWidget()); row && panelList_->isAncestorOf(row)) {
        focusedRow = row->objectName();
        // The row showed no focus ring, so it is given the focus back with the mouse as the reason
        // instead of the Tab key.
        if (!row->showsFocusRing()) focusReason = Qt::MouseFocusReason;
    }
    clearLayout(panelRows_);
    const auto& store = state_->model()->panelStore();
    const auto selected = state_->selection().panel;
    // The selection callbacks hold the state weakly, so a row awaiting deletion doesn't keep it
    // alive, and choosing a row after the state is gone does nothing.
    std::weak_ptr<WidgetEditorState> weak = state_;
    // Makes the switch callback for one panel. It reads the enabled ids when the switch is used,
    // not when the row is made, so changes to other panels in the meantime are not undone.
    auto toggle = [store](UUID id) {
        return [store, id](bool value) {
            brenlow::AppLogger::info("Toggling " + widgetIDText(id) + " to " + (value ? "true" : "false") + "...");
            auto ids = store->enabledIds();
            if (value) ids.insert(id);
            else ids.erase(id);
            store->setEnabledIds(std::move(ids));
        };
    };
    QString nowSelected;
    std::vector<SidebarRow*> made;  // the rows of before are still there until their deletion runs
    // Adds one row to the list; a null panel means the Settings row, which has no switch.
    auto addRow = [&](const QString& title, const QString& symbol, std::shared_ptr<PanelItem> panel) {
        auto* row = new SidebarRow(title, symbol, panel != nullptr, panelList_);
        made.push_back(row);
        row->dark = dark_;
        // Identifies the row from one rebuild to the next, as the row objects themselves do not
        // last.
        const QString key = panel ? QString::fromStdString(widgetIDText(panel->id())) : QStringLiteral("settings");
        const bool isSelected = panel ? (selected && selected->id() == panel->id()) : state_->selection().isSettings();
        // The second argument says whether this entry was also the selected one at the last
        // rebuild, which a newly made row can't know by itself.
        row->setSelected(isSelected, key == selectedRowKey_);
        if (isSelected) nowSelected = key;
        if (panel) {
            row->on = store->enabledIds().count(panel->id()) > 0;
            row->onToggle = toggle(panel->id());
        }
        row->onSelection = [weak, panel] {
            if (auto state = weak.lock())
                state->setSelection(panel ? WidgetEditorState::Selection::of(panel)
                                          : WidgetEditorState::Selection::settings());
        };
        panelRows_->addWidget(row);
    };
    addRow(QStringLiteral("Settings"), QStringLiteral("gear"), nullptr);
    if (auto combined = store->combinedPanel())
        addRow(QStringLiteral("Combined"), QStringLiteral("rectangle.split.2x1"), combined);
    auto* divider = new Divider(dark_, panelList_);
    panelRows_->addWidget(divider);
    auto* panels = header(QStringLiteral("Panels"), panelList_);
    panels->setContentsMargins(4, 12, 0, 10);
    // The text's 18 plus the margins of 12 above and 10 below, 40 in all.
    panels->setFixedHeight(18 + 22);
    panelRows_->addWidget(panels);
    // The store's list is gone through twice, here for the built-in kinds and further down for the
    // custom ones, so each section keeps the store's order. The combined panel is left out because
    // it has its row above.
    for (const auto& panel : store->panelItems())
        if (panel->kind() != PanelItemKind::combined && panel->kind() != PanelItemKind::custom)
            addRow(QString::fromStdString(panel->title()), panelSymbol(panel->kind()), panel);
    auto* customHeader = new QWidget(panelList_);
    auto* customLayout = new QHBoxLayout(customHeader);
    customLayout->setContentsMargins(0, 12, 0, 0);
    auto* custom = header(QStringLiteral("Custom"), customHeader);
    customLayout->addWidget(custom);
    customLayout->addStretch(1);
    auto* add = new SymbolButton(QStringLiteral("plus.circle.fill"), dark_, customHeader);
    add->setObjectName(QStringLiteral("addCustomPanel"));
    add->setAccessibleName(QStringLiteral("Add Panel"));
    add->setToolTip(QStringLiteral("Add Panel"));
    QObject::connect(add, &QAbstractButton::clicked, this, [this] { askForCustomPanel(); });
    customLayout->addWidget(add, 0, Qt::AlignTop);
    customLayout->addSpacing(4);
    panelRows_->addWidget(customHeader);
    for (const auto& panel : store->panelItems())
        if (panel->kind() == PanelItemKind::custom)
            addRow(QString::fromStdString(panel->title()), panelSymbol(panel->kind()), panel);
    panelRows_->addStretch(1);
    for (SidebarRow* row : made)
        if (!focusedRow.isEmpty() && row->objectName() == focusedRow) {
            row->show();  // a hidden widget takes no focus; the layout would show it only on the next turn
            row->setFocus(focusReason);
        }
    // Stored after the rows are made, since each of them is compared with the key of the previous
    // rebuild.
    selectedRowKey_ = nowSelected;
}

// The answer arrives through a callback, by which time the state or the window may be gone. Hence
// the weak pointer and the guarded one, instead of `this`.
void MenuEditorInspector::askForCustomPanel() {
    std::weak_ptr<WidgetEditorState> weak = state_;
    QPointer<QWidget> owner = window();
    auto* dialog = brenlow::dialogs::askText(
        window(), QStringLiteral("Name your Panel"), QStringLiteral("Name"), QStringLiteral("Create"),
        QStringLiteral("Cancel"), [weak, owner](std::optional<QString> name) {
            auto state = weak.lock();
            // Without a name there is nothing to create, and without the state nowhere to add it.
            if (!name || !state) return;
            // The state does the checking and answers false for a name it won't take; the message
            // then tells the user why.
            if (!state->addCustomPanel(name->toStdString())) {
                brenlow::dialogs::inform(owner, QMessageBox::Warning, QStringLiteral("Unable to create panel"),
                                         QStringLiteral("Panel names must be unique and contain 1-20 characters."));
            }
        });
    dialog->setObjectName(QStringLiteral("nameYourPanel"));
}

void MenuEditorInspector::rebuildSidebar() {
    const auto& builder = state_->builder();
    if (!builder) return;
    // Selection notices are wanted from the current builder alone, so a change of builder drops
    // the old subscription before making the new one. Rebuilds with the same builder keep it.
    if (builder != sidebarBuilder_) {
        sidebarBuilder_ = builder;
        selectionSubscriptions_.clear();
        // Posted to the next turn of the loop, so that the rebuild reads the selection after the
        // sender has finished changing it.
        selectionSubscriptions_.push_back(builder->selectionState()->objectWillChange().publisher().sink(
            [this](platform::Void) { QTimer::singleShot(0, this, [this] { rebuild(); }); }));
    }
    const auto widget = builder->selectionState()->widget();
    settingsPart_->setVisible(widget != nullptr);
    // The top scroll area of the column carries the toolbar's inset: the settings while a widget is selected,
    // else the library.
    libraryScroll_->setInsets(widget ? 0 : topInset_, widget ? 0 : topInset_);
    // A form that is kept still needs a changed inset, so this comes before the early return
    // below.
    if (settingsScroll_) settingsScroll_->setInsets(topInset_, topInset_);
    // The form of the widget being edited stays while its settings change; only another widget replaces it.
    if (widget == shownWidget_.lock() && widget) return;
    // Reached when another widget is selected or none is. The widget is held weakly: once it is
    // gone the pointer gives null, which can't match a live widget, so a new form is made.
    shownWidget_ = widget;
    clearLayout(settingsRows_);
    // clearLayout has marked the old scroll area for deletion. Without this reset, a later rebuild
    // with no widget selected would use the dead pointer when it sets the insets.
    settingsScroll_ = nullptr;
    if (!widget) return;
    settingsScroll_ = new InsetScrollArea(settingsPart_);
    settingsScroll_->setObjectName(QStringLiteral("settingsScrollArea"));
    std::weak_ptr<WidgetEditorState> weak = state_;
    // Asks for the selected panel each time it is called, so the form isn't tied to the panel
    // selected when it was made. It gives no id when the state is gone or the selection is not a
    // panel.
    auto* form = new WidgetSettingsView(widget, state_->model()->panelStore(), [weak]() -> std::optional<UUID> {
        if (auto state = weak.lock(); state && state->selection().panel) return state->selection().panel->id();
        return std::nullopt;
    });
    form->setObjectName(QStringLiteral("selectedWidgetSettings"));
    settingsScroll_->setContent(form, QMargins(12, 12, 12, 12));
    // The update further up reached only an area that already existed; a new one starts without
    // insets.
    settingsScroll_->setInsets(topInset_, topInset_);
    settingsRows_->addWidget(settingsScroll_, 1);
    auto* separator = new Separator(Qt::Horizontal, 1, settingsPart_);
    separator->setAttribute(Qt::WA_TransparentForMouseEvents);
    settingsRows_->addWidget(separator);
}

}  // namespace korvel
