#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "Korvel/Legacy/LegacyUI/CollectionUI/Views/ItemSupport.hpp"
#include "Korvel/Legacy/LegacyUI/Views/Charts.hpp"
#include "Korvel/Legacy/LegacyUI/Views/Gauges.hpp"
#include "Korvel/Legacy/LegacyUI/Views/Surfaces.hpp"

class QBoxLayout;
class QLabel;
class QVBoxLayout;

// The device card of the dashboard with its rows, its placeholder row, and the storage entry.
namespace korvel {

/// A plain view filled with a colour (resolved when painted), with optional rounded corners.
class ColoredView : public QWidget {
public:
    explicit ColoredView(QWidget* parent = nullptr);
    std::optional<platform::DynamicColor> backgroundColor;
    double cornerRadius = 0;
    void setBackgroundColor(std::optional<platform::DynamicColor> color) {
        backgroundColor = std::move(color);
        update();
    }

protected:
    void paintEvent(QPaintEvent* event) override;
};

/// An image's shape drawn in a colour.
class ColoredImageView : public QWidget {
public:
    explicit ColoredImageView(QWidget* parent = nullptr);
    const QImage& image() const { return image_; }
    void setImage(QImage image);
    const std::optional<QColor>& color() const { return color_; }
    void setColor(std::optional<QColor> color);
    QSize sizeHint() const override { return {16, 16}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage image_;
    std::optional<QColor> color_;
};

/// A stack of views in three groups (leading/top, centre, trailing/bottom), as a stack with gravities.
class GravityStack : public QWidget {
public:
    enum class Gravity { top = 1, center = 2, bottom = 3 };
    explicit GravityStack(Qt::Orientation orientation, double spacing, QWidget* parent = nullptr);
    void addView(QWidget* view, Gravity gravity);
    /// The arranged views in order (top group, centre group, bottom group).
    std::vector<QWidget*> arrangedSubviews() const;
    void removeView(QWidget* view);
    /// Removes and deletes every arranged view.
    void removeAllSubviews();
    /// Takes every arranged view out without deleting it.
    std::vector<QWidget*> takeAll();

private:
    QBoxLayout* layout_;
    std::vector<std::pair<QPointer<QWidget>, Gravity>> views_;
    void relayout();
};

/// Rebuilds or reconfigures the views of a stack from view models: when the view types match position by
/// position the existing views are configured again, otherwise all are replaced (added at the bottom). Views in
/// `keep` take no part. Gives true when it rebuilt.
bool applyViewModels(GravityStack& stack, const items::ViewModels& models, const std::vector<QWidget*>& keep = {});

/// A widget row: title and value over a thin accent bar (corner radius 4) on the selection highlight.
class DeviceBarWidgetView : public QWidget {
public:
    struct Model {
        QString title;
        QString value;
        double fraction = 0;
        bool operator==(const Model&) const = default;
        std::size_t hashValue() const { return items::hashFields(title, value, fraction); }
    };
    static inline double staticHeightValue = 41;
    static double staticHeight() { return staticHeightValue; }
    explicit DeviceBarWidgetView(QWidget* parent = nullptr);
    void setup(const Model& model);
    QLabel* titleLabel() const { return titleLabel_; }
    QLabel* valueLabel() const { return valueLabel_; }
    BarView* barView() const { return barView_; }

private:
    QLabel* titleLabel_;
    QLabel* valueLabel_;
    BarView* barView_;
};

/// A bottom entry of the device card: optional icon, left text, right text. 16 points high.
class DeviceBottomEntryView : public QWidget {
public:
    struct Model {
        QString leftTitle;
        QString rightTitle;
        std::optional<QImage> icon;
        bool operator==(const Model&) const = default;
        std::size_t hashValue() const { return items::hashFields(leftTitle, rightTitle, icon); }
    };
    static inline double staticHeightValue = 16;
    static double staticHeight() { return staticHeightValue; }
    explicit DeviceBottomEntryView(QWidget* parent = nullptr);
    void setup(const Model& model);
    QLabel* leftLabel() const { return leftLabel_; }
    QLabel* rightLabel() const { return rightLabel_; }
    QLabel* imageView() const { return imageView_; }

private:
    QLabel* imageView_;
    QLabel* leftLabel_;
    QLabel* rightLabel_;
};

/// The device card: title and picture, the ring gauge beside a column of rows, a separator and the bottom
/// entries. Rows are kept and set up again while the list of their view types is unchanged.
class DeviceOverviewView : public QWidget {
public:
    struct Model {
        std::optional<QString> title;
        std::optional<QImage> icon;
        NSCircularBar::Model circularBarData;
        items::ViewModels widgetViewModels;
        items::ViewModels bottomWidgetModels;
        bool operator==(const Model& other) const {
            return title == other.title && icon == other.icon && circularBarData == other.circularBarData &&
                   items::viewModelsEqual(widgetViewModels, other.widgetViewModels) &&
                   items::viewModelsEqual(bottomWidgetModels, other.bottomWidgetModels);
        }
        std::size_t hashValue() const {
            return items::hashFields(title, icon, circularBarData, widgetViewModels, bottomWidgetModels);
        }
    };
    /// max(ring, rows + 8 between rows) + 16 + (16 with bottom entries) + entries + 2 between entries + 22 + 36.
    static std::optional<double> heightFor(const Model& model, double width);

