#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "Korvel/Legacy/LegacyUI/CollectionUI/Views/ItemSupport.hpp"

class QLabel;
class QVBoxLayout;
class QHBoxLayout;
class QVariantAnimation;

namespace brenlow {
class BackgroundView;
}

// The small views that the collection items embed: bars, the ring gauge, block charts, legend and entry rows,
// the device card, skeleton blocks and the shimmer, drive rows, the badge, the fan and the benchmark tile.
namespace korvel::items {

/// A plain view filled with a colour, with optional rounded corners.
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

/// A horizontal bar: a track with a filled part, an optional title inside and an optional icon.
class BarView : public QWidget {
public:
    struct Model {
        std::optional<QString> title;
        std::optional<QImage> icon;
        double fraction = 0;
        QColor color;
        std::optional<QColor> backgroundColor;
        bool operator==(const Model&) const = default;
        std::size_t hashValue() const { return items::hashFields(title, icon, fraction, color, backgroundColor); }
    };
    explicit BarView(QWidget* parent = nullptr);
    void setup(const Model& model);
    const Model& model() const { return model_; }
    /// The fill fraction drawn: the model's, limited to 0...1 (a non-finite one draws nothing).
    double drawnFraction() const;
    QSize sizeHint() const override { return {120, 14}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Model model_;
};

/// The ring gauge: 120 by 120, a background ring of radius 52 and width 8, one arc per entry continuing where
/// the previous one ended, from the top clockwise; the value text above the title in its centre.
class CircularBar : public QWidget {
public:
    struct BarEntry {
        double fraction = 0;
        QColor color;
        bool operator==(const BarEntry&) const = default;
        std::size_t hashValue() const { return items::hashFields(fraction, color); }
    };
    struct Model {
        std::vector<BarEntry> entries;
        std::optional<QString> title;
        std::optional<QString> value;
        bool operator==(const Model&) const = default;
        std::size_t hashValue() const { return items::hashFields(entries, title, value); }
    };
    static constexpr double staticHeight() { return 120; }
    static constexpr double radius = 52;
    static constexpr double lineWidth = 8;

