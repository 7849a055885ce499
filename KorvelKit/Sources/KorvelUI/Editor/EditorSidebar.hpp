#pragma once

#include <memory>
#include <vector>

#include <QScrollArea>
#include <QWidget>

#include "KorvelUI/Data/WidgetDataProvider.hpp"
#include "KorvelUI/Editor/WidgetEditorState.hpp"
#include "KorvelUI/Editor/WidgetLibrary.hpp"
#include "Platform/UI/Views/AnimatedValue.hpp"

class QStackedWidget;
class QVBoxLayout;

namespace korvel {

class WidgetBuilderView;

// A vertical scroll area whose content starts `topPadding` below its top (so it can scroll under a toolbar laid
// over the column) and whose scroll bar starts `scrollInset` below it (so the bar never goes under it).
class InsetScrollArea : public QScrollArea {
public:
    explicit InsetScrollArea(QWidget* parent = nullptr);
    void setContent(QWidget* content, QMargins padding);
    void setInsets(double topPadding, double scrollInset);
    double topPadding() const { return topPadding_; }
    double scrollInset() const { return scrollInset_; }

private:
    QWidget* spacer_;
    QWidget* scrollerInset_;
    double topPadding_ = 0;
    double scrollInset_ = 0;
};

// The widget library: group by group, tiles in rows of two with the kind's symbol and the entry's title. A tile
// tilts towards the pointer and glares; pressing one and dragging starts the editor's in-process drag of a new
// widget of that entry. Tile frames go to the coordinator after each layout, in this view's coordinates. By the
// keys (Tab to the library), the arrows choose a tile, in the order the tiles are read, and Return or Space adds
// its widget to the panel being edited, at its foot.
class WidgetLibraryView : public QWidget {
public:
    WidgetLibraryView(std::shared_ptr<WidgetEditorState> state, WidgetBuilderView* builderView,
                      QWidget* parent = nullptr);
    ~WidgetLibraryView() override;
    WidgetLibraryCoordinator& coordinator() { return coordinator_; }
    void setDark(bool dark);
    void layoutNow();
    QSize sizeHint() const override;
    // How far the tile leans towards the pointer now (0 at rest, 1 hovered), animated.
    double presentedHover(WidgetLibraryItem item) const;
    // The tile the keys chose, while the library has their focus.
    std::optional<WidgetLibraryItem> keyboardItem() const { return keyboardItem_; }
    // The tiles as laid out, top to bottom, left to right.
    std::vector<WidgetLibraryItem> itemsInReadingOrder() const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // The chosen tile drawn as a hovered one at rest (outlined, not tilted) inside the keyboard's ring, in view.
    void showKeyboardItem();
    struct Header {
        WidgetLibraryGroup group;
        QRectF frame;
    };
    struct TileFeedback {
        explicit TileFeedback(const std::function<void()>& changed) : hover(0.0, changed), point(QPointF(), changed) {}
        platform::AnimatedValue<double> hover;
        platform::AnimatedValue<QPointF> point;
    };
    void syncHover();
    std::map<WidgetLibraryItem, std::unique_ptr<TileFeedback>> tiles_;
    bool hoverPending_ = false;
    std::shared_ptr<WidgetEditorState> state_;
    WidgetBuilderView* builderView_;
    WidgetLibraryCoordinator coordinator_;
    std::vector<Header> headers_;
    double height_ = 0;
    bool dark_ = false;
    std::optional<QPointF> pressPoint_;
    QPoint pressGlobal_;
    bool forwarding_ = false;
    std::optional<WidgetLibraryItem> keyboardItem_;
    QWidget* keyboardRing_ = nullptr;
    platform::AnyCancellable hoverSubscription_;
};

// The side column of the editor: the panel list (settings page, the combined panel, the panels and the custom
// panels with their switches and the add button) while nothing is edited, the selected widget's settings above
// the library while a panel is edited.
class MenuEditorInspector : public QWidget {
public:
    static constexpr int columnWidth = 270;
    MenuEditorInspector(std::shared_ptr<WidgetEditorState> state, WidgetBuilderView* builderView,
                        QWidget* parent = nullptr);
    ~MenuEditorInspector() override;
    // How much of the column's top a toolbar laid over it covers (52 points unless the host says otherwise): the
    // panel list starts below it, and the top scroll area of the widget sidebar scrolls under it.
    static constexpr double defaultTopInset = 52;
    void setTopInset(double inset);
    double topInset() const { return topInset_; }
    void setDark(bool dark);
    WidgetLibraryView* library() const { return library_; }
    QWidget* panelList() const { return panelList_; }
    InsetScrollArea* libraryScrollArea() const { return libraryScroll_; }
    // The scroll area of the selected widget's settings (none while nothing is selected).
    InsetScrollArea* settingsScrollArea() const { return settingsScroll_; }
    void rebuild();

private:
    void rebuildPanelList();
    void rebuildSidebar();
    void askForCustomPanel();

    std::shared_ptr<WidgetEditorState> state_;
    WidgetBuilderView* builderView_;
    QStackedWidget* stack_;
    QWidget* panelList_;
    QVBoxLayout* panelRows_;
    QWidget* sidebar_;
    QWidget* settingsPart_;
    QVBoxLayout* settingsRows_;
    InsetScrollArea* settingsScroll_ = nullptr;
    InsetScrollArea* libraryScroll_ = nullptr;
    WidgetLibraryView* library_;
    double topInset_ = defaultTopInset;
    QString selectedRowKey_;  // the row that was selected when the list was last made
    bool dark_ = false;
    bool rebuildPending_ = false;
    std::shared_ptr<WidgetBuilder> sidebarBuilder_;
    std::weak_ptr<BaseWidget> shownWidget_;
    std::vector<platform::AnyCancellable> subscriptions_;
    std::vector<platform::AnyCancellable> selectionSubscriptions_;
};

}  // namespace korvel
