#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include <QWidget>

#include "Korvel/Legacy/LegacyUI/Views/ChartInfoView.hpp"
#include "Korvel/Legacy/LegacyUI/Views/LineChartView.hpp"

namespace korvel {

/// A small filled line chart in the accent colour with its caption at the leading side. Hidden until its
/// first set-up; every set-up rebuilds the chart's data from the model.
class KorvelLineChartView : public QWidget {
    Q_OBJECT
public:
    struct Model {
        std::vector<double> values;       // oldest first
        std::optional<int> maxCount;      // only the newest maxCount samples are drawn
        bool drawEmptySpace = false;      // pad a short series at its front with zeros up to maxCount
        ChartInfoView::Model info;

        /// Samples compare as doubles, so a NaN makes two models unequal.
        bool operator==(const Model&) const = default;
        std::size_t hashValue() const;
    };

    explicit KorvelLineChartView(QWidget* parent = nullptr);

    /// Shows the stack and rebuilds caption and chart from `model` without storing it.
    void setup(const Model& model);
    const Model& model() const { return model_; }
    void setModel(Model model);

    /// The samples drawn for a model: the newest maxCount (none for 0, all when absent), front-padded with
    /// zeros up to maxCount when drawEmptySpace asks for it. A negative maxCount counts as 0.
    static std::vector<double> series(const Model& model);
    /// One entry per sample: x is the index, y the sample.
    static std::vector<ChartDataEntry> entries(const Model& model);

    QWidget* stackView() const { return stackView_; }
    LineChartView* chartView() const { return chartView_; }
    ChartInfoView* chartInfoView() const { return chartInfoView_; }

private:
    void configureViews();

    QWidget* stackView_;
    ChartInfoView* chartInfoView_;
    LineChartView* chartView_;
    Model model_;
};

}  // namespace korvel
