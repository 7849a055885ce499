#pragma once

#include <memory>
#include <vector>

#include <QWidget>

#include "KorvelUI/Data/WidgetDataProvider.hpp"
#include "KorvelUI/Editor/WidgetEditorState.hpp"
#include "KorvelUI/Panel/PanelStyle.hpp"

class QStackedWidget;
class QCheckBox;
class QComboBox;

namespace korvel {

class WidgetBuilderView;
class MenuEditorInspector;

// Live previews of the panel look, one group per theme with a light and a dark sample panel. In light or dark
// mode a click picks theme and mode together (each preview is captioned, the chosen one ringed); in system mode
// a click on a group picks its theme and keeps the mode. Edits the style in place.
class WidgetStylePicker : public QWidget {
public:
    explicit WidgetStylePicker(std::shared_ptr<PanelStyle> style, QWidget* parent = nullptr);
    void setDark(bool dark);
    // The preview (or, in system mode, the group) frames, theme by theme, light then dark.
    QRectF previewFrame(PanelAppearance::Theme theme, PanelAppearance::Mode mode) const;
    QRectF groupFrame(PanelAppearance::Theme theme) const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void paintSample(QPainter& painter, const QRectF& frame, const PanelStyle& sample) const;
    std::shared_ptr<PanelStyle> style_;
    platform::AnyCancellable subscription_;
    bool dark_ = false;
};

// The general settings page: the panels' appearance (system appearance, the style picker, the shape) and
// whether panel updates animate.
class MonitorSettingsView : public QWidget {
public:
    MonitorSettingsView(std::shared_ptr<PanelStyle> style, QWidget* parent = nullptr);
    void setDark(bool dark);
    WidgetStylePicker* picker() const { return picker_; }

private:
    void refresh();
    std::shared_ptr<PanelStyle> style_;
    WidgetStylePicker* picker_;
    QCheckBox* systemAppearance_;
    QComboBox* shape_;
    QCheckBox* animate_;
    std::vector<QWidget*> tiles_;
    bool dark_ = false;
    platform::AnyCancellable subscription_;
};

// The whole monitor editor for Korvel's monitor page: the main area (the settings page, or the status row and
// the panel being previewed or edited) and the side column beside it. The page keeps the state and drives it
// (edit, save, cancel, reset, rename, delete) from its toolbar; the editor shows and edits.
class MonitorEditorView : public QWidget {
public:
    MonitorEditorView(std::shared_ptr<WidgetEditorState> state, std::shared_ptr<WidgetDataProvider> provider,
                      QWidget* parent = nullptr);
    ~MonitorEditorView() override;
    // The host's light or dark appearance (panels in system mode follow it).
    void setDark(bool dark);
    WidgetBuilderView* builderView() const { return builderView_; }
    MenuEditorInspector* inspector() const { return inspector_; }
    MonitorSettingsView* settingsView() const { return settingsView_; }

private:
    void refresh();
    std::shared_ptr<WidgetEditorState> state_;
    QStackedWidget* main_;
    WidgetBuilderView* builderView_;
    MonitorSettingsView* settingsView_;
    MenuEditorInspector* inspector_;
    platform::AnyCancellable subscription_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace korvel
