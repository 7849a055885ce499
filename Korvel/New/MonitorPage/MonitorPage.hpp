#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QWidget>

#include "Platform/Core/Publishers/AnyCancellable.hpp"

class QHBoxLayout;

namespace korvel {

class MonitorAppController;
class MonitorCoordinator;
class MonitorEditorView;
class WidgetDataProvider;

/// A flat button of the monitor page's bar: an optional symbol and a text, 28 points high, with a rounded
/// highlight under the pointer; the prominent one (Save changes) is filled with the accent colour.
class MonitorPageButton final : public QAbstractButton {
public:
    MonitorPageButton(QString symbol, QString text, bool prominent = false, QWidget* parent = nullptr);
    void setSymbol(QString symbol);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;

private:
    QString symbol_;
    bool prominent_;
    bool hovered_ = false;
};

/// Whether KorvelMonitor runs: a green dot (grey while stopped) before "Running" or "Stopped".
class MonitorStatusBadge final : public QWidget {
public:
    explicit MonitorStatusBadge(QWidget* parent = nullptr);
    void setRunning(bool running, QString text);
    bool isRunning() const { return running_; }
    QString text() const { return text_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    bool running_ = false;
    QString text_;
};

/// The page of the monitor route: the monitor editor over the user's layout, below a bar that tells whether
/// KorvelMonitor runs, starts and stops it, and edits, renames, resets and deletes the shown panel. The page
/// keeps no state: the layout and the editor's state are the coordinator's, the running state the controller's.
/// Every appearance reads again whether KorvelMonitor runs. The previews' live data runs while the page shows
/// (hidden behind another page, or deleted, it lets it go). GUI thread only.
class MonitorPage final : public QWidget {
public:
    /// The questions the page asks, none waited on; the program's are window-modal over the page's window.
    struct Alerts {
        /// Asks `message` (with `informative` text); `answer` runs once, true when the first button (`confirm`)
        /// was pressed.
        std::function<void(const std::string& message, const std::string& informative, const std::string& confirm,
                           std::function<void(bool)> answer)>
            confirm;
        /// Asks for a panel's new name; `answer` runs once, with none when cancelled.
        std::function<void(const std::string& message, const std::string& placeholder,
                           std::function<void(std::optional<std::string>)> answer)>
            askName;
        /// Warns, with one button.
        std::function<void(const std::string& message, const std::string& informative)> warn;

        static Alerts modal(QWidget* parent);
    };

    /// The bar's items, in order.
    enum class Item { startStop, deletePanel, rename, reset, cancel, save, edit };

    MonitorPage(MonitorCoordinator& coordinator, MonitorAppController& controller,
                std::optional<Alerts> alerts = std::nullopt, QWidget* parent = nullptr);
    ~MonitorPage() override;

    /// The items shown now, in order.
    std::vector<Item> items() const;
    MonitorPageButton* button(Item item) const;
    /// "Running" or "Stopped".
    QString subtitle() const;
    MonitorEditorView* editor() const { return editor_; }

    /// The bar follows the editor and the controller on the next turn of the GUI loop; this does it now.
    void refreshNow();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void scheduleRefresh();
    void toggleMonitor();
    void deletePanel();
    void renamePanel();
    void resetPanel();
    bool isDark() const;

    MonitorCoordinator& coordinator_;
    MonitorAppController& controller_;
    Alerts alerts_;
    QWidget* bar_;
    MonitorPageButton* startStop_;
    MonitorStatusBadge* status_;
    std::vector<std::pair<Item, MonitorPageButton*>> buttons_;
    MonitorEditorView* editor_;
    bool refreshPending_ = false;
    std::vector<platform::AnyCancellable> subscriptions_;
    platform::AnyCancellable previewHold_;  // held while the page shows: the previews' live data comes meanwhile
};

/// The program's monitor page, over the shared coordinator and controller.
QWidget* makeMonitorPage();

}  // namespace korvel