    explicit CircularBar(QWidget* parent = nullptr);
    void setup(const Model& model);
    const Model& model() const { return model_; }
    QLabel* titleLabel() const { return titleLabel_; }
    QLabel* percentageLabel() const { return percentageLabel_; }
    /// The start and end of each arc as fractions of the ring, clamped so that arcs never run past a full turn.
    std::vector<std::pair<double, double>> arcs() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Model model_;
    QLabel* percentageLabel_;
    QLabel* titleLabel_;
};

/// Small columns of whole-number values from 0 to 100, newest at the right.
class BlockChartView : public QWidget {
public:
    struct Model {
        std::vector<int> values;
        QColor color;
        bool operator==(const Model&) const = default;
        std::size_t hashValue() const { return items::hashFields(values, color); }
    };
    explicit BlockChartView(QWidget* parent = nullptr);
    void setup(const Model& model);
    const Model& model() const { return model_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Model model_;
};

/// A titled block chart row: title and value above the chart, a detail text under it.
class BlockChartWidgetView : public QWidget {
public:
    struct Model {
        QString title;
        QString value;
        std::optional<QString> detail;
        BlockChartView::Model chartModel;
        bool operator==(const Model&) const = default;
        std::size_t hashValue() const { return items::hashFields(title, value, detail, chartModel); }
    };
    static double staticHeight() { return 63; }
    explicit BlockChartWidgetView(QWidget* parent = nullptr);
    void setup(const Model& model);
    QLabel* titleLabel() const { return titleLabel_; }
    QLabel* valueLabel() const { return valueLabel_; }
    QLabel* bottomLeftLabel() const { return bottomLeftLabel_; }
    BlockChartView* chartView() const { return chartView_; }

private:
    QLabel* titleLabel_;
    QLabel* valueLabel_;
    QLabel* bottomLeftLabel_;
    BlockChartView* chartView_;
};

/// A title and a value over a bar in the accent colour.
class DeviceBarWidgetView : public QWidget {
public:
    struct Model {
        QString title;
        QString value;
        double fraction = 0;
        bool operator==(const Model&) const = default;
        std::size_t hashValue() const { return items::hashFields(title, value, fraction); }
    };
    static double staticHeight() { return 41; }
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

/// A legend row: colour swatch, title, value.
class ChartEntriesEntryView : public QWidget {
public:
    struct Model {
        QString title;
        QString value;
        QColor color;
        bool operator==(const Model&) const = default;
        std::size_t hashValue() const { return items::hashFields(title, value, color); }
    };
    static double staticHeight() { return 16; }
    explicit ChartEntriesEntryView(QWidget* parent = nullptr);
    void setup(const Model& model);
    QLabel* titleLabel() const { return titleLabel_; }
    QLabel* valueLabel() const { return valueLabel_; }
    ColoredView* colorView() const { return colorView_; }

private:
    ColoredView* colorView_;
    QLabel* titleLabel_;
    QLabel* valueLabel_;
};

/// A column of legend rows, 2 points apart; rows are kept while their count is unchanged.
class ChartEntriesWidgetView : public QWidget {
public:
    struct Model {
        items::ViewModels entries;
        bool operator==(const Model& other) const { return items::viewModelsEqual(entries, other.entries); }
        std::size_t hashValue() const { return items::hashFields(entries); }
    };
    static std::optional<double> heightFor(const Model& model, double width);
    explicit ChartEntriesWidgetView(QWidget* parent = nullptr);
    void setup(const Model& model);
    int rowCount() const;

private:
    QVBoxLayout* stack_;
};

/// A bottom entry of the device card: icon, left text, right text.
class DeviceBottomEntryView : public QWidget {
public:
    struct Model {
        QString leftTitle;
        QString rightTitle;
        std::optional<QImage> icon;
        bool operator==(const Model&) const = default;
        std::size_t hashValue() const { return items::hashFields(leftTitle, rightTitle, icon); }
    };
    static double staticHeight() { return 16; }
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

/// A stack of views laid out top to bottom in three groups (top, centre, bottom), as a stack with gravities.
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

/// The device card: title and picture, the ring beside the value rows, a separator and the bottom entries.
/// Rows are kept and set up again while the list of their view types is unchanged.
class DeviceOverviewView : public QWidget {
public:
    struct Model {
        std::optional<QString> title;
        std::optional<QImage> icon;
        CircularBar::Model circularBarData;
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
    static std::optional<double> heightFor(const Model& model, double width);

    explicit DeviceOverviewView(QWidget* parent = nullptr);
    void setup(const Model& model);
    const std::optional<Model>& model() const { return model_; }