    explicit DeviceOverviewView(QWidget* parent = nullptr);
    void setup(const Model& model);
    const std::optional<Model>& model() const { return model_; }

    BackgroundView* backgroundView() const { return backgroundView_; }
    QLabel* titleLabel() const { return titleLabel_; }
    QLabel* imageView() const { return imageView_; }
    NSCircularBar* circularBar() const { return circularBar_; }
    GravityStack* widgetStackView() const { return widgetStack_; }
    GravityStack* bottomEntryStackView() const { return bottomStack_; }
    QWidget* separatorContainerView() const { return separatorContainer_; }
    /// Whether the centre block is tied to the bottom entries (only with bottom entries).
    bool centerToBottomEntryConstraintActive() const { return centerToBottomActive_; }

private:
    BackgroundView* backgroundView_;
    QLabel* imageView_;
    QLabel* titleLabel_;
    NSCircularBar* circularBar_;
    GravityStack* widgetStack_;
    GravityStack* bottomStack_;
    QWidget* separatorContainer_;
    QVBoxLayout* cardLayout_;
    bool centerToBottomActive_ = false;
    std::optional<Model> model_;
};

/// A skeleton row: blocks in place of the title (and value) in the hover colour and of the bar in the
/// selection highlight, all with corner radius 4.
class PlaceholderWidgetBarView : public QWidget {
public:
    explicit PlaceholderWidgetBarView(QWidget* parent = nullptr);
    ColoredView* titleView() const { return titleView_; }
    ColoredView* valueView() const { return valueView_; }
    ColoredView* barView() const { return barView_; }

private:
    ColoredView* titleView_;
    ColoredView* valueView_;
    ColoredView* barView_;
};

/// A drive or volume: picture, name, usage bar in the accent colour, used of total in words and the used share.
class StorageOverviewEntryView : public QWidget {
public:
    struct Model {
        QString title;
        std::optional<QImage> icon;
        std::uint64_t usedBytes = 0;
        std::uint64_t totalBytes = 0;
        bool operator==(const Model&) const = default;
        std::size_t hashValue() const { return items::hashFields(title, icon, usedBytes, totalBytes); }
    };
    static inline double staticHeightValue = 63;
    static double staticHeight() { return staticHeightValue; }
    /// used / total, 0 when the total is 0; above 1 when more is used than there is (nothing is clamped).
    static double usedFraction(const Model& model);
    /// The used share in whole percent, cut toward zero and worked out in integers, so 57 of 100 bytes is 57.
    static std::int64_t usedPercent(const Model& model);

    explicit StorageOverviewEntryView(QWidget* parent = nullptr);
    void setup(const Model& model);
    QLabel* imageView() const { return imageView_; }
    QLabel* titleLabel() const { return titleLabel_; }
    QLabel* leftDetailLabel() const { return leftDetailLabel_; }
    QLabel* rightDetailLabel() const { return rightDetailLabel_; }
    BarView* barView() const { return barView_; }
    /// The used and total sizes in words as given (the label may show them shortened with an ellipsis).
    QString leftDetailText() const { return items::elidedLabelText(leftDetailLabel_); }

private:
    QLabel* imageView_;
    QLabel* titleLabel_;
    QLabel* leftDetailLabel_;
    QLabel* rightDetailLabel_;
    BarView* barView_;
};

}  // namespace korvel
