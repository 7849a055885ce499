#pragma once

#include "Korvel/Legacy/LegacyUI/CollectionUI/Views/ItemSupport.hpp"
#include "Korvel/Legacy/LegacyUI/Views/BenchmarkSpeedometer.hpp"
#include "Korvel/Legacy/LegacyUI/Views/Charts.hpp"
#include "Korvel/Legacy/LegacyUI/Views/DeviceOverviewView.hpp"
#include "Korvel/Legacy/LegacyUI/Views/FanView.hpp"
#include "Korvel/Legacy/LegacyUI/Views/Gauges.hpp"
#include "Korvel/Legacy/LegacyUI/Views/ShimmerView.hpp"
#include "Korvel/Legacy/LegacyUI/Views/StateViews.hpp"

// The small views that the collection items embed, all of the view library: gauges, charts, rows, the device card,
// the shimmer, the badge, the fan and the benchmark tile, under the names the items know them by.
namespace korvel::items {

using korvel::applyViewModels;
using korvel::BarView;
using korvel::BenchmarkResultView;
using korvel::BlockChartWidgetView;
using korvel::ChartEntriesEntryView;
using korvel::ChartEntriesWidgetView;
using korvel::ColoredImageView;
using korvel::ColoredView;
using korvel::DeviceBarWidgetView;
using korvel::DeviceBottomEntryView;
using korvel::DeviceOverviewView;
using korvel::FanView;
using korvel::GravityStack;
using korvel::LargeBadgeView;
using korvel::PlaceholderWidgetBarView;
using korvel::ShimmerView;
using korvel::StorageOverviewEntryView;
using BlockChartView = korvel::NSBlockChartView;
using CircularBar = korvel::NSCircularBar;

}  // namespace korvel::items