    brenlow::BackgroundView* backgroundView() const { return backgroundView_; }
    QLabel* titleLabel() const { return titleLabel_; }
    QLabel* imageView() const { return imageView_; }
    CircularBar* circularBar() const { return circularBar_; }
    GravityStack* widgetStackView() const { return widgetStack_; }
    GravityStack* bottomEntryStackView() const { return bottomStack_; }
    QWidget* separatorContainerView() const { return separatorContainer_; }
    /// Whether the centre block is tied to the bottom entries (only with bottom entries).
    bool centerToBottomEntryConstraintActive() const { return centerToBottomActive_; }

private:
    brenlow::BackgroundView* backgroundView_;
    QLabel* imageView_;
    QLabel* titleLabel_;
    CircularBar* circularBar_;
    GravityStack* widgetStack_;
    GravityStack* bottomStack_;
    QWidget* separatorContainer_;
    QVBoxLayout* cardLayout_;
    bool centerToBottomActive_ = false;
    std::optional<Model> model_;
};

/// Rebuilds or reconfigures the views of a stack from view models: when the view types match position by
/// position the existing views are configured again, otherwise all are replaced. Gives true when it rebuilt.
bool applyViewModels(GravityStack& stack, const items::ViewModels& models, const std::vector<QWidget*>& keep = {});

/// A light that sweeps across its content over and over (the skeleton's loading look).
class ShimmerView : public QWidget {
public:
    explicit ShimmerView(QWidget* parent = nullptr);
    ~ShimmerView() override;
    QWidget* contentView() const { return content_; }
    /// A different view replaces the old one, which is deleted.
    void setContentView(QWidget* view);
    bool isShimmering() const { return shimmering_; }
    void setShimmering(bool shimmering);
    /// Where the light is now, 0 (left) to 1 (right), and how long one sweep with its pause lasts.
    double phase() const { return phase_; }
    int sweepMilliseconds() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    class Light;
    QPointer<QWidget> content_;
    Light* light_;
    QVariantAnimation* animation_;
    bool shimmering_ = false;
    double phase_ = 0;
};

/// A skeleton row: blocks in place of the title, the value and the bar.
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

/// A drive or volume: picture, name, used of total and percent, usage bar in the accent colour.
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
    static double staticHeight() { return 63; }
    /// used / total, 0 when the total is 0 (and at most 1).
    static double usedFraction(const Model& model);
    explicit StorageOverviewEntryView(QWidget* parent = nullptr);
    void setup(const Model& model);
    QLabel* imageView() const { return imageView_; }
    QLabel* titleLabel() const { return titleLabel_; }
    QLabel* leftDetailLabel() const { return leftDetailLabel_; }
    QLabel* rightDetailLabel() const { return rightDetailLabel_; }
    BarView* barView() const { return barView_; }

private:
    QLabel* imageView_;
    QLabel* titleLabel_;
    QLabel* leftDetailLabel_;
    QLabel* rightDetailLabel_;
    BarView* barView_;
};

/// A large badge: the image's shape filled with a top-to-bottom gradient.
class LargeBadgeView : public QWidget {
public:
    struct Model {
        QImage image;
        QColor topColor;
        QColor bottomColor;
        bool operator==(const Model&) const = default;
        std::size_t hashValue() const { return items::hashFields(image, topColor, bottomColor); }
    };
    explicit LargeBadgeView(QWidget* parent = nullptr);
    void setup(const Model& model);
    const std::optional<Model>& model() const { return model_; }
    QSize sizeHint() const override { return {64, 64}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<Model> model_;
};

/// A fan drawing whose blades turn, faster with the speed.
class FanView : public QWidget {
public:
    explicit FanView(QWidget* parent = nullptr);
    ~FanView() override;
    /// Turns at the speed's pace (0 stops the blades); the change is made on the GUI thread's queue.
    void animate(int rpm);
    /// Seconds per turn: 1 + 3.5 × (1 − (s − 1000) / 3500) with s the speed clamped to 1000...4500.
    static double turnDuration(int rpm);
    bool isTurning() const;
    double angle() const { return angle_; }
    QSize sizeHint() const override { return {96, 96}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVariantAnimation* animation_;
    double angle_ = 0;
};

/// A benchmark tile: title and value on a tinted, bordered rounded background.
class BenchmarkResultView : public QWidget {
public:
    struct Model {
        QString title;
        QString value;
        QColor color;
        bool operator==(const Model&) const = default;
        std::size_t hashValue() const { return items::hashFields(title, value, color); }
    };
    explicit BenchmarkResultView(QWidget* parent = nullptr);
    void setup(const Model& model);
    QLabel* titleLabel() const { return titleLabel_; }
    QLabel* valueLabel() const { return valueLabel_; }
    brenlow::BackgroundView* background() const { return background_; }
    QSize sizeHint() const override { return {150, 40}; }

private:
    brenlow::BackgroundView* background_;
    QLabel* titleLabel_;
    QLabel* valueLabel_;
};

}  // namespace korvel::items
