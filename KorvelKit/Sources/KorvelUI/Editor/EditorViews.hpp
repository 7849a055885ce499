#pragma once

#include <optional>

#include <memory>
#include <vector>

#include <QWidget>

#include "KorvelUI/Data/WidgetDataProvider.hpp"
#include "KorvelUI/Editor/WidgetEditorState.hpp"
#include "KorvelUI/Panel/PanelStyle.hpp"
#include "Platform/UI/Views/AnimatedValue.hpp"

class QStackedWidget;
class QPainterPath;

namespace korvel {

class WidgetBuilderView;
class MenuEditorInspector;
class WidgetToggleSetting;
class WidgetPickerSetting;

// Live previews of the panel look, one group per theme with a light and a dark sample panel. In light or dark
// mode a click picks theme and mode together (each preview is captioned, the chosen one ringed); in system mode
// a click on a group picks its theme and keeps the mode. Edits the style in place.
class WidgetStylePicker : public QWidget {
public:
    explicit WidgetStylePicker(std::shared_ptr<PanelStyle> style, QWidget* parent = nullptr);
    ~WidgetStylePicker() override;
    void setDark(bool dark);
    // The preview (or, in system mode, the group) frames, theme by theme, light then dark.
    QRectF previewFrame(PanelAppearance::Theme theme, PanelAppearance::Mode mode) const;
    QRectF groupFrame(PanelAppearance::Theme theme) const;
    // The frame of one sample panel inside its preview.
    QRectF sampleFrame(PanelAppearance::Theme theme, PanelAppearance::Mode mode) const;
    // Where the highlight and the ring are drawn now (they glide to the chosen preview or group).
    QRectF presentedHighlight() const { return highlight_.value(); }
    // The highlight's area: its rounded frame with the sample panels left uncovered.
    QPainterPath highlightArea(const QRectF& frame) const;
    QSize sizeHint() const override;
    // Our names of the themes and modes as users read them.
    static QString themeTitle(PanelAppearance::Theme theme);
    static QString previewCaption(PanelAppearance::Theme theme, PanelAppearance::Mode mode);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // By the keys, as a group of choices: the arrows choose the next look (left and right between light and
    // dark, up and down between the themes; in system mode any arrow the other theme).
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // The keyboard's ring around the chosen look, while the keys have the focus.
    void placeKeyboardRing();
    QWidget* keyboardRing_ = nullptr;
    bool keyboardFocus_ = false;
    void paintSample(QPainter& painter, const QRectF& frame, const PanelStyle& sample) const;
    QRectF chosenFrame() const;
    void syncHighlight(bool animated);
    std::shared_ptr<PanelStyle> style_;
    platform::AnyCancellable subscription_;
    platform::AnimatedValue<QRectF> highlight_;
    bool dark_ = false;
};

// The general settings page: the panels' appearance (system appearance, the style picker, the shape) and
// whether panel updates animate.
class MonitorSettingsView : public QWidget {
public:
    MonitorSettingsView(std::shared_ptr<PanelStyle> style, QWidget* parent = nullptr);
    void setDark(bool dark);
    WidgetStylePicker* picker() const { return picker_; }
    WidgetToggleSetting* systemAppearanceRow() const { return systemAppearance_; }
    WidgetPickerSetting* shapeRow() const { return shape_; }

private:
    void refresh();
    std::shared_ptr<PanelStyle> style_;
    WidgetStylePicker* picker_;
    WidgetToggleSetting* systemAppearance_;
    WidgetPickerSetting* shape_;
    WidgetToggleSetting* animate_;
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
    // How tall the host's toolbar laid over the editor's top is (52 points unless the host says otherwise; 0
    // when its toolbar sits above the editor): the main area starts below it, while the side column's list and
    // its top scroll area run under it.
    void setToolbarHeight(double height);
    double toolbarHeight() const;
    // How far the settings page's background wash has faded in (0 on a panel, 1 on the settings page).
    double settingsWash() const;
    WidgetBuilderView* builderView() const { return builderView_; }
    MenuEditorInspector* inspector() const { return inspector_; }
    // The settings page, made when it is first shown (or asked for here): most visits never open it.
    MonitorSettingsView* settingsView();

private:
    void refresh();
    std::shared_ptr<WidgetEditorState> state_;
    QStackedWidget* main_;
    QWidget* mainHolder_;
    WidgetBuilderView* builderView_;
    MonitorSettingsView* settingsView_ = nullptr;
    MenuEditorInspector* inspector_;
    std::optional<bool> dark_;
    platform::AnyCancellable subscription_;
};

}  // namespace korvel
