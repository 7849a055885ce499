#pragma once

#include <string_view>

#include "KorvelUI/Data/NetworkInterfaceWidgetData.hpp"
#include "KorvelUI/Data/NetworkServiceWidgetData.hpp"
#include "KorvelUI/Views/KindViews.hpp"

// The network service and network interface views. Wi-Fi figures the daemon does not report stay out: a row
// without a value draws nothing.
namespace korvel {

using NetworkServiceDataList = TimestampedObservableArray<NetworkServiceWidgetData>;
using NetworkInterfaceDataList = TimestampedObservableArray<NetworkInterfaceWidgetData>;

// The symbol of an interface kind.
std::string_view networkInterfaceSymbol(WidgetNetworkInterfaceKind kind);

struct PanelNetworkServiceView {
    const NetworkServiceDataList& data;
    const NetworkServiceWidget& model;
    PaintStack panel(const WidgetPaintContext& context) const;
};
struct StatusNetworkServiceView {
    const NetworkServiceDataList& data;
    const NetworkServiceWidget& model;
    PaintRow status(const WidgetPaintContext& context, double height) const;
};
struct PanelNetworkInterfaceView {
    const NetworkInterfaceDataList& data;
    const NetworkInterfaceWidget& model;
    PaintStack panel(const WidgetPaintContext& context) const;
};

}  // namespace korvel
