/*
 * Builds the rows for network services and network interfaces. Each builder walks its list in
 * order, skips null entries and chooses the form of a row from the interface kind and from which
 * readings are present. The panels put the main row first and, when the model asks for detail, the
 * labelled figures below it; the status row places one part per service side by side. Closures
 * that paint later hold copies of what they draw, so they do not refer back to the loop's
 * variables.
 */
#include "KorvelUI/Views/NetworkViews.hpp"

#include "KorvelUI/Components/PanelComponents.hpp"
#include "KorvelUI/Components/StatusComponents.hpp"
#include "KorvelUI/Components/WidgetColors.hpp"
#include "KorvelUI/Presentation/LocalizedText.hpp"
#include "KorvelUI/Views/AnimatedRows.hpp"

namespace korvel {
namespace {

void addGap(PaintStack& stack, double height) {
    // The painter is an empty lambda, not an empty function: PaintStack::paint calls each row's
    // painter unchecked, and calling an empty std::function throws.
    stack.add(height, [](QPainter&, const QRectF&) {});
}

std::string text(std::string_view key, std::string_view english) { return LocalizedText::text(key, english); }

}  // namespace

// The returned view points at a string literal, so it stays valid after the call. The switch has
// no default, which lets a compiler warn when a new kind is not handled.
std::string_view networkInterfaceSymbol(WidgetNetworkInterfaceKind kind) {
    switch (kind) {
    case WidgetNetworkInterfaceKind::wifi: return "wifi";
    case WidgetNetworkInterfaceKind::ethernet: return "rectangle.connected.to.line.below";
    case WidgetNetworkInterfaceKind::bluetooth: return "antenna.radiowaves.left.and.right";
    case WidgetNetworkInterfaceKind::other: break;
    }
    return "network";
}

PaintStack PanelNetworkServiceView::panel(const WidgetPaintContext& context) const {
    PaintStack stack;
    bool first = true;
    for (const auto& service : data.items()) {
        if (!service) continue;
        // The gap goes before an entry, not after it, and only once null entries are passed over,
        // so the stack neither starts nor ends with a gap.
        if (!first) addGap(stack, 2);
        first = false;
        const auto latest = service->latestReading();
        PanelLargeValueLabel label;
        label.title = service->title();
        label.subtitle = latest ? latest->ssid : std::nullopt;
        label.topRightTitle = service->formattedValue();
        label.bottomRightTitle = latest ? latest->mode : std::nullopt;
        label.symbol = std::string(networkInterfaceSymbol(service->interfaceType()));
        if (service->interfaceType() == WidgetNetworkInterfaceKind::wifi) label.valueSymbol = "dot.radiowaves.left.and.right";
        rows::add(stack, std::move(label), context);
        // The address rows come from the latest reading; without one, the service keeps just its
        // main label.
        if (!model.detailed || !latest) continue;
        addGap(stack, 2);
        const std::pair<std::string, std::optional<std::string>> details[] = {
            {text("network_public_ip", "Public IP"), latest->publicIP},
            {text("network_local_ip", "Local IP"), latest->localIP},
            {text("network_subnet_mask", "Subnet Mask"), latest->subnetMask},
            {text("network_router", "Router"), latest->router},
        };
        for (const auto& [title, value] : details)
            rows::add(stack, ValueLabel{title, value, std::nullopt, std::nullopt}, context);
    }
    return stack;
}

PaintRow StatusNetworkServiceView::status(const WidgetPaintContext& context, double height) const {
    PaintRow row;
    for (const auto& service : data.items()) {
        if (!service) continue;
        const auto latest = service->latestReading();
        if (!latest) continue;
        // Three cases per service: no reading adds nothing, a reading without quality adds the
        // name, and a reading with quality adds a bar.
        if (!latest->linkQuality) {
            // A wired link has no quality to show: its name, the one the panel shows, says it is there.
            if (service->title().empty()) continue;
            const StatusValueLabel name{service->title()};
            row.add(name.width(), [name, context](QPainter& painter, const QRectF& frame) { name.paint(painter, frame, context); });
            continue;
        }
        // The quality is a percentage and the indicator takes a fraction: 73 becomes 0.73.
        const StatusIndicatorView indicator{static_cast<float>(*latest->linkQuality) / 100.0f, service->formattedValue(),
                                            StatusIndicatorStyle::rectangularBar};
        // The indicator's width depends on the height of the status item, so the height given here
        // should be the one the row is painted at.
        row.add(indicator.width(height), [indicator, context](QPainter& painter, const QRectF& frame) {
            indicator.paint(painter, frame, context);
        });
    }
    return row;
}

// Wi-Fi gets a large signal bar with optional detail rows, any other kind a single line with title
// and symbol.
PaintStack PanelNetworkInterfaceView::panel(const WidgetPaintContext& context) const {
    PaintStack stack;
    bool first = true;
    for (const auto& interface : data.items()) {
        if (!interface) continue;
        if (!first) addGap(stack, 2);
        first = false;
        const auto latest = interface->latestReading();
        if (interface->interfaceType() == WidgetNetworkInterfaceKind::wifi) {
            PanelLargeBarIndicator head;
            head.topLeftTitle = interface->title();
            head.topRightSymbol = "wifi";
            head.bottomLeftTitle = text("network_signal_strength", "Signal Strength");
            head.bottomRightTitle = interface->formattedValue();
            head.fraction = latest ? latest->linkQuality : std::nullopt;
            rows::addAnimated(stack, std::move(head), context, interface, WidgetAnimations::Quantity::fraction,
                              data.changeTimestamp, &PanelLargeBarIndicator::fraction);
            // Unlike in the service panel, a missing reading does not end the entry here. Only the
            // channel is taken from the reading directly; the other figures are asked of the
            // interface, and one that is empty passes through as a row without a value.
            if (!model.detailed) continue;
            const std::pair<std::string, std::optional<std::string>> details[] = {
                {text("network_transmit_rate", "Transmit Rate"), interface->formattedTransmitRate()},
                {text("network_channel", "Channel"), latest ? latest->channel : std::nullopt},
                {text("network_rssi", "RSSI"), interface->formattedRSSI()},
                {text("network_noise", "Noise"), interface->formattedNoise()},
                {text("network_snr", "Signal-Noise Ratio"), interface->formattedSignalNoiseRatio()},
            };
            for (const auto& [title, value] : details)
                rows::add(stack, ValueLabel{title, value, std::nullopt, std::nullopt}, context);
            continue;
        }
        // Title and symbol are copied into strings because the closure below runs after this pass
        // of the loop has ended.
        const std::string title = interface->title();
        const std::string symbol(networkInterfaceSymbol(interface->interfaceType()));
        stack.add(16, [title, symbol, context](QPainter& painter, const QRectF& frame) {
            // The title, and the kind's symbol at the trailing edge.
            painter.save();
            // The font has to be set before the title is shortened, since painter.fontMetrics()
            // measures with the current font.
            painter.setFont(PanelText::titleFont(context));
            painter.setPen(PanelText::primary(context));
            // Keeps 20 points free at the right, 16 for the symbol and 4 between. In a frame 200
            // wide the title gets 180 and the symbol starts at 184; below 20 the title width stops
            // at 0 instead of going negative.
            const QRectF titleFrame(frame.left(), frame.top(), std::max(0.0, frame.width() - 20), 16);
            painter.drawText(titleFrame, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                             painter.fontMetrics().elidedText(QString::fromStdString(title), Qt::ElideRight,
                                                              static_cast<int>(titleFrame.width())));
            painter.restore();
            // The symbol is 14 high in a row of 16, so one point down centres it.
            paintPanelSymbol(painter, QRectF(frame.right() - 16, frame.top() + 1, 16, 14), symbol,
                             {WidgetColors::accentGradientStart(context.appearance), context.appearance.accent});
        });
    }
    return stack;
}

}  // namespace korvel
