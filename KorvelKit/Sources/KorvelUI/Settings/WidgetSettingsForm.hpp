#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

// The pieces every widget kind builds its settings from: sections with a header on a rounded background,
// dividers, switch rows and pop-up rows. Rows edit the widget through the getter and setter they are given:
// every change is written at once, there is no apply step. A form shows the widget's current values again when
// refresh() is called (the settings view does so after each change the widget announces). Main thread only.
namespace korvel {

enum class WidgetSettingsSectionKind { tracking, appearance, link, apps, sensor, title };

struct WidgetSettingsSectionInfo {
    static std::string title(WidgetSettingsSectionKind kind);
    static std::string symbol(WidgetSettingsSectionKind kind);
};

// A row that can show the current value again and hide itself when its condition fails.
class WidgetSettingRow : public QWidget {
public:
    explicit WidgetSettingRow(QWidget* parent = nullptr);
    // Shown only while the condition holds (always without one).
    void setCondition(std::function<bool()> condition) { condition_ = std::move(condition); }
    bool wanted() const { return !condition_ || condition_(); }
    // Whether a divider separates this row from the one above (rows that belong together have none).
    bool dividerBefore = true;
    virtual void refresh() {}

private:
    std::function<bool()> condition_;
};

// The on/off switch of a toggle row: a rounded track with a knob, in the accent colour when on.
class SettingSwitch : public QAbstractButton {
public:
    explicit SettingSwitch(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {32, 18}; }

protected:
    void paintEvent(QPaintEvent*) override;
};

// The section header: the symbol in the accent colour and the title, semibold 12, 32 high.
class SettingHeaderLabel : public QWidget {
public:
    SettingHeaderLabel(std::string title, std::optional<std::string> symbol, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    std::string title_;
    std::optional<std::string> symbol_;
};

// The hairline between two rows, reaching both edges of the section.
class WidgetSettingsDivider : public QFrame {
public:
    explicit WidgetSettingsDivider(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;
};

// A titled group of rows on a rounded overlay background (which follows the window's active state), with a divider between visible rows.
class WidgetSettingsSection : public QWidget {
public:
    explicit WidgetSettingsSection(WidgetSettingsSectionKind kind, QWidget* parent = nullptr);
    WidgetSettingsSectionKind kind() const { return kind_; }
    // Adds a row (the section takes it).
    template <class Row>
    Row* add(Row* row) {
        addRow(row);
        return row;
    }
    void addRow(WidgetSettingRow* row);
    const std::vector<WidgetSettingRow*>& rows() const { return rows_; }
    // Shows the current values, and the rows whose condition holds with dividers between them.
    void refresh();
    // Whether any row is shown (a section without one is hidden).
    bool hasVisibleRows() const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent*) override;

private:
    WidgetSettingsSectionKind kind_;
    QVBoxLayout* layout_;
    std::vector<WidgetSettingRow*> rows_;
    std::vector<WidgetSettingsDivider*> dividers_;  // dividers_[i] sits before rows_[i + 1]
};

// A row with a title and a switch, 38 high.
class WidgetToggleSetting : public WidgetSettingRow {
public:
    WidgetToggleSetting(std::string title, std::function<bool()> value, std::function<void(bool)> setValue,
                        std::function<bool()> isEnabled = {}, bool large = false, QWidget* parent = nullptr);
    void refresh() override;
    SettingSwitch* toggle() const { return switch_; }
    QLabel* titleLabel() const { return title_; }

private:
    QLabel* title_;
    SettingSwitch* switch_;
    std::function<bool()> value_;
    std::function<void(bool)> setValue_;
    std::function<bool()> isEnabled_;
    bool refreshing_ = false;
};

// One option of a pop-up row: its text and an optional symbol before it.
struct PickerOption {
    std::string text;
    std::optional<std::string> symbol;
};

// A row with a title and a pop-up menu over options (at most 140 wide), 38 high. The selection is an index
// into the options; -1 shows no item chosen.
class WidgetPickerSetting : public WidgetSettingRow {
public:
    WidgetPickerSetting(std::string title, std::function<std::vector<PickerOption>()> options,
                        std::function<int()> selection, std::function<void(int)> setSelection, bool large = false,
                        QWidget* parent = nullptr);
    void refresh() override;
    QComboBox* menu() const { return menu_; }
    // The menu is disabled while this says false (the title keeps its look).
    void setMenuEnabled(std::function<bool()> enabled) { menuEnabled_ = std::move(enabled); }

private:
    QComboBox* menu_;
    std::function<bool()> menuEnabled_;
    std::function<std::vector<PickerOption>()> options_;
    std::function<int()> selection_;
    std::function<void(int)> setSelection_;
    std::vector<std::string> shown_;
    bool refreshing_ = false;
};

// The kind's sections one under the other, 12 apart.
class WidgetSettingsStack : public QWidget {
public:
    explicit WidgetSettingsStack(QWidget* parent = nullptr);
    WidgetSettingsSection* addSection(WidgetSettingsSectionKind kind);
    void addWidget(QWidget* widget);
    const std::vector<WidgetSettingsSection*>& sections() const { return sections_; }
    void refresh();

private:
    QVBoxLayout* layout_;
    std::vector<WidgetSettingsSection*> sections_;
};

// The system font at a size in points as logical pixels, as the widgets draw it.
QFont settingsFont(double size, QFont::Weight weight = QFont::Normal);

}  // namespace korvel
