/*
 * Draws the monitor page, a bar of actions above the panel editor, and turns clicks into calls on
 * the coordinator, its editor state and the monitor controller. The page keeps no copy of the
 * layout or of the running state: change announcements schedule one refresh, which reads both
 * again and sets the bar's texts, enabled state and visible buttons. Deleting, renaming and
 * resetting ask through replaceable alerts that answer by callback, so those callbacks check that
 * the page still exists. While it is shown, the page holds the coordinator's previews, and it lets
 * them go when hidden or destroyed.
 */
#include "BrenlowCore/Controls/Dialogs.hpp"
#include "Korvel/New/MonitorPage/MonitorPage.hpp"

#include <QEvent>
#include <QStackedLayout>
#include <algorithm>
#include <cmath>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "Korvel/LocalizedText/LocalizedString.hpp"
#include "Korvel/New/MonitorBridge/MonitorAppController.hpp"
#include "Korvel/New/MonitorBridge/MonitorCoordinator.hpp"
#include "Korvel/New/SharedViews/SmallViews.hpp"
#include "KorvelUI/Editor/EditorViews.hpp"
#include "Platform/UI/Appearance/AppearanceService.hpp"
#include "Platform/UI/Views/FocusRing.hpp"
#include "Platform/UI/Appearance/Appearance.hpp"
#include "Platform/UI/Appearance/PaletteColor.hpp"
#include "Platform/UI/Appearance/SystemColor.hpp"
#include "Platform/UI/Layers/Layer.hpp"
#include "Platform/UI/Symbols/SymbolImage.hpp"

