#pragma once

#include <memory>
#include <vector>

#include <QWidget>

#include "KorvelUI/Data/WidgetDataProvider.hpp"
#include "KorvelUI/Editor/WidgetEditorState.hpp"
#include "KorvelUI/Editor/WidgetLibrary.hpp"

class QStackedWidget;
class QScrollArea;
class QVBoxLayout;

namespace korvel {

class WidgetBuilderView;

// The widget library: group by group, tiles in rows of two with the kind's symbol and the entry's title. A tile
// tilts towards the pointer and glares; pressing one and dragging starts the editor's in-process drag of a new
// widget of that entry. Tile frames go to the coordinator after each layout, in this view's coordinates.
class WidgetLibraryView : public QWidget {
public:
    WidgetLibraryView(std::shared_ptr<WidgetEditorState> state, WidgetBuilderView* builderView,
                      QWidget* parent = nullptr);
    ~WidgetLibraryView() override;
    WidgetLibraryCoordinator& coordinator() { return coordinator_; }
    void setDark(bool dark);
    void layoutNow();
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    struct Header {
        WidgetLibraryGroup group;
        QRectF frame;
    };
    std::shared_ptr<WidgetEditorState> state_;
    WidgetBuilderView* builderView_;
    WidgetLibraryCoordinator coordinator_;
    std::vector<Header> headers_;
    double height_ = 0;
    bool dark_ = false;
    std::optional<QPointF> pressPoint_;
    QPoint pressGlobal_;
    bool forwarding_ = false;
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
    void setDark(bool dark);
    WidgetLibraryView* library() const { return library_; }
    QWidget* panelList() const { return panelList_; }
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
    WidgetLibraryView* library_;
    bool dark_ = false;
    bool rebuildPending_ = false;
    std::shared_ptr<WidgetBuilder> sidebarBuilder_;
    std::weak_ptr<BaseWidget> shownWidget_;
    std::vector<platform::AnyCancellable> subscriptions_;
    std::vector<platform::AnyCancellable> selectionSubscriptions_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace korvel
