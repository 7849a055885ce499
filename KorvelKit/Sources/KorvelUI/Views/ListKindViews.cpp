/*
 * Turns live process, temperature and uptime readings into rows for the panel and parts for the
 * status item. The panel builders walk their data, skip entries that are null and append one row
 * per remaining entry to a PaintStack, while the status builders look at the first entry alone and
 * return an empty PaintRow when it cannot be shown. Nothing is drawn while building: the status
 * parts are closures holding copies of the icon, label and context, run when the row is painted.
 * The temperature panel also computes one colour scale from the current appearance and hands it to
 * each bar.
 */
#include "KorvelUI/Views/ListKindViews.hpp"

#include <algorithm>

#include "KorvelUI/Components/PanelComponents.hpp"
#include "KorvelUI/Components/StatusComponents.hpp"
#include "KorvelUI/NamedColors.hpp"
#include "KorvelUI/Views/AnimatedRows.hpp"
#include "Platform/UI/Appearance/SystemColor.hpp"
#include "Platform/UI/Views/Interpolation.hpp"

namespace korvel {
namespace {

// The colour moves toward `to`; its own opacity stays.
QColor blend(const QColor& from, const QColor& to, double fraction) {
    QColor blended = platform::interpolate(from, to, fraction);
    blended.setAlphaF(from.toRgb().alphaF());
    return blended;
}

// Lowers the HSV value by a fixed step, not by a proportion: cyan with value 1.0 and an amount of
// 0.15 ends at 0.85. Hue, saturation and opacity stay.
QColor darker(const QColor& color, double amount) {
    const QColor hsv = color.toHsv();
    // Qt reports hue -1 for a colour without one, such as grey. Raising it to 0 changes nothing
    // visible, since the saturation is 0 there.
    return QColor::fromHsvF(std::max(0.0f, hsv.hsvHueF()), hsv.hsvSaturationF(),
                            std::clamp(hsv.valueF() - static_cast<float>(amount), 0.0f, 1.0f), hsv.alphaF());
}

}  // namespace

PaintStack PanelProcessUsageView::panel(const WidgetPaintContext& context) const {
    PaintStack stack;
    for (const auto& process : data.items()) {
        if (!process) continue;
        auto value = process->displayValue();
        // A missing value becomes "-", because a row without a value draws nothing and the process
        // would vanish from the list.
        ValueLabel row{process->title(), value ? value : std::optional<std::string>("-"), process->icon(), std::nullopt};
        row.keepsImageSlot = true;
        rows::add(stack, std::move(row), context);
    }
    return stack;
}

PaintRow StatusProcessUsageView::status(const WidgetPaintContext& context, double) const {
    PaintRow row;
    const auto& items = data.items();
    // A null first entry ends the search; the next process is not tried in its place.
    if (items.empty() || !items.front()) return row;
    const auto& top = *items.front();
    const auto value = top.formattedValue();
    if (!top.icon() || top.icon()->isNull() || !value) return row;
    const WidgetIcon icon = *top.icon();
    // Added in its own colours so that tinting the row leaves the application icon as it is.
    row.addInOwnColours(18, [icon](QPainter& painter, const QRectF& frame) {
        const QRectF square(frame.left(), frame.center().y() - 9, 18, 18);
        const double scale = painter.device() ? painter.device()->devicePixelRatioF() : 1;
        // The pixmap is requested in device pixels, 36 by 36 at a ratio of 2, and drawn into the
        // 18-point square. A fractional size is cut down: 22.5 at a ratio of 1.25 gives 22.
        const QPixmap pixmap = icon.pixmap(QSize(static_cast<int>(18 * scale), static_cast<int>(18 * scale)));
        if (!pixmap.isNull()) painter.drawPixmap(square, pixmap, QRectF(pixmap.rect()));
    });
    const StatusValueLabel label{*value};
    row.add(label.width(), [label, context](QPainter& painter, const QRectF& frame) { label.paint(painter, frame, context); });
    return row;
}

std::vector<QColor> temperatureGradientColors(const platform::Appearance& appearance) {
    using platform::SystemColor;
    const auto resolve = [&](SystemColor color) { return platform::systemcolor::resolve(color, appearance); };
    const QColor blue = resolve(SystemColor::systemBlue);
    const QColor deepBlue = blend(blue, Qt::black, 0.5);
    const bool dark = NamedColors::isPlainDark(appearance);
    const QColor cyan(0, 255, 255);
    // The dark case uses the even mix of cyan and blue as it is; otherwise the finished mix loses
    // 0.15 of its value. The next stop darkens only the cyan, before green and yellow are mixed
    // in.
    const QColor fifth = dark ? blend(cyan, blue, 0.5) : darker(blend(cyan, blue, 0.5), 0.15);
    const QColor sixth = blend(blend(dark ? cyan : darker(cyan, 0.15), resolve(SystemColor::systemGreen), 0.5),
                               resolve(SystemColor::systemYellow), 0.3);
    // The first three stops are equal, so the low end of the scale stays one flat colour before it
    // moves to the system blue.
    return {deepBlue,
            deepBlue,
            deepBlue,
            blue,
            fifth,
            sixth,
            blend(resolve(SystemColor::systemYellow), resolve(SystemColor::systemOrange), 0.2),
            resolve(SystemColor::systemOrange),
            resolve(SystemColor::systemRed),
            blend(resolve(SystemColor::systemRed), Qt::black, 0.5),
            resolve(SystemColor::systemPurple)};
}

PaintStack PanelTemperatureSensorView::panel(const WidgetPaintContext& context) const {
    PaintStack stack;
    const auto colors = temperatureGradientColors(context.appearance);
    for (const auto& sensor : data.items()) {
        if (!sensor) continue;
        auto text = sensor->displayValue();
        if (!text) continue;
        // The bar takes the raw reading and the finished text separately. The change timestamp
        // belongs to the list, so the rows of one pass share it.
        rows::addAnimated(stack,
                          PanelContinuousGradientBarIndicator{sensor->title(), sensor->latestValue(), std::move(text), true, colors},
                          context, sensor, WidgetAnimations::Quantity::value, data.changeTimestamp,
                          &PanelContinuousGradientBarIndicator::value);
    }
    return stack;
}

PaintRow StatusTemperatureSensorView::status(const WidgetPaintContext& context, double) const {
    PaintRow row;
    const auto& items = data.items();
    if (items.empty() || !items.front()) return row;
    if (auto text = items.front()->formattedValue()) {
        const StatusValueLabel label{*text};
        row.add(label.width(), [label, context](QPainter& painter, const QRectF& frame) { label.paint(painter, frame, context); });
    }
    return row;
}

PaintStack PanelUptimeView::panel(const WidgetPaintContext& context) const {
    using S = WidgetStatistic;
    PaintStack stack;
    // This list fixes the order of the rows, whatever order the data holds. A statistic that is
    // absent or null leaves no row and no gap.
    for (const auto statistic : {S::uptime, S::sleepTime, S::wakeTime, S::sleepReason, S::wakeReason}) {
        const auto found = data.data().find(statistic);
        if (found == data.data().end() || !found->second) continue;
        rows::add(stack, ValueLabel{found->second->title(), found->second->displayValue(), std::nullopt, std::nullopt},
                  context);
    }
    return stack;
}

}  // namespace korvel