namespace korvel {

namespace L = LocalizedString;

namespace {

QString q(const std::string& text) { return QString::fromStdString(text); }

// The bar row has 8 px margins above and below its buttons, so 8 + 28 + 8 makes the 44; change
// these together.
constexpr int barHeight = 44;
constexpr int buttonHeight = 28;
constexpr int buttonPadding = 10;
constexpr double symbolSize = 13;

}  // namespace

// -- The bar's button

MonitorPageButton::MonitorPageButton(QString symbol, QString text, bool prominent, QWidget* parent)
    : QAbstractButton(parent), symbol_(std::move(symbol)), prominent_(prominent) {
    setText(text);
    setCursor(Qt::ArrowCursor);
    // The button takes focus by the Tab key but not by a click, so clicking it leaves the focus
    // where it was.
    setFocusPolicy(Qt::TabFocus);
    platform::KeyboardFocusRing::attach(this, 6);
    QFont f = font();
    f.setPixelSize(13);
    if (prominent_) f.setWeight(QFont::DemiBold);
    setFont(f);
}

void MonitorPageButton::setSymbol(QString symbol) {
    if (symbol == symbol_) return;
    symbol_ = std::move(symbol);
    // The size hint depends on whether there is a symbol at all, so the layout is asked to measure
    // again.
    updateGeometry();
    update();
}

QSize MonitorPageButton::sizeHint() const {
    const QFontMetricsF metrics(font());
    // Must add up the same parts as paintEvent: a 50.3 px text with a symbol needs 20 + 50.3 + 13
    // + 6 = 89.3, rounded up to 90 so the text is not cut.
    double width = 2 * buttonPadding + metrics.horizontalAdvance(text());
    if (!symbol_.isEmpty()) width += symbolSize + 6;
    return QSize(int(std::ceil(width)), buttonHeight);
}

void MonitorPageButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half pixel inset keeps the antialiased edge inside the widget.
    const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const auto path = platform::roundedRectPath(bounds, 6, platform::allCorners, platform::CornerCurve::continuous);
    QColor labelColor;
    if (prominent_) {
        QColor fill = platform::systemcolor::resolve(platform::SystemColor::controlAccent);
        if (isDown()) fill = fill.darker(115);
        else if (hovered_) fill = fill.lighter(108);
        // Applied after the pressed and hover shades, so a disabled button fades whichever colour
        // was picked.
        if (!isEnabled()) fill.setAlphaF(0.45f);
        painter.fillPath(path, fill);
        labelColor = Qt::white;
    } else {
        // A quiet fill at rest, so the items read as buttons; stronger under the pointer and while pressed.
        double strength = isDown() ? 0.16 : hovered_ && isEnabled() ? 0.11 : 0.06;
        QColor fill = platform::palettecolor::resolve(platform::PaletteColor::buttonWash);
        fill.setAlphaF(float(strength));
        painter.fillPath(path, fill);
        labelColor = platform::systemcolor::resolve(isEnabled() ? platform::SystemColor::label
                                                                : platform::SystemColor::tertiaryLabel);
    }
    const QFontMetricsF metrics(font());
    const double textWidth = metrics.horizontalAdvance(text());
    // Centres symbol and text as one group: at 90 px wide with a 50.3 px text and a symbol, the
    // group is 69.3 px and starts at 10.35. A layout that stretches the button therefore keeps the
    // content in the middle.
    double x = (width() - (textWidth + (symbol_.isEmpty() ? 0 : symbolSize + 6))) / 2;
    if (!symbol_.isEmpty()) {
        const QRectF symbolRect(x, (height() - symbolSize) / 2, symbolSize, symbolSize);
        platform::SymbolImage::paint(painter, symbol_, symbolRect, labelColor);
        x += symbolSize + 6;
    }
    painter.setPen(labelColor);
    painter.setFont(font());
    painter.drawText(QRectF(x, 0, textWidth + 1, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
}

void MonitorPageButton::enterEvent(QEnterEvent* event) {
    hovered_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void MonitorPageButton::leaveEvent(QEvent* event) {
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

// -- The running state

MonitorStatusBadge::MonitorStatusBadge(QWidget* parent) : QWidget(parent) {
    QFont f = font();
    f.setPixelSize(12);
    setFont(f);
    // With a fixed policy the badge is exactly as large as its size hint, so a new text changes
    // its width only through the updateGeometry call in setRunning.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void MonitorStatusBadge::setRunning(bool running, QString text) {
    // Every refresh of the bar calls this, mostly with nothing new; returning early saves a layout
    // pass and a repaint.
    if (running == running_ && text == text_) return;
    running_ = running;
    text_ = std::move(text);
    updateGeometry();
    update();
}

QSize MonitorStatusBadge::sizeHint() const {
    const QFontMetricsF metrics(font());
    // Dot of 8, gap of 6, the text and 2 px to spare: a 40 px text gives 56. The same 8 + 6 is the
    // text's start in paintEvent.
    return QSize(int(std::ceil(8 + 6 + metrics.horizontalAdvance(text_) + 2)), buttonHeight);
}

void MonitorStatusBadge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFontMetricsF metrics(font());
    // The dot sits on the text's x-height centre, not the box's, so it lines up with the lower-case letters.
    const double baseline = (height() + metrics.capHeight()) / 2;
    const double centreY = baseline - metrics.xHeight() / 2;
    const QColor dot = platform::systemcolor::resolve(running_ ? platform::SystemColor::systemGreen
                                                               : platform::SystemColor::tertiaryLabel);
    painter.setPen(Qt::NoPen);
    painter.setBrush(dot);
    painter.drawEllipse(QPointF(4, centreY), 4, 4);
    painter.setPen(platform::systemcolor::resolve(platform::SystemColor::secondaryLabel));
    painter.setFont(font());
    painter.drawText(QPointF(8 + 6, baseline), text_);
}

// -- The program's alerts

MonitorPage::Alerts MonitorPage::Alerts::modal(QWidget* parent) {
    // The callbacks keep the bare parent pointer, so the alerts must not be used after that widget
    // is gone. The page passes itself and holds them as a member.
    Alerts alerts;
    alerts.confirm = [parent](const std::string& message, const std::string& informative, const std::string& confirm,
                              std::function<void(bool)> answer) {
        brenlow::dialogs::askDestructive(parent, q(message), q(message), q(informative), q(confirm),
                                         q(L::generalCancel()), std::move(answer));
    };
    alerts.askName = [parent](const std::string& message, const std::string& placeholder,
                              std::function<void(std::optional<std::string>)> answer) {
        brenlow::dialogs::askText(parent, q(message), q(placeholder), q(L::generalOk()), q(L::generalCancel()),
                                  [answer = std::move(answer)](std::optional<QString> name) {
                                      // No name from the dialog stays no name, which callers can
                                      // tell apart from an empty text.
                                      answer(name ? std::optional(name->toStdString()) : std::nullopt);
                                  });
    };
    alerts.warn = [parent](const std::string& message, const std::string& informative) {
        brenlow::dialogs::inform(parent, QMessageBox::Warning, q(message), q(informative), q(L::generalOk()));
    };
    return alerts;
}

// -- The page

MonitorPage::MonitorPage(MonitorCoordinator& coordinator, MonitorAppController& controller,
                         std::optional<Alerts> alerts, QWidget* parent)
    : QWidget(parent), coordinator_(coordinator), controller_(controller),
      alerts_(alerts ? std::move(*alerts) : Alerts::modal(this)) {
    setObjectName(QStringLiteral("monitorPage"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    bar_ = new QWidget(this);
    bar_->setFixedHeight(barHeight);
    auto* row = new QHBoxLayout(bar_);
    row->setContentsMargins(16, 8, 16, 8);
    row->setSpacing(8);
    // Kept out of buttons_, because the visibility loop in refreshNow goes over that list and this
    // button is shown in every state.
    startStop_ = new MonitorPageButton(QStringLiteral("play.fill"), q(L::monitorStart()), false, bar_);
    connect(startStop_, &QAbstractButton::clicked, this, [this] { toggleMonitor(); });
    row->addWidget(startStop_);
    status_ = new MonitorStatusBadge(bar_);
    status_->setObjectName(QStringLiteral("monitorStatus"));
    row->addSpacing(4);
    row->addWidget(status_);
    // The stretch takes the free width, so the buttons added after it sit at the right end of the
    // bar.
    row->addStretch(1);

    // Makes a button and files it under its item. The order of the calls below is the order from
    // left to right; hidden buttons take no room, so each state shows its own subset without gaps.
    const auto add = [&](Item item, const std::string& text, bool prominent, auto action) {
        auto* button = new MonitorPageButton(QString(), q(text), prominent, bar_);
        connect(button, &QAbstractButton::clicked, this, action);
        row->addWidget(button);
        buttons_.emplace_back(item, button);
    };
    add(Item::deletePanel, L::generalDelete(), false, [this] { deletePanel(); });
    add(Item::rename, L::monitorRename(), false, [this] { renamePanel(); });
    add(Item::reset, L::monitorReset(), false, [this] { resetPanel(); });
    // Ends the editing without a save from here; only the save button goes through saveChanges.
    add(Item::cancel, L::generalCancel(), false, [this] { coordinator_.editorState()->endEditing(); });
    add(Item::save, L::monitorSaveChanges(), true, [this] { coordinator_.saveChanges(); });
    add(Item::edit, L::monitorEditPanel(), false, [this] { coordinator_.editorState()->setEditorMode(true); });
    column->addWidget(bar_);

    // The editor over the blurred wallpaper at 0.75: panels are previewed on something like a desktop.
    auto* stage = new QWidget(this);
    auto* layers = new QStackedLayout(stage);
    // StackAll keeps both layers visible; the default mode would show the current one alone and
    // hide the wallpaper.
    layers->setStackingMode(QStackedLayout::StackAll);
    auto* wallpaper = new BlurredWallpaperView(stage);
    wallpaper->setObjectName(QStringLiteral("monitorWallpaper"));
    wallpaper->setAttribute(Qt::WA_TransparentForMouseEvents);
    wallpaper->setOpacity(0.75);
    // The editor works on the coordinator's own state and data provider, so what is edited here is
    // what saveChanges commits.
    editor_ = new MonitorEditorView(coordinator_.editorState(), coordinator_.dataProvider(), stage);
    editor_->setDark(isDark());
    platform::onAppearanceChange(this, [this] {
        editor_->setDark(isDark());
        refreshNow();
    });
    editor_->setToolbarHeight(0);  // the page's bar sits above the editor, not over it
    layers->addWidget(wallpaper);
    layers->addWidget(editor_);
    layers->setCurrentWidget(editor_);
    editor_->raise();
    column->addWidget(stage, 1);

    // The publishers announce a change before it is made: the bar reads the new values on the next turn.
    auto later = [this](const auto&) { scheduleRefresh(); };
    const auto& state = coordinator_.editorState();
    // The change state is an object of its own with its own announcements; without the second
    // subscription the save and reset buttons would not follow edits that only it reports.
    subscriptions_.push_back(state->objectWillChange().publisher().sink(later));
    subscriptions_.push_back(state->changeState()->objectWillChange().publisher().sink(later));
    subscriptions_.push_back(controller_.objectWillChange().publisher().sink(later));
    // The subscriptions tell of later changes only, so the first state is read here.
    refreshNow();
}

MonitorPage::~MonitorPage() {
    // Dropped first, so nothing that changes during the teardown schedules another refresh.
    subscriptions_.clear();
    // The editor goes first, so its previews do not lay out again for the readings the release drops.
    delete editor_;
    // Deleting a child widget takes it out of its parent, so Qt does not delete it a second time.
    editor_ = nullptr;
    previewHold_.cancel();
}

// The application palette changes before the page hears of it, and the appearance service follows it first.
bool MonitorPage::isDark() const { return platform::Appearance::current().dark; }

void MonitorPage::scheduleRefresh() {
    // Several announcements in one turn lead to one refresh: the first starts the timer, the
    // others return here.
    if (refreshPending_) return;
    refreshPending_ = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the refresh, so a change announced while it runs can schedule the next
        // one.
        refreshPending_ = false;
        refreshNow();
    });
}

// Decides which items the bar shows. A custom panel that differs from its default gives
// start/stop, delete, rename, reset and edit; in editor mode the same panel gives start/stop and
// cancel, plus save once something has changed. With no panel selected only start/stop is left.
// The order here does not matter to the bar, since refreshNow only asks whether an item is in the
// list.
std::vector<MonitorPage::Item> MonitorPage::items() const {
    std::vector<Item> shown{Item::startStop};
    const auto& state = *coordinator_.editorState();
    const auto& panel = state.selection().panel;
    if (!panel) return shown;
    if (!state.editorMode()) {
        if (panel->kind() == PanelItemKind::custom) {
            shown.push_back(Item::deletePanel);
            shown.push_back(Item::rename);
        }
        if (state.changeState()->hasChangedFromDefault()) shown.push_back(Item::reset);
        shown.push_back(Item::edit);
    } else {
        shown.push_back(Item::cancel);
        if (state.changeState()->hasChanged()) shown.push_back(Item::save);
    }
    return shown;
}

MonitorPageButton* MonitorPage::button(Item item) const {
    if (item == Item::startStop) return startStop_;
    for (const auto& [which, button] : buttons_)
        if (which == item) return button;
    return nullptr;
}

QString MonitorPage::subtitle() const {
    return q(controller_.isMonitorRunning.get() ? L::monitorRunning() : L::monitorStopped());
}

// Sets the whole bar from the current state rather than from what changed, so it may be called at
// any time and repeated without harm.
void MonitorPage::refreshNow() {
    const bool running = controller_.isMonitorRunning.get();
    startStop_->setText(q(running ? L::monitorStop() : L::monitorStart()));
    startStop_->setSymbol(running ? QStringLiteral("stop.fill") : QStringLiteral("play.fill"));
    startStop_->setToolTip(q(running ? L::monitorStopHelp() : L::monitorStartHelp()));
    // Disabled while the controller is starting or stopping the monitor, so a second click cannot
    // begin another change in the middle.
    startStop_->setEnabled(!controller_.isChangingMonitorRuntime.get());
    startStop_->updateGeometry();
    status_->setRunning(running, subtitle());

    const auto& state = *coordinator_.editorState();
    const bool combined = state.selection().panel && state.selection().panel->kind() == PanelItemKind::combined;
    if (auto* edit = button(Item::edit)) {
        edit->setText(q(combined ? L::monitorEditCombinedPanel() : L::monitorEditPanel()));
        // The two titles differ in width, so the row has to measure the button again.
        edit->updateGeometry();
    }
    const auto shown = items();
    for (const auto& [item, widget] : buttons_)
        widget->setVisible(std::find(shown.begin(), shown.end(), item) != shown.end());
}

void MonitorPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A show event can come while the hold is still active; the check keeps it at one hold per
    // page, which the single cancel in hideEvent then releases.
    if (!previewHold_.isActive()) previewHold_ = coordinator_.holdPreviews();
    // The monitor may have started or stopped while the page was hidden.
    controller_.refreshRunningState();
}

void MonitorPage::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    previewHold_.cancel();
}

void MonitorPage::paintEvent(QPaintEvent*) {
    // A hairline under the bar sets it apart from the editor.
    QPainter painter(this);
    QColor line = platform::systemcolor::resolve(platform::SystemColor::separator);
    // Drawn at y = 43, the bar's last row of pixels. The page paints before its children, so the
    // line shows only because bar_ has no background of its own; filling the bar would cover it.
    painter.fillRect(QRectF(0, barHeight - 1, width(), 1), line);
}

void MonitorPage::toggleMonitor() {
    // The controller's wait runs on the GUI loop; the button stays disabled until it ends.
    if (controller_.isMonitorRunning.get())
        controller_.stopMonitor();
    else
        controller_.startMonitor();
    // Shows the outcome at once instead of waiting for the refresh that the controller's
    // announcements schedule.
    refreshNow();
}

void MonitorPage::deletePanel() {
    const auto panel = coordinator_.editorState()->selection().panel;
    if (!panel) return;
    // The answer may come after the page is gone; the QPointer is null then and the callback does
    // nothing. The panel itself is captured too, so the one deleted is the one the question named,
    // even if the selection has moved since.
    QPointer<MonitorPage> self(this);
    alerts_.confirm(L::monitorDeletePanelTitle(), L::monitorDeletePanelMessage(panel->title()), L::generalDelete(),
                    [self, panel](bool yes) {
                        // The coordinator saves and exports the shorter list itself.
                        if (yes && self) self->coordinator_.editorState()->deletePanel(panel);
                    });
}

void MonitorPage::renamePanel() {
    const auto panel = coordinator_.editorState()->selection().panel;
    if (!panel) return;
    QPointer<MonitorPage> self(this);
    alerts_.askName(L::monitorRenameTitle(), panel->customName(), [self](std::optional<std::string> name) {
        // A cancelled prompt ends here without a warning. An empty name is passed on, and
        // renameEditedPanel decides whether to refuse it.
        if (!name || !self) return;
        if (!self->coordinator_.renameEditedPanel(*name))
            self->alerts_.warn(L::monitorRenameFailedTitle(), L::monitorRenameFailedMessage());
    });
}

void MonitorPage::resetPanel() {
    const auto panel = coordinator_.editorState()->selection().panel;
    if (!panel) return;
    QPointer<MonitorPage> self(this);
    alerts_.confirm(L::monitorResetTitle(panel->title()), L::monitorResetMessage(), L::generalOk(), [self](bool yes) {
        if (!yes || !self) return;
        // The reset changes the editor's state; the save after it commits the result into the
        // layout, stores and exports it. In the other order the old panel would be saved.
        self->coordinator_.editorState()->resetToDefault();
        self->coordinator_.saveChanges();
    });
}

QWidget* makeMonitorPage() {
    // No parent is passed, so the caller has to take over the page. The page keeps references to
    // both shared objects, which therefore have to outlive it.
    return new MonitorPage(MonitorCoordinator::shared(), MonitorAppController::shared());
}

}  // namespace korvel
